#!/usr/bin/env python3
"""Copies the rows of a company file into a company on a database server, for
the server benchmarks: writing the large demo company row by row through the
table layer takes about an hour on a loaded machine, COPY a few minutes.

  copy-company-to-server.py FILE.tly 'postgresql:///db?host=/socket&user=u'

The server company must exist with the same tables (open it once with the
program, or let `tallyra-demo --size small URI` make it); its rows are
replaced, its company marker and key list are kept. Row ids and row versions
are copied as they are. Needs the sqlite3 and psql programs."""
import sqlite3
import subprocess
import sys

KEEP = {"tly_company", "tly_keys"}


def psql(uri, sql, data=None):
    return subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-At", uri, "-c", sql],
                          input=data, capture_output=True, check=True).stdout


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    path, uri = sys.argv[1], sys.argv[2]
    src = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    tables = [r[0] for r in src.execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")]
    types = {}
    for line in psql(uri, "SELECT table_name, column_name, data_type FROM information_schema.columns "
                          "WHERE table_schema = current_schema()").decode().splitlines():
        t, c, ty = line.split("|")
        types.setdefault(t, {})[c] = ty
    server = [t for t in types if t not in KEEP]
    psql(uri, "TRUNCATE " + ", ".join('"%s"' % t for t in server))
    for table in tables:
        have = types.get(table.lower())
        if not have or table.lower() in KEEP:
            continue
        cols, exprs = ["rowid"], ["rowid"]
        for _, name, _, _, _, _ in src.execute(f'PRAGMA table_info("{table}")'):
            ty = have.get(name.lower())
            if ty is None:
                continue
            cols.append('"%s"' % name.lower())
            if ty == "bytea":
                exprs.append(f"'\\x' || hex(\"{name}\")")
            elif ty == "double precision":
                exprs.append(f"printf('%!.17g', \"{name}\")")
            else:
                exprs.append(f'"{name}"')
        out = subprocess.Popen(["sqlite3", "-readonly", "-csv", path, f'SELECT {", ".join(exprs)} FROM "{table}"'],
                               stdout=subprocess.PIPE)
        subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", uri, "-c",
                        f'COPY "{table.lower()}" ({", ".join(cols)}) FROM STDIN WITH (FORMAT csv, '
                        f'FORCE_NOT_NULL ({", ".join(cols[1:])}))'], stdin=out.stdout, check=True)
        if out.wait() != 0:
            sys.exit(f"cannot read {table}")
        copied = psql(uri, f"SELECT setval(pg_get_serial_sequence('\"{table.lower()}\"', 'rowid'), "
                           f'coalesce((SELECT max(rowid) FROM "{table.lower()}"), 0) + 1, false), '
                           f'(SELECT count(*) FROM "{table.lower()}")').decode().strip()
        print(table, copied.split("|")[1], flush=True)
    psql(uri, "ANALYZE")


if __name__ == "__main__":
    main()
