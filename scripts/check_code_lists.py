#!/usr/bin/python3
"""The lists of codes written by hand agree with the table of codes: the README's table of
--algorithm names and the ALGORITHMS of man/soundex.1 name every code of the table (by
its tool name or an alias) and its variant once, each with its example's code, and
man/quilmark.3 names the C call of every code.

    scripts/check_code_lists.py CODE_LIST

CODE_LIST is the built tools/code_list, which prints the table.
"""
import re
import subprocess
import sys


def table(code_list):
    listing = subprocess.run([code_list], check=True, capture_output=True, text=True).stdout
    rows = []
    for line in listing.splitlines():
        name, tool, aliases, variant, title, example, code, variant_code = line.split("\t")
        rows.append({"name": name, "names": {tool, *aliases.split()}, "example": example,
                     "code": code, "call": "quilmark_" + name})
        if variant:
            rows.append({"name": variant, "names": {variant}, "example": example,
                         "code": variant_code, "call": None})
    return rows


def readme_entries(text):
    """(name, the row's text) of each row of the --algorithm table."""
    start = text.index("`--algorithm` chooses the code")
    entries = []
    lines = text[start:].splitlines()
    body = next(i for i, line in enumerate(lines) if line.startswith("|---")) + 1
    for line in lines[body:]:
        if not line.startswith("|"):
            break
        match = re.match(r"\| `([a-z-]+)`", line)
        if match:
            entries.append((match.group(1), line.replace("\\|", "|")))
    return entries


def man_entries(text):
    """(name, its paragraph) of each entry of the ALGORITHMS section."""
    section = text[text.index(".SH ALGORITHMS"):]
    section = section[:section.index(".SH", 4)]
    entries = []
    for block in section.split(".TP\n")[1:]:
        first, _, rest = block.partition("\n")
        name = first.removeprefix(".B ").replace("\\-", "-").strip()
        entries.append((name, rest.split("\n.PP")[0]))
    return entries


def check(where, entries, rows, problems):
    seen = {}
    for name, text in entries:
        row = next((r for r in rows if name in r["names"]), None)
        if row is None:
            problems.append(f"{where}: {name} is no code of the table")
            continue
        if row["name"] in seen:
            problems.append(f"{where}: {name} and {seen[row['name']]} are the same code")
        seen[row["name"]] = name
        if row["code"] not in text:
            problems.append(f"{where}: {name} without its example's code {row['code']}")
        if row["example"].isascii() and row["example"] not in text:
            problems.append(f"{where}: {name} without its example {row['example']}")
    for row in rows:
        if row["name"] not in seen:
            problems.append(f"{where}: no entry for {row['name']}")


def main():
    rows = table(sys.argv[1])
    problems = []
    check("README.md", readme_entries(open("README.md", encoding="utf-8").read()), rows,
          problems)
    check("man/soundex.1", man_entries(open("man/soundex.1", encoding="utf-8").read()), rows,
          problems)
    calls = open("man/quilmark.3", encoding="utf-8").read()
    for row in rows:
        if row["call"] is not None and row["call"] not in calls:
            problems.append(f"man/quilmark.3: no {row['call']}")
    for p in problems:
        print(p)
    print(f"{len(rows)} codes and variants checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
