"""Zelmar from Python: the static magnetic field of up to 100 coaxial
rectangular coils, exact closed-form Biot-Savart of each straight side in the
thin-turn approximation, computed by the same core as the Zelmar program and
its batch tool ``zelmar-cli``.

Two engines compute the field (``precision=``):

- "exact" (the default): the program's own evaluation in x87 80-bit
  extended precision, every value bit for bit the program's. With
  ``dtype=numpy.longdouble`` you get those values; the default float64 is
  them rounded once.
- "double" (``field`` and ``modulus``): the float64 SIMD engine, many times
  faster, within 1e-12 of |B| of the exact values away from the wires; for
  exploring (sweeps, searches), never for the program's results.

Units are SI: metres (D too, which the program's files and table give in
millimetres), amperes, ohm*metres, tesla (``unit="G"`` for gauss; the batch
tool's default is gauss), degrees for the angle Fi between the field and
the Z axis, percent for deviations and tolerances (as the batch tool and the
program's dialogs).

    import numpy as np, zelmar
    system = zelmar.CoilSystem.load("examples/helmholtz_square.csv")
    points = np.zeros((5, 3))
    points[:, 2] = np.linspace(-0.1, 0.1, 5)          # along the axis
    print(zelmar.field(system, points))               # Bx, By, Bz in tesla, float64

Points are any array of shape (..., 3); the result keeps the leading shape.
A point on the line of a coil's side raises FloatingPointError, or with
``on_singular="nan"`` gets NaN while every other point is computed.

A ThreeAxisSystem is three such coil sets at right angles (a cage), each
given in its own frame; field, fields, modulus, angle and calculate take it
as they take a CoilSystem, and it has the coupling matrix of its sets, the
currents for a field at its centre or against an ambient one, and the
uniformity over its grid (help(zelmar.ThreeAxisSystem)).

The heavy calls release the GIL and use every core; ``threads=`` limits them
(0: one per processor the process may use, by its affinity and its cgroup's
CPU quota, or the number in the environment variable ZELMAR_THREADS).
Ctrl+C stops them (KeyboardInterrupt). Errors are the program's, as Python
exceptions (zelmar.errors): FloatingPointError (an ArithmeticError, with
the index of the first faulting point), InputRejected and ConversionError
(ValueErrors), FileError (an OSError with errno and filename;
FileNotFoundError for a missing file or folder). A path holding a NUL
character, or a bad thread count, is a ValueError.

Arguments are checked when they are given, naming the argument: a number
the program's files could not hold as given (not finite, beyond the range
of their number form, or not zero and read as 0 or below the smallest
normal number) is InputRejected; a whole-number argument given as a float
or a text is a TypeError. Paths are str (surrogate escapes as os.fsdecode
makes them), bytes or os.PathLike, as the os functions take them. Points
whose values cannot fit in memory are a MemoryError before anything is
allocated.
"""

import collections
import math
import numbers

import numpy as np

from . import _arguments as _given
from . import _core
from ._version import __version__  # noqa: F401  (the project's version, "1.0")
from . import circuit as _circuit
from .circuit import Circuit
from . import tolerance as _tolerance
from .tolerance import Tolerance
from .errors import (  # noqa: F401  (the public names)
    Cancelled,
    ConversionError,
    FileAccessDenied,
    FileError,
    FileNotFound,
    FloatingPointError,
    InputRejected,
    CoilRowRejected,
    ListIndexError,
    ZelmarError,
)

__all__ = [
    "Coil", "CoilSystem", "ThreeAxisSystem", "Cancellation", "Uniformity", "ThreeAxisUniformity", "Range",
    "grid_points", "Calculation", "Circuit", "Design", "design", "CageDesign", "CageSet", "CageClearance",
    "design_cage", "field", "modulus",
    "angle", "fields",
    "calculate",
    "calculate_file", "read_number", "format_number", "ZelmarError", "FloatingPointError", "InputRejected", "CoilRowRejected",
    "ConversionError", "ListIndexError", "FileError", "FileNotFound", "FileAccessDenied", "Cancelled",
    "set_language", "language", "Tolerance", "tolerance",
]

Coil = collections.namedtuple("Coil", "dz a b N I D Roe")
Coil.__doc__ = """One coil: the height dz of its plane (m), its sides a along X and b along Y
(m), N turns (need not be whole), current I (A; its sign sets the sense of
circulation: positive N*I circulates counterclockwise seen from +Z), wire
diameter D (m) and wire resistivity Roe (ohm*m)."""

Range = collections.namedtuple("Range", "xmin xmax stepx ymin ymax stepy zmin zmax stepz")
Range.__doc__ = """The calculation grid, in metres, in the order of the program's window and
range file: along each axis the levels min, min + step, ... up to max."""

# The program's start values of a new coil (its identical-coils dialog) and
# of the range fields.
DEFAULT_D = np.longdouble("0.001")
DEFAULT_ROE = np.longdouble("1.67E-8")


def set_language(code):
    """The language of the messages of the module's exceptions: "ru" (the
    program's own) or "en". It starts as the user's locale says (English when
    the language of LC_ALL, LC_MESSAGES or LANG is neither Russian nor
    C/POSIX). It is the module's own setting: the process's locale is left
    alone, the exceptions' code and kind attributes and the files written are
    the same in both languages. Raises ValueError for another code."""
    _core.set_language(code)


def language():
    """The language of the exceptions' messages: "ru" or "en"."""
    return _core.language()


def read_number(text):
    """The number a text stands for, read exactly as the program reads a
    cell ("." as the decimal separator), as numpy.longdouble. Raises
    ConversionError for a text that is not a number, TypeError for
    anything but a str."""
    if not isinstance(text, str):
        raise TypeError(f"text is a str, not {type(text).__name__}")
    return np.longdouble(_core.read_number(text))


def format_number(value, digits=15):
    """value in the program's general form: 15 significant digits (coil
    values, zelmar-cli point) or 4 (result cells, Bc, P). Raises ValueError
    for an infinity or a NaN, which the form cannot write, and for digits
    other than 15 or 4."""
    if _given.whole(digits, "digits", "15 or 4") not in (15, 4):
        raise ValueError(f"digits is 15 or 4, not {digits!r}")
    # A text read as the program reads a cell; an infinity or a NaN left to
    # the core's refusal.
    return _core.format_number(_given.number(value, "value", **_given.ANY), int(digits))


def _column(values, what, n):
    """A coil column: one value for each of n coils, or a value for all."""
    if np.ndim(values) == 0 or isinstance(values, str):
        return np.full(n, _given.number(values, what), dtype=np.longdouble)
    return _given.column(values, what)


START_RANGE = Range(*(np.longdouble(v) for v in ("0", "0", "0.1") * 3))


def _range_of(values, what="range"):
    values = tuple(values)
    if len(values) != 9:
        raise ValueError("a range has nine values: xmin, xmax, stepx, ymin, ymax, stepy, zmin, zmax, stepz")
    return Range(*(_given.number(v, f"{what}.{name}") for v, name in zip(values, Range._fields)))


