#!/usr/bin/env bash
# Builds everything and runs every test: first an optimised build, then the whole suite again under
# AddressSanitizer + UBSan. Installs the Debian packages first.
#   VALLORA_SKIP_SANITIZE=1   skip the sanitizer pass (quick local loop)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/install-deps.sh

jobs="$(nproc)"
# Each pass sets every option it relies on, so a tree configured earlier (by scripts/run.sh or by
# hand) cannot leave the suites out; a pass that finds no tests fails.
run_suite() {
    local dir="$1"; shift
    cmake -S . -B "$dir" -G Ninja -DVALLORA_BUILD_TESTS=ON "$@"
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 600)
}

run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALLORA_SANITIZE=OFF -DVALLORA_BUILD_BENCH=ON
if [ "${VALLORA_SKIP_SANITIZE:-0}" != "1" ]; then
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVALLORA_SANITIZE=ON -DVALLORA_BUILD_BENCH=OFF
fi
echo "All tests passed."
