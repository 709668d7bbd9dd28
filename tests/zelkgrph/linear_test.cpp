// AXIS and LINE, read from what they draw.
#include <cmath>
#include <set>
#include <utility>

#include "fake_plotter.h"
#include "zelkgrph.h"

namespace zelk::graph::test {
namespace {

constexpr float kH = 0.564388f, kTick = 0.282194f, kExp = 0.282194f;

class LinearTest : public GraphTest {
 protected:
  float width(const std::string& text, float height) const {
    return float(text.size()) * height * FakePlotter::kAdvance;
  }
  // The tips of the ticks: the draws that leave the axis line y = 0.
  std::vector<std::pair<float, float>> tickTips() const {
    std::vector<std::pair<float, float>> tips;
    for (const Call& c : fake.of("plot"))
      if (c.pen == 2 && std::fabs(c.y) > 1e-6f) tips.emplace_back(c.x, c.y);
    return tips;
  }
};

TEST_F(LinearTest, AxisWithALargeStepWritesScaledNumbersAndTheFactorAfterTheTitle) {
  AXIS(0, 0, "Depth", 5, 4, 0, 0, 2000);
  // 2000 = 20 x 10^2: the numbers are 0, 20, ... 80, each centred on its tick.
  std::vector<Call> numbers = fake.of("number");
  ASSERT_EQ(numbers.size(), 6u);  // five on the axis, the exponent
  const float baseline = (kH + kTick) * 1.1f - kH / 2;
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(numbers[size_t(i)].value, 20.0f * float(i));
    EXPECT_EQ(numbers[size_t(i)].pen, 2) << "decimals";
    EXPECT_NEAR(numbers[size_t(i)].x + width(numbers[size_t(i)].text, kH) / 2, float(i), 1e-5f);
    EXPECT_FLOAT_EQ(numbers[size_t(i)].y, baseline);
  }
  // The title "Depth", then "  *10" and a raised 2, centred as one.
  std::vector<Call> symbols = fake.of("symbol");
  ASSERT_EQ(symbols.size(), 2u);
  const float wl = width("Depth", kH), wx = width("  *10", kH), we = width("2", kExp);
  const float start = 2 - (wl + wx + we) / 2;
  const float across = ((kH + kTick) * 1.1f + kH) * 1.3f - kH / 2;
  EXPECT_EQ(symbols[0].text, "Depth");
  EXPECT_FLOAT_EQ(symbols[0].x, start);
  EXPECT_FLOAT_EQ(symbols[0].y, across);
  EXPECT_EQ(symbols[1].text, "  *10");
  EXPECT_FLOAT_EQ(symbols[1].x, start + wl);
  EXPECT_FLOAT_EQ(symbols[1].y, across);
  const Call& exponent = numbers[5];
  EXPECT_EQ(exponent.value, 2);
  EXPECT_EQ(exponent.pen, -1);
  EXPECT_FLOAT_EQ(exponent.height, kExp);
  EXPECT_FLOAT_EQ(exponent.x, start + wl + wx);
  EXPECT_FLOAT_EQ(exponent.y, across + 0.8f * kH);
  // A tick at every unit, the line to the end.
  EXPECT_EQ(tickTips().size(), 5u);
  EXPECT_FLOAT_EQ(fake.of("plot").back().x, 4);
  EXPECT_EQ(fake.of("plot").back().pen, 2);
}

TEST_F(LinearTest, SmallStepsGetANegativeFactor) {
  AXIS(0, 0, "", 0, 2, 0, 0, 0.002f);  // 0.02 x 10^-1
  std::vector<Call> numbers = fake.of("number");
  ASSERT_EQ(numbers.size(), 4u);
  EXPECT_FLOAT_EQ(numbers[1].value, 0.02f);
  EXPECT_EQ(numbers[3].value, -1);
  // No title: the factor stands at the title's place.
  std::vector<Call> symbols = fake.of("symbol");
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].text, "  *10");
  EXPECT_FLOAT_EQ(symbols[0].x, 1 - (width("  *10", kH) + width("-1", kExp)) / 2);
}

