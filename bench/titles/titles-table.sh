#!/bin/sh
# Runs every title through titlerun --bench on the build's home-made ROM sets
# and prints one Markdown table row per title: frames per second, emulated
# seconds per wall second (one frame = one 60 Hz video frame of the board) and
# the share of the time spent in the title's render calls (drawing,
# conversion and upload; the scan-out a board does during its frame counts as
# emulation).
#
#   bench/titles/titles-table.sh [BUILD_DIR] [FRAMES]    (build, 600)
set -eu
build=${1:-build}
frames=${2:-600}
titlerun="$build/bin/titlerun"
if [ ! -x "$titlerun" ]; then
    echo "titles-table: $titlerun not found; build the titlerun target first" >&2
    exit 2
fi
status=0
echo "| title | frames | wall s | frames per second | emulated s per wall s | render and upload share |"
echo "|---|---|---|---|---|---|"
for title in tromplex frothbar roadvane mazewick orbalon plumora cruzell stakewell blastmere hoopstrel dunvarra; do
    # "TITLE: N frames in S s, F frames per second, E emulated s per wall s"
    # "TITLE: render and upload R s, P% of the time"
    if ! lines=$("$titlerun" "$title" --frames "$frames" --bench); then
        echo "titles-table: titlerun $title failed" >&2
        status=1
        continue
    fi
    share=$(echo "$lines" | sed -n 's/^[a-z]*: render and upload [0-9.]* s, \([0-9.]*%\) of the time$/\1/p')
    echo "$lines" |
        sed -n "s/^\([a-z]*\): \([0-9]*\) frames in \([0-9.]*\) s, \([0-9.]*\) frames per second, \([0-9.]*\) emulated s per wall s\$/| \1 | \2 | \3 | \4 | \5 | $share |/p"
done
exit $status
