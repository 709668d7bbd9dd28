// SCALE and SCALOG store a first value and a step behind the data; the pen
// code splits into pen and style.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "drawing.h"
#include "scales.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Shared by the SCALE and SCALOG tables. For SCALE, step is data units per axis unit; for SCALOG
// it is decades per axis unit.
struct ScaleCase {
  const char* name;
  std::vector<float> data;
  float length;
  int32_t increment;
  float first, step;
};

// The data, then room for the two scale values (filled with a marker).
std::vector<float> withRoom(const std::vector<float>& data, int32_t increment) {
  std::vector<float> a(data);
  // Twice the magnitude of the increment leaves slots n * k and n * k + k inside the vector, and
  // the magnitude keeps the room right for increment -1. A slot that still holds -777 was not
  // written.
  a.resize(data.size() + 2 * size_t(std::abs(increment)), -777);
  return a;
}

// In these cases the first value plus step times length reaches past the data: 3 to 98 on 10 units
// runs from 0 to 0 + 10 * 10 = 100. The reversed case starts at 10 and ends at 10 - 2 * 5 = 0. The
// first value may lie well below the minimum: -4 to 9 starts at -8 and ends at -8 + 4 * 6 = 16.
TEST(Scale, StoresFirstAndStepBehindTheData) {
  const ScaleCase cases[] = {
      {"0 to 10 on 5 units", {0, 3, 7, 10}, 5, 1, 0, 2},
      {"3 to 98 on 10 units", {3, 50, 98}, 10, 1, 0, 10},
      {"all 5 on 10 units", {5, 5, 5}, 10, 1, 0, 2},
      {"reversed: first at the top, step negative", {0, 3, 7, 10}, 5, -1, 10, -2},
      {"negative data", {-7, -3, -1}, 3, 1, -7, 2},
      {"across zero", {-4, 9}, 6, 1, -8, 4},
      {"large values", {1200, 5600}, 5, 1, 1000, 1000},
      {"non-finite values are left out", {0, kNaN, 3, kInf, 10, -kInf}, 5, 1, 0, 2},
      {"no finite value: step 1 from 0", {kNaN, kInf}, 5, 1, 0, 1},
  };
  for (const ScaleCase& c : cases) {
    std::vector<float> a = withRoom(c.data, c.increment);
    int32_t n = int32_t(c.data.size());
    EXPECT_EQ(SCALE(a.data(), c.length, n, c.increment), 0);
    // Read at n and n + 1 for increment -1 as well: the sign turns the scale round but does not
    // move the place of storage.
    EXPECT_FLOAT_EQ(a[size_t(n)], c.first) << c.name;
    EXPECT_FLOAT_EQ(a[size_t(n) + 1], c.step) << c.name;
  }
}

TEST(Scale, TakesEveryKthElementAndStoresAtNkAndNkPlusK) {
  // Every second element: 0, 10 (the 99s are skipped).
  std::vector<float> a = {0, 99, 10, 99, -777, -777, -777, -777};
  // The count is of points taken, not of elements: 2 points at increment 2 put the first value at
  // 2 * 2 = 4 and the step at 4 + 2 = 6. Had the 99s been read, 5 units would need a step of at
  // least 99 / 5 = 19.8.
  SCALE(a.data(), 5, 2, 2);
  EXPECT_FLOAT_EQ(a[4], 0);
  EXPECT_EQ(a[5], -777);
  EXPECT_FLOAT_EQ(a[6], 2);
}

TEST(Scale, GoesPastTheStepTableUntilTheDataFit) {
  // 45.25 to 49.8 on 0.01 units: 5, 8, 10 and 20 x 10^2 fall short; the
  // step goes on to 40 x 10^2.
  auto fit = fitLinearScale(std::vector<float>{45.25f, 49.8f}.data(), 2, 1, 0.01f);
  ASSERT_TRUE(fit);
  // The slack of 0.01 units, added to the length in the check below, decides this case: 2000 *
  // 0.02 = 40 misses 49.8, while 4000 * 0.02 = 80 passes it.
  EXPECT_FLOAT_EQ(fit->step, 4000);
  EXPECT_FLOAT_EQ(fit->first, 0);
  // Huge ranges on short axes end too, with a step that covers the range.
  for (float length : {1.0f, 10.0f}) {
    std::vector<float> data = {-3e37f, 3e37f};
    auto big = fitLinearScale(data.data(), 2, 1, length);
    ASSERT_TRUE(big) << length;
    EXPECT_GE(double(big->step) * (length + 0.01), 6e37) << length;
  }
  // A step a float cannot hold is no fit.
  for (float length : {0.01f, 2e-38f}) {
    std::vector<float> data = {-3e37f, 3e37f};
    // Even with the slack, length 0.01 needs 6e37 / 0.02 = 3e39, beyond the largest float of about
    // 3.4e38. 2e-38 is still a normal float, so it is the step that fails here, not a denormal
    // length.
    EXPECT_FALSE(fitLinearScale(data.data(), 2, 1, length)) << length;
  }
}

