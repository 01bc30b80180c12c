#!/usr/bin/env python3
"""Reruns, once, the tests of a failed ctest run whose only fault was LeakSanitizer itself crashing.

LeakSanitizer checks for leaks when a test process exits, from a thread that stops all the others.
When that thread crashes ("Tracer caught signal 11" then "LeakSanitizer has encountered a fatal
error") after every test of the process passed, the leak check never ran, so the run says nothing
about the code. The crash seen so far (a wrong guess at a dynamic TLS block) is avoided by the
options scripts/test.sh sets; this covers any other. Such tests run once more, leak check included. Any other
failure (a failed test, a leak report, a timeout, a crash of the test itself) fails the run as it
is, with nothing rerun.

    rerun-tool-crashes.py BUILD_DIR [ctest arguments...]
Exit status: 0 when every failed test was such a crash and passes on its second run, 1 otherwise.
With --check, only says (exit 0) whether every failed test of the last run was such a crash.
"""
import re
import subprocess
import sys
from pathlib import Path

TOOL_CRASH = "LeakSanitizer has encountered a fatal error"
ALL_PASSED = re.compile(r"^\[  PASSED  \] \d+ tests?\.$", re.M)
SOME_FAILED = re.compile(r"^\[  FAILED  \]", re.M)
BLOCK_START = re.compile(r"^(\d+)/\d+ Testing: (.*)$", re.M)


def outputs(last_test_log: str) -> dict[str, str]:
    """The output of each test of a LastTest.log, by test name."""
    starts = list(BLOCK_START.finditer(last_test_log))
    found = {}
    for i, m in enumerate(starts):
        end = starts[i + 1].start() if i + 1 < len(starts) else len(last_test_log)
        found[m.group(2).strip()] = last_test_log[m.end():end]
    return found


def failed_tests(failed_log: str) -> list[str]:
    """The names in a LastTestsFailed.log ("number:name" per line)."""
    names = []
    for line in failed_log.splitlines():
        number, sep, name = line.partition(":")
        if sep and number.strip().isdigit() and name.strip():
            names.append(name.strip())
    return names


def is_tool_crash(output: str) -> bool:
    return TOOL_CRASH in output and ALL_PASSED.search(output) is not None and not SOME_FAILED.search(output)


def crashes_only(build: Path) -> tuple[bool, list[str]]:
    temp = build / "Testing" / "Temporary"
    try:
        failed = failed_tests((temp / "LastTestsFailed.log").read_text(errors="replace"))
        logged = outputs((temp / "LastTest.log").read_text(errors="replace"))
    except OSError as e:
        print(f"rerun-tool-crashes: cannot read the last run's logs: {e}", file=sys.stderr)
        return False, []
    if not failed:
        return False, []
    others = [name for name in failed if not is_tool_crash(logged.get(name, ""))]
    for name in others:
        print(f"rerun-tool-crashes: {name} failed on its own; nothing is rerun", file=sys.stderr)
    return not others, failed


def main(argv: list[str]) -> int:
    check_only = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    build = Path(args[0])
    only_crashes, failed = crashes_only(build)
    if not only_crashes:
        return 1
    if check_only:
        return 0
    print(f"rerun-tool-crashes: LeakSanitizer crashed after {len(failed)} test(s) had passed; running "
          f"them once more: {', '.join(failed)}", flush=True)
    return subprocess.call(["ctest", "--rerun-failed", *args[1:]], cwd=build)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
