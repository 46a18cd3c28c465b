"""The extension in Python's sqlite3: the census list as the soundex tool codes it,
indexes on the functions, schemas that trust nothing, and what happens to a database
with such an index where the extension is not loaded."""

import os
import pathlib
import sqlite3
import subprocess

import pytest

EXTENSION = os.environ.get("QUILMARK_SQLITE_EXTENSION")
TOOL = os.environ.get("QUILMARK_SOUNDEX_TOOL")
SOURCE_DIR = pathlib.Path(os.environ.get("QUILMARK_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
CENSUS = SOURCE_DIR / "bench" / "data" / "surnames-1990-census.txt"

pytestmark = pytest.mark.skipif(not EXTENSION, reason="run through ctest")


def connect(path=":memory:"):
    db = sqlite3.connect(path)
    db.enable_load_extension(True)
    db.load_extension(EXTENSION)
    db.enable_load_extension(False)
    return db


@pytest.mark.parametrize(
    "sql,options",
    [
        ("quilmark_soundex(name)", []),
        ("quilmark_soundex(name, 'russell')", ["--russell"]),
        ("quilmark_soundex(name, 'no-fold')", ["--no-fold"]),
        ("quilmark_daitch_mokotoff(name)", ["--algorithm", "daitch-mokotoff"]),
        ("quilmark_cologne(name)", ["--algorithm", "cologne"]),
        ("quilmark_refined_soundex(name)", ["--algorithm", "refined-soundex"]),
        ("quilmark_nysiis(name)", ["--algorithm", "nysiis"]),
        ("quilmark_caverphone(name)", ["--algorithm", "caverphone"]),
        ("quilmark_match_rating(name)", ["--algorithm", "match-rating"]),
        ("quilmark_metaphone(name, 'no-fold')", ["--algorithm", "metaphone", "--no-fold"]),
        ("quilmark_double_metaphone(name)", ["--algorithm", "double-metaphone"]),
        ("quilmark_metaphone(name, 'max-length=12')", ["--algorithm", "metaphone", "--max-length", "12"]),
        ("quilmark_double_metaphone(name, 'max-length=6')", ["--algorithm", "double-metaphone", "--max-length", "6"]),
        ("quilmark_nysiis(name, 'max-length=999')", ["--algorithm", "nysiis", "--max-length", "999"]),
    ],
)
def test_the_census_list_as_the_tool_codes_it(sql, options):
    names = CENSUS.read_text(encoding="ascii").splitlines() + ["Müller", "Ñuñez", "Øster", "ﬁsher"]
    db = connect()
    db.execute("CREATE TABLE people(name TEXT)")
    db.executemany("INSERT INTO people VALUES (?)", [(n,) for n in names])
    got = [row[0] for row in db.execute(f"SELECT {sql} FROM people ORDER BY rowid")]
    want = subprocess.run(
        [TOOL, "--codes-only", "--no-alphabet", *options],
        input="".join(n + "\n" for n in names), capture_output=True, text=True, check=True,
        timeout=120,
    ).stdout.splitlines()
    assert got == want


def test_null_empty_and_other_types():
    db = connect()
    row = db.execute(
        "SELECT quilmark_soundex(NULL), quilmark_daitch_mokotoff(NULL), quilmark_cologne(NULL),"
        " quilmark_difference('a', NULL), quilmark_soundex(''), quilmark_daitch_mokotoff(''),"
        " quilmark_soundex(42), quilmark_soundex(CAST('Smith' AS BLOB)), quilmark_version()"
    ).fetchone()
    assert row[:8] == (None, None, None, None, "", "", "", "S530")
    assert row[8].startswith("2.1.0 (Unicode ")
    row = db.execute(
        "SELECT quilmark_nysiis(NULL), quilmark_double_metaphone(NULL), quilmark_match_rating_similar(NULL, 'a'),"
        " quilmark_caverphone(''), quilmark_double_metaphone(''), quilmark_match_rating_similar('', 'a'),"
        " typeof(quilmark_match_rating_similar('Byrne', 'Boern'))"
    ).fetchone()
    assert row == (None, None, None, "", "", 0, "integer")


@pytest.mark.parametrize(
    "sql,message",
    [
        ("SELECT quilmark_soundex(CAST(X'536DFF' AS TEXT))", r"quilmark_soundex\(\): the name is not valid UTF-8 \(byte 2\)"),
        ("SELECT quilmark_cologne(X'EDA080')", r"quilmark_cologne\(\): .* \(byte 0\)"),  # a surrogate
        ("SELECT quilmark_difference('Smith', CAST(X'F4908080' AS TEXT))", r"quilmark_difference\(\): .* \(byte 0\)"),
        ("SELECT quilmark_soundex('a', 'russel')", "unknown option 'russel'"),
        ("SELECT quilmark_match_rating_similar('a', 'b', 'russell')", r"quilmark_match_rating_similar\(\): unknown option 'russell' \(it takes fold, no-fold\)"),
        ("SELECT quilmark_match_rating_similar('Smith', CAST(X'61FF' AS TEXT))", r"quilmark_match_rating_similar\(\): .* \(byte 1\)"),
        ("SELECT quilmark_daitch_mokotoff('a', NULL, 'no table')", "no alphabet table"),
        ("SELECT quilmark_metaphone('a', 'max-length=x')", r"unknown option 'max-length=x' \(it takes fold, no-fold, max-length=N\)"),
        ("SELECT quilmark_cologne('a', 'max-length=3')", r"unknown option 'max-length=3' \(it takes fold, no-fold\)"),
        ("SELECT quilmark_cologne('a', 'american')", "unknown option 'american'"),
    ],
)
def test_errors_are_errors(sql, message):
    db = connect()
    with pytest.raises(sqlite3.OperationalError, match=message):
        db.execute(sql).fetchall()
    assert db.execute("SELECT quilmark_soundex('Smith')").fetchone() == ("S530",)


def test_names_users_know_and_a_length():
    db = connect()
    row = db.execute(
        "SELECT quilmark_soundex('Ashcraft', 'american'), quilmark_soundex('Ashcraft', 'American-Soundex'),"
        " quilmark_soundex('Ashcraft', 'simplified-soundex'), quilmark_difference('Ashcraft', 'Ashcroft', 'american'),"
        " quilmark_metaphone('Christensen', 'max-length=6'), quilmark_metaphone('Christensen', 'max-length=0'),"
        " quilmark_double_metaphone('Schwarzenegger', 'max-length=8, no-fold'),"
        " quilmark_nysiis('Christensen', 'max-length=100'), quilmark_nysiis('Christensen')"
    ).fetchone()
    assert row == ("A261", "A261", "A226", 4, "KRSTNS", "KRST", "XRSNKR|XFRTSNKR", "CRASTANSAN", "CRASTA")


def test_a_national_table_as_a_parameter():
    db = connect()
    db.execute("CREATE TABLE people(name TEXT)")
    db.executemany("INSERT INTO people VALUES (?)", [("Muñoz",), ("Ñuñez",), (None,)])
    rows = db.execute(
        "SELECT quilmark_soundex(name, 'no-fold', ?), quilmark_difference(name, 'Munoz', 'no-fold', ?)"
        " FROM people ORDER BY rowid",
        ("Spanish\nñÑ\nNN\n", "Spanish\nñÑ\nNN\n"),
    ).fetchall()
    assert rows == [("M520", 4), ("N520", 3), (None, None)]


def test_an_index_on_a_code_serves_a_search_by_sound_in_an_untrusting_schema(tmp_path):
    path = tmp_path / "people.db"
    db = connect(path)
    db.executescript(
        """
        CREATE TABLE people(name TEXT);
        CREATE INDEX people_sound ON people(quilmark_soundex(name));
        CREATE VIEW people_codes AS SELECT name, quilmark_daitch_mokotoff(name) AS dm,
            quilmark_double_metaphone(name) AS metaphones FROM people;
        CREATE INDEX people_metaphone ON people(quilmark_metaphone(name));
        """
    )
    db.executemany("INSERT INTO people VALUES (?)", [("Smith",), ("Jones",), ("Smyth",), ("Schmidt",)])
    db.commit()
    query = "SELECT name FROM people WHERE quilmark_soundex(name) = quilmark_soundex(?) ORDER BY rowid"
    plan = " ".join(row[3] for row in db.execute("EXPLAIN QUERY PLAN " + query, ("Smith",)))
    assert "USING INDEX people_sound" in plan
    assert [r[0] for r in db.execute(query, ("Smyth",))] == ["Smith", "Smyth", "Schmidt"]
    db.close()
    # Only innocuous functions may run from a schema that is not trusted.
    db = connect(path)
    db.execute("PRAGMA trusted_schema = OFF")
    db.execute("INSERT INTO people VALUES ('Smithe')")
    assert db.execute("SELECT dm, metaphones FROM people_codes WHERE name = 'Jones'").fetchone() == (
        "164000|464000",
        "JNS|ANS",
    )
    query = "SELECT name FROM people WHERE quilmark_metaphone(name) = quilmark_metaphone(?) ORDER BY rowid"
    plan = " ".join(row[3] for row in db.execute("EXPLAIN QUERY PLAN " + query, ("Smith",)))
    assert "USING INDEX people_metaphone" in plan
    assert [r[0] for r in db.execute(query, ("Smyth",))] == ["Smith", "Smyth", "Smithe"]
    db.commit()
    db.close()


def test_without_the_extension_a_writer_fails_and_a_code_column_does_not(tmp_path):
    path = tmp_path / "people.db"
    db = connect(path)
    db.executescript(
        """
        CREATE TABLE indexed(name TEXT);
        CREATE INDEX indexed_sound ON indexed(quilmark_soundex(name));
        CREATE TABLE coded(name TEXT, sound TEXT);
        CREATE INDEX coded_sound ON coded(sound);
        """
    )
    db.execute("INSERT INTO coded VALUES ('Smith', quilmark_soundex('Smith'))")
    db.commit()
    db.close()
    plain = sqlite3.connect(path)
    with pytest.raises(sqlite3.OperationalError, match=r"unknown function: quilmark_soundex\(\)"):
        plain.execute("INSERT INTO indexed VALUES ('Smith')")
    plain.execute("INSERT INTO coded VALUES ('Smyth', 'S530')")
    assert plain.execute("SELECT name FROM coded WHERE sound = 'S530' ORDER BY rowid").fetchall() == [
        ("Smith",),
        ("Smyth",),
    ]
    plain.close()
