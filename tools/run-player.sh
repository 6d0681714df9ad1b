#!/bin/sh
# Starts the hall with arcade on the demo data in <build>/Data: in a window
# when a display is present, headless with a screenshot every 60 frames in
# <build>/screenshots otherwise.
set -eu
build=${1:-build}
arcade="$build/bin/arcade"
if [ ! -x "$arcade" ]; then
    echo "run-player: $arcade was not built" >&2
    exit 1
fi
if [ -n "${DISPLAY:-}" ]; then
    exec "$arcade" --app "$build"
else
    exec "$arcade" --app "$build" --headless --screenshots "$build/screenshots"
fi
