// What a three-axis system's currents do at its centre and over its grid: the
// coupling matrix, the currents for a target field or against an ambient one,
// and the uniformity of each set and of the total.
//
// The centre is the origin of the coordinates, where the sets of a cage are
// centred. A set's currents are given as a factor (its scale) on the
// currents of its coil table: the coupling matrix's column s is the field at
// the centre of set s alone with its table's currents, so that scales k give
// the centre field C k. With a coil table of 1 A currents the columns are the
// field per ampere, T/A.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "calc/CalcRange.h"
#include "calc/Point3.h"
#include "model/ThreeAxis.h"

namespace zelmar {

using Vector3 = std::array<long double, 3>;
// m[row][column]: row the field component x, y, z; column the set x, y, z.
using Matrix3 = std::array<Vector3, 3>;

// The centre field of each set alone, tesla. Throws FloatingPointError where
// the literal evaluation faults (a set with a wire through the centre).
Matrix3 CouplingMatrix(const ThreeAxisCoils& coils);

// The field of all the sets at the centre, tesla (ThreeAxisField there).
Vector3 CentreField(const ThreeAxisCoils& coils);

// The scales k with C k = b, by Gaussian elimination with partial pivoting
// in long double. Throws InputError («Матрица связи вырождена: ...») when
// the sets cannot give a field in every direction (a pivot below 1e-15 of
// the matrix's largest entry), FloatingPointError for values beyond the range.
Vector3 SolveScales(const Matrix3& coupling, const Vector3& target);

// |v|: sqrt(z^2 + (y^2 + x^2)), as the program's modulus.
long double Length(const Vector3& v);

// A set's coils with each current multiplied by `scale` and each U derived
// again (R stays: it does not depend on the current).
CoilTable ScaledCoils(const CoilTable& set, long double scale);

// The sets with each set's currents multiplied by its scale (ScaledCoils).
ThreeAxisCoils WithScales(const ThreeAxisCoils& coils, const Vector3& scales);

// Only set `axis` of `coils`, the other two empty.
ThreeAxisCoils SetAlone(const ThreeAxisCoils& coils, SetAxis axis);

struct GridWalkOptions {
  unsigned threads = 0;                     // 0: one per usable processor
  const std::atomic<bool>* cancel = nullptr;  // stops with RunCancelled
};

// The field of `coils` plus `ambient` over every point of the range's grid
// (the range must pass CheckThreeAxisInput): the largest and the mean
// modulus of the sum, where the largest is, and the sum at the centre.
struct Residual {
  std::int64_t points = 0;
  long double largest = 0;  // tesla
  Point3 at{};              // a point where it is largest (the first in grid order)
  long double mean = 0;     // tesla
  Vector3 centre{};         // the sum at the centre, tesla
};
Residual ResidualOverGrid(const ThreeAxisCoils& coils, const CalcRange& range, const Vector3& ambient,
                          const GridWalkOptions& options = {});

// Uniformity over the grid against the field B0 at the centre: the largest
// |B - B0| / |B0| in percent and where it is; NaN when B0 is 0 (a set
// without current: no field to be uniform).
struct Uniformity3 {
  Vector3 B0{};             // tesla
  long double modulus = 0;  // |B0|
  long double worst = 0;    // percent
  Point3 at{};
};
Uniformity3 UniformityOverGrid(const ThreeAxisCoils& coils, const CalcRange& range,
                               const GridWalkOptions& options = {});

// The uniformity over the grid of each set of `sets` alone and of `total`,
// in the order x, y, z, total (`progress`, when given, is told the share
// done after each).
using SetsUniformity = std::array<Uniformity3, 4>;
SetsUniformity UniformityOfSets(const ThreeAxisCoils& sets, const ThreeAxisCoils& total, const CalcRange& range,
                                const GridWalkOptions& options = {},
                                const std::function<void(double)>& progress = {});

// The currents for a field at the centre: that field (Target), or the one
// that cancels an ambient field there (Cancel).
enum class FieldGoal { Target, Cancel };
struct CurrentsPlan {
  Matrix3 coupling{};                // of the sets at their tables' currents
  Vector3 scales{};                  // C scales = the field wanted
  ThreeAxisCoils scaled;             // the sets with the scales
  Vector3 centre{};                  // the field of `scaled` at the centre, tesla
  long double power = 0;             // of `scaled`, watts
  std::optional<Residual> residual;  // for a cancel: ResidualOverGrid of `scaled`, when walked
};
// `files` are the sets at their tables' currents. Throws what SolveScales
// throws.
CurrentsPlan PlanCurrents(const ThreeAxisCoils& files, FieldGoal goal, const Vector3& field);

}  // namespace zelmar