class CoilSystem:
    """A system of up to 100 coaxial rectangular coils (and the grid of its
    calculation, `range`).

    CoilSystem(dz, a, b, N, I, D=0.001, Roe=1.67E-8, range=None): each an
    array-like of one value per coil, or a single value for every coil
    (a=1.0; one coil when every column is a single value). Values are kept as numpy.longdouble; a text ("0.1") is read
    as the program reads a cell, a Python float is taken as its exact value
    (0.1 is then 0.1000000000000000055511151231257827, not the nearest
    extended value to 0.1: give texts or longdoubles where that matters).
    Units: m, A, ohm*m (D in metres, although the program's table shows
    millimetres). A value the coil data file could not hold as given (not
    finite, beyond the 15-digit form's range, or not zero and read as 0 or
    below the smallest normal number, "1e-4950") is refused, InputRejected
    naming it ("a[1]: ..."); a file opened keeps its values as the program
    reads them.

    Attributes: dz, a, b, N, I, D, Roe (arrays), range (Range), n; R and U
    (arrays, ohm and V) and P (W) derived as the program derives them.
    """

    def __init__(self, dz, a, b, N, I, D=DEFAULT_D, Roe=DEFAULT_ROE, range=None):  # noqa: E741
        given = (dz, a, b, N, I, D, Roe)
        lengths = {len(v) for v in given if np.ndim(v) != 0 and not isinstance(v, str)}
        if len(lengths) > 1:
            raise ValueError("every coil column needs one value per coil")
        n = lengths.pop() if lengths else 1
        if n > 100:
            raise ValueError("a coil system holds at most 100 coils")
        # Each value finite, and none that the coil data file would write as 0.
        columns = [_column(v, name, n) for v, name in zip(given, Coil._fields)]
        if any(len(c) != n for c in columns):
            raise ValueError("every coil column needs one value per coil")
        self._keep(columns)
        self.range = START_RANGE if range is None else range

    @classmethod
    def _of(cls, columns, range):
        """A system of the core's own values (a file read, a design): taken
        as they are, as the program takes the values of a file it opens."""
        system = cls.__new__(cls)
        system._keep([np.array(c, dtype=np.longdouble).reshape(-1) for c in columns])
        system._range = Range(*(np.longdouble(v) for v in range))
        return system

    def _keep(self, columns):
        for c in columns:
            c.flags.writeable = False
        self.dz, self.a, self.b, self.N, self.I, self.D, self.Roe = columns

    @property
    def range(self):
        """The calculation grid (a Range of numpy.longdouble); set it from a
        Range or nine numbers or number texts."""
        return self._range

    @range.setter
    def range(self, values):
        self._range = _range_of(values)

    @classmethod
    def from_coils(cls, coils, range=None):
        """A system from a list of coils: Coil tuples, tuples (dz, a, b, N, I
        [, D, Roe]) or dicts with those keys."""
        rows = []
        for coil in coils:
            if isinstance(coil, dict):
                coil = Coil(**{"D": DEFAULT_D, "Roe": DEFAULT_ROE, **coil})
            else:
                coil = Coil(*coil, *(DEFAULT_D, DEFAULT_ROE)[len(coil) - 5:]) if len(coil) < 7 else Coil(*coil)
            rows.append(coil)
        if not rows:
            return cls([], [], [], [], [], [], [], range=range)
        return cls(*zip(*rows), range=range)

    @classmethod
    def load(cls, path):
        """Reads a coil data file of the program and the range file beside it
        (NAME_Range.csv; without one the range is the program's start range),
        as the program's Open reads them, and turns the texts into numbers as
        its Calculate does (the leading complete coil rows). Raises FileError,
        InputRejected ("Неправильный формат файла"), ListIndexError,
        ConversionError (a range field that is not a number)."""
        columns, range_values = _core.load(_given.path(path))
        return cls._of(columns, range_values)

    def save(self, path, comma=False):
        """Writes the coil data file at path and its range file NAME_Range.csv
        beside it, byte for byte as the program's Save writes them for these
        values (windows-1251, CR LF; coil values and range fields in the
        15-digit general form; comma=True is Save's format with decimal
        commas). Each file replaces an existing one only when both are
        complete. Raises FileError."""
        _core.save(_given.path(path), self._columns(), tuple(self.range), bool(comma))

    def _columns(self):
        return (self.dz, self.a, self.b, self.N, self.I, self.D, self.Roe)

    @property
    def n(self):
        """The number of coils."""
        return len(self.dz)

    def __len__(self):
        return self.n

    def __iter__(self):
        return (Coil(*values) for values in zip(*self._columns()))

    def __getitem__(self, i):
        return Coil(*(c[i] for c in self._columns()))

    def __eq__(self, other):
        if not isinstance(other, CoilSystem):
            return NotImplemented
        return (all(np.array_equal(a, b) for a, b in zip(self._columns(), other._columns()))
                and all(a == b for a, b in zip(self.range, other.range)))

    def __repr__(self):
        return f"<zelmar.CoilSystem of {self.n} coils>"

    def _derived(self):
        return _core.derived(self._columns())

    @property
    def R(self):
        """Resistance of each coil, ohm: ((Roe*2)*N)*(a+b) / ((3.1415926*D*D)/4), 0 when D is 0."""
        return self._derived()[0]

    @property
    def U(self):
        """Voltage of each coil, V: I*R."""
        return self._derived()[1]

    @property
    def P(self):
        """Power of the system, W: the sum of I*U."""
        return np.longdouble(self._derived()[2])

    def circuit(self, frequency=0, winding=None):
        """The coils' inductances, series circuit at `frequency` (Hz, 0 or
        more), stored energy and axial forces: a zelmar.Circuit. winding:
        every coil's winding cross-section (width, height) in millimetres,
        as the batch tool's --winding and the window take it (default a
        square bundle of side sqrt(N)*D). Raises InputRejected for coil
        values Calculate refuses, for two coils with sides on one line, and,
        naming the coil, for a winding not narrower than the coil's shorter
        side, one too small for its N wires, or one that gives an inductance
        of 0 or less; ValueError for a frequency below 0 or not finite."""
        return _circuit.circuit(self._columns(), frequency, winding)

    def inductance_matrix(self, winding=None):
        """(n, n) inductances in H, M[i, j] including N_i N_j, the diagonal
        each coil's self-inductance (see circuit)."""
        return self.circuit(winding=winding).matrix

    def forces(self):
        """(n,) axial force on each coil from all the others, N, positive
        along +Z (see circuit)."""
        return self.circuit().force_z


