#!/bin/sh
# Starts the hall: in a window when a display is present, headless otherwise.
set -eu
build=${1:-build}
player="$build/bin/player"
if [ ! -x "$player" ]; then
    echo "run-player: $player was not built; this build has no player program" >&2
    exit 1
fi
if [ -n "${DISPLAY:-}" ]; then
    exec "$player" --data "$build/Data"
else
    exec "$player" --data "$build/Data" --headless
fi
