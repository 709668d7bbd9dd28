// LGAXS and LOGLINE, read from what they draw.
#include <cmath>
#include <vector>

#include "fake_plotter.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

// The tests that never call SETAXIS expect these sizes, so they must equal the library's defaults.
// kTick and kExp share one value, so a height alone cannot tell which of the two was used.
constexpr float kH = 0.564388f, kTick = 0.282194f, kExp = 0.282194f;

class LogTest : public GraphTest {
 protected:
  // `at` is the x of the tick's tip; `full` is true when the tip lies kTick from the axis, on
  // either side, and false for the shorter ticks between decades.
  struct Tick {
    float at;
    bool full;
  };
  // Ticks of an axis along +x from the origin: the draws that leave y = 0.
  std::vector<Tick> ticks() const {
    // Works only for an axis at angle 0 with its origin at y = 0: moves have another pen value,
    // and draws along or back to the axis end at y = 0.
    std::vector<Tick> out;
    for (const Call& c : fake.of("plot"))
      if (c.pen == 2 && std::fabs(c.y) > 1e-6f)
        out.push_back({c.x, std::fabs(std::fabs(c.y) - kTick) < 1e-5f});
    return out;
  }
  // Where the values lie on an axis from first at dpu decades per unit.
  static std::vector<float> positions(float first, float dpu, const std::vector<double>& values) {
    // Computed in double, apart from the library's own arithmetic. With first 1 and dpu 0.5, the
    // value 10 lies at 1 / 0.5 = 2 and 1000 at 6.
    std::vector<float> out;
    for (double v : values) out.push_back(float(std::log10(v / first) / dpu));
    return out;
  }
  // Nine values a decade in ascending order and the closing power of ten: 3 decades give 28
  // values, with the powers of ten at the indices divisible by 9.
  static std::vector<double> multiples(int decades) {
    std::vector<double> v;
    for (int d = 0; d < decades; ++d)
      for (int m = 1; m <= 9; ++m) v.push_back(m * std::pow(10.0, d));
    v.push_back(std::pow(10.0, decades));
    return v;
  }
  // A recorded "number" call carries its decimals in `pen`. Exponents and digit labels can both
  // match, so callers that need them apart must also look at y.
  std::vector<float> numbersOf(int32_t decimals, float height) const {
    std::vector<float> out;
    for (const Call& c : fake.of("number"))
      if (c.pen == decimals && std::fabs(c.height - height) < 1e-6f) out.push_back(c.value);
    return out;
  }
};

TEST_F(LogTest, WideDecadesGetATickAtEveryMultipleAndDigitLabels) {
  // 6 units at 0.5 decades per unit make 3 decades, from 1 to 1000.
  LGAXS(0, 0, "Period", 6, 6, 0, 1, 0.5f);
  std::vector<Tick> t = ticks();
  std::vector<float> want = positions(1, 0.5f, multiples(3));
  ASSERT_EQ(t.size(), want.size());  // 1, 2, ..., 9, 10, 20, ..., 1000
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_NEAR(t[i].at, want[i], 1e-4f) << i;
    EXPECT_EQ(t[i].full, i % 9 == 0) << i;
  }
  EXPECT_NEAR(t.back().at, 6, 1e-4f);  // the tick at 1000 lies at the end

  // "10" at every decade with its exponent raised beside it.
  std::vector<Call> tens;
  // The title is a symbol too, so the decade labels are picked by their text.
  for (const Call& c : fake.of("symbol"))
    if (c.text == "10") tens.push_back(c);
  ASSERT_EQ(tens.size(), 4u);
  const float w10 = 2 * kH * FakePlotter::kAdvance;
  const float d = 1.3f * kTick + kExp;
  for (size_t k = 0; k < tens.size(); ++k) {
    EXPECT_NEAR(tens[k].x, 2.0f * float(k) - w10 / 2, 1e-4f);
    EXPECT_FLOAT_EQ(tens[k].y, d);
    EXPECT_FLOAT_EQ(tens[k].height, kH);
  }
  // Exponents 0 to 3 and the digits 2 to 9 in each decade, all at the
  // exponent height without decimals.
  std::vector<float> values = numbersOf(-1, kExp);
  // Four exponents, and eight digits in each of three decades.
  ASSERT_EQ(values.size(), 4u + 24u);
  std::vector<float> exps, digits;
  for (const Call& c : fake.of("number")) {
    // Both kinds share height and decimals, so the baseline separates them: about 1.07 for an
    // exponent, 0.28 for a digit.
    bool exponent = std::fabs(c.y - (kH + d - kExp / 2)) < 1e-5f;
    (exponent ? exps : digits).push_back(c.value);
    if (exponent) {
      // Decade k lies at x = 2k with its "10" centred there, so the exponent starts at the right
      // edge of the "10".
      EXPECT_NEAR(c.x, 2.0f * c.value + w10 / 2, 1e-4f);
    } else {
      EXPECT_FLOAT_EQ(c.y, kTick);
    }
  }
  EXPECT_EQ(exps, (std::vector<float>{0, 1, 2, 3}));
  ASSERT_EQ(digits.size(), 24u);
  // The digits restart at each decade: i = 0 gives 2, i = 7 gives 9, i = 8 gives 2 again.
  for (size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(digits[i], float(i % 8 + 2));
}