def _triple(values, what, **limits):
    """Three numbers (or number texts) as a read-only longdouble array,
    each checked as _arguments.number checks it."""
    if isinstance(values, str) or np.ndim(values) != 1 or len(values) != 3:
        raise ValueError(f"{what} is three numbers, for x, y and z, not {values!r}")
    triple = np.array([_given.number(v, f"{what}[{i}]", **limits) for i, v in enumerate(values)],
                      dtype=np.longdouble)
    triple.flags.writeable = False
    return triple


class ThreeAxisSystem:
    """Three coil sets at right angles (a three-axis cage), each a coil table
    as a CoilSystem holds it, in its own frame, and the calculation grid of
    the total field (`range`).

    ThreeAxisSystem(x=None, y=None, z=None, scales=(1, 1, 1), range=None):
    x, y, z each a CoilSystem or None (an empty set). Each set's table is
    given in its own frame (u, v, w), where a lies along u, b along v and
    the coils' planes are w = dz; the frames are cyclic permutations of the
    cage's x, y, z:

        z set: (u, v, w) = (x, y, z)   the program's own orientation
        x set: (u, v, w) = (y, z, x)   a along y, b along z, dz along x
        y set: (u, v, w) = (z, x, y)   a along z, b along x, dz along y

    so that each set's coils are coaxial about its own axis, and N*I > 0
    circulates counterclockwise seen from the + end of that axis. A set's
    field is the program's exact field in its frame, its components moved
    back (nothing is rounded by the permutation); the total is the sum over
    the sets in the order x, y, z. A set's own `range` is not used.

    scales: the factor on each set's currents (x, y, z), as the three-axis
    Calculate applies it: every current I becomes I*scale (rounded once to
    80 bits) for field, calculate, P and uniformity; coupling, currents_for
    and cancel work from the tables' own currents; a scale beyond float64's
    range, or not zero and below its smallest normal number, is refused
    (InputRejected), as the project file could not hold it. range: a Range
    or nine values (default the program's start range).

    Attributes: x, y, z (CoilSystem), scales (longdouble array (3,)), range,
    P (W). Methods: load, save, field, coupling, currents_for, cancel,
    uniformity; zelmar.field, fields, modulus, angle and calculate take a
    ThreeAxisSystem as they take a CoilSystem.
    """

    def __init__(self, x=None, y=None, z=None, scales=(1, 1, 1), range=None):
        self.x, self.y, self.z = x, y, z
        self.scales = scales
        self.range = START_RANGE if range is None else range

    @staticmethod
    def _set_of(name, system):
        if system is None:
            return CoilSystem.from_coils([])
        if not isinstance(system, CoilSystem):
            raise TypeError(f"the {name} set is a zelmar.CoilSystem (or None for no coils), not "
                            f"{type(system).__name__}")
        return system

    @property
    def x(self):
        """The x set (a CoilSystem in its frame: a along y, b along z, dz along x)."""
        return self._x

    @x.setter
    def x(self, system):
        self._x = self._set_of("x", system)

    @property
    def y(self):
        """The y set (a CoilSystem in its frame: a along z, b along x, dz along y)."""
        return self._y

    @y.setter
    def y(self, system):
        self._y = self._set_of("y", system)

    @property
    def z(self):
        """The z set (a CoilSystem in the program's own orientation)."""
        return self._z

    @z.setter
    def z(self, system):
        self._z = self._set_of("z", system)

    @property
    def scales(self):
        """The factors on the sets' currents, x, y, z: a read-only
        numpy.longdouble array of shape (3,); set it from three numbers or
        number texts (for example from currents_for)."""
        return self._scales

    @scales.setter
    def scales(self, values):
        # The project file holds them as float64 numbers: beyond its range,
        # or below its normal numbers, a scale would not come back.
        self._scales = _triple(values, "scales", least=_given.LEAST_DOUBLE, most=_given.MOST_DOUBLE)

    @classmethod
    def _of(cls, x, y, z, scales, range):
        """A system of the core's own values (a project read, a cage
        designed), taken as they are."""
        system = cls(x, y, z)
        system._scales = np.array(scales, dtype=np.longdouble).reshape(3)
        system._scales.flags.writeable = False
        system._range = Range(*(np.longdouble(v) for v in range))
        return system

    @property
    def range(self):
        """The calculation grid of the total field (a Range of
        numpy.longdouble); set it from a Range or nine numbers or texts."""
        return self._range

    @range.setter
    def range(self, values):
        self._range = _range_of(values)

    @property
    def sets(self):
        """(x, y, z): the three CoilSystems."""
        return (self.x, self.y, self.z)

    def _sets(self):
        return tuple(s._columns() for s in self.sets)

    @classmethod
    def load(cls, path):
        """Reads a three-axis project file (TOML: [x], [y], [z] each with
        coils = "NAME.csv" and an optional scale, an optional top-level
        range = "NAME_Range.csv"; names relative to the project's folder)
        and the coil data and range files it names, as the program opens
        them, turning the texts into numbers as its Calculate does. Without
        a range file the range is the start range. Raises FileError
        (FileNotFound for a missing project, coil or range file),
        InputRejected ("Файл проекта ...: строка 3: ..." for a TOML error, a
        missing set, an unknown key or a wrong value; "Набор катушек y:
        Неправильный формат файла" for a file that is no coil data file),
        ListIndexError, ConversionError."""
        sets, scales, range_values = _core.load_three_axis(_given.path(path))
        x, y, z = (CoilSystem._of(columns, START_RANGE) for columns in sets)
        return cls._of(x, y, z, scales, range_values)

    def save(self, path, comma=False):
        """Writes the project file at path (NAME.toml) with its files beside
        it: NAME_X.csv, NAME_Y.csv, NAME_Z.csv (each set as CoilSystem.save
        writes it) and NAME_Range.csv; comma=True writes them with decimal
        commas. The scales are written as TOML numbers, float64: a scale
        that is not a float64 value comes back rounded. All five files
        replace existing ones together or none does. Raises FileError."""
        _core.save_three_axis(_given.path(path), self._sets(), self.scales, tuple(self.range), bool(comma))

    @property
    def P(self):
        """The power of every coil of the three sets at its scaled current,
        W: the sum of I*U, x set first."""
        return np.longdouble(_core.three_axis_power(self._sets(), self.scales))

    def field(self, points, unit="T", dtype=np.float64, threads=0, on_singular="raise", precision="exact"):
        """The total field Bx, By, Bz at points: zelmar.field(self, points,
        ...) (see there). precision="exact" is the 80-bit evaluation, bit for
        bit the three-axis Calculate's values; "double" the float64 engine,
        within 1e-12 of |B| away from the wires. A point on the line of a
        side of any set's coil raises FloatingPointError, or with
        on_singular="nan" gets NaN."""
        return field(self, points, unit=unit, dtype=dtype, threads=threads, on_singular=on_singular,
                     precision=precision)

    def coupling(self):
        """The coupling matrix C, (3, 3) numpy.longdouble in tesla: C[r, s]
        is field component r (x, y, z) at the centre (the origin) of set s
        (x, y, z) alone with its table's own currents, not scaled, so that
        scales k give the centre field C @ k (to rounding). With tables of
        1 A currents the columns are the field per ampere, T/A. Raises
        FloatingPointError when a wire passes through the centre."""
        return _core.coupling(self._sets())

    def currents_for(self, B):
        """The scales (x, y, z; numpy.longdouble (3,)) that give the field B
        (Bx, By, Bz in tesla) at the centre: the solution of C k = B (see
        coupling), by Gaussian elimination with partial pivoting in 80 bits.
        Set them with system.scales = system.currents_for(B). Raises
        InputRejected ("Матрица связи вырождена: ...") when the sets cannot
        make a field in every direction (an empty set, or one whose centre
        field is zero, such as a gradient pair), ValueError for B that is
        not three numbers."""
        return _core.currents_for(self._sets(), _triple(B, "B", **_given.ANY))

    def cancel(self, ambient, range=None, threads=0):
        """The scales that cancel the ambient field (Bx, By, Bz in tesla) at
        the centre, currents_for(-ambient), and what is left of ambient plus
        the cage's field with them over the grid of `range` (default
        self.range): a Cancellation. Raises InputRejected as currents_for
        does, and as calculate does for the range. Releases the GIL; Ctrl+C
        stops it."""
        grid = self.range if range is None else _range_of(range)
        raw = _core.cancel(self._sets(), _triple(ambient, "ambient", **_given.ANY), tuple(grid), _threads(threads))
        return Cancellation(raw)

    def uniformity(self, range=None, threads=0):
        """How uniform the field of each set alone and of the total is over
        the grid of `range` (default self.range), the currents scaled: a
        ThreeAxisUniformity of Uniformity figures (None for an empty set).
        Raises InputRejected as calculate does for the range. Releases the
        GIL; Ctrl+C stops it."""
        grid = self.range if range is None else _range_of(range)
        raw = _core.uniformity(self._sets(), self.scales, tuple(grid), _threads(threads))
        return ThreeAxisUniformity(*(None if raw[k] is None else Uniformity(raw[k])
                                     for k in ("x", "y", "z", "total")))

    def __eq__(self, other):
        if not isinstance(other, ThreeAxisSystem):
            return NotImplemented
        return (all(all(np.array_equal(a, b) for a, b in zip(mine._columns(), theirs._columns()))
                    for mine, theirs in zip(self.sets, other.sets))
                and np.array_equal(self.scales, other.scales)
                and all(a == b for a, b in zip(self.range, other.range)))

    def __repr__(self):
        return (f"<zelmar.ThreeAxisSystem of {self.x.n} + {self.y.n} + {self.z.n} coils (x, y, z), "
                f"scales {', '.join(format_number(k) for k in self.scales)}>")


