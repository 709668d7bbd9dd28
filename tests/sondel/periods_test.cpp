/*
 * Turns pairs of limiting frequencies into grids of 25 periods and checks the values, their
 * direction and the refusals. The ends of a grid then go to periodDecades, which gives the whole
 * powers of ten that frame them on an axis. Both results are tested for presence before use, since
 * unusable input yields none.
 */
#include "periods.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using sondel::kPeriodCount;
using sondel::periodDecades;
using sondel::periodGrid;

TEST(PeriodsTest, MilliHertzToKiloHertz) {
  const auto grid = periodGrid(0.001f, 1000.0f);
  ASSERT_TRUE(grid);
  const auto& p = *grid;
  EXPECT_EQ(p[0], 1.0f / 1000.0f);
  // Equal steps of 0.24 decades, the last a step short of 1000 s.
  for (int i = 0; i < kPeriodCount; ++i)
    EXPECT_NEAR(p[i], std::pow(10.0, -3.0 + 0.24 * i), 2e-6 * p[i]) << "period " << i + 1;
  EXPECT_NEAR(p[24], 575.44, 0.01);

  // The last period, 575.44 s, has a logarithm of 2.76, so the upper decade is rounded up to 3.
  const auto decades = periodDecades(p[0], p[24]);
  ASSERT_TRUE(decades);
  EXPECT_EQ(decades->first, -3.0f);
  EXPECT_EQ(decades->last, 3.0f);
}

TEST(PeriodsTest, EqualFrequenciesGiveOneRepeatedPeriod) {
  const auto grid = periodGrid(1.0f, 1.0f);
  ASSERT_TRUE(grid);
  for (float period : *grid) EXPECT_EQ(period, 1.0f);
  const auto decades = periodDecades((*grid)[0], (*grid)[24]);
  ASSERT_TRUE(decades);
  EXPECT_EQ(decades->first, -1.0f);
  EXPECT_EQ(decades->last, 1.0f);
}

TEST(PeriodsTest, ReversedRangeRunsDownwards) {
  // The first period is the reciprocal of the second frequency, here 1 / 0.001 = 1000 s, and the
  // step becomes -0.24 decades.
  const auto grid = periodGrid(1000.0f, 0.001f);
  ASSERT_TRUE(grid);
  const auto& p = *grid;
  EXPECT_NEAR(p[0], 1000.0f, 1e-3);
  for (int i = 1; i < kPeriodCount; ++i) EXPECT_LT(p[i], p[i - 1]);
  EXPECT_NEAR(p[24], std::pow(10.0, 3.0 - 0.24 * 24), 1e-5 * p[24]);
}

TEST(PeriodsTest, DecadesFrameTheGrid) {
  struct Case {
    float first, last, xd1, xd2;
  };
  // An upper end lying exactly on a decade still gets the next one: 1000 s gives 4.
  const Case cases[] = {
      {0.001f, 575.44f, -3, 3},  // the float nearest 0.001 is above 10^-3
      {575.44f, 0.001f, -3, 3},  // either end may be the smaller
      {1.0f, 1.0f, -1, 1},       // 1 s is not above 1: one decade lower
      {0.5f, 0.5f, -1, 1},      {0.09f, 20.0f, -2, 2}, {1.5f, 50.0f, 0, 2},
      {10.0f, 10.0f, 1, 2},     {2.0f, 1000.0f, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " .. " << c.last);
    const auto d = periodDecades(c.first, c.last);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->first, c.xd1);
    EXPECT_EQ(d->last, c.xd2);
  }
}

TEST(PeriodsTest, RangesWithoutAGridAreRefused) {
  // 1e-40 is positive, but its reciprocal exceeds the largest float, so it is refused like zero.
  const float bad[][2] = {{0, 10},         {10, 0},   {-1, 10},       {10, -1},
                          {NAN, 10},       {10, NAN}, {INFINITY, 10}, {10, INFINITY},
                          {1e-40f, 10.0f}, {0, 0},    {-INFINITY, -1}};
  for (const auto& f : bad) EXPECT_FALSE(periodGrid(f[0], f[1])) << f[0] << " " << f[1];
  EXPECT_FALSE(periodDecades(0.0f, 1.0f));
  EXPECT_FALSE(periodDecades(1.0f, -1.0f));
  EXPECT_FALSE(periodDecades(NAN, 1.0f));
  EXPECT_FALSE(periodDecades(1.0f, INFINITY));
}

}  // namespace
