#!/usr/bin/env python3
"""Checks the include direction between folders against tests/include-edges.txt.

Every #include of a project file is an edge from the including folder to the included one.
Folders are compared at the granularity the table uses: engine/<area>, apps/<program>,
tests/<suite> (tests/platform/<area>, tests/support/<area>), bench/<area>; every other folder
is one unit. Includes inside one subsystem folder (engine/a to engine/b) are not edges. An edge
that no row of the table allows fails the check, so a new one is a decision written down there.

Usage: check-includes.py [--root DIR] [--table FILE]
"""
import argparse
import fnmatch
import os
import re
import sys

SOURCE_FOLDERS = ["platform", "engine", "app", "services", "layers", "tracks", "live", "ar",
                  "offline", "apps", "tools", "tests", "bench", "fuzz"]
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def unit(path, as_source):
    parts = path.split("/")
    top = parts[0]
    if top == "tests" and len(parts) > 2:
        if parts[1] in ("platform", "support") and len(parts) > 3:
            return "/".join(parts[:3])
        return "/".join(parts[:2])
    if top in ("apps", "bench") and len(parts) > 2:
        return "/".join(parts[:2])
    if top == "engine" and as_source and len(parts) > 2:
        return "/".join(parts[:2])
    return top


def read_table(path):
    rules = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split(None, 2)
            if len(fields) < 3:
                sys.exit(f"{path}:{number}: a row needs a folder, what it may include, and why")
            rules.append((fields[0], fields[1]))
    return rules


def allowed(rules, source, target):
    if source == target or source.split("/")[0] == target.split("/")[0] and source.split("/")[0] not in (
            "tests", "bench", "apps"):
        return True
    return any(fnmatch.fnmatchcase(source, s) and fnmatch.fnmatchcase(target, t) for s, t in rules)


def edges(root):
    for folder in SOURCE_FOLDERS:
        base = os.path.join(root, folder)
        for directory, subdirs, files in os.walk(base):
            subdirs.sort()
            for name in sorted(files):
                if not name.endswith(EXTENSIONS):
                    continue
                path = os.path.join(directory, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        # Same folder first, then the repository root, as the compiler looks.
                        for candidate in (os.path.join(directory, included), os.path.join(root, included)):
                            if os.path.isfile(candidate):
                                target = os.path.relpath(os.path.normpath(candidate), root).replace(os.sep, "/")
                                yield rel, number, included, unit(rel, True), unit(target, False)
                                break


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--table", default=None)
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    table = args.table or os.path.join(root, "tests", "include-edges.txt")
    rules = read_table(table)
    failures = 0
    for rel, number, included, source, target in edges(root):
        if not allowed(rules, source, target):
            print(f"{rel}:{number}: includes \"{included}\": {source} may not include {target} "
                  f"(add the edge with its reason to {os.path.relpath(table, root)} if it is meant)")
            failures += 1
    if failures:
        print(f"{failures} include(s) against the folder direction")
        return 1
    print("include direction: every edge is in the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
