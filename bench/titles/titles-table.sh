#!/bin/sh
# Runs every title through titlerun --bench on the build's home-made ROM sets
# and prints one Markdown table row per title: frames per second and emulated
# seconds per wall second (one frame = one 60 Hz video frame of the board).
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
echo "| title | frames | wall s | frames per second | emulated s per wall s |"
echo "|---|---|---|---|---|"
for title in tromplex frothbar roadvane mazewick orbalon plumora cruzell stakewell blastmere hoopstrel dunvarra; do
    # "TITLE: N frames in S s, F frames per second, E emulated s per wall s"
    if ! line=$("$titlerun" "$title" --frames "$frames" --bench); then
        echo "titles-table: titlerun $title failed" >&2
        status=1
        continue
    fi
    echo "$line" |
        sed -n 's/^\([a-z]*\): \([0-9]*\) frames in \([0-9.]*\) s, \([0-9.]*\) frames per second, \([0-9.]*\) emulated s per wall s$/| \1 | \2 | \3 | \4 | \5 |/p'
done
exit $status
