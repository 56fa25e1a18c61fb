// The names of quantities and planes on zelmar-cli's command line.
#include "cli/PlotNames.h"

#include <gtest/gtest.h>

namespace zelmar::cli {
namespace {

TEST(PlotNames, QuantitiesAndPlanesInAnyCase) {
  PlotQuantity q{};
  PlotPlane p{};
  EXPECT_TRUE(ParseQuantity("dev", q));
  EXPECT_EQ(q, PlotQuantity::Deviation);
  EXPECT_TRUE(ParseQuantity("BZ", q));
  EXPECT_EQ(q, PlotQuantity::Bz);
  EXPECT_FALSE(ParseQuantity("Bq", q));
  EXPECT_TRUE(ParsePlane("yz", p));
  EXPECT_EQ(p, PlotPlane::YZ);
  EXPECT_FALSE(ParsePlane("zz", p));
}

}  // namespace
}  // namespace zelmar::cli