TEST_F(LogTest, NarrowerDecadesGetNoDigitLabels) {
  const struct {
    float dpu, length;
    int decades;
  } cases[] = {{1, 3, 3}, {3, 2, 6}};
  for (const auto& c : cases) {
    fake.calls.clear();
    LGAXS(0, 0, "", 0, c.length, 0, 1, c.dpu);
    std::vector<float> want = positions(1, c.dpu, multiples(c.decades));
    std::vector<Tick> t = ticks();
    ASSERT_EQ(t.size(), want.size()) << c.dpu;
    for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i].at, want[i], 1e-4f);
    std::vector<float> exps = numbersOf(-1, kExp);
    // Digit labels would pass the same filter and raise this count, so 4 and 7 also show that none
    // were written.
    ASSERT_EQ(exps.size(), size_t(c.decades + 1)) << "exponents only";
    EXPECT_EQ(exps.back(), float(c.decades));
    // The label distance without digits: 1.4 tick lengths.
    EXPECT_FLOAT_EQ(fake.of("symbol")[0].y, 1.4f * kTick);
  }
}

TEST_F(LogTest, AFirstValueInsideADecadeStartsAtTheNextMultiple) {
  // The axis covers 2 decades from 5, to 500, so its first ticks are 6, 7, 8, 9, 10 and its only
  // powers of ten are 10 and 100.
  LGAXS(0, 0, "", 0, 2, 0, 5, 1);
  std::vector<Tick> t = ticks();
  ASSERT_FALSE(t.empty());
  EXPECT_NEAR(t[0].at, std::log10(6.0 / 5), 1e-5);  // 6, not 5
  EXPECT_FALSE(t[0].full);
  EXPECT_TRUE(t[4].full);  // 10
  EXPECT_NEAR(t[4].at, std::log10(2.0), 1e-5);
  std::vector<float> exps = numbersOf(-1, kExp);
  ASSERT_EQ(exps.size(), 2u);
  EXPECT_EQ(exps[0], 1);  // 10^1 is the first decade label
  EXPECT_EQ(exps[1], 2);
}

TEST_F(LogTest, FirstValueBelowOneCountsDecadesFromIt) {
  // 0.01f is slightly below 0.01, which puts the computed end slightly below 1; the tick and the
  // exponent 0 at 1 must appear all the same.
  LGAXS(0, 0, "", 0, 2, 0, 0.01f, 1);
  std::vector<float> exps = numbersOf(-1, kExp);
  EXPECT_EQ(exps, (std::vector<float>{-2, -1, 0}));
  EXPECT_EQ(ticks().size(), 19u);
}

TEST_F(LogTest, NegativeNumberHeightDrawsNoNumbersButTicksAndTitle) {
  // Unlike AXIS, where a negative height leaves out just the first number, here it removes every
  // exponent and every "10", leaving the title as the one symbol.
  SETAXIS(-kH, kH, kExp, kTick, 2);
  LGAXS(0, 0, "Frequency", 9, 6, 0, 1, 0.5f);
  EXPECT_TRUE(fake.of("number").empty());
  std::vector<Call> symbols = fake.of("symbol");
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].text, "Frequency");
  EXPECT_FLOAT_EQ(symbols[0].x, 3 - 9 * kH * FakePlotter::kAdvance / 2);
  EXPECT_EQ(ticks().size(), 28u);
}

