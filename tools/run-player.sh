#!/bin/sh
# Builds the demo data with `playerdata demo` and starts the player (arcade)
# on it: in a window when a display is present; headless otherwise, playing
# the demo tour (data/hall/tour.txt) at a fixed frame time to 120 frames
# past its last line and leaving a picture of every 60th frame in the
# screenshot folder, with preferences of its own (<DEMO_DIR>/prefs.json,
# emptied first).
#   tools/run-player.sh [<build>] [<arcade argument>...]
# DEMO_DIR (default <build>/demo) receives the Data folder, SCREENSHOTS
# (default <build>/screenshots) the pictures; further arguments go to arcade.
# The cabinets read their ROM sets from Documents/Roms beside DEMO_DIR, which
# the build installs for <build>/demo. With DUZAD_AUDIO_WAV set, the headless
# tour's sound goes to that WAV file, mixed frame by frame on the tour's
# clock; a relative name is taken inside the screenshot folder, beside the
# pictures (DUZAD_AUDIO_WAV=tour.wav gives <SCREENSHOTS>/tour.wav).
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
arcade="$build/bin/arcade"
playerdata="$build/bin/playerdata"
demo=${DEMO_DIR:-$build/demo}
screenshots=${SCREENSHOTS:-$build/screenshots}
tour="$(dirname "$0")/../data/hall/tour.txt"
for program in "$arcade" "$playerdata"; do
    if [ ! -x "$program" ]; then
        echo "run-player: $program was not built" >&2
        exit 1
    fi
done
rm -rf "$demo/Data"
"$playerdata" demo "$demo/Data"
if [ -n "${DISPLAY:-}" ]; then
    exec "$arcade" --data "$demo/Data" "$@"
else
    # Headless runs play to SDL's silent audio driver; a window keeps the real device.
    export SDL_AUDIODRIVER=dummy
    last=$(awk '$1 ~ /^[0-9]+$/ && $1 + 0 > last { last = $1 + 0 } END { print last + 0 }' "$tour")
    # A fresh preferences file, so that every tour starts the same way.
    rm -rf "$screenshots" "$demo/prefs.json"
    mkdir -p "$screenshots"
    case "${DUZAD_AUDIO_WAV:-}" in
        "" | /*) ;;
        *) export DUZAD_AUDIO_WAV="$screenshots/$DUZAD_AUDIO_WAV" ;;
    esac
    "$arcade" --data "$demo/Data" --headless --frame-time 0.0166667 --frames $((last + 120)) \
        --screenshots "$screenshots" --prefs "$demo/prefs.json" --input "$tour" "$@"
    echo "run-player: the demo tour's pictures (every 60th frame) are in $screenshots"
    if [ -n "${DUZAD_AUDIO_WAV:-}" ]; then
        echo "run-player: the demo tour's sound is in $DUZAD_AUDIO_WAV"
    fi
fi
