"""Phonetic codes of names on the quilmark coder: every code of the library's table of
codes (quilmark.__all__ names them; help() on each tells what it gives) with the codes'
own comparisons of two names (Soundex similarity and the like), for single names and
whole columns.

>>> import quilmark
>>> quilmark.soundex("Ashcraft")
'A226'
>>> quilmark.soundex(["Ashcraft", "Müller", None], russell=True)
['A261', 'M460', None]

Every function takes a str, or a list, tuple, NumPy array or pandas Series or Index of
names, and gives a result of the same shape. A column is coded in C without the
interpreter lock, so threads code columns at the same time.
"""

from ._quilmark import *  # noqa: F403 (one function for each code of the table)
from ._quilmark import __all__, header_version

__version__ = header_version
