// Sondel's frames, curves, model and titles, read back from the window's
// recording: what they draw and where.
#include <array>
#include <cmath>

#include "fixture.h"
#include "plotting.h"
#include "recording.h"
#include "recording/routines.h"

namespace zelk::test {
namespace {

struct Move {
  float x, y;
  int32_t code;
};

class SondelPlotTest : public LinkedTest {
 protected:
  void SetUp() override {
    LinkedTest::SetUp();
    r = open(0);
  }
  std::vector<RecordedCallData> calls() { return recordedCalls(r); }
  std::vector<Move> plots() {
    std::vector<Move> out;
    for (const auto& c : calls())
      if (c.code == kPlot) out.push_back({c.f(0), c.f(1), c.i(2)});
    return out;
  }
  // (x, y, value) of every NUMBER.
  std::vector<std::array<float, 3>> numbers() {
    std::vector<std::array<float, 3>> out;
    for (const auto& c : calls())
      if (c.code == kNumber) out.push_back({c.f(0), c.f(1), c.f(3)});
    return out;
  }
  static float width(float value) {
    char text[40];
    int32_t n = 0;
    NUM2TEXT(value, -1, text, &n);
    float w = 0;
    TEXTWIDTH(0.35f, text, n, &w);
    return w;
  }
  WindowRecord* r = nullptr;
};

TEST_F(SondelPlotTest, LogFrameTicksAndLabelsItsDecades) {
  float x0 = 11, y0 = 8.5f, xl = 10, yl = 6.5f, xd1 = -2, xd2 = 2, yd1 = 0, yd2 = 4;
  LOGFRA(&x0, &y0, &xl, &yl, &xd1, &xd2, &yd1, &yd2);
  std::vector<Move> p = plots();
  ASSERT_EQ(p.size(), 5u + 2 * 10 * 4 + 2 * 10 * 4);  // border, x ticks, y ticks
  // The first x decade: ticks at log10(j) of 2.5 units from the left edge, 0.2 high.
  for (int j = 1; j <= 10; ++j) {
    const Move& from = p[size_t(5 + 2 * (j - 1))];
    EXPECT_NEAR(from.x, 11 + std::log10(float(j)) * 2.5f, 1e-5) << j;
    EXPECT_FLOAT_EQ(p[size_t(6 + 2 * (j - 1))].y, 8.7f);
  }
  auto n = numbers();
  ASSERT_EQ(n.size(), 5u + 5u);
  // x labels -1, 0, 1, 2 at the decade ends, then -2 at the start; negative ones centred.
  float expectX[] = {13.5f - width(-1) / 2, 16, 18.5f, 21, 11 - width(-2) / 2};
  float expectV[] = {-1, 0, 1, 2, -2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(n[size_t(i)][0], expectX[i], 1e-4) << i;
    EXPECT_FLOAT_EQ(n[size_t(i)][1], 8.5f - 0.4375f);
    EXPECT_FLOAT_EQ(n[size_t(i)][2], expectV[i]);
  }
  // y labels 1 to 4, then 0, in a column ending left of the frame, each
  // centred on its tick.
  const float end = n[5][0] + width(n[5][2]);
  EXPECT_LT(end, 11);
  for (int i = 0; i < 5; ++i) {
    float v = i < 4 ? float(i + 1) : 0;
    EXPECT_FLOAT_EQ(n[size_t(5 + i)][2], v);
    EXPECT_NEAR(n[size_t(5 + i)][0] + width(v), end, 1e-4);
    EXPECT_NEAR(n[size_t(5 + i)][1], 8.5f + v * 1.625f - 0.175f, 1e-4);
  }
}

TEST_F(SondelPlotTest, DepthAxisFallsUpwardsAndPartDecadesAreLeftOut) {
  float x0 = 2, y0 = 1, xl = 6, yl = 6.5f, xd1 = 0, xd2 = 2.5f, yd1 = 5, yd2 = 0;
  LOGFRA(&x0, &y0, &xl, &yl, &xd1, &xd2, &yd1, &yd2);
  auto n = numbers();
  ASSERT_EQ(n.size(), 3u + 6u);  // 2 whole x decades and the start; 5 y decades and the start
  for (int d = 1; d <= 5; ++d) {
    EXPECT_FLOAT_EQ(n[size_t(2 + d)][2], float(d));
    EXPECT_NEAR(n[size_t(2 + d)][1], 7.5f - float(d) * 1.3f - 0.175f, 1e-4);  // 5 at the bottom
  }
  EXPECT_FLOAT_EQ(n.back()[2], 0);  // the top edge
  EXPECT_NEAR(n.back()[1], 7.5f - 0.175f, 1e-4);
  // The first y tick of a decade is at its upper end, the next below it.
  std::vector<Move> p = plots();
  size_t firstY = 5 + 2 * 10 * 2;
  EXPECT_FLOAT_EQ(p[firstY].y, 7.5f);
  EXPECT_NEAR(p[firstY + 2].y, 7.5f - std::log10(2.0f) * 1.3f, 1e-5);
}

TEST_F(SondelPlotTest, SemiLogFrameLabelsEverySecondDivision) {
  float x0 = 11, y0 = 1, xl = 10, yl = 6.5f, xd1 = -3, xd2 = 3, ymin = 0, unused = 45, ymax = 90;
  int32_t ndiv = 10;
  LLGFRA(&x0, &y0, &xl, &yl, &xd1, &xd2, &ymin, &unused, &ymax, &ndiv);
  std::vector<float> values;
  for (auto& n : numbers())
    if (n[1] > 0.6f) values.push_back(n[2]);  // above the period labels: the vertical axis
  EXPECT_EQ(values, (std::vector<float>{0, 18, 36, 54, 72, 90}));
  std::vector<float> ticks;
  for (const Move& m : plots())
    if (m.code == 3 && std::fabs(m.x - 10.9f) < 1e-5) ticks.push_back(m.y);
  ASSERT_EQ(ticks.size(), 11u);
  for (int i = 0; i <= 10; ++i) EXPECT_NEAR(ticks[size_t(i)], 1 + 0.65f * float(i), 1e-4);
  ndiv = 3;  // odd: the top tick has no label
  WCLEAR(0);
  LLGFRA(&x0, &y0, &xl, &yl, &xd1, &xd2, &ymin, &unused, &ymax, &ndiv);
  values.clear();
  for (auto& n : numbers())
    if (n[1] > 0.6f) values.push_back(n[2]);
  EXPECT_EQ(values, (std::vector<float>{0, 60}));
}

// Sondel's three frames as it draws them: every label's box (from its
// recorded place, height and the width of the text NUMBER draws) stands
// clear of every line drawn and of every other label.
TEST_F(SondelPlotTest, LabelsStandClearOfTheLinesAndOfEachOther) {
  struct Box {
    float left, bottom, right, top;
  };
  constexpr float kClear = 0.05f;  // a gap the eye sees at every zoom
  auto apart = [](const Box& a, const Box& b) {
    return a.right + kClear <= b.left || b.right + kClear <= a.left || a.top + kClear <= b.bottom ||
           b.top + kClear <= a.bottom;
  };
  const float periodDecades[][2] = {{-3, 3}, {-1, 1}, {-4, 0}, {-2, 2}, {0, 4}};
  for (const auto& decades : periodDecades) {
    SCOPED_TRACE(testing::Message() << "period decades " << decades[0] << " to " << decades[1]);
    WCLEAR(0);
    float x0 = 11, y0 = 8.5f, xl = 10, yl = 6.5f, xd1 = decades[0], xd2 = decades[1], r1 = 0,
          r2 = 4;
    LOGFRA(&x0, &y0, &xl, &yl, &xd1, &xd2, &r1, &r2);
    float py = 1, ymin = 0, unused = 45, ymax = 90;
    int32_t ndiv = 10;
    LLGFRA(&x0, &py, &xl, &yl, &xd1, &xd2, &ymin, &unused, &ymax, &ndiv);
    float mx = 2, ml = 6, d1 = 5, d2 = 0;
    LOGFRA(&mx, &py, &ml, &yl, &r1, &r2, &d1, &d2);

    std::vector<Box> lines, labels;
    std::vector<std::string> names;
    Move pen{0, 0, 3};
    for (const auto& c : calls()) {
      if (c.code == kPlot) {
        Move to{c.f(0), c.f(1), c.i(2)};
        if (to.code == 2)
          lines.push_back({std::min(pen.x, to.x), std::min(pen.y, to.y), std::max(pen.x, to.x),
                           std::max(pen.y, to.y)});
        pen = to;
      } else if (c.code == kNumber) {
        char text[40];
        int32_t n = 0;
        NUM2TEXT(c.f(3), c.i(5), text, &n);
        float w = 0;
        TEXTWIDTH(c.f(2), text, n, &w);
        ASSERT_GT(w, 0) << text;
        labels.push_back({c.f(0), c.f(1), c.f(0) + w, c.f(1) + c.f(2)});
        names.push_back(text);
      }
    }
    ASSERT_FALSE(labels.empty());
    for (size_t i = 0; i < labels.size(); ++i) {
      for (const Box& l : lines)
        EXPECT_TRUE(apart(labels[i], l))
            << "\"" << names[i] << "\" at " << labels[i].left << " " << labels[i].bottom
            << " meets the line " << l.left << " " << l.bottom << " - " << l.right << " " << l.top;
      for (size_t j = i + 1; j < labels.size(); ++j)
        EXPECT_TRUE(apart(labels[i], labels[j]))
            << "\"" << names[i] << "\" meets \"" << names[j] << "\" at " << labels[j].left << " "
            << labels[j].bottom;
    }
  }
}

TEST_F(SondelPlotTest, CurvesMapTheirPointsIntoTheFrame) {
  float x0 = 11, y0 = 8.5f, xl = 10, yl = 6.5f, xd1 = -2, xd2 = 2, yd1 = 0, yd2 = 4;
  float xv[] = {1, 10, -1, 100}, yv[] = {100, 20000, 5, 0.5f}, ev[] = {0, 0, 0, 1};
  int32_t np = 4, line = 1, symbols = -1, bars = -1, sym = 5;
  LOGPLT(&x0, &y0, &xl, &yl, &xd1, &xd2, &yd1, &yd2, xv, yv, ev, &np, &line, &bars, &sym);
  std::vector<Move> p = plots();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_FLOAT_EQ(p[0].x, 16);
  EXPECT_FLOAT_EQ(p[0].y, 11.75f);
  EXPECT_EQ(p[0].code, 3);
  EXPECT_FLOAT_EQ(p[1].y, 15);  // 20000 is held at the top edge
  EXPECT_EQ(p[1].code, 2);
  EXPECT_EQ(p[2].code, 3);  // a missing abscissa: back to the last point, lifted
  EXPECT_FLOAT_EQ(p[2].x, p[1].x);
  EXPECT_EQ(p[3].code, 2);
  // Symbols, with the error bar of the last point reaching the bottom edge.
  WCLEAR(0);
  LOGPLT(&x0, &y0, &xl, &yl, &xd1, &xd2, &yd1, &yd2, xv, yv, ev, &np, &symbols, &bars, &sym);
  int marks = 0;
  for (const auto& c : calls()) marks += c.code == kSymbol;
  EXPECT_EQ(marks, 3);
  std::vector<Move> bar = plots();
  ASSERT_FALSE(bar.empty());
  float lowest = 99;
  for (const Move& m : bar) lowest = std::min(lowest, m.y);
  EXPECT_FLOAT_EQ(lowest, 8.5f);
  // The semi-log frame maps its values linearly.
  WCLEAR(0);
  float ymin = 0, ymax = 90, phase[] = {45}, one[] = {1};
  int32_t single = 1;
  LLGPLT(&x0, &y0, &xl, &yl, &xd1, &xd2, &ymin, &ymax, one, phase, ev, &single, &line, &bars, &sym);
  p = plots();
  ASSERT_EQ(p.size(), 1u);  // one point: the pen only moves
  EXPECT_FLOAT_EQ(p[0].y, 8.5f + 3.25f);
  EXPECT_EQ(p[0].code, 3);
  int32_t none = 0;
  WCLEAR(0);
  LLGPLT(&x0, &y0, &xl, &yl, &xd1, &xd2, &ymin, &ymax, one, phase, ev, &none, &symbols, &bars,
         &sym);
  EXPECT_TRUE(calls().empty());
}

TEST_F(SondelPlotTest, ModelIsAStaircaseOfResistivityAgainstDepth) {
  float x0 = 2, y0 = 1, xl = 6, yl = 6.5f, xd1 = 0, xd2 = 4, yd1 = 5, yd2 = 0;
  float rho[] = {100, 10, 1000}, h[] = {1, 2, 0};
  int32_t count = 3;
  GFMOD(&x0, &y0, &xl, &yl, &xd1, &xd2, &yd1, &yd2, rho, h, &count);
  std::vector<Move> p = plots();
  const float deep = 7.5f - std::log10(3000.0f) * 1.3f;
  std::vector<std::pair<float, float>> expect = {
      {5, 7.5f}, {5, 3.6f}, {3.5f, 3.6f}, {3.5f, deep}, {6.5f, deep}, {6.5f, deep}, {6.5f, 1}};
  ASSERT_EQ(p.size(), expect.size());
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_NEAR(p[i].x, expect[i].first, 1e-4) << i;
    EXPECT_NEAR(p[i].y, expect[i].second, 1e-4) << i;
    EXPECT_EQ(p[i].code, i == 0 ? 3 : 2);
  }
  // A half-space alone: one vertical line at its resistivity.
  WCLEAR(0);
  count = 1;
  float half[] = {100}, none[] = {0};
  GFMOD(&x0, &y0, &xl, &yl, &xd1, &xd2, &yd1, &yd2, half, none, &count);
  p = plots();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FLOAT_EQ(p[0].x, 5);
  EXPECT_FLOAT_EQ(p[1].x, 5);
  EXPECT_FLOAT_EQ(p[1].y, 1);
}

TEST_F(SondelPlotTest, TitlesFillTheirBox) {
  float x = 10, y = 9.5f, w = 6.5f, hb = 6.5f, a90 = 90, a45 = 45, a0 = 0;
  int32_t nc = 20, box = 1;
  CHRBOX("RESISTIVITY IN OHM.M", 20, &x, &y, &w, &hb, &nc, &a90, &box);
  auto c = calls();
  ASSERT_EQ(c.size(), 1u + 5u);  // the text and its box
  EXPECT_FLOAT_EQ(c[0].f(2), 6.5f / 21);
  EXPECT_NEAR(c[1].f(0), 10 - 6.5f / 21 - 0.1f, 1e-5);
  WCLEAR(0);
  CHRBOX("PERIOD (SEC)", 12, &x, &y, &w, &hb, &(nc = 12), &a45, &box);
  c = calls();
  ASSERT_EQ(c.size(), 1u);  // at 45 degrees: no box
  EXPECT_FLOAT_EQ(c[0].f(2), 0.5f);
  WCLEAR(0);
  box = 0;
  CHRBOX("PERIOD (SEC)", 12, &x, &y, &w, &hb, &nc, &a0, &box);
  EXPECT_EQ(calls().size(), 1u);
}

TEST_F(SondelPlotTest, AboutPanelWritesEightLines) {
  AUTHOR();
  auto c = calls();
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(c[1].items.at(0).substr(0, 34), "1-D MAGNETOTELLURIC DATA GENERATOR");
  EXPECT_EQ(c[2].items.at(0).substr(0, 8), "contact ");
  for (const auto& line : c) {
    EXPECT_EQ(line.i(5), 51);
    EXPECT_FLOAT_EQ(line.f(0), 3);
    EXPECT_FLOAT_EQ(line.f(2), 0.5f);
  }
}

}  // namespace
}  // namespace zelk::test
