// The values that cross between Python and the core, shared by the module's
// binding files: extended numbers inside numpy arrays and numpy.longdouble
// scalars (pybind11's own conversion of long double goes through a C double
// and would round every value), and the coil table as its seven columns.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <vector>

#include "model/CoilTable.h"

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

}  // namespace zelmar::python
