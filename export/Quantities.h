// The quantities an export writes of each point, in the order the CSV
// columns and the VTKHDF point-data datasets take them: the one list both
// writers walk.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>

#include "calc/Columns.h"

namespace zelmar::exporting {

// The values of one point that the quantities are taken from: its
// coordinates, the field components and modulus in the export's unit, the
// deviation (B - Bc) / Bc in percent and Fi in degrees.
enum PointValue : int { kX, kY, kZ, kBx, kBy, kBz, kModulus, kDeviation, kFi, kPointValueCount };

struct Quantity {
  // The VTKHDF point-data dataset, named with its unit after it ("B [G]"),
  // which ParaView shows on its colour bar; nullptr for the coordinates,
  // which the image's geometry gives there.
  const char* dataset;
  // 1, or 3 for a vector (its dataset has a last dimension of 3).
  int components;
  // Its values: `components` point values from this one on.
  PointValue first;
  // Its unit; nullptr for the field's unit, "T" or "G".
  const char* unit;
  // The CSV heading of each component, " [unit]" following.
  const char* headings[3];
  // The dataset's "quantity" attribute, saying how it is formed; nullptr
  // for none.
  const char* formula;
};

inline constexpr Quantity kQuantities[] = {
    {nullptr, 3, kX, "m", {"x", "y", "z"}, nullptr},
    {"B", 3, kBx, nullptr, {"Bx", "By", "Bz"}, nullptr},
    {"Bmod", 1, kModulus, nullptr, {"|B|"}, nullptr},
    {"Deviation", 1, kDeviation, "%", {"(B-Bc)/Bc"}, "(B-Bc)/Bc*100"},
    {"Fi", 1, kFi, "deg", {"Fi"}, nullptr},
};
inline constexpr std::size_t kQuantityCount = std::size(kQuantities);

// The columns of a CSV row.
inline constexpr int kCsvColumns = [] {
  int columns = 0;
  for (const Quantity& q : kQuantities) columns += q.components;
  return columns;
}();

// The field's unit as the files write it.
inline const char* UnitTextOf(FieldUnit unit) { return unit == FieldUnit::Tesla ? "T" : "G"; }

// A quantity's unit in an export of the field in `unit`.
inline const char* UnitTextOf(const Quantity& q, FieldUnit unit) { return q.unit ? q.unit : UnitTextOf(unit); }

// Its dataset's name: "B [G]", "Bmod [T]", "Deviation [%]", "Fi [deg]".
inline std::string DatasetNameOf(const Quantity& q, FieldUnit unit) {
  return std::string(q.dataset) + " [" + UnitTextOf(q, unit) + "]";
}

}  // namespace zelmar::exporting
