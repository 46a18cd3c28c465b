#!/usr/bin/python3
"""Every committed speed benchmark in one run, interleaved, and one table of medians.
Run by hand, not by CI:

    bench/speed_table.py [--build build/default] [--rounds 3] [--only NAME ...]

Each round runs every benchmark once, in an order turned by one place a round (so that
none always runs first, right after another warmed or heated the machine):

- soundex_bench and phonetic_bench (Google Benchmark), soundex_bench again with
  QUILMARK_FORCE_PORTABLE=1 (the coder without AVX2, as arm64 and older x86 run it);
- bench/tool_throughput.sh, for the default code and for lines by their length, and
  bench/tool_ratio.sh for Caverphone against the default code, on LINES lines;
- bench/postgres_extension_bench.sh (its own private server), bench/python_bench.py and
  bench/duckdb_bench.sh, where their build is there.

The table gives, for a Google Benchmark case, its real time in ns in each round and the
median; for a script, each line of its report that holds a figure, with every figure
replaced by its median over the rounds (the raw reports are kept with --keep DIR).
A benchmark whose build or peer is missing is left out, with the reason.
"""

import argparse
import json
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
REPO = HERE.parent
NUMBER = re.compile(r"-?\d+(?:\.\d+)?")


def ns_an_item(case):
    """A case's cost of one item (a name) where it counts items, else of one iteration."""
    if case.get("items_per_second"):
        return 1e9 / case["items_per_second"]
    return case["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[case["time_unit"]]


def google_benchmark(binary, env_extra=None):
    def run(out):
        env = dict(os.environ, **(env_extra or {}))
        json_file = out.with_suffix(".json")
        subprocess.run([str(binary), f"--benchmark_out={json_file}",
                        "--benchmark_out_format=json"],
                       env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        data = json.loads(json_file.read_text())
        return {b["name"]: ns_an_item(b) for b in data["benchmarks"]
                if b.get("run_type", "iteration") == "iteration"}
    return run


def script(command, env_extra=None):
    def run(out):
        env = dict(os.environ, **(env_extra or {}))
        done = subprocess.run(command, env=env, check=True, capture_output=True, text=True)
        out.write_text(done.stdout)
        return done.stdout
    return run


def benchmarks(build, lines):
    bench = build / "bench"
    tool = build / "tools" / "soundex"
    found, missing = [], []

    def add(name, needs, run):
        absent = [str(p.relative_to(build) if p.is_relative_to(build) else p)
                  for p in needs if not p.exists()]
        (missing.append((name, ", ".join(absent))) if absent else found.append((name, run)))

    add("soundex_bench", [bench / "soundex_bench"], google_benchmark(bench / "soundex_bench"))
    add("soundex_bench, portable", [bench / "soundex_bench"],
        google_benchmark(bench / "soundex_bench", {"QUILMARK_FORCE_PORTABLE": "1"}))
    add("phonetic_bench", [bench / "phonetic_bench"], google_benchmark(bench / "phonetic_bench"))
    add("tool_throughput", [tool],
        script([str(HERE / "tool_throughput.sh"), str(tool), str(lines)]))
    add("tool_throughput, lines by length", [tool],
        script([str(HERE / "tool_throughput.sh"), str(tool), str(lines), "", "lengths"]))
    add("tool_ratio, caverphone", [tool],
        script([str(HERE / "tool_ratio.sh"), "caverphone", str(tool), str(lines), "1"]))
    add("postgres_extension_bench", [build / "postgres" / "stage"],
        script([str(HERE / "postgres_extension_bench.sh"), str(build)], {"RUNS": "3"}))
    add("python_bench", [build / "python"],
        script(["/usr/bin/python3", str(HERE / "python_bench.py"), "--build", str(build),
                "--repeat", "3"]))
    add("duckdb_bench", [build / "duckdb"], script([str(HERE / "duckdb_bench.sh"), str(build)]))
    return found, missing


def median_line(template, rows):
    """The line TEMPLATE with each figure replaced by its median over ROWS (lists of figures)."""
    medians = iter(statistics.median(column) for column in zip(*rows))

    def put(match):
        value = next(medians)
        decimals = len(match.group(0).partition(".")[2])
        return f"{value:.{decimals}f}"
    return NUMBER.sub(put, template)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(REPO / "build" / "default"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--lines", type=int, default=4000000,
                        help="lines a corpus for tool_throughput.sh")
    parser.add_argument("--only", nargs="*", help="run only the benchmarks so named")
    parser.add_argument("--keep", help="keep the raw reports in this directory")
    args = parser.parse_args()

    build = pathlib.Path(args.build).resolve()
    found, missing = benchmarks(build, args.lines)
    if args.only:
        found = [(n, r) for n, r in found if n in args.only]
    for name, why in missing:
        print(f"left out: {name} (no {why}: build it first)", file=sys.stderr)
    if not found:
        sys.exit("speed_table: nothing to run")

    keep = pathlib.Path(args.keep) if args.keep else pathlib.Path(tempfile.mkdtemp())
    keep.mkdir(parents=True, exist_ok=True)
    results = {name: [] for name, _ in found}
    for round_number in range(args.rounds):
        turn = round_number % len(found)
        for name, run in found[turn:] + found[:turn]:
            print(f"round {round_number + 1}: {name}", file=sys.stderr, flush=True)
            out = keep / f"{re.sub(r'[^a-z0-9]+', '_', name)}.{round_number + 1}.txt"
            results[name].append(run(out))

    print(f"# Speed, {args.rounds} rounds interleaved, medians\n")
    for name, _ in found:
        rounds = results[name]
        print(f"## {name}\n")
        if isinstance(rounds[0], dict):
            heads = " | ".join(f"round {i + 1}" for i in range(len(rounds)))
            print(f"| case (ns a name) | {heads} | median |")
            print("|---" * (len(rounds) + 2) + "|")
            for case in rounds[0]:
                times = [r.get(case) for r in rounds]
                if None in times:
                    continue
                cells = " | ".join(f"{t:.2f}" for t in times)
                print(f"| {case} | {cells} | {statistics.median(times):.2f} |")
        else:
            lines = [r.splitlines() for r in rounds]
            for number, line in enumerate(lines[0]):
                same = [ls[number] for ls in lines if number < len(ls)]
                shapes = {NUMBER.sub("#", s) for s in same}
                if len(same) == len(lines) and len(shapes) == 1 and NUMBER.search(line):
                    print(median_line(line, [[float(x) for x in NUMBER.findall(s)] for s in same]))
                else:
                    print(line)
        print()
    print(f"raw reports: {keep}", file=sys.stderr)


if __name__ == "__main__":
    main()
