#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ (one per parser of outside data, listed in fuzz/targets.txt).
#   scripts/fuzz.sh                  lists the targets
#   scripts/fuzz.sh TARGET SECONDS   builds build/fuzz if needed and fuzzes TARGET for SECONDS
#   scripts/fuzz.sh --all SECONDS    builds once, then fuzzes every target for SECONDS, at most
#                                    `nproc` at a time, with a fixed seed (scripts/test.sh does this)
#   scripts/fuzz.sh --build          builds every target only
#   VALLORA_JOBS=N                   builds and fuzzes N at a time instead of `nproc`
# Each run starts from a fresh copy of fuzz/corpus/TARGET in build/fuzz/work/TARGET/corpus, so the
# corpus in the repository does not grow; crash inputs are written beside it. The exit status is not
# zero when a target crashed, leaked, ran out of memory or hung on an input, and the input's path is
# printed. Keep a crash input as a regression seed in fuzz/corpus/TARGET and as a GoogleTest case.
# Installs the Debian packages first (clang and libFuzzer among them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build=build/fuzz
jobs="${VALLORA_JOBS:-$(nproc)}"
mapfile -t targets < <(grep -E '^[a-z]' fuzz/targets.txt | awk '{print $1}')

usage() {
    echo "usage: scripts/fuzz.sh [TARGET SECONDS | --all SECONDS | --build]" >&2
    exit 2
}

list_targets() {
    echo "Fuzz targets (scripts/fuzz.sh TARGET SECONDS):"
    grep -E '^[a-z]' fuzz/targets.txt | sed 's/^/  /'
}

# Configures with every option the tree relies on, so a tree configured by hand cannot differ.
# Warnings are not errors here: the gcc trees of scripts/test.sh hold the code to that, and a
# warning only clang gives must not stop the search for crashes.
build_targets() {
    cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVALLORA_BUILD_FUZZ=ON -DVALLORA_BUILD_TESTS=OFF \
        -DVALLORA_BUILD_BENCH=OFF -DVALLORA_SANITIZE=OFF -DVALLORA_SANITIZE_THREAD=OFF \
        -DVALLORA_WERROR=OFF -DVALLORA_DEBUG_INFO=lines -DVALLORA_SHARED_LIBS=OFF >/dev/null
    cmake --build "$build" -j "$jobs" --target "$@"
}

# run_target TARGET SECONDS [LIBFUZZER OPTIONS]: fuzzes, writes the log to
# build/fuzz/work/TARGET/log, prints one line.
run_target() {
    local name="$1" seconds="$2"
    shift 2
    local work="$root/$build/work/$name"
    rm -rf "$work"
    mkdir -p "$work/corpus"
    cp -r "fuzz/corpus/$name/." "$work/corpus/"
    local status=0
    # -timeout: an input taking longer than 10 s is a hang, reported like a crash.
    (cd "$work" &&
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" "$root/$build/bin/fuzz_$name" \
            -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$work/" "$@" \
            "$work/corpus" >"$work/log" 2>&1) || status=$?
    local runs corpus
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)"
    corpus="$(find "$work/corpus" -type f | wc -l)"
    local found
    found="$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' \) | sort)"
    if [ "$status" -ne 0 ] || [ -n "$found" ]; then
        echo "fuzz $name: FAILED (exit $status) after ${runs:-?} runs; log $work/log"
        for f in $found; do echo "fuzz $name: input $f"; done
        return 1
    fi
    echo "fuzz $name: ok, ${runs:-?} runs in ${seconds} s, corpus $corpus files"
}

known_target() {
    local t
    for t in "${targets[@]}"; do [ "$t" = "$1" ] && return 0; done
    return 1
}

if [ "$#" -eq 0 ]; then
    list_targets
    exit 0
fi
if [ "$#" -eq 1 ] && [ "$1" = "--build" ]; then
    scripts/install-deps.sh
    build_targets vallora_fuzzers
    exit 0
fi
[ "$#" -eq 2 ] || usage
[[ "$2" =~ ^[1-9][0-9]*$ ]] || usage
seconds="$2"
scripts/install-deps.sh

if [ "$1" = "--all" ]; then
    build_targets vallora_fuzzers
    started="$(date +%s)"
    results="$root/$build/work/results"
    rm -rf "$results"
    mkdir -p "$results"
    for t in "${targets[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
        # A fixed seed: the test command tries the same inputs each time, so what fails there fails
        # again. By hand (one target) every run draws new ones.
        (run_target "$t" "$seconds" -seed=1 >"$results/$t" 2>&1 || touch "$results/$t.failed") &
    done
    wait
    cat "$results"/* 2>/dev/null | grep -v '^$' || true
    echo "fuzz: ${#targets[@]} targets for $seconds s each, $jobs at a time, in $(($(date +%s) - started)) s"
    if compgen -G "$results/*.failed" >/dev/null; then
        for f in "$results"/*.failed; do
            t="$(basename "$f" .failed)"
            echo "---- fuzz $t: end of its log"
            tail -n 40 "$root/$build/work/$t/log"
        done
        exit 1
    fi
    exit 0
fi

known_target "$1" || {
    echo "fuzz: unknown target \"$1\"" >&2
    list_targets >&2
    exit 2
}
build_targets "fuzz_$1"
run_target "$1" "$seconds" || {
    tail -n 40 "$root/$build/work/$1/log"
    exit 1
}