TEST(Scale, StoresNothingWithoutUsableArguments) {
  const struct {
    const char* name;
    int32_t n, increment;
    float length;
  } cases[] = {{"increment 0", 2, 0, 5},
               {"no points", 0, 1, 5},
               {"negative count", -3, 1, 5},
               {"axis length 0", 2, 1, 0},
               {"negative axis length", 2, 1, -5},
               {"infinite axis length", 2, 1, kInf},
               {"denormal axis length", 2, 1, 1e-45f},
               {"largest denormal length", 2, 1, 1.1e-38f}};
  for (const auto& c : cases) {
    std::vector<float> a = {1, 9, -777, -777, -777, -777};
    SCALE(a.data(), c.length, c.n, c.increment);
    SCALOG(a.data(), c.length, c.n, c.increment);
    // The two data values 1 and 9 suit both routines, so the named argument alone is the reason to
    // refuse. Both write to the same array, so a store by either shows.
    for (size_t i = 2; i < a.size(); ++i) EXPECT_EQ(a[i], -777) << c.name;
  }
}

// The first value is the power of ten at or below the minimum, and the step is the whole decades
// covered divided by the length. 3 to 4500 covers 1 to 10^4, 4 decades on 4 units; the single
// value 20 covers 10 to 100, 1 / 2 = 0.5. Unlike in SCALE, a negative increment leaves the step
// positive.
TEST(Scalog, StoresTheFirstPowerOfTenAndDecadesPerUnit) {
  const ScaleCase cases[] = {
      {"3 to 4500 on 4 units", {3, 70, 4500}, 4, 1, 1, 1},
      {"0.02 to 0.5 on 2 units", {0.5f, 0.02f}, 2, 1, 0.01f, 1},
      {"exact decades", {1, 1000}, 3, 1, 1, 1},
      {"one value", {20}, 2, 1, 10, 0.5f},
      {"reversed increment reads the same elements", {3, 70, 4500}, 4, -1, 1, 1},
  };
  for (const ScaleCase& c : cases) {
    std::vector<float> a = withRoom(c.data, c.increment);
    int32_t n = int32_t(c.data.size());
    EXPECT_EQ(SCALOG(a.data(), c.length, n, c.increment), 0);
    EXPECT_FLOAT_EQ(a[size_t(n)], c.first) << c.name;
    EXPECT_FLOAT_EQ(a[size_t(n) + 1], c.step) << c.name;
  }
}

// One zero, negative or infinite value refuses the whole set, where SCALE leaves non-finite values
// out and fits the rest.
TEST(Scalog, StoresNothingForDataThatAreNotAllPositive) {
  for (std::vector<float> data :
       {std::vector<float>{3, 0, 9}, std::vector<float>{-1, 5}, std::vector<float>{2, kInf}}) {
    std::vector<float> a = withRoom(data, 1);
    SCALOG(a.data(), 4, int32_t(data.size()), 1);
    EXPECT_EQ(a[data.size()], -777);
    EXPECT_EQ(a[data.size() + 1], -777);
  }
}

// The magnitude divides by 100 into pen and remainder, and a negative sign asks for the software
// dash: -302 gives pen 3, style 2, dashed. The magnitude of INT32_MIN, 2147483648, does not fit an
// int32_t, so negating the code in that type would overflow; the expected split is 21474836 and
// 48.
TEST(PenCode, SplitsIntoPenAndStyle) {
  const struct {
    int32_t code, pen, style;
    bool dashed;
  } cases[] = {{302, 3, 2, false},
               {-302, 3, 2, true},
               {0, 0, 0, false},
               {7, 0, 7, false},
               {1500, 15, 0, false},
               {-99, 0, 99, true},
               {INT32_MAX, 21474836, 47, false},
               {INT32_MIN, 21474836, 48, true}};
  for (const auto& c : cases) {
    PenCode p = splitPenCode(c.code);
    EXPECT_EQ(p.pen, c.pen) << c.code;
    EXPECT_EQ(p.style, c.style) << c.code;
    EXPECT_EQ(p.softwareDash, c.dashed) << c.code;
  }
}

}  // namespace
}  // namespace zelk::graph::test
