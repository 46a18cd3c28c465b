"""Columns that are neither lists nor tuples, as a list for the coder and a way back.

Neither NumPy nor pandas is imported here: an array, Series or Index can only come from
a program that has imported them already.
"""

import sys

# The dtypes of a comparison's results in a Series or Index, by the comparison's kind
# (QUILMARK_COMPARES_COUNT, QUILMARK_COMPARES_TRUTH): pandas' nullable ones, as a
# missing name gives a missing value.
_PAIR_DTYPES = {1: "Int64", 2: "boolean"}


def _not_a_column(names):
    return TypeError(
        "names are a str, bytes, None, or a list, tuple, NumPy array or pandas Series of "
        f"them, not {type(names).__name__}"
    )


def _pandas_kind(names):
    pandas = sys.modules.get("pandas")
    if pandas is None:
        return None
    if isinstance(names, pandas.Series):
        return "series"
    if isinstance(names, pandas.Index):
        return "index"
    return None


def flatten(names):
    """(the names as a list, a function giving a list of results the shape of NAMES)."""
    pandas = sys.modules.get("pandas")
    kind = _pandas_kind(names)
    if kind == "series":
        index, name = names.index, names.name

        def as_series(results):
            return pandas.Series(results, index=index, name=name, dtype=object)

        return names.tolist(), as_series
    if kind == "index":
        name = names.name

        def as_index(results):
            return pandas.Index(_objects(results), name=name, dtype=object)

        return names.tolist(), as_index
    numpy = sys.modules.get("numpy")
    if numpy is not None and isinstance(names, numpy.ndarray):
        shape = names.shape

        def as_array(results):
            return _objects(results).reshape(shape)

        return names.ravel().tolist(), as_array
    raise _not_a_column(names)


def _objects(results):
    # fromiter keeps lists (several codes of a name) as elements.
    numpy = sys.modules["numpy"]
    return numpy.fromiter(results, dtype=object, count=len(results))


def into(names):
    """(the names as a list, an object array of as many Nones for their codes, a function
    giving that array filled with the codes the shape of NAMES)."""
    pandas = sys.modules.get("pandas")
    numpy = sys.modules.get("numpy")
    kind = _pandas_kind(names)
    if kind == "series":
        index, name = names.index, names.name

        def as_series(codes):
            return pandas.Series(codes, index=index, name=name, dtype=object, copy=False)

        return names.tolist(), numpy.empty(len(names), dtype=object), as_series
    if kind == "index":
        name = names.name
        return (names.tolist(), numpy.empty(len(names), dtype=object),
                lambda codes: pandas.Index(codes, name=name, dtype=object, copy=False))
    if numpy is not None and isinstance(names, numpy.ndarray):
        shape = names.shape
        return names.ravel().tolist(), numpy.empty(names.size, dtype=object), lambda c: c.reshape(shape)
    raise _not_a_column(names)


def pair(a, b, kind, columns):
    """(A, B as lists or single names, a function giving a list of results the shape of the
    pair): the first of them that is an array, Series or Index gives it. COLUMNS says
    which of them are columns rather than single names. Two Series are paired as pandas
    pairs them, by label: their labels must be the same, in the same order, or ValueError
    is raised as pandas raises it; the result keeps their name when they share it. A
    Series or Index of results has a nullable dtype, KIND's (QUILMARK_COMPARES_*)."""
    pandas = sys.modules.get("pandas")
    for names, column in zip((a, b), columns):
        if column and not isinstance(names, (list, tuple)) and not _is_shaped(names):
            raise _not_a_column(names)
    kinds = (_pandas_kind(a), _pandas_kind(b))
    if kinds == ("series", "series") and not a.index.equals(b.index):
        raise ValueError("Can only compare identically-labeled Series objects")
    shaped = a if _is_shaped(a) else b
    names = [x.tolist() if _pandas_kind(x) else x.ravel().tolist() if _is_shaped(x) else x
             for x in (a, b)]
    which = _pandas_kind(shaped)
    if which is None:
        return names[0], names[1], flatten(shaped)[1]
    dtype = _PAIR_DTYPES[kind]
    name = shaped.name
    if kinds == ("series", "series") and a.name != b.name:
        name = None
    if which == "series":
        index = shaped.index
        return names[0], names[1], lambda r: pandas.Series(r, index=index, name=name, dtype=dtype)
    return names[0], names[1], lambda r: pandas.Index(pandas.array(r, dtype=dtype), name=name)


def _is_shaped(names):
    numpy = sys.modules.get("numpy")
    return _pandas_kind(names) is not None or (numpy is not None and isinstance(names, numpy.ndarray))
