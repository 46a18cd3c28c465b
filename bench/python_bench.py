#!/usr/bin/python3
"""The quilmark Python module against jellyfish and abydos (Debian's python3-jellyfish
and python3-abydos) on the 1990 census surname list, one run on one machine. Run by
hand, not by CI:

    bench/python_bench.py [--build build/default] [--repeat 5]

- Scalar: a Python loop calling each function once a name, as a script that codes
  names one by one does; the best of REPEAT runs over the list, per name, the rows
  taking turns. Like with like:
  jellyfish's soundex and abydos's Soundex() are Russell-Soundex, so quilmark's runs
  with russell=True; the run checks on the whole list that their codes agree.
- Column: one call on the whole list (a list, and a pandas Series), per name: taking
  turns with the other rows, so that the call starts with the list's strs out of the
  cache (5.7 MB of them), and back to back, as a script that codes several columns or
  chunks of one meets it.
- Each code: a column of the list ten times over (strs of their own) against the
  soundex tool coding the same names from a file, the two taking turns, best of REPEAT
  each, and their ratio beside the one wanted.
- The library: quilmark_soundex's own cost a name through the C interface, from
  soundex_bench (Google Benchmark, PublicC/plain, built by the CMake build), the figure
  the column call is held to (at most twice it). That benchmark codes the list over and
  over, with its names in the cache, so the column call is held to it back to back, like
  with like; the other ratio is printed beside it.

The module is taken from the build (BUILD/python) unless it is importable already.
"""

import argparse
import json
import os
import pathlib
import subprocess
import sys
import time
import warnings

HERE = pathlib.Path(__file__).resolve().parent
CENSUS = HERE / "data" / "surnames-1990-census.txt"


def time_once(run):
    start = time.perf_counter()
    run()
    return time.perf_counter() - start


