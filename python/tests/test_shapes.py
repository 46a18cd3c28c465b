"""A result has the shape of what was given: str, list, tuple, NumPy array, Series."""

import math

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


@pytest.mark.parametrize("missing", [None, float("nan"), np.float64("nan"), pd.NA])
def test_none_and_nan_give_none(missing):
    assert quilmark.soundex(missing) is None
    assert quilmark.daitch_mokotoff(missing) is None
    assert quilmark.soundex(["Smith", missing]) == ["S530", None]
    assert quilmark.difference(missing, "Smith") is None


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


def test_double_metaphone_gives_a_list_a_name_in_every_shape():
    want = [["SM0", "XMT"], ["MLR", "MLR"], None, ["JNSN", "ANSN"]]
    assert quilmark.double_metaphone(NAMES) == want
    assert quilmark.double_metaphone(tuple(NAMES)) == tuple(want)
    assert quilmark.double_metaphone(np.array(NAMES, dtype=object)).tolist() == want
    codes = quilmark.double_metaphone(pd.Series(NAMES, index=list("abcd"), name="n"))
    assert codes.index.tolist() == list("abcd") and codes.name == "n" and codes.tolist() == want


@pytest.mark.parametrize("missing", [None, float("nan"), pd.NA])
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