TEST_F(LogTest, LabelsOnTheOtherSideAndTicksTurnedByTheLength) {
  // A negative count puts the labels below the axis; the negative length turns the ticks to the
  // opposite side of the labels, but the axis still runs to x = +3.
  LGAXS(0, 0, "T", -1, -3, 0, 1, 1);
  for (const Call& c : fake.of("plot"))
    if (c.pen == 2 && std::fabs(c.y) > 1e-6f) {
      EXPECT_GT(c.y, 0) << "count < 0, length < 0";
    }
  for (const Call& c : fake.of("symbol")) EXPECT_LT(c.y, 0);
  for (const Call& c : fake.of("number")) EXPECT_LT(c.y, 0);
  EXPECT_FLOAT_EQ(fake.of("plot").back().x, 3);
}

TEST_F(LogTest, NoAxisWithoutAPositiveFirstValueAndStep) {
  // NaN compares false with everything, so a guard written as `first <= 0` would let the last two
  // kinds of row through.
  for (auto [first, dpu] : {std::pair{0.0f, 1.0f},
                            {-1.0f, 1.0f},
                            {1.0f, 0.0f},
                            {1.0f, -2.0f},
                            {NAN, 1.0f},
                            {1.0f, NAN}}) {
    LGAXS(0, 0, "X", 1, 3, 0, first, dpu);
    EXPECT_TRUE(fake.calls.empty()) << first << " " << dpu;
  }
  state().mode3d = 1;
  LGAXS(0, 0, "X", 1, 3, 0, 1, 1);
  EXPECT_EQ(state().mode3d, 1);
}

TEST_F(LogTest, LoglineMapsEachLogarithmicCoordinateAndStopsAtAValueNotPositive) {
  // 1, 10, 100 from 1 at 1 per unit: 0, 1, 2 logarithmically, 0, 9, 99 linearly.
  std::vector<float> x = {1, 10, 100, 1, 1}, y = {1, 10, 100, 1, 1};
  // x3 and y3 are where the third point, 100, lands: log10(100 / 1) / 1 = 2 on a logarithmic
  // coordinate, (100 - 1) / 1 = 99 on a linear one. Type -1 makes x alone logarithmic, 1 y alone,
  // 0 both and 7 neither.
  const struct {
    int32_t logType;
    float x3, y3;
  } cases[] = {{-1, 2, 99}, {0, 2, 2}, {1, 99, 2}, {7, 99, 99}};
  for (const auto& c : cases) {
    fake.calls.clear();
    fake.penX = fake.penY = 0;  // nearer the first point: drawn forwards
    LOGLINE(x.data(), y.data(), 3, 1, 0, 0, c.logType);
    std::vector<Call> plots = fake.of("plot");
    ASSERT_EQ(plots.size(), 3u) << c.logType;
    EXPECT_NEAR(plots[2].x, c.x3, 1e-5f) << c.logType;
    EXPECT_NEAR(plots[2].y, c.y3, 1e-5f) << c.logType;
  }
  // A scale value that is not positive on a logarithmic coordinate: nothing.
  std::vector<float> zeroFirst = {1, 10, 100, 0, 1};
  // The zero stands after the three points, as the first value of the y scale, so it matters only
  // when y is logarithmic. The pen is not reset because only the number of plots is checked, not
  // their order.
  fake.calls.clear();
  LOGLINE(x.data(), zeroFirst.data(), 3, 1, 0, 0, 1);
  EXPECT_TRUE(fake.calls.empty());
  LOGLINE(x.data(), zeroFirst.data(), 3, 1, 0, 0, -1);
  EXPECT_EQ(fake.of("plot").size(), 3u) << "y is linear here";

  // A zero x value stops the line there.
  std::vector<float> x0 = {1, 10, 0, 100, 1, 1}, y0 = {0, 5, 10, 15, 0, 5};
  fake.calls.clear();
  // The direction matters here: from the first point two points come before the zero, from the
  // last point just one.
  fake.penX = fake.penY = 0;
  LOGLINE(x0.data(), y0.data(), 4, 1, 0, 0, -1);
  std::vector<Call> plots = fake.of("plot");
  // The fourth point has a valid x of 100 but is not drawn either: the zero ends the line and is
  // not skipped over.
  ASSERT_EQ(plots.size(), 2u);
  // The second point is (10, 5): log10(10 / 1) / 1 = 1 across and (5 - 0) / 5 = 1 up.
  EXPECT_NEAR(plots[1].x, 1, 1e-6f);
  EXPECT_NEAR(plots[1].y, 1, 1e-6f);
}

}  // namespace
}  // namespace zelk::graph::test
