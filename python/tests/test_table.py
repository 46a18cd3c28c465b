"""The module made from the library's table of codes: a function for every row, the
keywords each row reads, the stubs and the README written from it, and state of its own
in each interpreter."""

import gc
import importlib.util
import inspect
import pathlib
import pickle
import subprocess
import sys

import quilmark
from quilmark import _quilmark

PACKAGE = pathlib.Path(__file__).resolve().parents[1]


def test_every_row_is_a_function_with_its_keywords():
    names = {row.name for row in _quilmark.codes} | {
        row.compare_name for row in _quilmark.codes if row.compare_name}
    assert set(quilmark.__all__) == names | {"Alphabet", "library_version"}
    assert quilmark.__all__ == sorted(quilmark.__all__)
    for row in _quilmark.codes:
        function = getattr(quilmark, row.name)
        assert function.__self__ is row
        keywords = [k for k, _, _ in row.keywords]
        assert list(inspect.signature(function).parameters)[1:] == keywords
        assert keywords[-1] == "errors"
        # The codes of code page 437 letters fold and take a table; Beider-Morse, which
        # reads the name's own letters, takes its rules' settings instead.
        if row.name == "beider_morse":
            assert keywords == ["name_type", "rule_type", "languages", "words_apart", "errors"]
        else:
            assert ("fold" in keywords) and ("alphabet" in keywords)
        want = row.example_code.split("|") if row.several else row.example_code
        assert function(row.example) == want
        if row.compare_name:
            assert getattr(quilmark, row.compare_name).__self__ is row
    assert [k for k, _, _ in quilmark.soundex.__self__.keywords][0] == "russell"


def test_the_stubs_are_the_tables():
    spec = importlib.util.spec_from_file_location("make_stubs", PACKAGE / "tools" / "make_stubs.py")
    make_stubs = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(make_stubs)
    written = (PACKAGE / "quilmark" / "__init__.pyi").read_text(encoding="utf-8")
    assert written == make_stubs.stubs(_quilmark), "run python/tools/make_stubs.py"
    # A number is no name.
    assert "MaybeName = Optional[Union[str, bytes]]" in written


def test_the_readme_names_every_code():
    readme = (PACKAGE / "README.md").read_text(encoding="utf-8")
    for row in _quilmark.codes:
        assert f"`quilmark.{row.name}`" in readme and row.title in readme, row.name
        if row.compare_name:
            assert f"`quilmark.{row.compare_name}`" in readme


def test_functions_pickle_by_name():
    for name in quilmark.__all__:
        function = getattr(quilmark, name)
        if callable(function):
            assert pickle.loads(pickle.dumps(function)) is function


def test_a_list_code_column_runs_no_collection_and_leaves_the_collector_as_it_was():
    """A list a name is an object the collector follows: made with it running, the
    collector went over the column's lists again and again as they were made."""
    names = ["Schwarz", "Johnson", "Smith"] * 20000
    runs = []

    def count(phase, info):
        if phase == "start":
            runs.append(info["generation"])

    gc.callbacks.append(count)
    try:
        codes = quilmark.daitch_mokotoff(names)
    finally:
        gc.callbacks.remove(count)
    assert runs == [] and gc.isenabled()
    assert codes[:3] == [["474000", "479400"], ["164600", "464600"], ["463000"]]
    gc.disable()
    try:
        quilmark.double_metaphone(names)
        assert not gc.isenabled()
    finally:
        gc.enable()


def test_each_interpreter_has_a_module_of_its_own():
    """The module in a subinterpreter, imported and dropped, and the main one's still fine."""
    code = f"""
import sys
sys.path[:0] = {sys.path!r}
import quilmark
assert quilmark.soundex(['Ashcraft', 'Müller']) == ['A226', 'M460']
assert quilmark.difference('Smith', 'Smyth') == 4
"""
    script = f"""
import _testcapi, sys
sys.path[:0] = {sys.path!r}
import quilmark
before = quilmark.soundex
for _ in range(3):
    assert _testcapi.run_in_subinterp({code!r}) == 0
assert quilmark.soundex is before and quilmark.soundex('Ashcraft') == 'A226'
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
