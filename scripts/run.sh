#!/usr/bin/env bash
# Builds the program and starts it on its embedded default. Installs the Debian packages first.
# With a display it opens a window; without one it renders headless and writes a screenshot.
# Extra arguments go to the program (see `vallora --help`).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALLORA_BUILD_TESTS=OFF -DVALLORA_BUILD_BENCH=OFF
cmake --build build/release -j "$(nproc)" --target vallora_app

app=build/release/apps/vallora/vallora
if [ "$#" -gt 0 ]; then
    exec "$app" "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$app"
else
    echo "No display: rendering headless into vallora-screenshot.png"
    exec "$app" --headless --frames 3 --screenshot vallora-screenshot.png
fi
