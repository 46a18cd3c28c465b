"""Phonetic codes of names on the quilmark coder: Soundex (both variants),
Daitch-Mokotoff, Cologne, Refined Soundex, NYSIIS, Caverphone 2, the Match Rating
Approach, Metaphone and Double Metaphone, with Soundex similarity and the Match Rating
Approach's likeness, for single names and whole columns.

>>> import quilmark
>>> quilmark.soundex("Ashcraft")
'A226'
>>> quilmark.soundex(["Ashcraft", "Müller", None], russell=True)
['A261', 'M460', None]

Every function takes a str, or a list, tuple, NumPy array or pandas Series of names,
and gives a result of the same shape. A column is coded in C without the interpreter
lock, so threads code columns at the same time.
"""

from ._quilmark import (
    Alphabet,
    caverphone,
    cologne,
    daitch_mokotoff,
    difference,
    double_metaphone,
    header_version,
    library_version,
    match_rating,
    match_rating_similar,
    metaphone,
    nysiis,
    refined_soundex,
    soundex,
)

__version__ = header_version

__all__ = [
    "Alphabet",
    "caverphone",
    "cologne",
    "daitch_mokotoff",
    "difference",
    "double_metaphone",
    "library_version",
    "match_rating",
    "match_rating_similar",
    "metaphone",
    "nysiis",
    "refined_soundex",
    "soundex",
]
