#!/usr/bin/env python3
"""Fails when a string literal in the program's sources holds Chinese text outside
the texts table (src/core/text/): every text the user reads lives in that one table, so that a
wording is changed in one place. Comments may quote the texts freely, and character literals
(a full-width colon stripped off a label) are not texts.
  scripts/check-texts.py [SOURCE-ROOT]      (default: the repository's src/)
"""
import os
import re
import sys

# CJK ideographs, CJK punctuation and the full-width forms ("：", "！", "（").
WIDE = re.compile("[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]")


def literals(text):
    """Yields (line, literal) for every "..." outside comments and character literals."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c in "\"'":
            start, j = i, i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            if c == '"':
                yield line, text[start:j + 1]
            i = j + 1
        else:
            i += 1


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    root = os.path.normpath(root)
    table = os.path.join(root, "core", "text")
    bad = 0
    for folder, _, names in os.walk(root):
        if os.path.normpath(folder).startswith(table):
            continue
        for name in sorted(names):
            if not name.endswith((".cpp", ".h", ".inc")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for line, literal in literals(text):
                if WIDE.search(literal):
                    print(f"text check: {os.path.relpath(path, root)}:{line}: {literal} belongs in core/text/texts.inc",
                          file=sys.stderr)
                    bad += 1
    if bad:
        print(f"text check: {bad} literal(s) outside the texts table", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
