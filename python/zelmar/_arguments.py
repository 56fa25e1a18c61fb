"""How the module takes what it is given: numbers (texts read as the
program reads a cell), whole numbers, paths and arrays of points. Each is
refused with the argument's name when it is given, before anything is
computed or written, so that every value kept is one the files the module
writes hold and read back."""

import numbers
import os
import re

import numpy as np

from . import _core
from .errors import InputRejected

# The coil and range files hold each value in the program's 15-digit form:
# below the smallest normal 80-bit number it writes 0, the text of a value
# just above it reads back below it, and the text of one next to the
# largest reads back as an overflow. These bounds are the values whose text
# reads back normal and finite.
LEAST_EXTENDED = _core.read_number("3.3621031431121E-4932")
MOST_EXTENDED = _core.read_number("1.18973149535723E4932")
# A project file holds the scales as float64 numbers.
LEAST_DOUBLE = np.longdouble(np.finfo(np.float64).tiny)
MOST_DOUBLE = np.longdouble(np.finfo(np.float64).max)
# A number no file holds (a target field): any value, the core's own checks
# left to refuse what it cannot use.
ANY = {"least": 0, "most": np.inf, "finite": False}

_MANTISSA = re.compile(r"^[^eE]*")


def _shown(value):
    if isinstance(value, str):
        return repr(value)
    try:
        return str(value)
    except ValueError:  # an int of more digits than Python writes
        return f"an integer of {value.bit_length()} bits"


def number(value, what, least=LEAST_EXTENDED, most=MOST_EXTENDED, finite=True):
    """One number as numpy.longdouble: a text read as the program reads a
    cell, a Python or numpy number as its exact value. Refused (InputRejected,
    a ValueError, naming `what`): with `finite` a value that is not finite,
    one beyond `most` in magnitude, and one given as not zero that is zero
    or smaller than `least` in magnitude (it could not be written and read
    back)."""
    if isinstance(value, str):
        v = _core.read_number(value)
        given_zero = not any(c in "123456789" for c in _MANTISSA.match(value.strip()).group(0))
    elif isinstance(value, (numbers.Real, np.floating, np.integer)) and not isinstance(value, (bool, np.bool_)):
        try:
            v = np.longdouble(value)
        except (OverflowError, ValueError):  # an int beyond any float
            raise InputRejected(f"{what}: {_shown(value)} is not a finite number") from None
        given_zero = value == 0
    else:
        raise TypeError(f"{what} is a number or a number text, not {type(value).__name__}")
    v = np.longdouble(v)
    if not np.isfinite(v):
        if not finite:
            return v
        raise InputRejected(f"{what}: {_shown(value)} is not a finite number")
    if abs(v) > most:
        raise InputRejected(f"{what}: {_shown(value)} is larger than {most}, the largest number the files keep")
    if not given_zero and abs(v) < least:
        raise InputRejected(f"{what}: {_shown(value)} is not 0 and smaller than {least}, the smallest number "
                            f"the files keep")
    return v


def column(values, what, least=LEAST_EXTENDED, most=MOST_EXTENDED):
    """An array of numbers checked as `number` checks one, each named
    what[i]; a numeric array is taken whole, other sequences element by
    element."""
    if isinstance(values, np.ndarray) and values.ndim > 0 and values.dtype.kind in "fiu":
        out = np.array(values, dtype=np.longdouble).reshape(-1)
        magnitude = np.abs(out)
        bad = ~np.isfinite(out) | ((out != 0) & (magnitude < least)) | (magnitude > most)
        if bad.any():
            i = int(np.argmax(bad))
            number(out[i], f"{what}[{i}]", least, most)  # raises with the element's message
        return out
    return np.array([number(v, f"{what}[{i}]", least, most) for i, v in enumerate(values)], dtype=np.longdouble)


def whole(value, what, meaning):
    """A whole number (int or numpy integer, not a bool, a float or a
    text): TypeError naming `what` otherwise."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (numbers.Integral, np.integer)):
        raise TypeError(f"{what} is a whole number ({meaning}), not {value!r}")
    return int(value)


def path(value, what="path"):
    """A path as the bytes the system takes: a str (names that are not
    UTF-8 held by the surrogate escapes of os.fsdecode), bytes or an
    os.PathLike, as os.fsencode turns them into bytes."""
    try:
        return os.fsencode(value)
    except TypeError:
        raise TypeError(f"{what} is a str, bytes or os.PathLike object, not {type(value).__name__}") from None


def _memory_limit():
    """The bytes this process may have: the machine's memory, or its
    control group's limit where that is smaller."""
    limit = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES")
    for name in ("/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"):
        try:
            with open(name, encoding="ascii") as f:
                text = f.read().strip()
        except (OSError, ValueError):
            continue
        if text.isdigit():
            limit = min(limit, int(text))
    return limit


def refuse_beyond_memory(count, bytes_per_point, what="points"):
    """MemoryError, before anything is allocated, when `count` points need
    more memory than the process may have at all."""
    need = count * bytes_per_point
    limit = _memory_limit()
    if need > limit:
        raise MemoryError(f"{what}: {count} points need {need / 2**30:.1f} GiB for their values, more than the "
                          f"{limit / 2**30:.1f} GiB of memory this process may have")
