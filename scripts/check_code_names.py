#!/usr/bin/python3
"""Each code of the table is named in at most three product source files outside the
coders' own folder (soundex/): adding a code is its coder, its row and its expected
outputs, not a round of every front end.

    scripts/check_code_names.py CODE_LIST

CODE_LIST is the built tools/code_list, which prints the table. A code's name counts in
any spelling (nysiis, double_metaphone, double-metaphone, DoubleMetaphone), and a name
that is part of another's (metaphone in double_metaphone) only where it stands alone.
Tests, documentation, manual pages, expected outputs, benchmarks, fuzz targets and
scripts do not count. Soundex, the first row, is left out: it is the product's own name.
"""
import re
import subprocess
import sys

LIMIT = 3

# The product's sources: what is built, installed or loaded.
PRODUCT = ["*.c", "*.cpp", "*.h", "*.hpp", "*.py", "*.pyi", "*.sql", "*.in", "*.cmake",
           "*CMakeLists.txt", "*Makefile", "*.map", "completion/soundex"]
# Besides tests and documentation, what a new code never touches: the PostgreSQL
# extension's 1.0 as it shipped (its script, the C names it calls and the codes it had stay
# as they are for databases still at 1.0), and the Python stubs, which python/tools/make_stubs.py writes
# from the table as an expected output is written.
NOT_PRODUCT = ["soundex/", "bench/", "fuzz/", "docs/", "man/", "tests/", "scripts/",
               "debian/", "*/tests/*", "*/test/*", "*_test.*", "*/sql/*", "*/expected/*",
               "postgres/quilmark--1.0.sql", "postgres/entry_points_1_0.c", "postgres/codes_1_0.h",
               "python/quilmark/__init__.pyi"]


def main():
    listing = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
    names = [line.split("\t")[0] for line in listing.splitlines()][1:]
    files = subprocess.run(
        ["git", "ls-files", "--"] + PRODUCT + [":!" + p for p in NOT_PRODUCT],
        check=True, capture_output=True, text=True).stdout.split()
    texts = {f: open(f, encoding="utf-8", errors="replace").read().lower() for f in files}

    def pattern(name):
        return re.compile(name.replace("_", "[-_ ]?"))

    failed = False
    for name in names:
        longer = [pattern(other) for other in names if other != name and name in other]
        hits = []
        for f, text in texts.items():
            for p in longer:
                text = p.sub("", text)
            if pattern(name).search(text):
                hits.append(f)
        verdict = "ok" if len(hits) <= LIMIT else "too many"
        print(f"{name}: {len(hits)} ({verdict}) {' '.join(hits)}")
        failed = failed or len(hits) > LIMIT
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