TEST_F(LinearTest, TheTickAtZeroIsWrittenZeroWhateverTheStepsSummedTo) {
  // -3.2 + 4 x 0.8 summed in floats is -1.2e-7.
  AXIS(0, 0, "", 0, 9, 0, -3.2f, 0.8f);
  std::vector<Call> numbers = fake.of("number");
  ASSERT_EQ(numbers.size(), 10u);
  EXPECT_EQ(numbers[4].value, 0.0f);
  EXPECT_FALSE(std::signbit(numbers[4].value));
  EXPECT_FLOAT_EQ(numbers[3].value, -0.8f);
  EXPECT_FLOAT_EQ(numbers[5].value, 0.8f);
}

TEST_F(LinearTest, NumberHeightLeavesOutTheFirstNumberOrAllOfThem) {
  SETAXIS(-kH, kH, kExp, kTick, 1);
  AXIS(0, 0, "Time", 4, 3, 0, 0, 1000);
  std::vector<Call> numbers = fake.of("number");
  ASSERT_EQ(numbers.size(), 4u);  // 3 of the 4 numbers, and the exponent
  EXPECT_FLOAT_EQ(numbers[0].value, 10);
  EXPECT_FLOAT_EQ(numbers[0].x + width(numbers[0].text, kH) / 2, 1);
  EXPECT_EQ(fake.of("symbol").size(), 2u);

  fake.calls.clear();
  SETAXIS(0, kH, kExp, kTick, 1);
  AXIS(0, 0, "Time", 4, 3, 0, 0, 1000);
  EXPECT_TRUE(fake.of("number").empty());
  std::vector<Call> symbols = fake.of("symbol");
  ASSERT_EQ(symbols.size(), 1u);  // the title alone, centred
  EXPECT_FLOAT_EQ(symbols[0].x, 1.5f - width("Time", kH) / 2);
  EXPECT_EQ(tickTips().size(), 4u);
}

TEST_F(LinearTest, LengthAndCountChooseTheSidesOfTicksAndNumbers) {
  const struct {
    float length;
    int32_t count;
    float tickSide, numberSide;
  } cases[] = {{3, 1, 1, 1}, {-3, 1, -1, 1}, {3, -1, -1, -1}, {-3, -1, 1, -1}};
  for (const auto& c : cases) {
    fake.calls.clear();
    AXIS(0, 0, "T", c.count, c.length, 0, 0, 1);
    std::vector<std::pair<float, float>> tips = tickTips();
    ASSERT_EQ(tips.size(), 4u);
    for (auto [x, y] : tips) EXPECT_FLOAT_EQ(y, c.tickSide * kTick) << c.length << " " << c.count;
    // Numbers run along |length| from the origin, on the count's side.
    std::vector<Call> numbers = fake.of("number");
    ASSERT_EQ(numbers.size(), 4u);
    EXPECT_FLOAT_EQ(numbers[3].x + width(numbers[3].text, kH) / 2, 3);
    EXPECT_FLOAT_EQ(numbers[0].y, (kH + kTick) * 1.1f * c.numberSide - kH / 2);
    EXPECT_EQ(fake.of("symbol")[0].y > 0, c.count > 0);
  }
}

TEST_F(LinearTest, AxisAtAnAngleRunsAlongIt) {
  AXIS(1, 2, "", 0, 2, 90, 0, 1);
  std::vector<Call> plots = fake.of("plot");
  EXPECT_EQ(plots.front().pen, 3);
  EXPECT_FLOAT_EQ(plots.front().x, 1);
  EXPECT_NEAR(plots.back().x, 1, 1e-5f);
  EXPECT_FLOAT_EQ(plots.back().y, 4);
  // Ticks point to the left of the direction of the axis: towards -x.
  EXPECT_NEAR(plots[2].x, 1 - kTick, 1e-5f);
}

TEST_F(LinearTest, AxisLeavesThe3dModeAsItFoundIt) {
  state().mode3d = 1;
  AXIS(0, 0, "", 0, 1, 0, 0, 1);
  EXPECT_EQ(state().mode3d, 1);
}

TEST_F(LinearTest, AxisOfAnAbsurdLengthIsBoundedAndAnInfiniteOneDrawsNothing) {
  AXIS(0, 0, "", 0, INFINITY, 0, 0, 1);
  EXPECT_TRUE(fake.calls.empty());
  AXIS(0, 0, "", 0, 1e30f, 0, 0, INFINITY);
  EXPECT_LE(fake.of("number").size(), 100001u);
}

