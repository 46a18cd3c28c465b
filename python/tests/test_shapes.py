"""A result has the shape of what was given: str, list, tuple, NumPy array, Series."""

import math
from decimal import Decimal

import numpy as np
import pandas as pd
import pytest

import quilmark

NAMES = ["Smith", "Müller", None, "Johnson"]
SOUNDEX = ["S530", "M460", None, "J525"]
DM = [["463000"], ["689000"], None, ["164600", "464600"]]


def test_a_str_gives_a_str_and_bytes_too():
    assert quilmark.soundex("Smith") == "S530"
    assert quilmark.soundex(b"M\xc3\xbcller") == "M460"
    assert quilmark.daitch_mokotoff("Smith") == ["463000"]


MISSING = [None, float("nan"), np.float64("nan"), np.float32("nan"), np.float16("nan"), pd.NA,
           pd.NaT, np.datetime64("NaT"), np.timedelta64("NaT"), Decimal("NaN"), Decimal("sNaN")]


@pytest.mark.parametrize("missing", MISSING, ids=repr)
def test_every_missing_value_gives_none(missing):
    assert quilmark.soundex(missing) is None
    assert quilmark.daitch_mokotoff(missing) is None
    assert quilmark.soundex(["Smith", missing]) == ["S530", None]
    assert quilmark.nysiis(pd.Series(["Smith", missing], dtype=object)).tolist() == ["SNAT", None]
    assert quilmark.difference(missing, "Smith") is None
    assert quilmark.difference(["Smith", missing], "Smith") == [4, None]


@pytest.mark.parametrize("number", [0, 1.5, np.float32(1.5), np.int64(3), Decimal("1"),
                                    np.datetime64("2020-01-01"), pd.Timestamp("2020-01-01")], ids=repr)
def test_values_that_are_not_missing_are_no_names(number):
    with pytest.raises(TypeError, match=r"names\[1\]: a name is str, bytes or None, not "):
        quilmark.soundex(["Smith", number])


def test_lists_and_tuples_keep_their_type():
    assert quilmark.soundex(NAMES) == SOUNDEX
    assert quilmark.soundex(tuple(NAMES)) == tuple(SOUNDEX)
    assert quilmark.daitch_mokotoff(NAMES) == DM
    assert quilmark.soundex([]) == []
    assert quilmark.soundex(()) == ()


def test_a_list_given_is_not_changed():
    names = list(NAMES)
    quilmark.soundex(names)
    assert names == NAMES


@pytest.mark.parametrize("dtype", [object, "U20"])
def test_numpy_arrays_keep_their_shape(dtype):
    names = np.array([["Smith", "Jones"], ["Ashcraft", "Lee"]], dtype=dtype)
    codes = quilmark.soundex(names)
    assert isinstance(codes, np.ndarray) and codes.dtype == object and codes.shape == (2, 2)
    assert codes.tolist() == [["S530", "J520"], ["A226", "L000"]]
    assert quilmark.soundex(np.array("Smith")).shape == ()
    assert quilmark.soundex(np.array([], dtype=dtype)).shape == (0,)


def test_numpy_arrays_of_several_codes_hold_lists():
    codes = quilmark.daitch_mokotoff(np.array(NAMES, dtype=object))
    assert codes.shape == (4,)
    assert codes.tolist() == DM


def test_nan_in_a_numpy_array_gives_none():
    names = np.array(["Smith", np.nan, None], dtype=object)
    assert quilmark.soundex(names).tolist() == ["S530", None, None]


def test_a_series_keeps_its_index_and_name():
    names = pd.Series(NAMES, index=[10, 20, 30, 40], name="surname")
    for function, want in ((quilmark.soundex, SOUNDEX), (quilmark.daitch_mokotoff, DM)):
        codes = function(names)
        assert isinstance(codes, pd.Series)
        assert codes.name == "surname"
        assert codes.index.tolist() == [10, 20, 30, 40]
        assert codes.tolist() == want


def test_a_series_of_strings_with_missing_values():
    names = pd.Series(["Smith", pd.NA, math.nan], dtype="string")
    assert quilmark.soundex(names).tolist() == ["S530", None, None]


def test_a_dataframe_column():
    frame = pd.DataFrame({"surname": ["Smith", "Smyth", "Jones"]})
    frame["code"] = quilmark.soundex(frame["surname"])
    assert frame.groupby("code")["surname"].apply(list).to_dict() == {
        "J520": ["Jones"],
        "S530": ["Smith", "Smyth"],
    }


