"""The codes of names, as the library and the soundex tool give them."""

import doctest

import pytest

import quilmark

# name, Soundex/Miracode, Russell-Soundex, Daitch-Mokotoff, Cologne
NAMES = [
    ("Ashcraft", "A226", "A261", ["049730", "045973"], "088732"),
    ("Tymczak", "T522", "T522", ["364500"], "2684"),
    ("Pfister", "P236", "P236", ["743900"], "13827"),
    ("Johnson", "J525", "J525", ["164600", "464600"], "0686"),
    ("Van Dyke", "V532", "V532", ["763500"], "3624"),
    ("O'Brien", "O165", "O165", ["079600"], "0176"),
    # Letters beyond ASCII, where the peers fail: folded, or a letter code page 437
    # lacks as its base letter; ß as SS (Daitch-Mokotoff: S, as its chart's users write it).
    ("Müller", "M460", "M460", ["689000"], "657"),
    ("Łukasz", "L220", "L220", ["854000"], "548"),
    ("Ørsted", "O623", "O623", ["043300", "094330"], "07822"),
    ("ßmith", "S530", "S530", ["463000"], "862"),
    # A ligature and fullwidth letters as the letters they stand for.
    ("ﬁsher", "F260", "F260", ["749000"], "387"),
    ("Ｓｍｉｔｈ", "S530", "S530", ["463000"], "862"),
    # No letter: the empty code, no code at all for Daitch-Mokotoff.
    ("", "", "", [], ""),
    ("1234", "", "", [], ""),
]


@pytest.mark.parametrize("name,miracode,russell,dm,cologne", NAMES)
def test_codes_of_a_name(name, miracode, russell, dm, cologne):
    assert quilmark.soundex(name) == miracode
    assert quilmark.soundex(name, russell=True) == russell
    assert quilmark.daitch_mokotoff(name) == dm
    assert quilmark.cologne(name) == cologne
    # Bytes are the same name in UTF-8.
    assert quilmark.soundex(name.encode()) == miracode


def test_a_column_is_coded_as_each_name():
    names = [n[0] for n in NAMES]
    assert quilmark.soundex(names) == [n[1] for n in NAMES]
    assert quilmark.soundex(names, russell=True) == [n[2] for n in NAMES]
    assert quilmark.daitch_mokotoff(names) == [n[3] for n in NAMES]
    assert quilmark.cologne(names) == [n[4] for n in NAMES]


