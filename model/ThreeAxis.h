// A three-axis coil system: three coil sets at right angles, each a coil table
// exactly as the program's, with its own axis.
//
// Each set is described in its own frame (u, v, w): a along u, b along v, the
// coils' planes w = dz. The frames are cyclic permutations of the cage's
// coordinates (x, y, z):
//   z set: (u, v, w) = (x, y, z)   the program's own orientation
//   x set: (u, v, w) = (y, z, x)   a along y, b along z, dz along x
//   y set: (u, v, w) = (z, x, y)   a along z, b along x, dz along y
// The field of a set at a point is the program's exact field in its frame at
// the point's coordinates in that frame, its components permuted back; the
// permutations move values and round nothing. The total is the sum of the
// sets' fields in the order x set, y set, z set, each component summed as
// ((x part + y part) + z part). With the x and y sets empty their parts are
// +0 and the total is the z set's field to the bit.
#pragma once

#include <array>
#include <cstddef>

#include "model/CoilField.h"
#include "model/CoilTable.h"
#include "model/SystemField.h"

namespace zelmar {

enum class SetAxis : int { X = 0, Y = 1, Z = 2 };
inline constexpr std::array<SetAxis, 3> kSetAxes{SetAxis::X, SetAxis::Y, SetAxis::Z};
inline constexpr std::size_t IndexOf(SetAxis axis) { return static_cast<std::size_t>(axis); }
// "x", "y" or "z".
const char* NameOf(SetAxis axis);

struct ThreeAxisCoils {
  std::array<CoilTable, 3> sets;  // in the order of kSetAxes: x, y, z
  CoilTable& Of(SetAxis axis) { return sets[IndexOf(axis)]; }
  const CoilTable& Of(SetAxis axis) const { return sets[IndexOf(axis)]; }
  // Coils of all three sets together.
  int CoilCount() const { return sets[0].n + sets[1].n + sets[2].n; }
};

template <class T>
struct Triple {
  T x, y, z;
};

// A point's coordinates in a set's frame: (u, v, w).
template <class T>
constexpr Triple<T> ToSetFrame(SetAxis axis, T x, T y, T z) {
  switch (axis) {
    case SetAxis::X: return {y, z, x};
    case SetAxis::Y: return {z, x, y};
    case SetAxis::Z: break;
  }
  return {x, y, z};
}

// A vector given in a set's frame (its u, v, w components) in the cage's
// coordinates.
template <class T>
constexpr Triple<T> FromSetFrame(SetAxis axis, T u, T v, T w) {
  switch (axis) {
    case SetAxis::X: return {w, u, v};
    case SetAxis::Y: return {v, w, u};
    case SetAxis::Z: break;
  }
  return {u, v, w};
}

namespace literal {

// The three components of the total field, each set's part formed by the
// literal sums in its frame (Bu, Bv, Bw in that order), sets in the order x,
// y, z. With T = Checked the first faulting operation in that order throws.
template <class T>
Triple<T> ThreeAxisField(const ThreeAxisCoils& c, T x, T y, T z) {
  Triple<T> total{T(0), T(0), T(0)};
  for (const SetAxis axis : kSetAxes) {
    const CoilTable& set = c.Of(axis);
    const Triple<T> p = ToSetFrame<T>(axis, x, y, z);
    const T bu = SumBx<T>(set, p.x, p.y, p.z);
    const T bv = SumBy<T>(set, p.x, p.y, p.z);
    const T bw = SumBz<T>(set, p.x, p.y, p.z);
    const Triple<T> part = FromSetFrame<T>(axis, bu, bv, bw);
    total.x = total.x + part.x;
    total.y = total.y + part.y;
    total.z = total.z + part.z;
  }
  return total;
}

}  // namespace literal

// Guarded forms: the total's components (tesla), its modulus and the angle
// Fi from the Z axis, or FloatingPointError where the literal evaluation
// faults.
Triple<long double> ThreeAxisField(const ThreeAxisCoils& coils, long double x, long double y, long double z);
long double ThreeAxisModB(const ThreeAxisCoils& coils, long double x, long double y, long double z);

// Each set's coil constants, for the fast form; consts[s][i] for coil i of set s.
using ThreeAxisConstants = std::array<const CoilConstants<long double>*, 3>;

// The total with the shared-quotient kernel: the same bits as the literal
// form. Plain arithmetic: the caller tests the fault flags.
inline FieldComponents ThreeAxisField3(const ThreeAxisCoils& c, const ThreeAxisConstants& consts, long double x,
                                       long double y, long double z) {
  long double sx = 0, sy = 0, sz = 0;
  for (const SetAxis axis : kSetAxes) {
    const std::size_t s = IndexOf(axis);
    const Triple<long double> p = ToSetFrame<long double>(axis, x, y, z);
    const FieldComponents own = SystemField3(c.sets[s], consts[s], p.x, p.y, p.z);
    const Triple<long double> part = FromSetFrame<long double>(axis, own.Bx, own.By, own.Bz);
    sx = sx + part.x;
    sy = sy + part.y;
    sz = sz + part.z;
  }
  return {sx, sy, sz};
}

// The corners of coil i of a set in the cage's coordinates ([x, y, z] each),
// in the order a positive N*I runs through them: counterclockwise seen from
// the set's own axis.
std::array<std::array<long double, 3>, 4> CoilCorners(const CoilTable& set, SetAxis axis, int i);

// P over every coil, x set first: P <- I*U + P as SystemPower accumulates it.
long double ThreeAxisPower(const ThreeAxisCoils& coils);

}  // namespace zelmar
