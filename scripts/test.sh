#!/usr/bin/env bash
# Builds everything and runs every test: first the format check, then an optimised build and the
# whole suite, then the whole suite again under AddressSanitizer + UBSan, then the suites that use
# threads under ThreadSanitizer, then every fuzz target of fuzz/ for 30 s (clang tree build/fuzz, at
# most `nproc` targets at a time: about a minute on 8 cores). Installs the Debian packages first.
#   VALLORA_SKIP_SANITIZE=1   skip the sanitizer pass (quick local loop)
#   VALLORA_SKIP_TSAN=1       skip the ThreadSanitizer pass
#   VALLORA_SKIP_FUZZ=1       skip the fuzz pass
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
scripts/check-format.sh

jobs="$(nproc)"
# Each pass sets every option it relies on, so a tree configured earlier (by scripts/run.sh or by
# hand) cannot leave the suites out; a pass that finds no tests fails.
run_suite() {
    local dir="$1"; shift
    cmake -S . -B "$dir" -G Ninja -DVALLORA_BUILD_TESTS=ON -DVALLORA_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 600)
}

run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALLORA_SANITIZE=OFF -DVALLORA_SANITIZE_THREAD=OFF \
    -DVALLORA_BUILD_BENCH=ON
if [ "${VALLORA_SKIP_SANITIZE:-0}" != "1" ]; then
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVALLORA_SANITIZE=ON -DVALLORA_SANITIZE_THREAD=OFF \
            -DVALLORA_BUILD_BENCH=OFF
fi
# ThreadSanitizer over the suites that use threads (label "threads"), in a tree of its own: it
# cannot be combined with AddressSanitizer. Only races inside system libraries are suppressed, each
# with its reason, in tests/tsan-suppressions.txt.
if [ "${VALLORA_SKIP_TSAN:-0}" != "1" ]; then
    cmake -S . -B build/tsan -G Ninja -DVALLORA_BUILD_TESTS=ON -DVALLORA_WERROR=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALLORA_SANITIZE=OFF -DVALLORA_SANITIZE_THREAD=ON -DVALLORA_BUILD_BENCH=OFF
    cmake --build build/tsan -j "$jobs" --target vallora_thread_suites
    (cd build/tsan &&
        TSAN_OPTIONS="suppressions=$root/tests/tsan-suppressions.txt second_deadlock_stack=1" \
            ctest --output-on-failure --no-tests=error -L threads -j "$jobs" --timeout 900)
fi
# The parsers of outside data under libFuzzer, from their seed corpora (scripts/fuzz.sh); a crash
# fails the run and prints the input that caused it.
if [ "${VALLORA_SKIP_FUZZ:-0}" != "1" ]; then
    scripts/fuzz.sh --all 30
fi
echo "All tests passed."