def test_a_long_column_of_every_kind_of_name_is_coded_as_each_name(census_names):
    # Names of every length about the sixteen bytes a column copies, among names it reads
    # where they lie (longer, accented, bytes) and places with none, over several blocks.
    kinds = [name * 3 for name in census_names[:40]] + ["Müller", b"Ashcraft", None, "", "'"]
    # Each name's code hangs on its last letter.
    names = [
        (name[0] + "a" * 30)[: length - 1] + name[-1]
        for name in census_names[:2000]
        for length in (2, 15, 16, 17, 30)
    ]
    names[::7] = kinds * (len(names[::7]) // len(kinds)) + kinds[: len(names[::7]) % len(kinds)]
    for options in ({}, {"russell": True}, {"fold": False}):
        assert quilmark.soundex(names, **options) == [
            None if name is None else quilmark.soundex(name, **options) for name in names
        ]
    assert quilmark.soundex(tuple(names)) == tuple(quilmark.soundex(names))


def test_every_code_of_a_column_is_each_name_s_code(census_names):
    # The strs of codes are kept from call to call, a joined code's parts as one: codes of
    # every length about the 15 bytes kept, joined codes of one part and of several, more
    # distinct codes than the table keeps (so that it is emptied during a call), and
    # places with no name or no letter among them.
    import random

    rng = random.Random(33)
    letters = "abcdefghijklmnopqrstuvwxyz"
    made = ["".join(rng.choice(letters) for _ in range(rng.randrange(1, 30))) for _ in range(70000)]
    names = census_names[::3] + made + ["", "1234", None, "Müller", b"Schwarz", "x" * 40]
    rng.shuffle(names)
    for row in quilmark._quilmark.codes:
        if row.name == "beider_morse":
            continue  # its own coder, slow: the census check covers its column
        function = getattr(quilmark, row.name)
        for column in (names, names[:5000]):  # the second with the table full of the first's
            assert function(column) == [None if n is None else function(n) for n in column], row.name


# name, Refined Soundex, NYSIIS, Caverphone 2, Match Rating codex, Metaphone, Double Metaphone
OTHER_CODES = [
    ("Ashcraft", "A03039026", "ASCRAF", "ASKRFT1111", "ASHRFT", "AXKR", ["AXKR", "AXKR"]),
    ("Tymczak", "T6083503", "TYNCSA", "TMKSK11111", "TYMCZK", "TMKS", ["TMSK", "TMXK"]),
    ("Johnson", "J408308", "JANSAN", "YNSN111111", "JHNSN", "JNSN", ["JNSN", "ANSN"]),
    ("Van Dyke", "V2086030", "VANDYC", "FNTK111111", "VNDYK", "FNTK", ["FNTK", "FNTK"]),
    ("O'Brien", "O01908", "OBRAN", "APRN111111", "OBRN", "OBRN", ["APRN", "APRN"]),
    ("Thompson", "T6081308", "TANPSA", "TMPSN11111", "THMPSN", "0MPS", ["TMPS", "TMPS"]),
    ("Macintosh", "M803086030", "MCANT", "MSNTS11111", "MCNTSH", "MSNT", ["MSNT", "MSNT"]),
    ("Schmidt", "S30806", "SNAD", "SKMT111111", "SCHMDT", "SKMT", ["XMT", "SMT"]),
    ("Byrne", "B10980", "BYRN", "PN11111111", "BYRN", "BRN", ["PRN", "PRN"]),
    # Letters beyond ASCII as their base letters; ß as SS.
    ("Müller", "M80709", "MALAR", "MLA1111111", "MLR", "MLR", ["MLR", "MLR"]),
    ("Łukasz", "L703035", "LAC", "LKS1111111", "LKSZ", "LKSS", ["LKS", "LKX"]),
    ("Ørsted", "O093606", "ORSTAD", "ASTT111111", "ORSTD", "ORST", ["ARST", "ARST"]),
    ("ßmith", "S38060", "SNAT", "SMT1111111", "SMTH", "SM0", ["SM0", "SMT"]),
    ("ﬁsher", "F20309", "FASAR", "FSA1111111", "FSHR", "FXR", ["FXR", "FXR"]),
    ("Ｓｍｉｔｈ", "S38060", "SNAT", "SMT1111111", "SMTH", "SM0", ["SM0", "XMT"]),
    # Letters all silent to Metaphone, and no letter at all.
    ("Why", "W0", "WY", "WA11111111", "WHY", "", ["A", "A"]),
    ("", "", "", "", "", "", []),
    ("1234", "", "", "", "", "", []),
]
OTHER_FUNCTIONS = [
    quilmark.refined_soundex,
    quilmark.nysiis,
    quilmark.caverphone,
    quilmark.match_rating,
    quilmark.metaphone,
    quilmark.double_metaphone,
]


@pytest.mark.parametrize("row", OTHER_CODES, ids=lambda row: row[0] or "empty")
def test_the_other_codes_of_a_name(row):
    name, *want = row
    assert [f(name) for f in OTHER_FUNCTIONS] == want
    assert [f(name.encode()) for f in OTHER_FUNCTIONS] == want


def test_a_column_of_the_other_codes_is_coded_as_each_name():
    names = [row[0] for row in OTHER_CODES] + [None]
    for k, function in enumerate(OTHER_FUNCTIONS, start=1):
        assert function(names) == [row[k] for row in OTHER_CODES] + [None], function.__name__


@pytest.mark.parametrize(
    "option,function,joined",
    [
        ((), quilmark.soundex, False),
        (("--russell",), lambda n: quilmark.soundex(n, russell=True), False),
        (("--algorithm", "daitch-mokotoff"), quilmark.daitch_mokotoff, True),
        (("--algorithm", "cologne"), quilmark.cologne, False),
        (("--no-fold",), lambda n: quilmark.soundex(n, fold=False), False),
        (("--algorithm", "refined-soundex"), quilmark.refined_soundex, False),
        (("--algorithm", "nysiis"), quilmark.nysiis, False),
        (("--algorithm", "caverphone"), quilmark.caverphone, False),
        (("--algorithm", "match-rating"), quilmark.match_rating, False),
        (("--algorithm", "metaphone"), quilmark.metaphone, False),
        (("--algorithm", "double-metaphone"), quilmark.double_metaphone, True),
        (("--algorithm", "metaphone", "--no-fold"), lambda n: quilmark.metaphone(n, fold=False), False),
        (("--algorithm", "metaphone", "--max-length", "12"), lambda n: quilmark.metaphone(n, max_length=12), False),
        (("--algorithm", "double-metaphone", "--max-length", "6"),
         lambda n: quilmark.double_metaphone(n, max_length=6), True),
        (("--algorithm", "nysiis", "--max-length", "999"), lambda n: quilmark.nysiis(n, max_length=999), False),
    ],
    ids=lambda v: " ".join(v) if isinstance(v, tuple) else None,
)
def test_the_census_list_as_the_tool_codes_it(census_names, tool_codes, option, function, joined):
    names = census_names + ["Müller", "Çelik", "Ñuñez", "Åberg", "Straße"]
    got = function(names)
    if joined:
        got = ["|".join(codes) for codes in got]
    assert got == tool_codes(names, *option)


def test_a_length_for_the_codes_that_have_one():
    assert quilmark.metaphone("Christensen", max_length=6) == "KRSTNS"
    assert quilmark.metaphone("Christensen", max_length=0) == "KRST"
    assert quilmark.nysiis(["Christensen", None], max_length=100) == ["CRASTANSAN", None]
    assert quilmark.double_metaphone("Schwarzenegger", max_length=8) == ["XRSNKR", "XFRTSNKR"]
    with pytest.raises(TypeError):
        quilmark.cologne("Smith", max_length=6)


def test_fold_off_keeps_accented_letters_out():
    assert quilmark.soundex("Émile") == "E540"
    assert quilmark.soundex("Émile", fold=False) == "M400"
    # Cologne reads the German letters in any case.
    assert quilmark.cologne("Müller", fold=False) == "657"


@pytest.mark.parametrize(
    "a,b,options,places",
    [
        ("Smith", "Smyth", {}, 4),
        ("Smith", "Jones", {}, 2),
        ("Ashcraft", "Ashcroft", {}, 4),
        ("Tymczak", "Pfister", {}, 0),
        ("Ashcraft", "Ashcraft", {"russell": True}, 4),
        ("Smith", "", {}, 0),
        ("Émile", "Emile", {"fold": False}, 1),
    ],
)
def test_difference(a, b, options, places):
    assert quilmark.difference(a, b, **options) == places
    assert quilmark.difference(b, a, **options) == places


# Alike by the Match Rating Approach as the tool's --match finds them, or not.
@pytest.mark.parametrize(
    "a,b,options,similar",
    [
        ("Byrne", "Boern", {}, True),
        ("Smith", "Smyth", {}, True),
        ("Catherine", "Kathryn", {}, True),
        ("Smith", "Smithsonian", {}, True),
        ("Müller", "Mueller", {}, True),
        ("Smith", "Jones", {}, False),
        ("Smith", "Schmidt", {}, False),
        ("Smith", "", {}, False),
        ("", "", {}, False),
    ],
)
def test_match_rating_similar(a, b, options, similar):
    assert quilmark.match_rating_similar(a, b, **options) is similar
    assert quilmark.match_rating_similar(b, a, **options) is similar


SPANISH = "Spanish\nñÑ\nNN\n"


def test_a_national_table_from_text_and_file(tmp_path):
    spanish = quilmark.Alphabet.from_text(SPANISH)
    assert quilmark.soundex(["Muñoz", "Ñuñez"], fold=False) == ["M200", "U200"]
    assert quilmark.soundex(["Muñoz", "Ñuñez"], fold=False, alphabet=spanish) == ["M520", "N520"]
    assert quilmark.daitch_mokotoff("Muñoz", fold=False, alphabet=spanish) == ["664000"]
    assert quilmark.nysiis("Ñuñez", fold=False) == "U"
    assert quilmark.nysiis("Ñuñez", fold=False, alphabet=spanish) == "NAN"
    assert quilmark.double_metaphone(["Ñuñez"], fold=False, alphabet=spanish) == [["NNS", "NNS"]]
    assert quilmark.difference("Muñoz", "Munoz", fold=False, alphabet=spanish) == 4
    # The same file, as UTF-8 and as a PC editor writes it in code page 437.
    (tmp_path / "utf8.dat").write_text(SPANISH, encoding="utf-8")
    (tmp_path / "cp437.dat").write_bytes(SPANISH.encode("cp437"))
    for path in (tmp_path / "utf8.dat", str(tmp_path / "cp437.dat")):
        table = quilmark.Alphabet.from_file(path)
        assert quilmark.soundex("Muñoz", fold=False, alphabet=table) == "M520"
    assert quilmark.soundex("Muñoz", fold=False, alphabet=quilmark.Alphabet.from_text(SPANISH.encode("cp437"))) == "M520"


@pytest.mark.parametrize(
    "documented",
    [quilmark.soundex, quilmark.daitch_mokotoff, quilmark.cologne, quilmark.difference,
     *OTHER_FUNCTIONS, quilmark.match_rating_similar,
     quilmark.Alphabet.from_file, quilmark.Alphabet.from_text, quilmark],
    ids=lambda f: f.__name__,
)
def test_the_examples_in_the_docstrings_hold(documented):
    test = doctest.DocTestParser().get_doctest(
        documented.__doc__, {"quilmark": quilmark}, documented.__name__, None, 0
    )
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    assert runner.run(test).failed == 0


def test_versions():
    assert quilmark.__version__ == "2.1.0"
    assert quilmark.library_version.startswith(quilmark.__version__ + " (Unicode ")
