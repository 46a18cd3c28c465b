"""Columns that are neither lists nor tuples, as a list for the coder and a way back.

Neither NumPy nor pandas is imported here: an array or Series can only come from a
program that has imported them already.
"""

import sys


def flatten(names):
    """(the names as a list, a function giving a list of results the shape of NAMES)."""
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(names, pandas.Series):
        index, name = names.index, names.name

        def as_series(results):
            return pandas.Series(results, index=index, name=name, dtype=object)

        return names.tolist(), as_series
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(names, numpy.ndarray):
        shape = names.shape

        def as_array(results):
            # fromiter keeps lists (several codes of a name) as elements.
            return numpy.fromiter(results, dtype=object, count=len(results)).reshape(shape)

        return names.ravel().tolist(), as_array
    raise TypeError(
        "names are a str, bytes, None, or a list, tuple, NumPy array or pandas Series of "
        f"them, not {type(names).__name__}"
    )


def into(names):
    """(the names as a list, an object array of as many Nones for their codes, a function
    giving that array filled with the codes the shape of NAMES)."""
    pandas = sys.modules.get("pandas")
    numpy = sys.modules.get("numpy")
    if pandas is not None and isinstance(names, pandas.Series):
        index, name = names.index, names.name

        def as_series(codes):
            return pandas.Series(codes, index=index, name=name, dtype=object, copy=False)

        return names.tolist(), numpy.empty(len(names), dtype=object), as_series
    if numpy is not None and isinstance(names, numpy.ndarray):
        shape = names.shape
        return names.ravel().tolist(), numpy.empty(names.size, dtype=object), lambda c: c.reshape(shape)
    flatten(names)  # raises the TypeError of a type that is no column
    raise AssertionError("unreachable")
