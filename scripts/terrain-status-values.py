#!/usr/bin/env python3
"""Checks the terrain modeller's status values in its sources: every
`kName = 0x...` of five or six hex digits names one site (no two names share
a value, but for the aliases below), no function returns or assigns a bare
status value, and every class the values reach has a report title in
Landform's resources.  Usage: scripts/terrain-status-values.py [--list]"""
import json
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Two names of one value, on purpose: the hull's "no turn" is the split's
# clockwise failure.
ALIASES = {"kErrFanNoTurn"}
STATUS_TITLES = "11102"


def scan():
    named, bare = [], []
    pattern = re.compile(r"(?<![\w])0x([0-9A-Fa-f]{5,6})(?![\w])")
    for folder, _, files in os.walk(os.path.join(ROOT, "terrain")):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            text = open(path, encoding="utf-8").read()
            for m in pattern.finditer(text):
                value = int(m.group(1), 16)
                before = text[: m.start()].rstrip(" ")
                assigned = before.endswith("=") and not before.endswith("==")
                word = re.search(r"(\w*)\s*$", before[:-1] if assigned else before).group(1)
                rel = os.path.relpath(path, ROOT)
                if assigned and len(word) > 1 and word[0] == "k":
                    named.append((word, value, rel))
                elif (word == "return" and not assigned) or (assigned and word == "status"):
                    bare.append(f"{rel}: 0x{m.group(1)}")
    return named, bare


def main():
    named, bare = scan()
    problems = [f"unnamed status value {b}" for b in bare]
    if len(named) < 100:
        problems.append(f"only {len(named)} named values found")
    seen = {}
    for word, value, path in named:
        if word in ALIASES:
            continue
        if value in seen:
            problems.append(f"0x{value:X}: {word} ({path}) and {seen[value]}")
        seen.setdefault(value, f"{word} ({path})")
    resources = json.load(open(os.path.join(ROOT, "terrain", "Landform.rsrc.json"), encoding="utf-8"))
    titles = resources.get("strings", {}).get(STATUS_TITLES)
    classes = sorted({value >> 16 for _, value, _ in named})
    if titles is None:
        problems.append(f"no string list {STATUS_TITLES}")
    else:
        for c in classes:
            # Class 0 (status 1) has no entry: the report takes its title
            # and text from list 11101.
            if c and (c > len(titles) or not titles[c - 1]):
                problems.append(f"class {c} has no report title")
    if "--list" in sys.argv:
        for word, value, path in named:
            print(f"0x{value:X} {word} {path}")
    for p in problems:
        print(p, file=sys.stderr)
    print(f"{len(named)} status values, classes {', '.join(hex(c) for c in classes)}: "
          f"{'ok' if not problems else f'{len(problems)} problems'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
