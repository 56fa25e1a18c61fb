// The values that cross between Python and the core, shared by the module's
// binding files: extended numbers inside numpy arrays and numpy.longdouble
// scalars (pybind11's own conversion of long double goes through a C double
// and would round every value), and the coil table as its seven columns.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <string>
#include <vector>

#include "calc/CalcRange.h"
#include "calc/ThreeAxisCurrents.h"
#include "model/CoilTable.h"
#include "model/ThreeAxis.h"

namespace zelmar::python {

using LongArray = pybind11::array_t<long double, pybind11::array::c_style | pybind11::array::forcecast>;

// One number (a numpy.longdouble, a Python number, a 0-d or 1-element array).
long double LongOf(const pybind11::handle& value);

// A numpy.longdouble scalar.
pybind11::object LongScalar(long double v);

// A 1-D longdouble array of the values.
pybind11::array_t<long double> LongVector(const std::vector<long double>& values);

// The coil table from its seven columns dz, a, b, N, I, D (m), Roe: 1-D
// arrays of one length, at most 100; R and U derived as the program derives
// them. Throws ValueError naming the column that is not such an array.
CoilTable TableOf(const pybind11::sequence& columns);

// A column of the table (coils 1..n) as a 1-D longdouble array.
pybind11::array_t<long double> ColumnOf(const CoilTable& t, const CoilTable::Column& column);

// The seven columns dz, a, b, N, I, D, Roe.
pybind11::tuple ColumnsOf(const CoilTable& t);

// A file path from Python. The core takes paths as C strings, which would
// end at an embedded NUL: refused (ValueError), as Python's own open()
// refuses it.
void RefuseNulIn(const std::string& path);

// A range from its nine values xmin, xmax, stepx, ymin, ... (the order of
// the range file), and back.
CalcRange RangeOf(const pybind11::sequence& values);
pybind11::tuple RangeValues(const CalcRange& r);

// A three-axis system's sets from three coil tables' columns (x, y, z), at
// their tables' currents.
ThreeAxisCoils SetsOf(const pybind11::sequence& sets);

// The same with each set's currents multiplied by its scale (three numbers),
// as the three-axis Calculate scales them (calc/ThreeAxisCurrents.h WithScales).
ThreeAxisCoils ScaledSetsOf(const pybind11::sequence& sets, const pybind11::sequence& scales);

// Three numbers (a field in tesla, a set of scales) as long doubles.
std::array<long double, 3> TripleOf(const pybind11::handle& values, const char* what);

// Three long doubles as a 1-D longdouble array.
pybind11::array_t<long double> LongTriple(long double x, long double y, long double z);

// A 3 x 3 matrix (the coupling of a three-axis system) as a (3, 3) longdouble
// array.
pybind11::array_t<long double> LongMatrix(const Matrix3& m);

}  // namespace zelmar::python