class Cancellation:
    """What ThreeAxisSystem.cancel finds. scales: the scales (x, y, z) that
    cancel the ambient field at the centre. Of the ambient field plus the
    cage's field with them over the grid: largest (the largest modulus, T)
    and at (a point, x, y, z in m, where it is: the first in grid order),
    mean (the mean modulus, T), points (the number of grid points), centre
    (the sum at the centre, (3,) T: zero to rounding). Values are
    numpy.longdouble."""

    def __init__(self, raw):
        for key in ("scales", "largest", "at", "mean", "points", "centre"):
            setattr(self, key, raw[key])

    def __repr__(self):
        return (f"<zelmar.Cancellation: scales {', '.join(format_number(k) for k in self.scales)}; "
                f"largest residual {format_number(self.largest, 4)} T>")


class Uniformity:
    """The uniformity of a field over a grid against its value at the
    centre: B0 ((3,) T, the field at the centre), modulus (|B0|), worst (the
    largest |B - B0| / |B0| over the grid points, in percent; infinite when
    B0 is zero and the field is not) and at (a point, x, y, z in m, where it
    is: the first in grid order). Values are numpy.longdouble."""

    def __init__(self, raw):
        for key in ("B0", "modulus", "worst", "at"):
            setattr(self, key, raw[key])

    def __repr__(self):
        return f"<zelmar.Uniformity: |B0| = {format_number(self.modulus, 4)} T, worst {format_number(self.worst, 4)} %>"


ThreeAxisUniformity = collections.namedtuple("ThreeAxisUniformity", "x y z total")
ThreeAxisUniformity.__doc__ = """ThreeAxisSystem.uniformity's figures: x, y, z of each set alone (a
Uniformity, or None for an empty set) and total, of the three together."""


def _unit_factor(unit):
    u = unit.lower() if isinstance(unit, str) else unit
    if u in ("t", "tesla"):
        return 1
    if u in ("g", "gauss"):
        return 10000
    raise ValueError(f"unit is 'T' (tesla) or 'G' (gauss), not {unit!r}")


def _threads(threads):
    """The thread count of a heavy call, checked here so that a wrong one is
    a plain ValueError."""
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral) or not 0 <= threads <= 1024:
        raise ValueError(f"threads is a whole number from 0 (one per usable processor) to 1024, not {threads!r}")
    return int(threads)


def _faults_as_nan(on_singular):
    if on_singular == "raise":
        return False
    if on_singular == "nan":
        return True
    raise ValueError(f"on_singular is 'raise' or 'nan', not {on_singular!r}")


def _point_array(points, dtype, per_point, in_place=True):
    """The points as an (n, 3) array and their leading shape. per_point: the
    bytes the call needs for each point besides the points (its values);
    in_place: the engine reads an array of `dtype` with any strides (else
    only a C-ordered one). MemoryError, before anything is allocated, when
    the copies and the values cannot fit at all (a broadcast view of 10^9
    points needs them in full)."""
    array = points if isinstance(points, np.ndarray) else np.asarray(points)
    if array.dtype.kind in "USO":
        array = _read_points(points)
    if array.ndim == 0 or array.shape[-1] != 3:
        raise ValueError(f"points must be an array of shape (..., 3) of x, y, z, not {array.shape}")
    count = math.prod(array.shape[:-1])
    need = per_point
    if array.ndim != 2:
        need += 3 * array.dtype.itemsize  # the reshape's copy, where no view does
    if array.dtype != dtype or not (in_place or array.flags.c_contiguous):
        need += 3 * np.dtype(dtype).itemsize  # the engine's copy
    _given.refuse_beyond_memory(count, need)
    # (n, 3) is read as it is (any strides); other shapes as a view where one
    # does, else a copy.
    return array.shape[:-1], array if array.ndim == 2 else array.reshape(-1, 3)


def _read_points(points):
    """Points holding texts: each text read as the program reads a cell, as
    the batch tool reads a coordinate (numpy's own reading of a text differs
    from it in the last bit for about one text in eight), each number taken
    as it is."""
    objects = np.asarray(points, dtype=object)
    values = [_core.read_number(v) if isinstance(v, str) else v for v in objects.reshape(-1)]
    return np.array(values, dtype=np.longdouble).reshape(objects.shape)


