#!/usr/bin/python3
"""The package's type stubs (quilmark/__init__.pyi), written from the table of codes the
built module holds:

    PYTHONPATH=build/default/python python/tools/make_stubs.py > python/quilmark/__init__.pyi

A test compares the committed stubs with what this writes, so a code added to the
library's table fails it until the stubs are written again.
"""

import sys

HEADER = '''\
# Written by python/tools/make_stubs.py from the table of codes: do not edit.
import os
from typing import Literal, Optional, Sequence, TypeVar, Union, overload

import numpy as np
import numpy.typing as npt
import pandas as pd

__version__: str
library_version: str
header_version: str
__all__: list[str]

# A name is text; a number is none (NaN, like None, only stands for a missing one).
Name = Union[str, bytes]
MaybeName = Optional[Union[str, bytes]]
Errors = Literal["strict", "none"]
_C = TypeVar("_C", list, tuple)

class Alphabet:
    @classmethod
    def from_file(cls, path: Union[str, bytes, os.PathLike[str], os.PathLike[bytes]], /) -> Alphabet: ...
    @classmethod
    def from_text(cls, text: Union[str, bytes], /) -> Alphabet: ...
    def __reduce__(self) -> tuple[object, tuple[Union[str, bytes]]]: ...
'''


def keywords(row, errors):
    parts = []
    for keyword, _default, kind in row.keywords:
        if keyword == "errors":
            kind = errors
        parts.append(f"{keyword}: {kind} = ...")
    return ", ".join(parts)


def code_stubs(row):
    code = "list[str]" if row.several else "str"
    strict, any_errors = keywords(row, 'Literal["strict"]'), keywords(row, "Errors")
    shapes = [
        ("Name", code, strict),
        ("MaybeName", f"Optional[{code}]", any_errors),
        ("list[MaybeName]", f"list[Optional[{code}]]", any_errors),
        ("tuple[MaybeName, ...]", f"tuple[Optional[{code}], ...]", any_errors),
        ("npt.NDArray[np.generic]", "npt.NDArray[np.object_]", any_errors),
        ("pd.Series", "pd.Series", any_errors),
        ("pd.Index", "pd.Index", any_errors),
    ]
    return [f"@overload\ndef {row.name}(names: {given}, /, *, {options}) -> {result}: ..."
            for given, result, options in shapes]


def compare_stubs(row, value):
    strict, any_errors = keywords(row, 'Literal["strict"]'), keywords(row, "Errors")
    column = "Union[MaybeName, Sequence[MaybeName], pd.Series, pd.Index, npt.NDArray[np.generic]]"
    shapes = [
        ("Name", "Name", value, strict),
        ("MaybeName", "MaybeName", f"Optional[{value}]", any_errors),
        ("pd.Series", column, "pd.Series", any_errors),
        ("pd.Index", "Union[MaybeName, Sequence[MaybeName], pd.Index, npt.NDArray[np.generic]]",
         "pd.Index", any_errors),
        ("npt.NDArray[np.generic]", "Union[MaybeName, Sequence[MaybeName], npt.NDArray[np.generic]]",
         "npt.NDArray[np.object_]", any_errors),
        ("Union[MaybeName, Sequence[MaybeName]]", "Union[MaybeName, Sequence[MaybeName]]",
         f"list[Optional[{value}]]", any_errors),
    ]
    return [f"@overload\ndef {row.compare_name}(a: {a}, b: {b}, /, *, {options}) -> {result}: ..."
            for a, b, result, options in shapes]


def stubs(module):
    blocks = [HEADER]
    for row in module.codes:
        blocks.append("\n".join(code_stubs(row)) + "\n")
        if row.compare_name is not None:
            value = "bool" if row.compare_kind == "truth" else "int"
            blocks.append("\n".join(compare_stubs(row, value)) + "\n")
    return "\n".join(blocks)


if __name__ == "__main__":
    from quilmark import _quilmark

    sys.stdout.write(stubs(_quilmark))
