#!/usr/bin/env python3
"""Writes, or with --check verifies, the table of procedures that opens the
README.md of each window folder (tables/<subsystem>/, schedule/) and of
platform/siblings: every exported procedure defined in the folder with what
it does (its tip in app/Procedures.cpp), its file and the procedures it opens
(the rows whose caller it is). The table stands between the two marker
comments.

A report family's README (reports/<family>/) keeps a table of its own, with
the columns the family needs; it is checked, not written: each exported
procedure defined in the family's folder is named in a row of it."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["tables/budgets", "tables/closing", "tables/codes", "tables/jobaux", "tables/jobs", "tables/lookups", "schedule"]
# The suite's other libraries: their procedures have no row in app/Procedures.cpp
# (the library calls them, no menu does); what each does is its declaration's
# comment.
SIBLINGS = "platform/siblings"
BEGIN = "<!-- procedures: written by scripts/procedure-tables.py -->"
END = "<!-- /procedures -->"

STRING = r'"(?:[^"\\]|\\.)*"'
ROW = re.compile(r'\b(Entry|JobFirst|From|Called|Prints|ForTheSuite)\(\s*((?:Menu::\w+\s*,\s*)?(?:' + STRING + r'\s*,\s*)*' + STRING + r')')


def literal(s):
    return bytes(s[1:-1], "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def rows():
    text = open(os.path.join(ROOT, "app/Procedures.cpp"), encoding="utf-8").read()
    text = "\n".join(l for l in text.split("\n") if not l.lstrip().startswith("//"))
    out = []
    for m in ROW.finditer(text):
        kind = m.group(1)
        args = [literal(s) for s in re.findall(STRING, m.group(2))]
        if kind in ("Entry", "JobFirst"):
            caption, name, tip = args[0], args[1], args[2]
            out.append({"name": name, "caller": None, "tip": tip, "menu": caption.replace("&", "")})
        elif kind == "ForTheSuite":
            out.append({"name": args[0], "caller": None, "tip": args[1], "menu": None})
        else:
            out.append({"name": args[1], "caller": args[0], "tip": args[2], "menu": None})
    return out


def definitions(folder):
    found = {}
    base = os.path.join(ROOT, folder)
    for dirpath, _, files in os.walk(base):
        for f in sorted(files):
            if not f.endswith(".cpp"):
                continue
            path = os.path.join(dirpath, f)
            for line in open(path, encoding="utf-8"):
                m = re.match(r'^(?:extern "C" )?[\w:<>\*& ]*?\b([A-Za-z_]\w*)\s*\([^;]*\)\s*(?:noexcept\s*)?\{', line)
                if m:
                    found.setdefault(m.group(1), os.path.relpath(path, base))
    return found


def cell(s):
    return s.replace("|", "\\|").replace("\n", " ")


def table(folder, all_rows):
    defs = definitions(folder)
    names = []
    for r in all_rows:
        if r["name"] in defs and r["name"] not in names:
            names.append(r["name"])
    lines = [BEGIN, "", "| procedure | what it does | file | opens |", "|---|---|---|---|"]
    for n in names:
        r = next(x for x in all_rows if x["name"] == n)
        what = r["tip"] if not r["menu"] else '"%s": %s' % (r["menu"].rstrip("…").rstrip("."), r["tip"])
        opens = []
        for x in all_rows:
            if x["caller"] == n and x["name"] not in opens:
                opens.append(x["name"])
        lines.append("| `%s` | %s | `%s` | %s |" % (n, cell(what), defs[n], ", ".join("`%s`" % o for o in opens)))
    lines += ["", END]
    return "\n".join(lines)


def declared(folder):
    """Each extern "C" procedure of the folder with the comment above its
    declaration in a header, else above its definition (a comment over
    several declarations that names each gives each its own part)."""
    base = os.path.join(ROOT, folder)
    out = {}
    for f in sorted(os.listdir(base), key=lambda f: (not f.endswith(".h"), f)):
        if not f.endswith((".h", ".cpp")):
            continue
        lines = open(os.path.join(base, f), encoding="utf-8").read().split("\n")
        i = 0
        while i < len(lines):
            m = re.match(r'^extern "C" [\w:<>\*& ]*?\b([A-Za-z_]\w*)\s*\(.*\)\s*(;|\{)', lines[i])
            if not m:
                i += 1
                continue
            group = []
            j = i
            while j < len(lines):
                g = re.match(r'^extern "C" [\w:<>\*& ]*?\b([A-Za-z_]\w*)\s*\(.*\);', lines[j]) if j > i else m
                if not g:
                    break
                group.append(g.group(1))
                j += 1
            k = i
            while k > 0 and lines[k - 1].startswith("//") and not lines[k - 1].startswith("// ---"):
                k -= 1
            comment = " ".join(l[2:].strip() for l in lines[k:i]).strip()
            for name in group:
                if not out.get(name):
                    out[name] = part(comment, name, group)
            i = j
    return out


def part(comment, name, group):
    at = comment.find(name)
    if len(group) == 1 or at < 0:
        return comment
    first = min(i for i in (comment.find(o) for o in group) if i >= 0)
    lead = comment[:first].strip() if comment[:first].strip().endswith(":") else ""
    ends = [comment.find(o, at + len(name)) for o in group if o != name]
    ends = [e for e in ends if e > at]
    text = comment[at:min(ends)] if ends else comment[at:]
    text = re.sub(r"^" + name + r":\s*", "", text).strip()
    if text.endswith(";"):
        text = text[:-1] + "."
    if lead:
        return lead + " " + re.sub(r"^" + name + r"\s+", "", text)
    return text[:1].upper() + text[1:]


def sibling_table(folder):
    defs = definitions(folder)
    what = declared(folder)
    lines = [BEGIN, "", "| procedure | what it does | file |", "|---|---|---|"]
    for n in sorted(n for n in what if n in defs):
        lines.append("| `%s` | %s | `%s` |" % (n, cell(what[n]), defs[n]))
    lines += ["", END]
    return "\n".join(lines)


def with_table(readme, block):
    if BEGIN in readme:
        a = readme.index(BEGIN)
        b = readme.index(END) + len(END)
        return readme[:a] + block + readme[b:]
    # After the title and the opening paragraph.
    parts = readme.split("\n\n", 2)
    return "\n\n".join(parts[:2] + [block] + parts[2:])


def families():
    base = os.path.join(ROOT, "reports")
    return sorted("reports/" + d for d in os.listdir(base) if os.path.isfile(os.path.join(base, d, "README.md")))


def unlisted(folder, all_rows):
    """The exported procedures defined in `folder` that no table row of its README names."""
    readme = open(os.path.join(ROOT, folder, "README.md"), encoding="utf-8").read()
    named = set()
    for line in readme.split("\n"):
        if line.startswith("|"):
            named.update(re.findall(r"`([A-Za-z_]\w*)`", line))
    defs = definitions(folder)
    out = []
    for r in all_rows:
        if r["name"] in defs and r["name"] not in named and r["name"] not in out:
            out.append(r["name"])
    return out


def main():
    check = "--check" in sys.argv[1:]
    all_rows = rows()
    stale = []
    missing = []
    for folder in families():
        for name in unlisted(folder, all_rows):
            missing.append("%s/README.md: %s" % (folder, name))
    for folder in FOLDERS + [SIBLINGS]:
        path = os.path.join(ROOT, folder, "README.md")
        readme = open(path, encoding="utf-8").read()
        new = with_table(readme, sibling_table(folder) if folder == SIBLINGS else table(folder, all_rows))
        if new != readme:
            if check:
                stale.append(path)
            else:
                open(path, "w", encoding="utf-8").write(new)
    failed = 0
    if stale:
        print("The procedure tables are not today's; run scripts/procedure-tables.py:\n  " + "\n  ".join(stale))
        failed = 1
    if missing:
        print("A report family's table names none of these procedures of the family; add each to its table:\n  " +
              "\n  ".join(missing))
        failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())
