"""Phonetic codes of names on the quilmark coder: Soundex (both variants),
Daitch-Mokotoff, Cologne, and Soundex similarity, for single names and whole columns.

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
    cologne,
    daitch_mokotoff,
    difference,
    header_version,
    library_version,
    soundex,
)

__version__ = header_version

__all__ = [
    "Alphabet",
    "cologne",
    "daitch_mokotoff",
    "difference",
    "library_version",
    "soundex",
]
