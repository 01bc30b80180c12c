#!/usr/bin/env bash
# Builds everything and runs every test: first the format check, then an optimised build and the
# whole suite, then the whole suite again under AddressSanitizer + UBSan, then the suites that use
# threads under ThreadSanitizer, then every fuzz target of fuzz/ for 30 s (clang tree build/fuzz, at
# most `nproc` targets at a time: about a minute on 8 cores). Installs the Debian packages first.
# Once the optimised tree is built, the ThreadSanitizer and fuzz trees are built too; with
# VALLORA_BACKGROUND_BUILDS=1 they build in the background at the lowest priority while the tests
# run (faster on a free machine, but tests that wait on real time then run on a loaded one).
#   VALLORA_SKIP_SANITIZE=1   skip the sanitizer pass (quick local loop)
#   VALLORA_SKIP_TSAN=1       skip the ThreadSanitizer pass
#   VALLORA_SKIP_FUZZ=1       skip the fuzz pass
#   VALLORA_JOBS=N            build and test N at a time instead of `nproc`
#   VALLORA_BACKGROUND_BUILDS=1  build the ThreadSanitizer and fuzz trees while the tests run
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
scripts/check-format.sh

jobs="${VALLORA_JOBS:-$(nproc)}"
export VALLORA_JOBS="$jobs"
# Each pass sets every option it relies on, so a tree configured earlier (by scripts/run.sh or by
# hand) cannot leave the suites out; a pass that finds no tests fails.
run_suite() {
    local dir="$1"; shift
    cmake -S . -B "$dir" -G Ninja -DVALLORA_BUILD_TESTS=ON -DVALLORA_WERROR=ON "$@"
    cmake --build "$dir" -j "$jobs"
    # A run that failed only because LeakSanitizer crashed at a process's exit, after its tests had
    # passed, runs those tests once more (scripts/rerun-tool-crashes.py says why). A long output
    # keeps its end, where the sanitizers write.
    local args=(--output-on-failure --test-output-truncation middle -j "$jobs" --timeout 600)
    (cd "$dir" && ctest --no-tests=error "${args[@]}") || scripts/rerun-tool-crashes.py "$dir" "${args[@]}"
}

# The sanitizer trees keep only line tables (-g1): their stack traces still name files and lines.
configure_tsan() {
    cmake -S . -B build/tsan -G Ninja -DVALLORA_BUILD_TESTS=ON -DVALLORA_WERROR=ON \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALLORA_SANITIZE=OFF -DVALLORA_SANITIZE_THREAD=ON -DVALLORA_BUILD_BENCH=OFF \
        -DVALLORA_DEBUG_INFO=lines -DVALLORA_SHARED_LIBS=ON
}

# The background builds: one after the other (two at once would hold too much memory beside the
# foreground build), each writing its exit status to a file the pass that needs it waits for.
background="$root/build/background"
background_pid=""
background_builds() {
    if [ "${VALLORA_SKIP_TSAN:-0}" != "1" ]; then
        local status=0
        { configure_tsan && cmake --build build/tsan -j "$jobs" --target vallora_thread_suites; } \
            >"$background/tsan.log" 2>&1 || status=$?
        echo "$status" >"$background/tsan.status"
    fi
    if [ "${VALLORA_SKIP_FUZZ:-0}" != "1" ]; then
        local status=0
        scripts/fuzz.sh --build >"$background/fuzz.log" 2>&1 || status=$?
        echo "$status" >"$background/fuzz.status"
    fi
}
stop_background() {
    if [ -n "$background_pid" ]; then kill -- -"$background_pid" 2>/dev/null || true; fi
}
trap stop_background EXIT
trap 'exit 130' INT TERM
# wait_background NAME: waits until the background build NAME has finished; fails with its log.
wait_background() {
    local name="$1" waited_from
    waited_from="$(date +%s)"
    while [ ! -f "$background/$name.status" ]; do
        if ! kill -0 "$background_pid" 2>/dev/null && [ ! -f "$background/$name.status" ]; then
            echo "background build of $name stopped without a status; log $background/$name.log" >&2
            exit 1
        fi
        sleep 1
    done
    local status
    status="$(cat "$background/$name.status")"
    if [ "$status" != "0" ]; then
        tail -n 60 "$background/$name.log"
        echo "background build of $name failed (exit $status); log $background/$name.log" >&2
        exit 1
    fi
    echo "background build of $name done; waited $(($(date +%s) - waited_from)) s for it"
}

cmake -S . -B build/release -G Ninja -DVALLORA_BUILD_TESTS=ON -DVALLORA_WERROR=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALLORA_SANITIZE=OFF -DVALLORA_SANITIZE_THREAD=OFF -DVALLORA_BUILD_BENCH=ON \
    -DVALLORA_SHARED_LIBS=ON
cmake --build build/release -j "$jobs"
rm -rf "$background"
mkdir -p "$background"
if [ "${VALLORA_BACKGROUND_BUILDS:-0}" = "1" ]; then
    # A process group of its own, so that a failing pass stops it with everything it started.
    set -m
    (renice -n 19 -p "$BASHPID" >/dev/null && background_builds) &
    background_pid=$!
    set +m
else
    # By default the trees build before the tests: tests that wait on real time stay off a loaded machine.
    background_builds
fi
(cd build/release && ctest --output-on-failure --no-tests=error -j "$jobs" --timeout 600)
if [ "${VALLORA_SKIP_SANITIZE:-0}" != "1" ]; then
    # intercept_tls_get_addr=0: GCC 12's leak checker takes the 16 bytes before a dynamic TLS block
    # that starts 16 bytes into a page for an old glibc's block header; with glibc 2.36 they are the
    # allocator's chunk header, so it scans from near address 0 and crashes at the process's exit
    # (seen in the GL tests, whose driver has dynamic TLS). Without the interception those blocks
    # are still scanned: glibc's loader allocates them, and the checker counts its allocations live.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
        run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DVALLORA_SANITIZE=ON -DVALLORA_SANITIZE_THREAD=OFF \
            -DVALLORA_BUILD_BENCH=OFF -DVALLORA_DEBUG_INFO=lines -DVALLORA_SHARED_LIBS=ON
fi
# ThreadSanitizer over the suites that use threads (label "threads"), in a tree of its own: it
# cannot be combined with AddressSanitizer. Only races inside system libraries are suppressed, each
# with its reason, in tests/tsan-suppressions.txt.
if [ "${VALLORA_SKIP_TSAN:-0}" != "1" ]; then
    wait_background tsan
    (cd build/tsan &&
        TSAN_OPTIONS="suppressions=$root/tests/tsan-suppressions.txt second_deadlock_stack=1" \
            ctest --output-on-failure --no-tests=error -L threads -j "$jobs" --timeout 900)
fi
# The parsers of outside data under libFuzzer, from their seed corpora (scripts/fuzz.sh); a crash
# fails the run and prints the input that caused it.
if [ "${VALLORA_SKIP_FUZZ:-0}" != "1" ]; then
    wait_background fuzz
    scripts/fuzz.sh --all 30
fi
echo "All tests passed."