def library_ns_per_name(build):
    bench = build / "bench" / "soundex_bench"
    if not bench.exists():
        return None
    done = subprocess.run(
        [str(bench), "--benchmark_filter=^PublicC/plain$", "--benchmark_format=json",
         "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
        capture_output=True, text=True, check=True, timeout=600,
    )
    rows = json.loads(done.stdout)["benchmarks"]
    # The counter is seconds a name.
    return min(r["ns_per_name"] for r in rows if r.get("aggregate_name") in ("mean", "median")) * 1e9


def tool_command(build, names):
    """The tool's command line under the first of NAMES it takes as an algorithm's."""
    tool = build / "tools" / "soundex"
    if not tool.exists():
        return None
    for name in names:
        command = [str(tool), "--algorithm", name.replace("_", "-"), "--codes-only",
                   "--no-alphabet", "--jobs", "1"]
        if subprocess.run(command, input=b"", capture_output=True).returncode == 0:
            return command
    return None


def tool_once(command, path):
    with open(path, "rb") as names, open(os.devnull, "wb") as sink:
        # No timeout: with one, waiting for the child polls with sleeps that double from
        # half a millisecond, and the time comes out in steps of 16, 32, 64 ms.
        start = time.perf_counter()
        subprocess.run(command, stdin=names, stdout=sink, check=True)
        return time.perf_counter() - start


def against_the_tool(quilmark, build, names, repeat):
    """Each code's column call and the tool's cost a name, on the same names."""
    import tempfile

    many = [(name + " ")[:-1] for _ in range(10) for name in names]  # strs of their own
    few = many[: len(many) // 10]
    codes = [row.name for row in quilmark._quilmark.codes]
    aliases = {row.name: row.aliases.split() for row in quilmark._quilmark.codes}
    with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="ascii") as file:
        file.write("".join(name + "\n" for name in many))
        file.flush()
        print(f"each code: a column of {len(many)} names against the tool on the same names, "
              f"best of {repeat}, ns a name")
        print(f"  {'code':18} {'column':>9} {'tenth':>9} {'tool':>9} {'ratio':>7} wanted")
        for code in codes:
            function = getattr(quilmark, code)
            command = tool_command(build, [code, *aliases[code]])
            # The column and the tool take turns, so that a change in the machine's load
            # meets both.
            best = {"column": float("inf"), "tenth": float("inf"), "tool": float("inf")}
            for _ in range(repeat):
                best["column"] = min(best["column"], time_once(lambda: function(many)))
                best["tenth"] = min(best["tenth"], time_once(lambda: function(few)))
                if command is not None:
                    best["tool"] = min(best["tool"], tool_once(command, file.name))
            column = best["column"] / len(many) * 1e9
            tenth = best["tenth"] / len(few) * 1e9
            tool = best["tool"] / len(many) * 1e9 if command is not None else None
            several = quilmark._quilmark.codes[codes.index(code)].several
            wanted = 2.0 if several else 1.5
            if tool is None:
                print(f"  {code:18} {column:9.1f} {tenth:9.1f}")
            else:
                print(f"  {code:18} {column:9.1f} {tenth:9.1f} {tool:9.1f} {column / tool:7.2f} "
                      f"<= {wanted}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(HERE.parent / "build" / "default"))
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--codes-only", action="store_true",
                        help="only each code's column against the tool")
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    sys.path.insert(0, str(build / "python"))
    import quilmark
    import jellyfish
    import pandas

    warnings.simplefilter("ignore", DeprecationWarning)  # jellyfish 0.8's 'u' format
    from abydos.phonetic import DaitchMokotoff, Soundex

    names = CENSUS.read_text(encoding="ascii").splitlines()
    n = len(names)
    if args.codes_only:
        against_the_tool(quilmark, build, names, args.repeat)
        return
    abydos_soundex, abydos_dm = Soundex(), DaitchMokotoff()

    # Like with like, on the whole list.
    ours = quilmark.soundex(names, russell=True)
    assert ours == [jellyfish.soundex(x) for x in names], "jellyfish codes differently"
    assert ours == [abydos_soundex.encode(x) for x in names], "abydos codes differently"

    soundex, dm, jf = quilmark.soundex, quilmark.daitch_mokotoff, jellyfish.soundex
    rows = [
        ("quilmark.soundex(name, russell=True)", lambda: [soundex(x, russell=True) for x in names]),
        ("quilmark.soundex(name)", lambda: [soundex(x) for x in names]),
        ("jellyfish.soundex(name)", lambda: [jf(x) for x in names]),
        ("abydos Soundex().encode(name)", lambda: [abydos_soundex.encode(x) for x in names]),
        ("quilmark.daitch_mokotoff(name)", lambda: [dm(x) for x in names]),
        ("abydos DaitchMokotoff().encode(name)", lambda: [abydos_dm.encode(x) for x in names[: n // 10]]),
        ("quilmark.soundex(list)", lambda: soundex(names)),
        ("quilmark.soundex(Series)", lambda s=pandas.Series(names): soundex(s)),
        ("quilmark.daitch_mokotoff(list)", lambda: dm(names)),
    ]
    # The rows take turns, so that a change in the machine's load meets all of them.
    best = {label: float("inf") for label, _ in rows}
    for _ in range(args.repeat):
        for label, run in rows:
            best[label] = min(best[label], time_once(run))
    # The column call again, back to back, its strs in the cache as the library's are.
    column_rows = [(label, run) for label, run in rows if label == "quilmark.soundex(list)"]
    for label, run in column_rows:
        run()
        best[label + ", back to back"] = min(time_once(run) for _ in range(args.repeat))
    figures = {}
    print(f"{n} census surnames, best of {args.repeat}, ns a name")
    for label in best:
        count = n // 10 if "DaitchMokotoff()" in label else n
        figures[label] = best[label] / count * 1e9
        print(f"  {label:40} {figures[label]:9.1f}")
    library = library_ns_per_name(build)
    if library is not None:
        print(f"  {'library: quilmark_soundex (C)':40} {library:9.1f}")

    speedup = figures["jellyfish.soundex(name)"] / figures["quilmark.soundex(name, russell=True)"]
    print(f"scalar Russell-Soundex: {speedup:.1f} times jellyfish (wanted: at least 10)")
    if library is not None:
        ratio = figures["quilmark.soundex(list), back to back"] / library
        cold = figures["quilmark.soundex(list)"] / library
        print(f"column call: {ratio:.2f} times the library's cost a name back to back "
              f"(wanted: at most 2), {cold:.2f} taking turns with the other rows")
    print()
    against_the_tool(quilmark, build, names, args.repeat)


if __name__ == "__main__":
    main()
