#!/usr/bin/env python3
"""Checks that every KT_ call declared in host/ carries its contract line,
`// when: ...; fault: ...`, right above its declaration, in words from the
fixed set host/KTESDK.h lists (the list there is the only copy), with
`none` standing alone.  Usage: scripts/sdk-contract-tags.py [--count]"""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HOST = os.path.join(ROOT, "host")
DECLARATION = re.compile(r"^[A-Za-z][\w *]*[ *](KT_\w+)\(")
TAGS = re.compile(r"^// when: ([\w-]+(?:, [\w-]+)*); fault: ([\w-]+(?:, [\w-]+)*)$")


def vocabulary():
    """The words of each tag, as KTESDK.h lists them: a line `// when:` or
    `// fault:` opens a list, each word indented under it."""
    words = {"when": set(), "fault": set()}
    current = None
    for line in open(os.path.join(HOST, "KTESDK.h"), encoding="utf-8"):
        line = line.rstrip("\n")
        if not line.startswith("//"):
            break
        if line in ("// when:", "// fault:"):
            current = line[3:-1]
        elif current:
            m = re.match(r"^//   ([\w-]+) ", line)
            if m:
                words[current].add(m.group(1))
            elif not line.startswith("//    "):
                current = None
    return words


def main():
    words = vocabulary()
    if not words["when"] or not words["fault"]:
        print("host/KTESDK.h: no tag vocabulary found")
        return 1
    problems, count = [], 0
    for name in sorted(os.listdir(HOST)):
        if not name.endswith(".h"):
            continue
        lines = open(os.path.join(HOST, name), encoding="utf-8").read().split("\n")
        for i, line in enumerate(lines):
            m = DECLARATION.match(line)
            if not m or line.startswith("typedef"):
                continue
            count += 1
            where = "host/%s:%d %s" % (name, i + 1, m.group(1))
            tag = TAGS.match(lines[i - 1]) if i else None
            if not tag:
                problems.append(where + ": no `// when: ...; fault: ...` line above it")
                continue
            for kind, listed in (("when", tag.group(1)), ("fault", tag.group(2))):
                given = listed.split(", ")
                unknown = [w for w in given if w not in words[kind]]
                if unknown:
                    problems.append("%s: %s %s not in KTESDK.h's list" % (where, kind, ", ".join(unknown)))
                if len(set(given)) != len(given):
                    problems.append("%s: %s repeats a word" % (where, kind))
            if "none" in tag.group(2).split(", ") and tag.group(2) != "none":
                problems.append(where + ": fault none beside another fault")
    for p in problems:
        print(p)
    if "--count" in sys.argv:
        print("%d KT_ calls tagged" % count)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
