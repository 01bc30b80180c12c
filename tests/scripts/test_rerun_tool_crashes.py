#!/usr/bin/env python3
"""Which failed runs scripts/rerun-tool-crashes.py reruns: only tests whose process passed every test
and then had LeakSanitizer crash."""
import runpy
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
main = runpy.run_path(str(ROOT / "scripts" / "rerun-tool-crashes.py"))["main"]

PASSED = "[ RUN      ] A.B\n[       OK ] A.B (5 ms)\n[  PASSED  ] 1 test.\n"
TRACER = ("Tracer caught signal 11: addr=0x1fb0 pc=0x7f6a322e80f0 sp=0x7f69f3f5bd10\n"
          "==9711==LeakSanitizer has encountered a fatal error.\n")
LEAK = "==1==ERROR: LeakSanitizer: detected memory leaks\n"
FAILED = "[ RUN      ] A.B\nx.cpp:3: Failure\n[  FAILED  ] A.B (5 ms)\n[  FAILED  ] 1 test, listed below:\n"


def block(number, name, output, status="Test Failed."):
    return (f"{number}/9 Testing: {name}\n{number}/9 Test: {name}\nCommand: \"t\" \"--gtest_filter={name}\"\n"
            f"Output:\n----------------------------------------------------------\n{output}<end of output>\n"
            f"Test time =   1.00 sec\n----------------------------------------------------------\n{status}\n\n")


class CrashesOnly(unittest.TestCase):
    def run_case(self, tests, failed):
        with tempfile.TemporaryDirectory() as d:
            temp = Path(d) / "Testing" / "Temporary"
            temp.mkdir(parents=True)
            (temp / "LastTest.log").write_text("Start testing\n" + "".join(
                block(i + 1, name, out, "Test Failed." if name in failed else "Test Passed.")
                for i, (name, out) in enumerate(tests)))
            numbers = {name: i + 1 for i, (name, _) in enumerate(tests)}
            (temp / "LastTestsFailed.log").write_text(
                "".join(f"{numbers.get(name, 99)}:{name}\n" for name in sorted(failed)))
            return main([d, "--check"])

    def test_cases(self):
        cases = [
            ("a tracer crash after every test passed", [("A.B", PASSED + TRACER), ("C.D", PASSED)], {"A.B"}, 0),
            ("two such crashes", [("A.B", PASSED + TRACER), ("P/C.D/1", PASSED + TRACER)], {"A.B", "P/C.D/1"}, 0),
            ("a failed test before the crash", [("A.B", FAILED + TRACER)], {"A.B"}, 1),
            ("a leak report", [("A.B", PASSED + LEAK)], {"A.B"}, 1),
            ("a crash beside another failure", [("A.B", PASSED + TRACER), ("C.D", FAILED)], {"A.B", "C.D"}, 1),
            ("a test that never reached its end", [("A.B", "[ RUN      ] A.B\n" + TRACER)], {"A.B"}, 1),
            ("a failed test missing from the log", [("A.B", PASSED)], {"A.B", "X.Y"}, 1),
            ("nothing failed", [("A.B", PASSED)], set(), 1),
        ]
        for what, tests, failed, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.run_case(tests, failed), expected)

    def test_without_logs_nothing_is_rerun(self):
        with tempfile.TemporaryDirectory() as d:
            self.assertEqual(main([d, "--check"]), 1)


if __name__ == "__main__":
    unittest.main()
