"""Columns coded on many threads at once, and the interpreter lock let go meanwhile."""

import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import pytest

import quilmark

GERMAN = quilmark.Alphabet.from_text("German\näöü\nÄÖÜ\n")
CALLS = [
    lambda names: quilmark.soundex(names),
    lambda names: quilmark.soundex(names, russell=True, alphabet=GERMAN),
    lambda names: quilmark.daitch_mokotoff(names),
    lambda names: quilmark.cologne(names, fold=False, alphabet=GERMAN),
    lambda names: quilmark.difference(names, "Smith"),
]


def test_threads_get_what_one_thread_gets(census_names):
    names = census_names[:20000] + ["Müller", "Öztürk", None]
    want = [call(names) for call in CALLS]
    with ThreadPoolExecutor(max_workers=8) as pool:
        futures = [(i % len(CALLS), pool.submit(CALLS[i % len(CALLS)], names)) for i in range(40)]
        for which, future in futures:
            assert future.result(timeout=120) == want[which]


def test_the_lock_is_let_go_while_a_column_is_coded(census_names):
    """With a long switch interval the other thread runs only when this one lets the
    lock go: it sees `inside` set only if the coder runs without the lock."""
    names = census_names * 2
    state = {"inside": False, "seen": 0, "stop": False}

    def watch():
        while not state["stop"]:
            if state["inside"]:
                state["seen"] += 1
            time.sleep(0)

    interval = sys.getswitchinterval()
    sys.setswitchinterval(30)
    watcher = threading.Thread(target=watch)
    watcher.start()
    try:
        deadline = time.monotonic() + 60
        while state["seen"] == 0 and time.monotonic() < deadline:
            state["inside"] = True
            quilmark.soundex(names)
            state["inside"] = False
            time.sleep(0.001)  # lets the watcher take the lock, so that it waits for it again
    finally:
        state["stop"] = True
        sys.setswitchinterval(interval)
        watcher.join(timeout=60)
    assert state["seen"] > 0


def test_a_list_changed_by_another_thread_while_coded(census_names):
    """Another thread puts new strs in place of the names (equal, so the codes are the
    same; the old strs freed) and at the end shortens the list: each call gives the
    codes of the names, or says the list changed size, and never reads a freed name."""
    names = [name + "é" for name in census_names[:20000]]
    want = quilmark.soundex(names)
    state = {"stop": False, "replaced": 0}

    def replace():
        i = 0
        while not state["stop"]:
            names[i] = "".join(list(names[i]))  # a new str, the old one freed
            i = (i + 7919) % len(names)
            state["replaced"] += 1

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1e-6)
    replacer = threading.Thread(target=replace)
    replacer.start()
    try:
        deadline = time.monotonic() + 60
        calls = 0
        while (calls < 20 or state["replaced"] < 1000) and time.monotonic() < deadline:
            assert quilmark.soundex(names) == want
            calls += 1
    finally:
        state["stop"] = True
        replacer.join(timeout=60)
        sys.setswitchinterval(interval)
    assert state["replaced"] >= 1000

    def shorten():
        while len(names) > 1:
            del names[len(names) // 2 :]

    shortener = threading.Thread(target=shorten)
    sys.setswitchinterval(1e-6)
    try:
        shortener.start()
        while shortener.is_alive():
            try:
                codes = quilmark.soundex(names)
            except RuntimeError as error:
                assert "changed size" in str(error)
            else:
                assert codes == want[: len(codes)]
    finally:
        shortener.join(timeout=60)
        sys.setswitchinterval(interval)


def busy():
    """A pure-Python thread that never waits for anything: it gives the lock up only when
    the switch interval asks it to."""
    state = {"stop": False, "spun": 0}

    def spin():
        while not state["stop"]:
            state["spun"] += 1

    thread = threading.Thread(target=spin, daemon=True)
    thread.start()
    while state["spun"] == 0:
        time.sleep(0.001)
    return state, thread


def test_a_call_beside_a_busy_thread_waits_for_the_lock_once(census_names):
    """A call that waited for the lock after each block of 1,024 names took 25-325 times
    as long beside a busy thread: a wait of up to a switch interval a block, here 200
    blocks of 20 ms, 4 s. One wait a call (and a few on the way) is held to half a second
    beside three times the time alone, which a loaded machine leaves room for."""
    names = (census_names * 3)[:200000]
    interval = sys.getswitchinterval()
    sys.setswitchinterval(0.02)
    try:
        for function in (quilmark.soundex, quilmark.cologne, quilmark.daitch_mokotoff):
            alone = min(time_once(function, names) for _ in range(3))
            state, thread = busy()
            try:
                beside = min(time_once(function, names) for _ in range(2))
            finally:
                state["stop"] = True
                thread.join()
            assert beside < 3 * alone + 0.5, (function.__name__, alone, beside)
    finally:
        sys.setswitchinterval(interval)


def time_once(function, names):
    start = time.perf_counter()
    function(names)
    return time.perf_counter() - start


def test_ctrl_c_stops_a_long_call_at_once(census_names):
    """SIGINT while a column of 3.5 M names is coded: KeyboardInterrupt comes in well
    under the time the whole call takes, and the interpreter is fine after it."""
    import _thread

    names = census_names * 40
    tenth = time_once(quilmark.caverphone, names[: len(names) // 10])
    timer = threading.Timer(0.05, _thread.interrupt_main)
    start = time.perf_counter()
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            quilmark.caverphone(names)
            time.sleep(30)  # the interrupt came only after the call: it fails here
    finally:
        timer.cancel()
    took = time.perf_counter() - start
    assert took < 0.05 + max(3 * tenth, 0.5), (took, tenth)
    assert quilmark.caverphone(names[:3]) == quilmark.caverphone(census_names[:3])
