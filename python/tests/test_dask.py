"""An Alphabet pickles, so that it reaches worker processes: multiprocessing's, and a
Dask cluster's (Debian's python3-dask and python3-distributed), started and stopped
here."""

import pickle

import pandas as pd
import pytest

import quilmark

SPANISH = "Spanish\nñÑ\nNN\n"


def test_an_alphabet_pickles_as_its_three_lines(tmp_path):
    path = tmp_path / "ALPHABET.DAT"
    path.write_bytes(("German\r\n" "äöüÄÖÜ\r\n" "AOUAOU\r\n" "more lines are not read\n").encode("cp437"))
    tables = [quilmark.Alphabet.from_text(SPANISH), quilmark.Alphabet.from_text(SPANISH.encode("cp437")),
              quilmark.Alphabet.from_file(path)]
    assert [repr(t) for t in tables] == ["<quilmark.Alphabet 'Spanish'>"] * 2 + ["<quilmark.Alphabet 'German'>"]
    names = ["Muñoz", "Ñuñez", "Müller", "Öztürk"]
    for table in tables:
        again = pickle.loads(pickle.dumps(table))
        assert type(again) is quilmark.Alphabet and repr(again) == repr(table)
        assert quilmark.soundex(names, fold=False, alphabet=again) == quilmark.soundex(
            names, fold=False, alphabet=table)
    # A file's table is kept as the lines the library read of it.
    assert tables[2].__reduce__()[1] == (b"".join(path.read_bytes().splitlines(True)[:3]),)


def test_a_partitioned_series_on_worker_processes(census_names):
    dd = pytest.importorskip("dask.dataframe")
    distributed = pytest.importorskip("distributed")
    names = pd.Series(census_names[:20000] + ["Muñoz", None, "Ñuñez"] * 100, name="surname")
    spanish = quilmark.Alphabet.from_text(SPANISH)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster):
        frame = dd.from_pandas(names, npartitions=4)
        plain = frame.map_partitions(quilmark.soundex, meta=("surname", object)).compute()
        tabled = frame.map_partitions(quilmark.soundex, fold=False, alphabet=spanish,
                                      meta=("surname", object)).compute()
        lists = frame.map_partitions(quilmark.daitch_mokotoff, meta=("surname", object)).compute()
    pd.testing.assert_series_equal(plain, quilmark.soundex(names))
    pd.testing.assert_series_equal(tabled, quilmark.soundex(names, fold=False, alphabet=spanish))
    pd.testing.assert_series_equal(lists, quilmark.daitch_mokotoff(names))
    assert tabled.iloc[-3:].tolist() == ["M520", None, "N520"]
