#!/usr/bin/env python3
"""Fails on a function of the job-costing library, its tables and demo company
(platform/data) or the host program longer than LIMIT lines, from the line of
its opening brace to that of its closing one: a long function is split along
its steps. ALLOWED holds the functions that are long by nature (a table
written out as code); an allowed function no longer over the limit is taken
off.

  scripts/function-lengths.py            # the functions over the limit
  scripts/function-lengths.py --all N    # every function longer than N lines
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["frame", "calc", "tables", "schedule", "reports", "platform/data", "app"]
LIMIT = 120
# (file, function): why it may be longer.
ALLOWED = {
    ("platform/data/DemoCompany.cpp", "Builder::company"): "the demo company's rows, written out",
    ("platform/data/DemoCompany.cpp", "Builder::job"): "the demo jobs' rows, written out",
    ("platform/data/DemoCompany.cpp", "Builder::chargeLine"): "the demo ledger's rows, written out",
    ("app/Procedures.cpp", "procedures"): "the procedure table, one row a procedure",
    ("frame/StandardWarnings.cpp", "DescribeStandardWarning"): "the standard warnings' texts, one case a warning",
}


def code_only(text):
    """The text with comments, string and character literals emptied and
    preprocessor lines blanked, its line breaks kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
            continue
        if c == "R" and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:i + 20])
            if m:
                j = text.find(")" + m.group(1) + '"', i)
                j = n if j < 0 else j + len(m.group(1)) + 2
                out.append('""' + re.sub(r"[^\n]", "", text[i:j]))
                i = j
                continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # a digit separator
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return re.sub(r"^[ \t]*#.*$", "", "".join(out), flags=re.M)


FUNCTION_HEAD = re.compile(r"\)\s*(const|noexcept|override|final|mutable|->[^{]*|\s)*$")


def functions(path):
    """(lines, name, first line) of each function defined in the file; a
    lambda or a local class counts as part of its function."""
    text = code_only(open(path, encoding="utf-8").read())
    stack = []  # (kind, offset, name): 'f' a function body, 'c' a class or namespace, 'o' anything else
    last = 0
    found = []
    for m in re.finditer(r"[{};]", text):
        ch, at = m.group(), m.start()
        if ch == ";":
            last = at + 1
            continue
        if ch == "{":
            head = text[last:at]
            if any(k == "f" for k, _, _ in stack):
                kind = "o"
            elif re.search(r"\b(class|struct|union|enum|namespace)\b", head) and "(" not in head.split(":")[0]:
                kind = "c"
            elif FUNCTION_HEAD.search(head) or (re.search(r"\)\s*:", head) and not re.search(r"=\s*$", head)):
                kind = "f"
            else:
                kind = "o"
            name = ""
            if kind == "f":
                init = re.search(r"\)\s*:", head)
                names = re.findall(r"([~\w:]+)\s*\(", head[:init.start()] if init else head)
                name = names[0] if names else "?"
            stack.append((kind, at, name))
            last = at + 1
            continue
        if stack:
            kind, start, name = stack.pop()
            if kind == "f":
                first = text.count("\n", 0, start) + 1
                found.append((text.count("\n", 0, at) + 2 - first, name, first))
        last = at + 1
    return found


def sources():
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
            for f in sorted(files):
                if f.endswith((".cpp", ".h")):
                    yield os.path.join(dirpath, f)


def main():
    args = sys.argv[1:]
    if args[:1] == ["--all"]:
        limit = int(args[1])
        rows = [(n, os.path.relpath(p, ROOT), a, name) for p in sources() for n, name, a in functions(p) if n > limit]
        for n, f, a, name in sorted(rows, reverse=True):
            print("%4d  %s:%d  %s" % (n, f, a, name))
        return 0
    over = []
    seen = set()
    for path in sources():
        rel = os.path.relpath(path, ROOT)
        for n, name, first in functions(path):
            if (rel, name) in ALLOWED:
                if n > LIMIT:
                    seen.add((rel, name))
            elif n > LIMIT:
                over.append("%s:%d  %s, %d lines" % (rel, first, name, n))
    stale = ["%s  %s" % k for k in ALLOWED if k not in seen]
    if over:
        print("Longer than %d lines; split them along their steps:\n  %s" % (LIMIT, "\n  ".join(over)))
    if stale:
        print("Allowed in scripts/function-lengths.py but not found or not over the limit; take them off:\n  " + "\n  ".join(stale))
    return 1 if over or stale else 0


if __name__ == "__main__":
    sys.exit(main())
