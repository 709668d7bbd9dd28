// Legends, error bars, grid lines and marker heights read back from the
// recording fake: where each line, marker and text goes and in which pen.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calls.h"
#include "fake_plotter.h"
#include "zelkgrph.h"
#include "zelkwin.h"

namespace zelk::graph::test {
namespace {

struct Segment {
  Point a, b;
  int32_t pen;  // the pen selected when it was drawn
  float width;  // the style's width then
};

class AnnotationTest : public GraphTest {
 protected:
  std::vector<Segment> segments() const {
    std::vector<Segment> out;
    Point at;
    int32_t pen = 0;
    float width = 1;
    for (const Call& c : fake.calls) {
      if (c.op == "newpen") pen = c.pen;
      if (c.op == "style") width = c.x;
      if (c.op != "plot") continue;
      if (c.pen == 2) out.push_back({at, {c.x, c.y}, pen, width});
      at = {c.x, c.y};
    }
    return out;
  }
  // The segments not joined to the one before: the separate lines drawn.
  static bool near(Point p, float x, float y) {
    return std::fabs(p.x - x) < 1e-4f && std::fabs(p.y - y) < 1e-4f;
  }
  static bool has(const std::vector<Segment>& s, Point a, Point b) {
    for (const Segment& k : s)
      if ((near(k.a, a.x, a.y) && near(k.b, b.x, b.y)) ||
          (near(k.a, b.x, b.y) && near(k.b, a.x, a.y)))
        return true;
    return false;
  }
};

// Data with the scale stored behind it, n points every k-th element.
std::vector<float> scaled(std::vector<float> v, int32_t k, float first, float step) {
  std::vector<float> out(v.size() * size_t(k) + size_t(2 * k), -99);
  for (size_t i = 0; i < v.size(); ++i) out[i * size_t(k)] = v[i];
  out[v.size() * size_t(k)] = first;
  out[v.size() * size_t(k) + size_t(k)] = step;
  return out;
}

TEST_F(AnnotationTest, ErrorBarsRunThroughTheStoredScaleWithCaps) {
  struct Bar {
    Point a, b;  // plot units
  };
  struct Case {
    const char* name;
    bool vertical;
    int32_t logType, k;
    std::vector<float> x, y, lower, upper;
    float firstX, stepX, firstY, stepY, cap;
    std::vector<Bar> bars;  // every bar, then each cap
  } cases[] = {
      {"linear, asymmetric",
       true,
       2,
       1,
       {2, 4},
       {10, 20},
       {2, 5},
       {4, 0},
       0,
       1,
       0,
       10,
       0.2f,
       {{{2, 0.8f}, {2, 1.4f}},
        {{1.9f, 0.8f}, {2.1f, 0.8f}},
        {{1.9f, 1.4f}, {2.1f, 1.4f}},
        {{4, 1.5f}, {4, 2}},
        {{3.9f, 1.5f}, {4.1f, 1.5f}},
        {{3.9f, 2}, {4.1f, 2}}}},
      {"horizontal on a shifted scale, every second element",
       false,
       2,
       2,
       {5},
       {1},
       {1},
       {2},
       3,
       0.5f,
       0,
       1,
       0,
       {{{2, 1}, {8, 1}}}},
      {"logarithmic y: an end at 0 is left out with its cap",
       true,
       1,
       1,
       {3, 3},
       {10, 100},
       {10, 90},
       {90, 900},
       0,
       1,
       1,
       0.5f,
       0.4f,
       {{{3, 2}, {3, 4}},
        {{2.8f, 4}, {3.2f, 4}},
        {{3, 2}, {3, 6}},
        {{2.8f, 2}, {3.2f, 2}},
        {{2.8f, 6}, {3.2f, 6}}}},
      {"log-log, horizontal",
       false,
       0,
       1,
       {100},
       {10},
       {90},
       {900},
       1,
       1,
       1,
       1,
       0,
       {{{1, 1}, {3, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.calls.clear();
    const int32_t n = int32_t(c.x.size());
    const auto x = scaled(c.x, c.k, c.firstX, c.stepX), y = scaled(c.y, c.k, c.firstY, c.stepY);
    const auto lo = scaled(c.lower, c.k, 0, 0), hi = scaled(c.upper, c.k, 0, 0);
    const bool symmetric = c.upper.empty();
    const auto draw = c.vertical ? ERRBARY : ERRBARX;
    ASSERT_EQ(draw(x.data(), y.data(), lo.data(), symmetric ? nullptr : hi.data(), n, c.k, c.cap,
                   c.logType),
              0);
    const auto drawn = segments();
    ASSERT_EQ(drawn.size(), c.bars.size());
    for (const Bar& b : c.bars)
      EXPECT_TRUE(has(drawn, b.a, b.b)) << b.a.x << "," << b.a.y << " - " << b.b.x << "," << b.b.y;
  }
}

TEST_F(AnnotationTest, ErrorBarsSkipWhatCannotBeDrawnAndRefuseWhatCannotBeScaled) {
  const auto x = scaled({1, 2, 3, 4}, 1, 0, 1), y = scaled({1, 2, 3, 4}, 1, 0, 1);
  const auto lo = scaled({1, -1, NAN, 1}, 1, 0, 0);
  EXPECT_EQ(ERRBARY(x.data(), y.data(), lo.data(), nullptr, 4, 1, 0, 2), 0);
  EXPECT_EQ(segments().size(), 2u);  // the negative and the NaN error skipped
  fake.calls.clear();
  const auto flat = scaled({1, 2}, 1, 0, 0), negative = scaled({1, 2}, 1, -1, 1);
  const struct {
    const float *x, *y, *lower;
    int32_t n, k, logType;
  } refused[] = {
      {nullptr, y.data(), lo.data(), 4, 1, 2},
      {x.data(), y.data(), nullptr, 4, 1, 2},
      {x.data(), y.data(), lo.data(), 0, 1, 2},
      {x.data(), y.data(), lo.data(), 4, 0, 2},
      {flat.data(), flat.data(), flat.data(), 2, 1, 2},              // a step of 0
      {negative.data(), negative.data(), negative.data(), 2, 1, 0},  // log of a first value < 0
  };
  for (const auto& r : refused) {
    EXPECT_EQ(ERRBARY(r.x, r.y, r.lower, nullptr, r.n, r.k, 1, r.logType), -1);
    EXPECT_EQ(ERRBARX(r.x, r.y, r.lower, nullptr, r.n, r.k, 1, r.logType), -1);
  }
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(AnnotationTest, LegendEntriesFromTheTopInTheirPensAndThePenComesBack) {
  calls::newPen(3);
  const float h = 0.4f, r = 0.2f, row = 0.64f, sample = 1.2f;
  const char labels[] = "data      model     fit       ";  // three of 10, blank-padded
  const int32_t pens[] = {401, -202, 105}, types[] = {-1, 0, 1}, symbols[] = {2, 7, 11};
  ASSERT_EQ(MARKSIZE(0.3f), 0);
  ASSERT_EQ(LEGEND(1, 2, h, labels, 10, 3, pens, types, symbols), 0);

  // The box: as wide as the widest label ("model", 5 characters) needs.
  const float w = 3 * r + sample + 5 * h * FakePlotter::kAdvance, H = 2 * r + h + 2 * row;
  const auto drawn = segments();
  for (const auto& [a, b] : {std::pair{Point{1, 2}, Point{1 + w, 2}},
                             {Point{1 + w, 2}, Point{1 + w, 2 + H}},
                             {Point{1 + w, 2 + H}, Point{1, 2 + H}},
                             {Point{1, 2 + H}, Point{1, 2}}})
    EXPECT_TRUE(has(drawn, a, b));
  for (const Segment& s : drawn)
    if (near(s.a, 1, 2) || near(s.b, 1, 2)) {
      EXPECT_EQ(s.pen, 3) << "the box in the pen in force";
    }

  // Labels without their blanks, the first at the top.
  std::vector<Call> texts, markers;
  for (const Call& c : fake.of("symbol")) (c.pen > 0 ? texts : markers).push_back(c);
  ASSERT_EQ(texts.size(), 3u);
  const char* expected[] = {"data", "model", "fit"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(texts[size_t(k)].text, expected[k]);
    EXPECT_FLOAT_EQ(texts[size_t(k)].x, 1 + 2 * r + sample);
    EXPECT_NEAR(texts[size_t(k)].y, 2 + H - r - h - row * float(k), 1e-5f);
  }
  // Markers of the first and third entries, at the MARKSIZE height, in the
  // middle of their samples.
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].text, "2");
  EXPECT_EQ(markers[1].text, "11");
  for (const Call& m : markers) {
    EXPECT_FLOAT_EQ(m.height, 0.3f);
    EXPECT_NEAR(m.x, 1 + r + sample / 2, 1e-5f);
  }
  EXPECT_NEAR(markers[0].y, 2 + H - r - h / 2, 1e-5f);

  // Sample lines: none for the markers-only entry; the dashed one in pieces
  // of pen 2 at width 2, the third solid in pen 1 at width 5.
  const float mid2 = 2 + H - r - h / 2 - row, mid3 = mid2 - row;
  int dashes = 0;
  for (const Segment& s : drawn) {
    if (std::fabs(s.a.y - s.b.y) > 1e-6f || s.a.x < 1 + r - 1e-5f || s.b.x > 1 + r + sample + 1e-5f)
      continue;
    if (near(s.a, s.a.x, 2 + H - r - h / 2)) ADD_FAILURE() << "a line for a markers-only entry";
    if (std::fabs(s.a.y - mid2) < 1e-5f) {
      ++dashes;
      EXPECT_EQ(s.pen, 2);
      EXPECT_FLOAT_EQ(s.width, 2);
      EXPECT_LT(std::fabs(s.b.x - s.a.x), 0.06f);
    }
  }
  EXPECT_GT(dashes, 5);
  EXPECT_TRUE(has(drawn, {1 + r, mid3}, {1 + r + sample, mid3}));
  // The pen in force comes back.
  EXPECT_EQ(fake.of("newpen").back().pen, 3);
  EXPECT_EQ(state().pen, 3);
}

TEST_F(AnnotationTest, LegendRefusesWhatItCannotDraw) {
  const int32_t pens[] = {100}, types[] = {0}, symbols[] = {0};
  const struct {
    float hgt;
    const char* labels;
    int32_t count, n;
    const int32_t* pens;
  } cases[] = {
      {0, "a", 1, 1, pens},       {NAN, "a", 1, 1, pens},  {0.3f, nullptr, 1, 1, pens},
      {0.3f, "a", -1, 1, pens},   {0.3f, "a", 1, 0, pens}, {0.3f, "a", 1, 101, pens},
      {0.3f, "a", 1, 1, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LEGEND(0, 0, c.hgt, c.labels, c.count, c.n, c.pens, types, symbols), -1);
  EXPECT_TRUE(fake.calls.empty());
  // Entries without labels: a box just wide enough for the samples.
  EXPECT_EQ(LEGEND(0, 0, 0.5f, nullptr, 0, 1, pens, types, symbols), 0);
  EXPECT_FALSE(fake.of("plot").empty());
}

TEST_F(AnnotationTest, GridLinesCrossTheFrameFromEachTickAwayFromTheLabels) {
  SETAXIS(0.2f, 0.3f, 0.15f, 0.1f, 1);
  // Without AXISGRID, and with it switched off again, the axis draws alike.
  AXIS(0, 0, "X", -1, 3.5f, 0, 0, 1);
  const std::vector<Call> plain = fake.calls;
  fake.calls.clear();
  ASSERT_EQ(AXISGRID(6, 701, 0), 0);
  ASSERT_EQ(AXISGRID(0, 701, 0), 0);
  AXIS(0, 0, "X", -1, 3.5f, 0, 0, 1);
  ASSERT_EQ(fake.calls.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(fake.calls[i].op, plain[i].op);
    EXPECT_EQ(fake.calls[i].x, plain[i].x);
    EXPECT_EQ(fake.calls[i].y, plain[i].y);
  }
  EXPECT_EQ(AXISGRID(-1, 701, 0), -1);
  EXPECT_EQ(AXISGRID(NAN, 701, 0), -1);

  struct Case {
    const char* name;
    bool log;
    float x, y, length, angle;
    int32_t count, minor;
    std::vector<Point> from, to;  // each grid line
  } cases[] = {
      // Labels below an x axis: lines go up, at units 1, 2, 3 (not at 0).
      {"x axis", false, 1, 1, 3.5f, 0, -1, 0, {{2, 1}, {3, 1}, {4, 1}}, {{2, 7}, {3, 7}, {4, 7}}},
      // Labels left of a y axis: lines go right.
      {"y axis", false, 1, 1, 2, 90, 1, 0, {{1, 2}, {1, 3}}, {{7, 2}, {7, 3}}},
      // Two decades over 2 units: a line at the middle decade and the end.
      {"log x axis, decades", true, 0, 0, 2, 0, -1, 0, {{1, 0}, {2, 0}}, {{1, 6}, {2, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.calls.clear();
    calls::newPen(0);
    calls::style(1);
    ASSERT_EQ(AXISGRID(6, -702, c.minor), 0);
    if (c.log)
      LGAXS(c.x, c.y, "L", c.count, c.length, c.angle, 1, 1);
    else
      AXIS(c.x, c.y, "L", c.count, c.length, c.angle, 0, 1);
    // The grid in pen 7, dashed: its pieces lie along each line.
    std::vector<Segment> grid;
    for (const Segment& s : segments())
      if (s.pen == 7) grid.push_back(s);
    for (size_t i = 0; i < c.from.size(); ++i) {
      const Point a = c.from[i], b = c.to[i];
      float covered = 0;
      // A point between a and b, on the line through them.
      auto within = [&](Point p) {
        const float cross = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
        const float t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / 36;
        return std::fabs(cross) < 1e-3f && t > -1e-4f && t < 1 + 1e-4f;
      };
      for (const Segment& s : grid)
        if (within(s.a) && within(s.b)) covered += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
      EXPECT_NEAR(covered, 3.0f, 0.1f) << "line " << i << ": half of 6 drawn";
    }
    float total = 0;
    for (const Segment& s : grid) total += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
    EXPECT_NEAR(total, 3.0f * float(c.from.size()), 0.1f) << "no other grid line";
    // Pen, width and the pen's place come back.
    EXPECT_EQ(fake.of("newpen").back().pen, 0);
    EXPECT_FLOAT_EQ(fake.of("style").back().x, 1);
    const float endX = c.angle == 0 ? c.x + c.length : c.x,
                endY = c.angle == 0 ? c.y : c.y + c.length;
    EXPECT_TRUE(near({fake.penX, fake.penY}, endX, endY));
  }
  // LGAXS's minor ticks too: 8 a decade besides the decade itself.
  fake.calls.clear();
  AXISGRID(6, 700, 1);
  LGAXS(0, 0, "L", -1, 2, 0, 1, 1);
  int lines = 0;
  for (const Segment& s : segments())
    if (s.pen == 7 && std::fabs(s.b.y - s.a.y) > 5) ++lines;
  EXPECT_EQ(lines, 2 * 9 - 0);  // 1 .. 100 but the start: 2..9, 10, 20..90, 100
}

TEST_F(AnnotationTest, MarkerHeightsOfLineAndPostAndPostWithoutLabels) {
  const auto x = scaled({1, 2, 3}, 1, 0, 1), y = scaled({1, 2, 3}, 1, 0, 1);
  const float px[] = {1, 2}, py[] = {1, 2}, pv[] = {5, 6};
  auto heights = [&] {
    std::vector<float> out;
    for (const Call& c : fake.of("symbol"))
      if (c.pen < 0) out.push_back(c.height);
    return out;
  };
  struct Case {
    float marksize;  // < 0: MARKSIZE not called
    float lineHeight, postHeight;
  } cases[] = {{-1, 0.352806f, 0.25f}, {0.5f, 0.5f, 0.5f}, {0, 0.352806f, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marksize);
    library().reset();
    fake.calls.clear();
    if (c.marksize >= 0) {
      ASSERT_EQ(MARKSIZE(c.marksize), 0);
    }
    LINE(x.data(), y.data(), 3, 1, -1, 4);
    for (float h : heights()) EXPECT_FLOAT_EQ(h, c.lineHeight);
    fake.calls.clear();
    POST(0, 0, 4, 4, 0, 0, 4, 4, px, py, pv, 2, 3, "(F4.1)", 0.25f);
    for (float h : heights()) EXPECT_FLOAT_EQ(h, c.postHeight);
    EXPECT_EQ(fake.of("symbol").size(), 4u);  // markers and their labels
  }
  // A marker height and no label height: markers alone.
  MARKSIZE(0.4f);
  fake.calls.clear();
  POST(0, 0, 4, 4, 0, 0, 4, 4, px, py, pv, 2, 3, "(F4.1)", 0);
  ASSERT_EQ(fake.of("symbol").size(), 2u);
  for (float h : heights()) EXPECT_FLOAT_EQ(h, 0.4f);
  EXPECT_EQ(MARKSIZE(-1), -1);
  EXPECT_EQ(MARKSIZE(INFINITY), -1);
  EXPECT_FLOAT_EQ(state().markerHeight, 0.4f);
}

TEST_F(AnnotationTest, AxesHandTheirFramesOnForTheReadout) {
  AXIS(1, 2, "X", -1, 10, 0, 5, 0.5f);
  LGAXS(1, 2, "Y", 1, 6, 90, 0.01f, 0.5f);
  AXIS(1, 2, "Y", 1, -6, 90, 0, 2);  // ticks turned: the frame is 6 long all the same
  const auto frames = fake.of("frame");
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].pen, 0);
  EXPECT_FLOAT_EQ(frames[0].value, 5);
  EXPECT_EQ(std::stof(frames[0].text), 0.5f);
  EXPECT_EQ(frames[1].pen, 1);
  EXPECT_FLOAT_EQ(frames[1].value, 0.01f);
  EXPECT_FLOAT_EQ(frames[1].angle, 90);
  EXPECT_FLOAT_EQ(frames[2].height, 6);
  for (const Call& f : frames) EXPECT_TRUE(near({f.x, f.y}, 1, 2));
}

}  // namespace
}  // namespace zelk::graph::test
