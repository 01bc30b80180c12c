#!/usr/bin/env bash
# Builds the program and starts it on its embedded default: a generated sample offline area (world
# imagery from the xplanet-images package, a generated mountain relief) in a data folder under the
# build tree, so the globe shows imagery and terrain with no network. Installs the Debian packages
# first. With a display it opens a window; without one it renders headless until the map has loaded
# and writes the screenshot build/release/vallora-screenshot.png. Extra arguments go to the program (see `vallora --help`); with your own
# --data-dir the sample area is not written there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/install-deps.sh

build=build/release
# Every option is set, the same as scripts/test.sh's optimised pass, so the two commands share this
# tree in either order (a value cached by one never changes what the other builds or runs). Only the
# program and the sample tool are built here.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALLORA_SANITIZE=OFF -DVALLORA_SANITIZE_THREAD=OFF \
    -DVALLORA_BUILD_TESTS=ON -DVALLORA_BUILD_BENCH=ON -DVALLORA_SHARED_LIBS=ON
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
    # Under the build tree, which git ignores.
    shot="$root/$build/vallora-screenshot.png"
    echo "No display: rendering headless into $shot"
    exec "$app" "${args[@]}" --headless --until-loaded --screenshot "$shot"
fi
