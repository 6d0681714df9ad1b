#!/bin/sh
# Builds the demo data into <build>/demo/Data with `playerdata demo` and
# starts the player (arcade) on it: in a window when a display is present,
# headless for 300 frames otherwise, leaving a picture of every 60th frame in
# <build>/screenshots.
set -eu
build=${1:-build}
arcade="$build/bin/arcade"
playerdata="$build/bin/playerdata"
for program in "$arcade" "$playerdata"; do
    if [ ! -x "$program" ]; then
        echo "run-player: $program was not built" >&2
        exit 1
    fi
done
rm -rf "$build/demo/Data"
"$playerdata" demo "$build/demo/Data"
if [ -n "${DISPLAY:-}" ]; then
    exec "$arcade" --data "$build/demo/Data"
else
    # Headless runs play to SDL's silent audio driver; a window keeps the real device.
    export SDL_AUDIODRIVER=dummy
    rm -rf "$build/screenshots"
    "$arcade" --data "$build/demo/Data" --headless --frames 301 --screenshots "$build/screenshots"
    echo "run-player: frames 60 to 300 are in $build/screenshots"
fi