def test_difference_broadcasts_a_name_over_a_column():
    assert quilmark.difference("Smith", "Smyth") == 4
    assert quilmark.difference(["Smith", "Jones", None], "Smith") == [4, 2, None]
    assert quilmark.difference("Smith", ("Smith", "Jones")) == (4, 2)
    assert quilmark.difference(["Smith", "Jones"], ["Smyth", "Johns"]) == [4, 4]
    series = pd.Series(["Smith", "Jones"], index=["a", "b"], name="n")
    got = quilmark.difference(series, "Smith")
    assert got.index.tolist() == ["a", "b"] and got.name == "n" and got.tolist() == [4, 2]
    assert quilmark.difference("Smith", np.array(["Smith", "Jones"])).tolist() == [4, 2]


def test_two_series_are_paired_by_label_or_refused():
    a = pd.Series(["Smith", "Jones"], index=["x", "y"], name="n")
    b = pd.Series(["Jones", "Smith"], index=["y", "x"], name="n")
    for function in (quilmark.difference, quilmark.match_rating_similar):
        with pytest.raises(ValueError, match="^Can only compare identically-labeled Series objects$"):
            function(a, b)
    same = quilmark.difference(a, b.reindex(a.index))
    assert same.tolist() == [4, 4] and same.index.tolist() == ["x", "y"] and same.name == "n"
    # Of two names the result keeps none, as pandas' own operations do.
    assert quilmark.difference(a, b.reindex(a.index).rename("m")).name is None


def test_comparisons_of_series_have_nullable_dtypes():
    a = pd.Series(["Smith", "Byrne", None])
    got = quilmark.difference(a, "Smith")
    assert got.dtype == "Int64" and got.tolist() == [4, 1, pd.NA]
    got = quilmark.match_rating_similar(a, "Boern")
    assert got.dtype == "boolean" and got.tolist() == [False, True, pd.NA]
    assert quilmark.difference(a.iloc[:2], "Smith").dtype == "Int64"


def test_an_index_gives_an_index():
    index = pd.Index(["Smith", "Müller", None], name="surname")
    codes = quilmark.soundex(index)
    assert isinstance(codes, pd.Index) and codes.name == "surname"
    assert codes.tolist() == ["S530", "M460", None]
    assert quilmark.daitch_mokotoff(index).tolist() == [["463000"], ["689000"], None]
    got = quilmark.difference(index, "Smith")
    assert isinstance(got, pd.Index) and got.dtype == "Int64" and got.tolist() == [4, 1, pd.NA]


def test_double_metaphone_gives_a_list_a_name_in_every_shape():
    want = [["SM0", "XMT"], ["MLR", "MLR"], None, ["JNSN", "ANSN"]]
    assert quilmark.double_metaphone(NAMES) == want
    assert quilmark.double_metaphone(tuple(NAMES)) == tuple(want)
    assert quilmark.double_metaphone(np.array(NAMES, dtype=object)).tolist() == want
    codes = quilmark.double_metaphone(pd.Series(NAMES, index=list("abcd"), name="n"))
    assert codes.index.tolist() == list("abcd") and codes.name == "n" and codes.tolist() == want


@pytest.mark.parametrize("missing", [None, float("nan"), pd.NA, pd.NaT])
def test_the_other_codes_give_none_for_none_and_nan(missing):
    for function in (quilmark.refined_soundex, quilmark.nysiis, quilmark.caverphone,
                     quilmark.match_rating, quilmark.metaphone, quilmark.double_metaphone):
        assert function(missing) is None
        assert function(["Smith", missing])[1] is None
    assert quilmark.match_rating_similar("Smith", missing) is None
    assert quilmark.match_rating_similar(["Smith", missing], "Smyth") == [True, None]


def test_match_rating_similar_broadcasts_a_name_over_a_column():
    assert quilmark.match_rating_similar(["Smith", "Jones", None], "Smyth") == [True, False, None]
    assert quilmark.match_rating_similar("Smyth", ("Smith", "Jones")) == (True, False)
    assert quilmark.match_rating_similar(["Byrne", "Smith"], ["Boern", "Schmidt"]) == [True, False]
    series = pd.Series(["Smith", "Jones"], index=["a", "b"], name="n")
    got = quilmark.match_rating_similar(series, "Smyth")
    assert got.index.tolist() == ["a", "b"] and got.name == "n" and got.tolist() == [True, False]
    got = quilmark.match_rating_similar(np.array([["Smith"], ["Jones"]]), "Smyth")
    assert got.shape == (2, 1) and got.tolist() == [[True], [False]]
    frame = pd.DataFrame({"surname": ["Byrne", "Boern", "Smith"]})
    assert frame[quilmark.match_rating_similar(frame["surname"], "Byrne").astype(bool)]["surname"].tolist() == ["Byrne", "Boern"]


def test_other_iterables_are_refused():
    with pytest.raises(TypeError, match="not generator"):
        quilmark.soundex(n for n in NAMES)
    with pytest.raises(TypeError, match="not set"):
        quilmark.soundex({"Smith"})
