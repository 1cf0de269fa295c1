#!/usr/bin/env python3
"""Writes, or with --check verifies, the table of procedures that opens the
README.md of each window folder (tables/<subsystem>/, schedule/): every
exported procedure defined in the folder with what it does (its tip in
app/Procedures.cpp), its file and the procedures it opens (the rows whose
caller it is). The table stands between the two marker comments."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["tables/budgets", "tables/closing", "tables/codes", "tables/jobaux", "tables/jobs", "tables/lookups", "schedule"]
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


def with_table(readme, block):
    if BEGIN in readme:
        a = readme.index(BEGIN)
        b = readme.index(END) + len(END)
        return readme[:a] + block + readme[b:]
    # After the title and the opening paragraph.
    parts = readme.split("\n\n", 2)
    return "\n\n".join(parts[:2] + [block] + parts[2:])


def main():
    check = "--check" in sys.argv[1:]
    all_rows = rows()
    stale = []
    for folder in FOLDERS:
        path = os.path.join(ROOT, folder, "README.md")
        readme = open(path, encoding="utf-8").read()
        new = with_table(readme, table(folder, all_rows))
        if new != readme:
            if check:
                stale.append(path)
            else:
                open(path, "w", encoding="utf-8").write(new)
    if stale:
        print("The procedure tables are not today's; run scripts/procedure-tables.py:\n  " + "\n  ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
