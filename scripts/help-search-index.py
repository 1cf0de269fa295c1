#!/usr/bin/env python3
"""Writes resources/help/search-index.js, the word index the help's search
box reads: for every section of every page (a heading with an id), the words
it holds. The index is a script file, so the search works from the folder
with no server. --check answers 1 when the file is not what the pages give."""
import html
import json
import os
import re
import sys

HELP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "help")
OUT = os.path.join(HELP, "search-index.js")
STOP = set("""the and for are but not you your with this that from have has was were will can its into
when what which who how all any each one two out use used uses than then them they their there
these those also only more most some such may must does did done here where why
our off per via own onto upon""".split())
HEADING = re.compile(r'<(h[1-3])[^>]*\bid="([^"]+)"[^>]*>(.*?)</\1>', re.S | re.I)


def text_of(fragment):
    fragment = re.sub(r"<script.*?</script>|<style.*?</style>", " ", fragment, flags=re.S | re.I)
    return html.unescape(re.sub(r"<[^>]+>", " ", fragment))


def words_of(text):
    return {w for w in re.findall(r"[a-z0-9][a-z0-9%'-]*[a-z0-9%]|[a-z0-9]", text.lower()) if len(w) > 2 and w not in STOP}


def build():
    pages = []
    for root, _, files in os.walk(HELP):
        for f in files:
            if f.endswith(".htm") and not (root == HELP and f == "index.htm"):
                pages.append(os.path.relpath(os.path.join(root, f), HELP).replace(os.sep, "/"))
    pages.sort()
    sections, index = [], {}
    for rel in pages:
        with open(os.path.join(HELP, rel), encoding="utf-8") as fh:
            page = fh.read()
        m = re.search(r"<title>(.*?)</title>", page, re.S | re.I)
        title = html.unescape(m.group(1).strip()) if m else rel
        body = page[page.find("<body"):] if "<body" in page else page
        heads = list(HEADING.finditer(body))
        for i, h in enumerate(heads):
            end = heads[i + 1].start() if i + 1 < len(heads) else len(body)
            heading = " ".join(text_of(h.group(3)).split())
            n = len(sections)
            sections.append([rel + "#" + h.group(2), title, heading])
            for w in words_of(text_of(body[h.start():end])) | words_of(title):
                index.setdefault(w, []).append(n)
    return ("// Written by scripts/help-search-index.py from the pages; do not edit.\n"
            "var HELP_SECTIONS = " + json.dumps(sections, ensure_ascii=False, separators=(",", ":")) + ";\n"
            "var HELP_WORDS = " + json.dumps(dict(sorted(index.items())), separators=(",", ":")) + ";\n"
            "var HELP_STOP = " + json.dumps(sorted(STOP), separators=(",", ":")) + ";\n")


def main():
    text = build()
    if "--check" in sys.argv[1:]:
        try:
            with open(OUT, encoding="utf-8") as fh:
                current = fh.read()
        except OSError:
            current = ""
        if current != text:
            print("resources/help/search-index.js is not what the pages give", file=sys.stderr)
            return 1
        return 0
    with open(OUT, "w", encoding="utf-8") as fh:
        fh.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