// Points 1..n at x = i, y = 10 i, scaled by first 0 and step 1 for x, step 10 for y.
std::vector<float> xs(int n) {
  std::vector<float> a;
  for (int i = 1; i <= n; ++i) a.push_back(float(i));
  a.push_back(0);
  a.push_back(1);
  return a;
}
std::vector<float> ys(int n) {
  std::vector<float> a;
  for (int i = 1; i <= n; ++i) a.push_back(10.0f * float(i));
  a.push_back(0);
  a.push_back(10);
  return a;
}

TEST_F(LinearTest, LineDrawnFromTheFarEndPutsItsSymbolsOnTheSamePoints) {
  for (int n : {4, 5, 7}) {
    std::vector<float> x = xs(n), y = ys(n);
    std::set<float> forwards, backwards;
    fake.calls.clear();
    fake.penX = fake.penY = 0;
    LINE(x.data(), y.data(), n, 1, 3, 2);
    for (const Call& c : fake.of("symbol")) forwards.insert(c.x);
    EXPECT_FLOAT_EQ(fake.calls.front().x, 1) << "from the first point";

    fake.calls.clear();
    fake.penX = fake.penY = 100;
    LINE(x.data(), y.data(), n, 1, 3, 2);
    for (const Call& c : fake.of("symbol")) backwards.insert(c.x);
    EXPECT_FLOAT_EQ(fake.calls.front().x, float(n)) << "from the last point";
    EXPECT_EQ(forwards, backwards) << n;
    EXPECT_EQ(forwards.count(1), 1u) << n;
    EXPECT_EQ(forwards.count(4), 1u) << n;
  }
}

TEST_F(LinearTest, LineTypeChoosesLinesSymbolsOrBoth) {
  std::vector<float> x = xs(4), y = ys(4);
  // Lines only: the first point moved to, the others drawn.
  LINE(x.data(), y.data(), 4, 1, 0, 1);
  EXPECT_TRUE(fake.of("symbol").empty());
  std::vector<Call> plots = fake.of("plot");
  ASSERT_EQ(plots.size(), 4u);
  EXPECT_EQ(plots[0].pen, 3);
  EXPECT_EQ(plots[1].pen, 2);
  EXPECT_FLOAT_EQ(plots[3].y, 4);

  // Symbols only, every second point: moved to with the pen up.
  fake.calls.clear();
  LINE(x.data(), y.data(), 4, 1, -2, 5);
  EXPECT_TRUE(fake.of("plot").empty());
  std::vector<Call> symbols = fake.of("symbol");
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0].pen, -1);
  EXPECT_EQ(symbols[1].pen, -1);
  EXPECT_EQ(symbols[1].text, "5");
  EXPECT_FLOAT_EQ(symbols[1].height, 0.352806f);

  // Both: the first symbol with the pen up, the later ones with a line to them.
  fake.calls.clear();
  LINE(x.data(), y.data(), 4, 1, 1, 3);
  symbols = fake.of("symbol");
  ASSERT_EQ(symbols.size(), 4u);
  EXPECT_EQ(symbols[0].pen, -1);
  EXPECT_EQ(symbols[3].pen, -2);
}

TEST_F(LinearTest, LineReadsEveryKthPointAndDrawsNothingWithIncrementZero) {
  // Points at 0, 2, 4 of the arrays; scale values at 6 and 8.
  std::vector<float> x = {1, 99, 2, 99, 3, 99, 0, 99, 1, 99};
  std::vector<float> y = {5, 99, 6, 99, 7, 99, 5, 99, 0.5f, 99};
  LINE(x.data(), y.data(), 3, 2, 0, 0);
  std::vector<Call> plots = fake.of("plot");
  ASSERT_EQ(plots.size(), 3u);
  EXPECT_FLOAT_EQ(plots[2].x, 3);
  EXPECT_FLOAT_EQ(plots[2].y, 4);

  fake.calls.clear();
  LINE(x.data(), y.data(), 3, 0, 0, 0);
  LINE(x.data(), y.data(), 0, 1, 0, 0);
  EXPECT_TRUE(fake.calls.empty());
}

}  // namespace
}  // namespace zelk::graph::test