def _given_in_double(points):
    """Whether points come as binary floats of float64 precision or less
    (a float64 array, a list of Python floats): a point that equals the
    float64 rounding of a side's line is then on it (see field)."""
    dtype = points.dtype if isinstance(points, np.ndarray) else np.asarray(points).dtype
    return dtype.kind == "f" and dtype.itemsize <= 8


def _engines(system):
    """The exact and the float64 evaluation of a system: functions of (points,
    unit factor, threads, ...) as _core.evaluate and _core.fast_field take
    them after the system."""
    if isinstance(system, CoilSystem):
        columns = system._columns()
        return (lambda *args: _core.evaluate(columns, *args)), (lambda *args: _core.fast_field(columns, *args))
    if isinstance(system, ThreeAxisSystem):
        sets, scales = system._sets(), system.scales
        return ((lambda *args: _core.evaluate_three_axis(sets, scales, *args)),
                (lambda *args: _core.fast_field_three_axis(sets, scales, *args)))
    raise TypeError(f"system must be a zelmar.CoilSystem or a zelmar.ThreeAxisSystem, not {type(system).__name__}")


def _evaluate(system, points, unit, dtype, threads, columns, on_singular="raise", precision="exact"):
    exact, fast = _engines(system)
    threads = _threads(threads)
    nan = _faults_as_nan(on_singular)
    factor = _unit_factor(unit)
    if precision == "double":
        if columns not in ("xyz", "B"):
            raise ValueError("precision='double' is for field and modulus")
        if np.dtype(dtype) != np.float64:
            raise ValueError("precision='double' gives float64 values: dtype=numpy.longdouble needs precision='exact'")
        shape, flat = _point_array(points, np.float64, 3 * 8 + 8, in_place=False)
        out = fast(flat, float(factor), threads)
        bad = np.isnan(out[:, 0])
        if not nan and bad.any():
            index = int(np.argmax(bad))
            raise FloatingPointError("Invalid floating point operation", "invalid", index)
        if columns == "B":
            out = np.sqrt(out[:, 2] * out[:, 2] + (out[:, 1] * out[:, 1] + out[:, 0] * out[:, 0]))
    elif precision == "exact":
        in_double = _given_in_double(points)
        size = np.dtype(np.longdouble).itemsize
        # The values, their float64 copy, the index of each point kept.
        per_point = len(columns) * (size + np.dtype(dtype).itemsize) + (8 if nan else 0)
        shape, flat = _point_array(points, np.longdouble, per_point)
        out = exact(flat, factor, threads, columns, nan, in_double)
        if np.dtype(dtype) != out.dtype:
            out = out.astype(dtype)
    else:
        raise ValueError(f"precision is 'exact' or 'double', not {precision!r}")
    return out.reshape(shape + out.shape[1:])


_FIELD_DOC = """

    system: a CoilSystem or a ThreeAxisSystem (the total field of its three
    sets, each set's currents times its scale). points: an array-like of shape (..., 3), x, y, z in metres (one point
    (3,), a list of points (n, 3), a grid (nx, ny, nz, 3), ...); the result
    has the same leading shape. unit: "T" (tesla, the default) or "G"
    (gauss), any case. dtype: numpy.float64 (the default: the exact values
    rounded once) or numpy.longdouble (the 80-bit values themselves, bit for
    bit the program's). on_singular: "raise" (the default) raises
    FloatingPointError at the first point in array order where the
    calculation faults (on the straight line through a side of a coil, in
    the coil's plane; an overflow next to one), its index that of the
    flattened points (numpy.unravel_index(index, shape) gives the position);
    "nan" gives NaN there and computes every other point. A point given in
    float64 (a float64 array, Python floats) is on a side's line when its
    coordinates equal the float64 rounding of the line's: the file's 0.136
    is read to 80 bits and the float64 0.136 lies 1e-17 m beside it, which
    at the precision the point was given in is no distance (in both
    precisions). Points given as numpy.longdouble or as texts are compared
    in 80 bits. threads: 0 (one per usable processor) or a count. Releases
    the GIL; Ctrl+C stops it."""


def fields(system, points, unit="T", dtype=np.float64, threads=0, on_singular="raise"):
    """Bx, By, Bz, B and Fi at each point: shape (..., 5).

    Bx, By, Bz are the sums over the coils of each coil's exact field, B the
    modulus sqrt(Bz^2 + (By^2 + Bx^2)), all in `unit`; Fi the angle between
    the field and the Z axis in degrees (360 for the zero field, 90 for a
    horizontal one). Each is computed in 80-bit extended precision exactly
    as the program computes it at that point (zelmar-cli point prints them
    to 15 digits). A longdouble array of shape (n, 3) is read in place (any
    strides); others are converted once."""
    return _evaluate(system, points, unit, dtype, threads, "xyzBF", on_singular)


def field(system, points, unit="T", dtype=np.float64, threads=0, on_singular="raise", precision="exact"):
    """Bx, By, Bz at each point: shape (..., 3) (see fields).

    precision: "exact" (the default) computes in 80-bit extended precision,
    bit for bit the program's values; "double" computes in float64 with the
    SIMD engine of the core (calc/FastField.h), many times faster, within
    1e-12 of |B| of the exact values at points farther than 1e-6 a from the
    line of every side (a the coil's side); it gives float64 only."""
    return _evaluate(system, points, unit, dtype, threads, "xyz", on_singular, precision)


def modulus(system, points, unit="T", dtype=np.float64, threads=0, on_singular="raise", precision="exact"):
    """B at each point: shape (...) (see fields; precision as for field)."""
    return _evaluate(system, points, unit, dtype, threads, "B", on_singular, precision)


def angle(system, points, dtype=np.float64, threads=0, on_singular="raise"):
    """Fi at each point, degrees: shape (...) (see fields)."""
    return _evaluate(system, points, "T", dtype, threads, "F", on_singular)


for _function in (fields, field, modulus, angle):
    _function.__doc__ += _FIELD_DOC


