"""Names that are not text, wrong arguments and tables that are not tables."""

import pytest

import quilmark

FUNCTIONS = [
    quilmark.soundex,
    quilmark.daitch_mokotoff,
    quilmark.cologne,
    quilmark.refined_soundex,
    quilmark.nysiis,
    quilmark.caverphone,
    quilmark.match_rating,
    quilmark.metaphone,
    quilmark.double_metaphone,
]


@pytest.mark.parametrize("function", FUNCTIONS, ids=lambda f: f.__name__)
@pytest.mark.parametrize(
    "name,message",
    [
        ("Sm\udc80th", "not valid text: a lone surrogate at character 2"),
        ("\ud800", "not valid text: a lone surrogate at character 0"),
        (b"Sm\xffth", "not valid UTF-8: byte 2 is not UTF-8"),
        (b"M\xc3", "not valid UTF-8: byte 1 is not UTF-8"),
        (b"\xc0\xaf", "not valid UTF-8: byte 0 is not UTF-8"),  # an overlong /
    ],
)
def test_invalid_text_names_its_place(function, name, message):
    with pytest.raises(ValueError, match=f"^{message}$"):
        function(name)
    with pytest.raises(ValueError, match=rf"^names\[2\]: {message}$"):
        function(["Smith", None, name, "Jones"])
    assert function(name, errors="none") is None
    assert function(["Smith", name], errors="none")[1] is None
    # In a later block of a long column, after names that are copied and names that are not.
    names = ["Smith", "Müller", "x" * 20] * 1000 + [name]
    with pytest.raises(ValueError, match=rf"^names\[3000\]: {message}$"):
        function(names)
    assert function(names, errors="none")[-1] is None


def test_the_codec_error_is_the_cause():
    with pytest.raises(ValueError) as caught:
        quilmark.soundex("a\udc80")
    assert isinstance(caught.value.__cause__, UnicodeEncodeError)


def test_difference_names_the_invalid_side():
    with pytest.raises(ValueError, match="byte 0"):
        quilmark.difference("Smith", b"\xff")
    with pytest.raises(ValueError, match=r"names\[1\]: not valid text"):
        quilmark.difference(["Smith", "x\udc80"], "Smith")
    assert quilmark.difference(["Smith", b"\xff"], "Smith", errors="none") == [4, None]
    with pytest.raises(ValueError, match="different lengths"):
        quilmark.difference(["Smith"], ["Smith", "Jones"])


@pytest.mark.parametrize("a,b,place", [("Smith", b"M\xc3", "byte 1"), (b"\xffa", "Smith", "byte 0")])
def test_match_rating_similar_names_the_invalid_side(a, b, place):
    with pytest.raises(ValueError, match=f"^not valid UTF-8: {place} is not UTF-8$"):
        quilmark.match_rating_similar(a, b)
    with pytest.raises(ValueError, match=rf"^names\[1\]: not valid UTF-8: {place}"):
        quilmark.match_rating_similar(["Smith", a], ["Smyth", b])
    assert quilmark.match_rating_similar(["Smith", a], b, errors="none")[1] is None
    with pytest.raises(ValueError, match=r"^match_rating_similar\(\): the columns are of different lengths"):
        quilmark.match_rating_similar(["Smith"], ["Smith", "Jones"])


@pytest.mark.parametrize(
    "call,error,message",
    [
        (lambda: quilmark.soundex(42), TypeError, "names are a str, bytes, None, or a list, tuple, NumPy array or pandas Series of them, not int"),
        (lambda: quilmark.soundex(["Smith", 42]), TypeError, r"names\[1\]: .* not int"),
        (lambda: quilmark.soundex(1.5), TypeError, "not float"),
        (lambda: quilmark.soundex(), TypeError, "one positional argument"),
        (lambda: quilmark.soundex("a", "b"), TypeError, "one positional argument"),
        (lambda: quilmark.soundex("a", colour=1), TypeError, "unexpected keyword argument 'colour'"),
        (lambda: quilmark.cologne("a", russell=True), TypeError, "unexpected keyword argument 'russell'"),
        (lambda: quilmark.soundex("a", errors="ignore"), ValueError, "'strict' or 'none'"),
        (lambda: quilmark.soundex("a", alphabet="German"), TypeError, "quilmark.Alphabet or None"),
        (lambda: quilmark.difference("a"), TypeError, "two positional arguments"),
        (lambda: quilmark.match_rating_similar("a", "b", "c"), TypeError, r"match_rating_similar\(\) takes two positional arguments \(3 given\)"),
        (lambda: quilmark.match_rating_similar("a", "b", russell=True), TypeError, "unexpected keyword argument 'russell'"),
        (lambda: quilmark.metaphone("a", russell=True), TypeError, "unexpected keyword argument 'russell'"),
        (lambda: quilmark.Alphabet(), TypeError, "cannot create"),
        (lambda: quilmark.Alphabet.from_text(3), TypeError, "str or bytes"),
        (lambda: quilmark.Alphabet.from_text("German\n"), ValueError, "no alphabet table"),
        (lambda: quilmark.Alphabet.from_text(""), ValueError, "no alphabet table"),
        (lambda: quilmark.Alphabet.from_text("a\x00\nb\nc\n"), ValueError, "no alphabet table"),
    ],
)
def test_wrong_calls(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_alphabet_files_that_hold_no_table(tmp_path):
    with pytest.raises(FileNotFoundError):
        quilmark.Alphabet.from_file(tmp_path / "missing.dat")
    with pytest.raises(ValueError, match="no alphabet table"):
        quilmark.Alphabet.from_file(tmp_path)
    (tmp_path / "empty.dat").write_text("")
    with pytest.raises(ValueError, match="no alphabet table"):
        quilmark.Alphabet.from_file(tmp_path / "empty.dat")
