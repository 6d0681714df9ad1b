#!/bin/sh
# Runs every title through titlerun --bench on the build's home-made ROM sets
# and prints one Markdown table row per title: frames per second, emulated
# seconds per wall second (one frame = one 60 Hz video frame of the board) and
# the share of the time spent in the title's render calls (drawing,
# conversion and upload; the scan-out a board does during its frame counts as
# emulation).
#
#   bench/titles/titles-table.sh [--cores LIST] [--runs N] [--titles "A B"] [BUILD_DIR] [FRAMES]
#
# BUILD_DIR defaults to build, FRAMES to 600. --cores pins every run to the
# given processors (taskset's list form, e.g. 2,3). With --runs N above 1 each
# title runs N times in a row and the columns give min / median / max of the
# runs (the median of an even count is the mean of the middle two).
set -eu
cores=""
runs=1
titles="tromplex frothbar roadvane mazewick orbalon plumora cruzell stakewell blastmere hoopstrel dunvarra"
while [ $# -gt 0 ]; do
    case "$1" in
    --cores) cores=${2:?--cores needs a processor list}; shift 2 ;;
    --runs) runs=${2:?--runs needs a count}; shift 2 ;;
    --titles) titles=${2:?--titles needs a list}; shift 2 ;;
    --) shift; break ;;
    -*) echo "titles-table: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
case "$runs" in
'' | *[!0-9]* | 0) echo "titles-table: --runs wants a count of 1 or more" >&2; exit 2 ;;
esac
build=${1:-build}
frames=${2:-600}
titlerun="$build/bin/titlerun"
if [ ! -x "$titlerun" ]; then
    echo "titles-table: $titlerun not found; build the titlerun target first" >&2
    exit 2
fi
pin=""
if [ -n "$cores" ]; then
    if ! command -v taskset >/dev/null 2>&1; then
        echo "titles-table: --cores needs taskset" >&2
        exit 2
    fi
    pin="taskset -c $cores"
fi

# Reads one number a line and prints "min / median / max" (or the one value
# for a single run), with the given printf format.
summary() {
    sort -g | awk -v fmt="$1" '
        { v[NR] = $1 }
        END {
            if (NR == 0) { print "-"; exit }
            if (NR == 1) { printf fmt "\n", v[1]; exit }
            m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf fmt " / " fmt " / " fmt "\n", v[1], m, v[NR]
        }'
}

status=0
if [ "$runs" -gt 1 ]; then
    echo "| title | frames | runs | wall s (min / median / max) | frames per second (min / median / max) | emulated s per wall s (min / median / max) | render and upload share (median) |"
    echo "|---|---|---|---|---|---|---|"
else
    echo "| title | frames | wall s | frames per second | emulated s per wall s | render and upload share |"
    echo "|---|---|---|---|---|---|"
fi
for title in $titles; do
    # "TITLE: N frames in S s, F frames per second, E emulated s per wall s"
    # "TITLE: render and upload R s, P% of the time"
    results=""
    failed=0
    n=0
    while [ "$n" -lt "$runs" ]; do
        n=$((n + 1))
        # shellcheck disable=SC2086 # $pin is a command and its arguments
        if ! lines=$($pin "$titlerun" "$title" --frames "$frames" --bench); then
            echo "titles-table: titlerun $title failed" >&2
            failed=1
            break
        fi
        row=$(echo "$lines" | sed -n 's/^[a-z]*: [0-9]* frames in \([0-9.]*\) s, \([0-9.]*\) frames per second, \([0-9.]*\) emulated s per wall s$/\1 \2 \3/p')
        share=$(echo "$lines" | sed -n 's/^[a-z]*: render and upload [0-9.]* s, \([0-9.]*\)% of the time$/\1/p')
        if [ -z "$row" ] || [ -z "$share" ]; then
            echo "titles-table: titlerun $title printed no figures" >&2
            failed=1
            break
        fi
        results="$results$row $share
"
    done
    if [ "$failed" -ne 0 ]; then
        status=1
        continue
    fi
    wall=$(printf '%s' "$results" | awk '{ print $1 }' | summary '%.3f')
    fps=$(printf '%s' "$results" | awk '{ print $2 }' | summary '%.1f')
    emulated=$(printf '%s' "$results" | awk '{ print $3 }' | summary '%.2f')
    if [ "$runs" -gt 1 ]; then
        share=$(printf '%s' "$results" | awk '{ print $4 }' | sort -g |
            awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f%%\n", m }')
        echo "| $title | $frames | $runs | $wall | $fps | $emulated | $share |"
    else
        share=$(printf '%s' "$results" | awk '{ printf "%.1f%%\n", $4 }')
        echo "| $title | $frames | $wall | $fps | $emulated | $share |"
    fi
done
exit $status