class Calculation:
    """The outcome of the Calculate command (see calculate).

    unit: "T" or "G". Bc: mean modulus over the grid in that unit, P: power
    (W), R and U: each coil's resistance (ohm) and voltage (V), as numbers
    (numpy.longdouble) and as the program shows them (Bc_text, P_text).
    values: (rows, 9) array of the result rows x, y, z (m), Bx, By, Bz (unit),
    (B - Bc)/Bc (%, rounded), B (unit), Fi (degrees); texts: the same rows as
    the program's cell texts (at most the first 10000 grid points, as the
    program shows them). system and range: what was calculated. export()
    writes every grid point to a VTKHDF or CSV file.

    Of a ThreeAxisSystem the rows are those of the total field, P the power
    of every coil at its scaled current, and R and U a tuple of three arrays,
    one per set (x, y, z), U at the scaled currents; export() writes the
    total field."""

    columns = ("x", "y", "z", "Bx", "By", "Bz", "deviation", "B", "Fi")

    def __init__(self, system, grid, unit, raw):
        self.system = system
        self.range = grid
        self.unit = unit
        self.values = raw["values"]
        self.texts = raw["texts"]
        self.Bc = np.longdouble(raw["Bc"])
        self.Bc_text = raw["Bc_text"]
        self.P = np.longdouble(raw["P"])
        self.P_text = raw["P_text"]
        self.R = raw["R"]
        self.U = raw["U"]
        self._Bc_tesla = raw["Bc_tesla"]

    def export(self, path, format=None, threads=0, precision="exact"):
        """Writes every point of the grid (not only the first 10000) to path,
        as the program's full-grid export does: format "vtkhdf" (VTKHDF
        ImageData, an HDF5 file ParaView opens; h5py reads its datasets) or
        "csv", by default chosen by the name's ending (.hdf, .vtkhdf, .h5 or
        .csv). Values are the exact ones rounded once to float64
        (precision="exact"), or the float64 field (precision="double", many
        times faster, within 1e-12 of |B| away from the wires, NaN on the line
        of a coil's side); points in VTK's order (x fastest); of a ThreeAxisSystem
        the total field, the VTKHDF file carrying each set's coil table (currents
        scaled) as "coils x", "coils y" and "coils z". The file appears only complete. Returns the
        number of points written. Raises InputRejected when `range` (if changed
        since) fails Calculate's checks, and for a VTKHDF file at a device or a
        pipe; FileError ("Disk full", ...). Releases the GIL."""
        if isinstance(self.system, ThreeAxisSystem):
            return _core.export_three_axis_field(self.system._sets(), tuple(self.system.scales), tuple(self.range),
                                                 self.unit == "T", self._Bc_tesla, self.P, _given.path(path),
                                                 format or "", _threads(threads), precision)
        return _core.export_field(self.system._columns(), tuple(self.range), self.unit == "T", self._Bc_tesla,
                                  self.P, _given.path(path), format or "", _threads(threads), precision)

    def __repr__(self):
        return f"<zelmar.Calculation: {len(self.texts)} rows, Bc = {self.Bc_text} {self.unit}, P = {self.P_text} W>"


def grid_points(range):
    """The points of the grid of a range (a Range or nine values), each level
    computed as the program's run computes it: shape (nx, ny, nz, 3), x, y, z
    in metres. Flattened (reshape(-1, 3)) they are in the order of the
    result rows, z fastest. Raises FloatingPointError for a zero step, and
    InputRejected for a grid too large to be walked."""
    grid = _range_of(range)
    x, y, z = _core.grid_levels(tuple(grid))
    return np.stack(np.meshgrid(x, y, z, indexing="ij"), axis=-1)


def calculate(system, range=None, unit="T", threads=0):
    """The program's Calculate command on `system` over `range` (a Range or
    nine values; default system.range): the input checks, then the field at
    every grid point, the mean Bc and the power. system: a CoilSystem, or a
    ThreeAxisSystem (the total field of its sets with their currents
    scaled; each set's checks with the range in its frame, their status
    texts naming the set: "Набор катушек y: Введите D > 0"). Raises InputRejected with
    the check's status text when a check fails (for example "Введите D > 0",
    or "Расчетная сетка совпадает с рамкой ..." for a grid with points on
    the line of a coil's side, which the program refuses: the field at every
    other point of such a grid is field(system, grid_points(range),
    on_singular="nan")), FloatingPointError where the run faults. Releases
    the GIL."""
    if not isinstance(system, (CoilSystem, ThreeAxisSystem)):
        raise TypeError(f"system must be a zelmar.CoilSystem or a zelmar.ThreeAxisSystem, not {type(system).__name__}")
    grid = system.range if range is None else _range_of(range)
    tesla = _unit_factor(unit) == 1
    if isinstance(system, ThreeAxisSystem):
        raw = _core.calculate_three_axis(system._sets(), system.scales, tuple(grid), tesla, _threads(threads))
    else:
        raw = _core.calculate(system._columns(), tuple(grid), tesla, _threads(threads))
    return Calculation(system, grid, "T" if tesla else "G", raw)


def calculate_file(path, results=None, unit="T", comma=False, decimal_separator=None, threads=0):
    """What `zelmar-cli calc` does: opens the coil data file `path` and its
    range file as the program's Open does, calculates, and writes the
    results file (default NAME_Results.csv beside it) byte for byte as
    zelmar-cli calc --unit tesla|gauss [--comma] [--decimal-separator C]
    writes it; note that zelmar-cli's default unit is gauss. Raises
    InputRejected, FileError, ConversionError, FloatingPointError like the
    batch tool's messages; no results file is written then; ValueError for a
    decimal_separator that is not one character. Releases the GIL."""
    tesla = _unit_factor(unit) == 1
    results = b"" if results is None else _given.path(results, "results")
    _core.calculate_file(_given.path(path), results, tesla, bool(comma),
                         decimal_separator, _threads(threads))


class Design:
    """A coil system found by zelmar.design.

    system: the CoilSystem (positions, sides, N, I, D, Roe), its range the
    calculation grid over the target region. ratios: the ampere-turn ratios
    (the largest 1); ratio_error: with round_turns, the largest relative
    error of the ratios, %. region: ("box", hx, hy, hz) or ("sphere", r) in
    metres (scaled by `scale` for the largest-region goal). Figures of the
    exact evaluation on the grid and a dense sampling of the region's
    boundary: B0 (Bz at the centre, T), worst (largest |B - B0|/|B0|, %),
    worst_angle (degrees), share (of grid points within the tolerance, %),
    grid_points, P (W); meets_tolerance. Percentages as the batch tool
    prints them (the fractions times 100). Flat centre: flat_orders (the
    derivative orders of Bz made zero) and flat_residuals. Gradient goals:
    G (dBz/dz at the centre, T/m), worst and share of |dBz/dz - G|/|G|.
    gradient: True for the gradient goals. deviation_name: what worst and
    deviation measure, "(B-B0)/B0" or for the gradient goals "(G-G0)/G0"
    (G = dBz/dz at a point, G0 = G at the centre: B0 of coils in opposition
    is 0). stopped: the search reached max_time and this is the best design
    it had found."""

    def __init__(self, raw):
        self.system = CoilSystem._of(raw["coils"], raw["range"])
        for key in ("ratios", "ratio_error", "region", "scale", "B0", "worst", "worst_angle", "share",
                    "grid_points", "P", "meets_tolerance", "flat_orders", "flat_residuals", "evaluations",
                    "seconds", "G", "stopped", "gradient"):
            setattr(self, key, raw[key])
        self.deviation_name = "(G-G0)/G0" if self.gradient else "(B-B0)/B0"

    def gradient_at(self, points):
        """dBz/dz (T/m, numpy.longdouble) at points of shape (..., 3) in
        metres, by the rule the figures use (a five-point difference along
        z of the exact field, h a thousandth of the smallest side)."""
        # The core's copy of the points and the gradient's own values.
        shape, flat = _point_array(points, np.longdouble, 3 * 16 + 4 * 16, in_place=False)
        return _core.gradient(self.system._columns(), flat).reshape(shape)

    def deviation(self, points):
        """The design's deviation at points of shape (..., 3), %: (G - G0)/G0
        for the gradient goals, else (|B| - |B0|)/|B0| with B0 the field at
        the centre."""
        if self.gradient:
            return (self.gradient_at(points) - self.G) * 100 / self.G
        B = modulus(self.system, points, dtype=np.longdouble)
        B0 = abs(np.longdouble(self.B0))
        return (B - B0) * 100 / B0

    def __repr__(self):
        if self.gradient:
            return (f"<zelmar.Design of {self.system.n} coils: G = {format_number(self.G, 4)} T/m, "
                    f"worst {self.deviation_name} {format_number(self.worst, 4)} %>")
        return (f"<zelmar.Design of {self.system.n} coils: B0 = {format_number(self.B0, 4)} T, "
                f"worst deviation {format_number(self.worst, 4)} %>")


