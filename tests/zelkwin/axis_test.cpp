// ZELKAXIS through its recorded parts, and ZELKSTAXIS.
#include <cmath>

#include "fixture.h"
#include "recording.h"
#include "recording/routines.h"

namespace zelk::test {
namespace {

constexpr float kSmall = 0.1411111f, kText = 0.2822222f;

class AxisTest : public LinkedTest {
 protected:
  std::vector<RecordedCallData> axisCalls(int32_t count, float length) {
    WindowRecord* r = openLogged();
    ZELKAXIS(0, 0, "t", count, length, 0, 0, 1);
    EXPECT_EQ(field(r->callDepth), 0);
    return recordedCalls(r);
  }
  static std::vector<const RecordedCallData*> ofCode(const std::vector<RecordedCallData>& calls,
                                                     int32_t code) {
    std::vector<const RecordedCallData*> out;
    for (const auto& c : calls)
      if (c.code == code) out.push_back(&c);
    return out;
  }
};

TEST_F(AxisTest, LeftSideAxisOfTenUnits) {
  auto calls = axisCalls(1, 10);
  // Only its parts: lines, numbers, the title and the centring around them.
  for (const auto& c : calls)
    EXPECT_TRUE(c.code == kPlot || c.code == kNumber || c.code == kSymbol ||
                c.code == kJustifyCenter)
        << c.code;
  auto centring = ofCode(calls, kJustifyCenter);
  ASSERT_EQ(centring.size(), 2u);
  EXPECT_EQ(centring[0]->i(0), 1);
  EXPECT_EQ(centring[1]->i(0), 0);
  auto plots = ofCode(calls, kPlot);
  ASSERT_EQ(plots.size(), 2u + 2 * 9);
  EXPECT_EQ(plots[1]->f(0), 10);  // the line to (10, 0)
  for (int i = 1; i <= 9; ++i) {  // ticks up at 1 to 9
    EXPECT_FLOAT_EQ(plots[size_t(2 * i)]->f(0), float(i));
    EXPECT_EQ(plots[size_t(2 * i)]->i(2), 3);
    EXPECT_NEAR(plots[size_t(2 * i + 1)]->f(1), kSmall, 1e-6);
  }
  auto numbers = ofCode(calls, kNumber);
  ASSERT_EQ(numbers.size(), 10u);  // 0.00 to 9.00
  for (int v = 0; v < 10; ++v) {
    EXPECT_NEAR(numbers[size_t(v)]->f(0), float(v), 1e-5);
    EXPECT_NEAR(numbers[size_t(v)]->f(1), kSmall, 1e-6);  // centred, touching the axis
    EXPECT_FLOAT_EQ(numbers[size_t(v)]->f(3), float(v));
    EXPECT_EQ(numbers[size_t(v)]->i(5), 2);
  }
  auto titles = ofCode(calls, kSymbol);
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_NEAR(titles[0]->f(0), 5, 1e-5);
  EXPECT_NEAR(titles[0]->f(1), 0.4233333f, 1e-6);
  EXPECT_EQ(titles[0]->i(5), 1);
  EXPECT_EQ(titles[0]->items.at(0), std::string("t\0", 2));
}

TEST_F(AxisTest, RightSideAndNegativeLength) {
  auto right = axisCalls(-1, 10);
  EXPECT_NEAR(ofCode(right, kPlot)[3]->f(1), -kSmall, 1e-6);        // ticks down
  EXPECT_NEAR(ofCode(right, kNumber)[0]->f(1), -0.4233333f, 1e-6);  // a number height away
  EXPECT_NEAR(ofCode(right, kSymbol)[0]->f(1), -1.5f * (kText + kSmall), 1e-6);
  shell.closeAll();
  WCLOSE(1);
  auto flipped = axisCalls(1, -10);
  EXPECT_EQ(ofCode(flipped, kPlot)[1]->f(0), 10);                // same line
  EXPECT_NEAR(ofCode(flipped, kPlot)[3]->f(1), -kSmall, 1e-6);   // ticks on the other side
  EXPECT_NEAR(ofCode(flipped, kNumber)[0]->f(1), kSmall, 1e-6);  // numbers stay
}

TEST_F(AxisTest, SettingsLeaveOutTheFirstNumberAndTheTicks) {
  WindowRecord* r = openLogged();
  ZELKSTAXIS(-0.3f, 0.3f, 0, 0, 1);
  EXPECT_FLOAT_EQ(field(r->axisDecimals), 1);
  PLOT(4, 4, 3);
  JUSTIFYCENTER(0);
  ZELKAXIS(0, 0, "x", 0, 5.5f, 30, 10, 2);
  auto calls = recordedCalls(r);
  EXPECT_EQ(calls[0].code, kZelkStAxis);
  auto numbers = ofCode(calls, kNumber);
  ASSERT_EQ(numbers.size(), 5u);  // 1 to 5: the start is left out
  EXPECT_FLOAT_EQ(numbers[0]->f(3), 12);
  EXPECT_EQ(numbers[0]->i(5), 1);
  EXPECT_EQ(ofCode(calls, kPlot).size(), 2u + 1);  // line and the PLOT before: no ticks
  EXPECT_TRUE(ofCode(calls, kSymbol).empty());     // count 0: no title
  float x, y, f;
  WHERE(&x, &y, &f);
  EXPECT_FLOAT_EQ(x, 4);
  EXPECT_FLOAT_EQ(y, 4);
  EXPECT_EQ(field(r->centreText), 0);
}

TEST_F(AxisTest, HugeLengthsStopCounting) {
  WindowRecord* r = open(1);
  WENDPLOT(1);  // drawn on no surface, so only the counting costs
  ZELKAXIS(0, 0, "t", 1, 1e30f, 0, 0, 1);
  auto numbers = ofCode(recordedCalls(r), kNumber);
  EXPECT_EQ(numbers.size(), 100000u);
  EXPECT_EQ(field(r->callDepth), 0);
}

}  // namespace
}  // namespace zelk::test
