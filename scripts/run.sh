#!/usr/bin/env bash
# Builds the program and starts it on its embedded default: a generated sample offline area (world
# imagery from the xplanet-images package, a generated mountain relief) in a data folder under the
# build tree, so the globe shows imagery and terrain with no network. Installs the Debian packages
# first. With a display it opens a window; without one it renders headless until the map has loaded
# and writes a screenshot. Extra arguments go to the program (see `vallora --help`); with your own
# --data-dir the sample area is not written there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALLORA_BUILD_TESTS=OFF -DVALLORA_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target vallora_app vallora_sample_area_tool

app="$build/apps/vallora/vallora"
args=("$@")
own_data_dir=0
for a in "${args[@]+"${args[@]}"}"; do
    [ "$a" = "--data-dir" ] && own_data_dir=1
done
if [ "$own_data_dir" -eq 0 ]; then
    data="$root/$build/sample-data"
    # Written once; a complete area or none (the tool moves it into place when done).
    "$build/tools/sample-area/vallora-sample-area" --data-dir "$data"
    args=(--data-dir "$data" "${args[@]+"${args[@]}"}")
fi

if [ "$#" -gt 0 ]; then
    exec "$app" "${args[@]}"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$app" "${args[@]}"
else
    echo "No display: rendering headless into vallora-screenshot.png"
    exec "$app" "${args[@]}" --headless --until-loaded --screenshot vallora-screenshot.png
fi