def _typed(value, what):
    """A number as the batch tool reads its text: a float (Python's or
    numpy's) by the shortest text that reads back to it (0.1 is the
    extended value nearest to 0.1, as zelmar-cli's "0.1"), a text as the
    program reads it; integers and longdoubles as they are. Checked as
    _arguments.number checks it, named `what`."""
    if isinstance(value, (float, np.float64, np.float32, np.float16)):
        if not np.isfinite(value):
            raise InputRejected(f"{what}: {value} is not a finite number")
        return _given.number(str(value), what)
    return _given.number(value, what)


def _typed_column(values, what, n=1):
    if np.ndim(values) == 0 or isinstance(values, str):
        return np.full(n, _typed(values, what), dtype=np.longdouble)
    # One value a coil: the size checked before a copy of a broadcast view.
    if np.size(values) > 100:
        raise ValueError(f"{what} is one value for each coil, at most 100, not {np.size(values)} values")
    return np.array([_typed(v, f"{what}[{i}]") for i, v in enumerate(np.asarray(values, dtype=object).reshape(-1))],
                    dtype=np.longdouble)


def _max_time(value):
    """design's time limit: None, or a positive number of seconds, a text
    read as the batch tool reads --max-time. A limit below float64's range
    stays positive (the search stops at once), as the batch tool keeps it."""
    if value is None:
        return None
    seconds = _given.number(value, "max_time", **_given.ANY)
    if not (seconds > 0 and np.isfinite(seconds)):
        raise ValueError("max_time is a positive number of seconds")
    double = np.finfo(np.float64)
    return float(min(max(seconds, np.longdouble(double.smallest_subnormal)), np.longdouble(double.max)))


def _coil_count(n):
    """design's n: a whole number. The designer refuses a count outside 1
    to 100 with its own message; one beyond a C int reaches it as 0, refused
    the same way."""
    n = _given.whole(n, "n", "the number of coils, 1 to 100")
    return n if 1 <= n <= 100 else 0


def _region(region):
    if region is None or isinstance(region, str):
        return region  # the batch tool's text, read by the designer's own reader
    if isinstance(region, (tuple, list)) and region and isinstance(region[0], str):
        return (region[0], *(_typed(v, f"region[{i}]") for i, v in enumerate(region[1:], 1)))
    raise ValueError("a region is 'box:HX,HY,HZ' or 'sphere:R' (half sides or radius in metres), "
                     "or ('box', hx, hy, hz) or ('sphere', r)")


def _design_options(n, sides_a, sides_b, goal, free_currents, symmetric, min_gap, max_length, region, tolerance,
                    ratios, turns, current, round_turns, D, Roe, max_time):
    """The keyword values of design and design_cage as the core takes them."""
    return {
        "n": n, "a": sides_a, "b": sides_b, "goal": goal, "free_currents": bool(free_currents),
        "symmetric": bool(symmetric), "min_gap": _typed(min_gap, "min_gap"),
        "max_length": None if max_length is None else _typed(max_length, "max_length"),
        "region": _region(region),
        "tolerance_percent": None if tolerance is None else _typed(tolerance, "tolerance"),
        "ratios": None if ratios is None else _typed_column(ratios, "ratios"), "turns": _typed(turns, "turns"),
        "current": _typed(current, "current"), "round_turns": bool(round_turns), "D": _typed(D, "D"),
        "Roe": _typed(Roe, "Roe"), "max_time": _max_time(max_time),
    }


def design(n, a, b=None, goal=_core.goals[0], free_currents=False, symmetric=True, min_gap=0, max_length=None,
           region=None, tolerance=None, ratios=None, turns=1, current=1, round_turns=False, D=DEFAULT_D,
           Roe=DEFAULT_ROE, max_time=None):
    """The program's coil-system designer: positions (and, with
    free_currents, ampere-turns) of n coaxial rectangular coils for a
    uniform field (n a whole number, 1 to 100). Returns a Design. The same
    designer as zelmar-cli design with the same units, except D in metres:
    a number here gives the design that its text gives there (a float is
    read by its shortest text, as the batch tool reads "0.1").

    a, b: sides of the coils in metres (one value for all, or one per coil;
    b defaults to a). goal: "flat_centre" (the derivatives of Bz at the
    centre vanish, as many as there are free parameters), "uniform_region"
    (the largest |B - B0|/|B0| over `region` is minimised) or
    "largest_region" (the largest scaled `region` within `tolerance`);
    "flat_gradient" and "gradient_region" the same for dBz/dz of coils in
    opposition. symmetric: a design symmetric about z = 0. min_gap,
    max_length: metres between neighbouring coils, first to last. region:
    the batch tool's text "box:HX,HY,HZ" or "sphere:R", or ("box", hx, hy,
    hz) or ("sphere", r): half sides or radius in metres (default the box of
    half sides 0.2a, 0.2b, 0.2a). tolerance: in percent, as in the batch
    tool and the dialog (0.1 is 0.1 %). ratios: fixed ampere-turn ratios
    when the currents are not free. turns, current, round_turns, D (m), Roe
    (ohm*m): the coil values written. Raises InputRejected with the
    designer's message for a problem it refuses. max_time: the search's
    time limit in seconds, a positive number (default 60); a region search
    then returns the best design it has found (Design.stopped). Releases the
    GIL; Ctrl+C stops it."""
    n = _coil_count(n)
    sides_a = _typed_column(a, "a", max(n, 1))
    sides_b = sides_a if b is None else _typed_column(b, "b", max(n, 1))
    options = _design_options(n, sides_a, sides_b, goal, free_currents, symmetric, min_gap, max_length, region,
                              tolerance, ratios, turns, current, round_turns, D, Roe, max_time)
    return Design(_core.design(options))


