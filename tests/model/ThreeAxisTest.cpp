// Three-axis systems: the axis mapping to the bit, and the total field in
// the program's evaluation paths.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "calc/FieldMap.h"
#include "calc/PointField.h"
#include "calc/TextTable.h"
#include "model/SystemField.h"
#include "model/ThreeAxis.h"

namespace zelmar {
namespace {

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

CoilTable Pair(long double a, long double b, long double gap, long double current) {
  CoilTable t;
  t.n = 2;
  for (int i = 1; i <= 2; ++i) {
    t.a[i] = a;
    t.b[i] = b;
    t.N[i] = 100;
    t.I[i] = current;
    t.D[i] = 0.001L;
    t.Roe[i] = 1.67E-8L;
  }
  t.dz[1] = -gap / 2;
  t.dz[2] = gap / 2;
  return t;
}

std::vector<Triple<long double>> RandomPoints(int count) {
  std::mt19937_64 random(26);
  std::uniform_real_distribution<long double> within(-0.7L, 0.7L);
  std::vector<Triple<long double>> points;
  for (int k = 0; k < count; ++k) points.push_back({within(random), within(random), within(random)});
  return points;
}

// A set on each axis gives, at a point, the z set's field at the point with
// its coordinates permuted, its components permuted back: to the bit.
TEST(ThreeAxis, EachSetIsTheZSetWithItsAxesPermuted) {
  const CoilTable set = Pair(0.5L, 0.3L, 0.27L, 1.5L);
  for (const SetAxis axis : {SetAxis::X, SetAxis::Y}) {
    ThreeAxisCoils cage;
    cage.Of(axis) = set;
    for (const auto& p : RandomPoints(200)) {
      const Triple<long double> total = ThreeAxisField(cage, p.x, p.y, p.z);
      const Triple<long double> own = ToSetFrame(axis, p.x, p.y, p.z);
      const long double bu = SumBx(set, own.x, own.y, own.z);
      const long double bv = SumBy(set, own.x, own.y, own.z);
      const long double bw = SumBz(set, own.x, own.y, own.z);
      // x set: a along y, b along z, axis along x.
      const Triple<long double> expected = axis == SetAxis::X ? Triple<long double>{bw, bu, bv}
                                                               : Triple<long double>{bv, bw, bu};
      EXPECT_TRUE(SameBits(total.x, expected.x) && SameBits(total.y, expected.y) && SameBits(total.z, expected.z))
          << NameOf(axis) << " set at " << static_cast<double>(p.x) << ", " << static_cast<double>(p.y) << ", "
          << static_cast<double>(p.z);
    }
  }
}

// The z set alone is the program's own system: the same bits everywhere.
TEST(ThreeAxis, TheZSetAloneIsTheSingleSetProgram) {
  ThreeAxisCoils cage;
  cage.Of(SetAxis::Z) = Pair(0.5L, 0.5L, 0.272L, 1);
  for (const auto& p : RandomPoints(100)) {
    const Triple<long double> total = ThreeAxisField(cage, p.x, p.y, p.z);
    EXPECT_TRUE(SameBits(total.x, SumBx(cage.Of(SetAxis::Z), p.x, p.y, p.z)));
    EXPECT_TRUE(SameBits(total.y, SumBy(cage.Of(SetAxis::Z), p.x, p.y, p.z)));
    EXPECT_TRUE(SameBits(total.z, SumBz(cage.Of(SetAxis::Z), p.x, p.y, p.z)));
  }
}

// The fast three-component form and the point evaluation give the literal
// sums' bits, summed x, y, z.
TEST(ThreeAxis, PointEvaluationGivesTheLiteralTotal) {
  ThreeAxisCoils cage;
  cage.Of(SetAxis::X) = Pair(0.9L, 0.9L, 0.49L, 1.25L);
  cage.Of(SetAxis::Y) = Pair(0.8L, 0.8L, 0.43L, -0.75L);
  cage.Of(SetAxis::Z) = Pair(0.7L, 0.7L, 0.38L, 2);
  const auto points = RandomPoints(500);
  std::vector<Point3> in;
  for (const auto& p : points) in.push_back({p.x, p.y, p.z});
  std::vector<PointValues> out(in.size());
  EvaluatePoints(cage, in, out);
  for (std::size_t k = 0; k < in.size(); ++k) {
    const Triple<long double> b = ThreeAxisField(cage, in[k].x, in[k].y, in[k].z);
    ASSERT_TRUE(SameBits(out[k].Bx, b.x) && SameBits(out[k].By, b.y) && SameBits(out[k].Bz, b.z)) << k;
    ASSERT_TRUE(SameBits(out[k].B, ThreeAxisModB(cage, in[k].x, in[k].y, in[k].z))) << k;
    // The sum in the stated order, from each set alone.
    long double sx = 0, sy = 0, sz = 0;
    for (const SetAxis axis : kSetAxes) {
      ThreeAxisCoils alone;
      alone.Of(axis) = cage.Of(axis);
      const Triple<long double> part = ThreeAxisField(alone, in[k].x, in[k].y, in[k].z);
      sx = sx + part.x;
      sy = sy + part.y;
      sz = sz + part.z;
    }
    ASSERT_TRUE(SameBits(b.x, sx) && SameBits(b.y, sy) && SameBits(b.z, sz)) << k;
  }
}

// A point on the line of an x-set side faults as the program's own point
// evaluation does there.
TEST(ThreeAxis, APointOnAnXSetWireFaults) {
  ThreeAxisCoils cage;
  cage.Of(SetAxis::X) = Pair(0.5L, 0.5L, 0.272L, 1);
  // The x set's coil at x = 0.136: its side along y at z = +0.25.
  const Point3 on{0.136L, 0.1L, 0.25L};
  std::vector<PointValues> out(1);
  EXPECT_THROW(EvaluatePoints(cage, std::span<const Point3>(&on, 1), out), PointFaultError);
}

// The field-map run of a z set alone is the program's own run, text for text.
TEST(ThreeAxis, FieldMapRunOfTheZSetAloneIsTheProgramsRun) {
  ThreeAxisCoils cage;
  cage.Of(SetAxis::Z) = Pair(0.5L, 0.5L, 0.272L, 1);
  for (int i = 1; i <= 2; ++i) {
    DeriveResistance(cage.Of(SetAxis::Z), i);
    DeriveVoltage(cage.Of(SetAxis::Z), i);
  }
  CalcRange range;
  range.Xmin = -0.1L, range.Xmax = 0.1L, range.StepX = 0.05L;
  range.Ymin = -0.1L, range.Ymax = 0.1L, range.StepY = 0.05L;
  range.Zmin = -0.1L, range.Zmax = 0.1L, range.StepZ = 0.05L;
  const std::string sep = ".";
  TextTable single(kTableColumns, kOutputRows + 1), three(kTableColumns, kOutputRows + 1);
  std::string bc1, p1, bc3, p3;
  long double Bc1, P1, Bc3, P3;
  CalculateField({cage.Of(SetAxis::Z), range, FieldUnit::Gauss, sep}, {single, bc1, p1, Bc1, P1});
  CalculateField({cage.Of(SetAxis::Z), range, FieldUnit::Gauss, sep, &cage}, {three, bc3, p3, Bc3, P3});
  EXPECT_EQ(bc1, bc3);
  EXPECT_EQ(p1, p3);
  EXPECT_TRUE(SameBits(Bc1, Bc3));
  for (int row = 1; row <= 125; ++row) {
    for (int col = kResultX; col <= kResultColumnCount; ++col) ASSERT_EQ(single.Cell(col, row), three.Cell(col, row));
  }
}

}  // namespace
}  // namespace zelmar
