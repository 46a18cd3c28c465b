#!/usr/bin/env python3
"""Drives full-screen programs in a pseudo-terminal and measures what a user pays for
them: time to the first settled frame, bytes on the wire per typed character, wake-ups
and CPU while idle, time from Esc to exit, peak RSS.

    tui_bench.py [--cols N] [--rows N] [--term T] [--idle S] [--runs N] NAME=COMMAND...

Each COMMAND is split on blanks and run in a fresh pseudo-terminal of the given size,
with LANG and LC_ALL C.UTF-8. Standard library only.
"""
import argparse
import fcntl
import os
import pty
import select
import shlex
import signal
import struct
import sys
import termios
import time

SETTLE = 0.15      # output quiet this long: the frame has settled
DEADLINE = 10.0    # nothing waits longer than this
TYPED = "abcdefghij"


class Child:
    def __init__(self, argv, cols, rows, term):
        env = dict(os.environ)
        for k in ("LINES", "COLUMNS", "TERMCAP"):
            env.pop(k, None)
        env.update(TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.start = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        os.kill(self.pid, signal.SIGWINCH)
        self.rusage = None
        self.status = None
        self.hwm = 0

    def read_until_quiet(self, quiet=SETTLE, deadline=DEADLINE):
        """Reads until no output has come for QUIET seconds. Returns (bytes read, time of
        the last byte or None)."""
        got, last = 0, None
        end = time.monotonic() + deadline
        while True:
            now = time.monotonic()
            wait = min(quiet, end - now)
            if wait <= 0:
                return got, last
            r, _, _ = select.select([self.fd], [], [], wait)
            if not r:
                if last is not None:
                    return got, last
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return got, last
            if not data:
                return got, last
            got += len(data)
            last = time.monotonic()
            self.answer(data)

    def answer(self, data):
        # Terminal queries a real terminal would answer: cursor position, device
        # attributes. Without an answer some programs wait for their own timeout.
        if b"\x1b[6n" in data:
            os.write(self.fd, b"\x1b[1;1R")
        if b"\x1b[c" in data or b"\x1b[0c" in data:
            os.write(self.fd, b"\x1b[?62;22c")

    def cpu_ns(self):
        with open(f"/proc/{self.pid}/schedstat") as f:
            return int(f.read().split()[0])

    def switches(self):
        n = 0
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    n += int(line.split()[1])
        return n

    def peak_rss(self):
        # ru_maxrss of wait4 would count the forked interpreter before exec.
        try:
            with open(f"/proc/{self.pid}/status") as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        self.hwm = max(self.hwm, int(line.split()[1]))
        except OSError:
            pass

    def wait_exit(self, deadline=DEADLINE):
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            self.peak_rss()
            pid, status, rusage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status, self.rusage = status, rusage
                return time.monotonic()
            r, _, _ = select.select([self.fd], [], [], 0.001)
            if r:
                try:
                    os.read(self.fd, 65536)
                except OSError:
                    pass
        return None

    def kill(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                _, self.status, self.rusage = os.wait4(self.pid, 0)
            except ProcessLookupError:
                pass
        os.close(self.fd)


def measure(argv, cols, rows, term, idle):
    c = Child(argv, cols, rows, term)
    try:
        _, last = c.read_until_quiet()
        first = (last - c.start) * 1000 if last else float("nan")
        per_char = []
        for ch in TYPED:
            os.write(c.fd, ch.encode())
            got, _ = c.read_until_quiet(quiet=0.05, deadline=2)
            per_char.append(got)
        c.read_until_quiet()
        s0, t0 = c.switches(), c.cpu_ns()
        r, _, _ = select.select([c.fd], [], [], idle)
        idle_bytes = len(os.read(c.fd, 65536)) if r else 0
        s1, t1 = c.switches(), c.cpu_ns()
        c.peak_rss()
        sent = time.monotonic()
        os.write(c.fd, b"\x1b")
        ended = c.wait_exit()
        esc = (ended - sent) * 1000 if ended else float("nan")
        rss = c.hwm / 1024
        # The first character may redraw more (a field entered, a hint cleared): the
        # median is what each further one costs.
        per_char.sort()
        return dict(first=first, bytes=per_char[len(per_char) // 2], bytes_max=per_char[-1],
                    wakeups=s1 - s0, cpu=(t1 - t0) / 1e6, esc=esc, rss=rss,
                    idle_out=idle_bytes)
    finally:
        c.kill()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cols", type=int, default=80)
    ap.add_argument("--rows", type=int, default=25)
    ap.add_argument("--term", default="xterm-256color")
    ap.add_argument("--idle", type=float, default=5.0)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("programs", nargs="+", metavar="NAME=COMMAND")
    a = ap.parse_args()
    print(f"{a.cols} x {a.rows}, TERM={a.term}, idle {a.idle:g} s, median of {a.runs} runs")
    head = ("program", "first frame ms", "bytes/char", "(max)", f"idle wake-ups",
            "idle CPU ms", "Esc to exit ms", "peak RSS MB")
    print("| " + " | ".join(head) + " |")
    print("|" + "|".join("---" for _ in head) + "|")
    for entry in a.programs:
        name, _, cmd = entry.partition("=")
        runs = [measure(shlex.split(cmd), a.cols, a.rows, a.term, a.idle) for _ in range(a.runs)]

        def med(key):
            v = sorted(r[key] for r in runs)
            return v[len(v) // 2]
        print(f"| {name} | {med('first'):.1f} | {med('bytes')} | {med('bytes_max')} | "
              f"{med('wakeups')} | {med('cpu'):.1f} | {med('esc'):.1f} | {med('rss'):.1f} |")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