CageClearance = collections.namedtuple("CageClearance", "outer inner clearance")
CageClearance.__doc__ = """How far the coils of set `inner` keep from the wires of set `outer`
(axis names "x", "y", "z"): clearance, m, the least over outer's two lateral
axes of its half side less inner's reach along that axis."""


class CageSet:
    """One set of a CageDesign. axis ("x", "y", "z"), level ("outer",
    "middle", "inner"), side (a = b of its coils, m), system (its
    CoilSystem in its own frame, as the ThreeAxisSystem holds it; its range
    the common region's grid in that frame), designs (the designs made to
    settle its side). The figures over the common region in the set's frame,
    as a Design gives them: B0 (the field along the set's own axis at the
    centre, T), worst (%), worst_angle (degrees), share (%), grid_points, P
    (W), G (T/m, gradient goals); region (the common region in the set's
    frame), scale (the largest-region factor of the set's own design),
    ratios, ratio_error (%), flat_orders, flat_residuals, meets_tolerance;
    stopped: the set's search reached its share of max_time."""

    def __init__(self, raw):
        self.system = CoilSystem._of(raw["coils"], raw["range"])
        for key in ("axis", "level", "side", "region", "scale", "ratios", "ratio_error", "B0", "G", "worst",
                    "worst_angle", "share", "grid_points", "P", "meets_tolerance", "flat_orders", "flat_residuals",
                    "stopped", "designs"):
            setattr(self, key, raw[key])

    def __repr__(self):
        return (f"<zelmar.CageSet {self.axis} ({self.level}) of {self.system.n} coils, side "
                f"{format_number(self.side)} m: B0 = {format_number(self.B0, 4)} T, "
                f"worst deviation {format_number(self.worst, 4)} %>")


class CageDesign:
    """A cage found by zelmar.design_cage.

    system: the ThreeAxisSystem of the three sets (scales 1; its range the
    common region's grid, 21 levels a side, as the batch tool writes it in
    CAGE_Range.csv). sets: the three CageSets from the outside in (order,
    "zyx" by default, names them). clearances: the three CageClearances of
    the pairs (outer, middle), (outer, inner), (middle, inner). coupling:
    (3, 3) numpy.longdouble, T: column s the centre field of set s (x, y,
    z) at its table's currents, as system.coupling() gives it. clearance:
    the least clearance asked (m); region: the common region in the cage's
    coordinates (scaled by `scale` for the largest-region goal);
    meets_tolerance: every set keeps the tolerance; stopped: a set's search
    reached max_time and is the best it had found; evaluations, seconds."""

    def __init__(self, raw):
        self.sets = tuple(CageSet(s) for s in raw["sets"])
        by_axis = {s.axis: s.system for s in self.sets}
        self.system = ThreeAxisSystem._of(by_axis["x"], by_axis["y"], by_axis["z"], (1, 1, 1), raw["range"])
        self.clearances = tuple(CageClearance(*c) for c in raw["clearances"])
        for key in ("order", "clearance", "region", "scale", "coupling", "meets_tolerance", "stopped",
                    "evaluations", "seconds"):
            setattr(self, key, raw[key])

    def __repr__(self):
        sides = ", ".join(f"{s.axis} {format_number(s.side)}" for s in self.sets)
        worst = ", ".join(format_number(s.worst, 4) for s in self.sets)
        least = min(c.clearance for c in self.clearances)
        return (f"<zelmar.CageDesign of {self.sets[0].system.n} coils a set, sides {sides} m (outside in), "
                f"clearance {format_number(least, 4)} m; worst deviation {worst} %>")


def design_cage(n=4, a=1, goal=_core.goals[0], free_currents=False, symmetric=True, min_gap=0, max_length=None,
                region=None, tolerance=None, ratios=None, turns=1, current=1, round_turns=False, D=DEFAULT_D,
                Roe=DEFAULT_ROE, order="zyx", clearance=None, max_time=None):
    """The cage designer of zelmar-cli design --cage: three sets of n square
    coils at right angles (the frames of ThreeAxisSystem), nested about the
    centre, each designed by the designer of zelmar.design for the common
    region. Returns a CageDesign.

    a: the outer set's side in metres (one number; the coils are square, so
    there is no b). order: the sets from the outside in, each of "x", "y",
    "z" once (default "zyx"). clearance: the least distance in metres from
    the coils of a set to the wires of every set around it (default a/100);
    each set inside is the largest that keeps it, its side settled to a
    millionth. region: in the cage's coordinates, the forms of design
    (default the cube of half side 0.2 a), given to each set in its own
    frame. The other options are design's, with its units (tolerance in
    percent, D in metres, numbers read as the batch tool reads its texts);
    min_gap and max_length are the outer set's, scaled with each set's side.
    max_time: the time of the whole cage in seconds, a positive number
    (default 60), shared out among its designs. Raises InputRejected with
    the designer's message for a cage it refuses (a region that does not
    fit inside a set, a clearance that leaves a set no room, an order that
    is not x, y, z once each) and for what design refuses. Releases the GIL;
    Ctrl+C stops it."""
    if not isinstance(order, str):
        raise TypeError(f"order is a text such as 'zyx', not {type(order).__name__}")
    n = _coil_count(n)
    side = _typed(a, "a")
    sides = _typed_column(side, "a", max(n, 1))
    options = _design_options(n, sides, sides, goal, free_currents, symmetric, min_gap, max_length, region,
                              tolerance, ratios, turns, current, round_turns, D, Roe, max_time)
    options.update(side=side, order=order, clearance=None if clearance is None else _typed(clearance, "clearance"))
    return CageDesign(_core.design_cage(options))


def tolerance(system, position=0, size=0, turns=0, samples=1000, seed=1, region=None, gradient=False):
    """How manufacturing errors of the coils spread the worst deviation over
    a region, as zelmar-cli tolerance computes it: `samples` systems whose
    coils carry independent normal errors of each height dz (standard
    deviation `position`, m), of each side a and b (`size`, m) and of each
    coil's ampere-turns N*I (`turns`, percent), drawn from `seed`. region:
    the forms of design (default the box of half sides 0.2 a, 0.2 b, 0.2 a
    of the smallest coil). The figure is the worst |B - B0|/|B0| (B0 each
    system's field at the centre), or with gradient=True the worst
    |G - G0|/|G0| of the gradient G = dBz/dz (G0 at the centre), for a
    gradient system whose field at the centre is zero. Returns a Tolerance.
    Raises InputRejected for a system it cannot analyse (a field at the
    centre of zero without gradient=True, a region reaching a wire) and for
    errors too large to analyse (a drawn coil's wire in the region, a worst
    deviation that is not a finite number). Releases the GIL."""
    if not isinstance(system, CoilSystem):
        # A three-axis system is three coaxial sets: analyse each set's CoilSystem.
        raise TypeError(f"system is a zelmar.CoilSystem, not {type(system).__name__}")
    return _tolerance.tolerance(system._columns(), position, size, turns, samples, seed, _region(region), gradient)
