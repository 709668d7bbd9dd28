// The Qt surface, drawn on an image and checked pixel by pixel where it
// matters. A failing test leaves its picture in the test output folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "surface/qt/font_book.h"
#include "surface/qt/painter_surface.h"
#include "surface/qt/qt_shapes.h"

namespace zelk::surface {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;
constexpr Colour kRed = rgb(255, 0, 0);
constexpr Colour kGreen = rgb(0, 255, 0);
constexpr Colour kBlue = rgb(0, 0, 255);
constexpr Colour kYellow = rgb(255, 255, 0);

Colour colourAt(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  return rgb(uint32_t(qRed(c)), uint32_t(qGreen(c)), uint32_t(qBlue(c)));
}

// Bounding box of the pixels for which keep(colour) holds.
QRect boxWhere(const QImage& image, const std::function<bool(Colour)>& keep) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (keep(colourAt(image, x, y))) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

QRect boxOf(const QImage& image, Colour c) {
  return boxWhere(image, [c](Colour p) { return p == c; });
}

QRect boxNot(const QImage& image, Colour background) {
  return boxWhere(image, [background](Colour p) { return p != background; });
}

int countOf(const QImage& image, Colour c) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += colourAt(image, x, y) == c;
  }
  return n;
}

void expectNear(const QRect& actual, const QRect& expected, int tolerance) {
  EXPECT_NEAR(actual.left(), expected.left(), tolerance) << "left";
  EXPECT_NEAR(actual.top(), expected.top(), tolerance) << "top";
  EXPECT_NEAR(actual.right(), expected.right(), tolerance) << "right";
  EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance) << "bottom";
}

void savePicture(const QImage& image, const char* suffix = "") {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  QString name = QString("%1.%2%3.png").arg(info->test_suite_name(), info->name(), suffix);
  name.replace('/', '_');
  QDir().mkpath(ZELK_TEST_OUTPUT_DIR);
  image.save(QString(ZELK_TEST_OUTPUT_DIR) + "/" + name);
}

class PainterSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetObjects();
    restart(kWhite);
  }
  void TearDown() override {
    if (HasFailure()) savePicture(picture());
    surface_.reset();
    resetObjects();
  }

  // A fresh surface on the image filled with one colour.
  void restart(Colour fill) {
    surface_.reset();
    image_.fill(QColor(int(redOf(fill)), int(greenOf(fill)), int(blueOf(fill))));
    surface_.emplace(&image_);
  }
  const QImage& picture() {
    surface_->flush();
    return image_;
  }
  Colour at(int x, int y) { return colourAt(picture(), x, y); }
  void line(Point a, Point b) {
    surface_->moveTo(a);
    surface_->lineTo(b);
  }
  Handle selectPen(int32_t style, int32_t width, Colour c) {
    return surface_->select(createPen(style, width, c));
  }

  QImage image_{160, 120, QImage::Format_RGB32};
  std::optional<PainterSurface> surface_;
};

// Classic patterns in pixels, on/off pairs, for thin pens.
TEST_F(PainterSurfaceTest, ThinPenStylesFollowTheirPatterns) {
  const struct {
    int32_t style;
    std::vector<int> pattern;  // empty: solid; {0}: nothing
  } cases[] = {{kPenSolid, {}},
               {kPenDash, {18, 6}},
               {kPenDot, {3, 3}},
               {kPenDashDot, {9, 6, 3, 6}},
               {kPenDashDotDot, {9, 3, 3, 3, 3, 3}},
               {kPenNone, {0}}};
  for (int32_t width : {0, 1}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "style " << c.style << " width " << width);
      restart(kWhite);
      selectPen(c.style, width, kBlue);
      line({10, 20}, {150, 20});
      const QImage& im = picture();
      int total = 0;
      for (int v : c.pattern) total += v;
      for (int x = 0; x < im.width(); ++x) {
        bool on = x >= 10 && x < 150;
        if (on && total == 0 && !c.pattern.empty()) on = false;
        if (on && total > 0) {
          int at = (x - 10) % total;
          size_t i = 0;
          while (at >= c.pattern[i]) at -= c.pattern[i++];
          on = i % 2 == 0;
        }
        ASSERT_EQ(colourAt(im, x, 20), on ? kBlue : kWhite) << "x " << x;
      }
      EXPECT_EQ(boxNot(im, kWhite) & QRect(0, 0, 160, 20), QRect());
      EXPECT_EQ(boxNot(im, kWhite) & QRect(0, 21, 160, 99), QRect());
    }
  }
}

// A curve drawn as many short segments must look like one dashed line.
TEST_F(PainterSurfaceTest, DashPatternRunsOnAcrossLineTo) {
  selectPen(kPenDashDot, 0, kBlack);
  line({5, 30}, {155, 30});
  surface_->moveTo({5, 40});
  const Point marker[] = {{70, 100}, {75, 100}, {75, 105}};
  for (int x = 7; x <= 155; x += 2) {
    surface_->lineTo({x, 40});
    if (x == 71) surface_->polyline(marker, 3);  // a figure of its own in between
  }
  const QImage& im = picture();
  for (int x = 0; x < im.width(); ++x) {
    ASSERT_EQ(colourAt(im, x, 40), colourAt(im, x, 30)) << "x " << x;
  }
  EXPECT_EQ(colourAt(im, 70, 100), kBlack);
  // moveTo starts the pattern again.
  surface_->moveTo({5, 50});
  surface_->lineTo({12, 50});
  surface_->moveTo({12, 50});
  surface_->lineTo({30, 50});
  EXPECT_EQ(at(12, 50), kBlack);  // first pixel of a fresh dash
}

TEST_F(PainterSurfaceTest, LinesIncludeTheirStartAndExcludeTheirEnd) {
  const struct {
    Point a, b;
  } cases[] = {{{10, 10}, {60, 10}},   {{60, 20}, {10, 20}},   {{30, 30}, {30, 90}},
               {{40, 90}, {40, 30}},   {{50, 30}, {90, 70}},   {{90, 110}, {50, 70}},
               {{100, 20}, {110, 90}}, {{150, 100}, {120, 95}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y);
    restart(kWhite);
    line(c.a, c.b);
    EXPECT_EQ(at(c.a.x, c.a.y), kBlack);
    EXPECT_EQ(at(c.b.x, c.b.y), kWhite);
    EXPECT_EQ(countOf(picture(), kBlack),
              std::max(std::abs(c.b.x - c.a.x), std::abs(c.b.y - c.a.y)));
    EXPECT_EQ(surface_->state().current, c.b);
  }
  // A closed outline has every corner, each drawn by the edge leaving it.
  restart(kWhite);
  surface_->select(createBrush(kBrushHollow, 0, 0));
  const Point tri[] = {{20, 20}, {100, 30}, {50, 100}};
  surface_->polygon(tri, 3);
  for (const Point& p : tri) EXPECT_EQ(at(p.x, p.y), kBlack);
  EXPECT_EQ(countOf(picture(), kBlack), 80 + 70 + 80);
}

// Every step of a few pixels each way, from inside the image and from near
// its corner (so that some end off it), drawn by lineTo and as a curve of
// one step: exactly the rule's pixels, pixel i of n at the start + i along
// the major axis and round(i m / n), halves up, along the minor one.
TEST_F(PainterSurfaceTest, ShortStepsDrawTheLineRulePixels) {
  for (const Point from : {Point{20, 20}, Point{2, 1}}) {
    for (int dy = -10; dy <= 10; ++dy) {
      for (int dx = -10; dx <= 10; ++dx) {
        SCOPED_TRACE(testing::Message()
                     << "from " << from.x << "," << from.y << " by " << dx << "," << dy);
        QImage expected(40, 40, QImage::Format_RGB32);
        expected.fill(Qt::white);
        const int n = std::max(std::abs(dx), std::abs(dy)),
                  m = std::min(std::abs(dx), std::abs(dy));
        for (int i = 0; i < n; ++i) {
          const int minor = (2 * i * m + n) / (2 * n);
          const int x = from.x + (dx < 0 ? -1 : 1) * (std::abs(dx) >= std::abs(dy) ? i : minor);
          const int y = from.y + (dy < 0 ? -1 : 1) * (std::abs(dx) >= std::abs(dy) ? minor : i);
          if (x >= 0 && y >= 0 && x < 40 && y < 40) expected.setPixel(x, y, qRgb(0, 0, 0));
        }
        const Point to{from.x + dx, from.y + dy};
        for (const char* way : {"by lineTo", "in one step", "by stepTo"}) {
          QImage image(40, 40, QImage::Format_RGB32);
          image.fill(Qt::white);
          {
            PainterSurface s(&image);
            s.select(createPen(kPenSolid, 1, kBlack));
            s.moveTo(from);
            if (way[3] == 'l') {
              s.lineTo(to);
            } else if (way[3] == 'o') {
              s.lineThrough(&to, 1);
            } else {
              s.stepTo(to);
            }
          }
          EXPECT_EQ(image, expected) << way;
        }
      }
    }
  }
}

// Longer lines, past the short steps: from inside the image, from off it
// and through a rectangular clip, each way and at every slope, by lineTo and
// as a curve of one step: exactly the rule's pixels that fall in the image
// and the clip. Each line is drawn in black, checked, and drawn again in white,
// which leaves the image white for the next.
TEST_F(PainterSurfaceTest, LongAndClippedLinesDrawTheLineRulePixels) {
  constexpr int kW = 48, kH = 40, kReach = 60;
  const QRect clipRect(7, 5, 30, 27);
  for (const bool clipped : {false, true}) {
    for (const bool through : {false, true}) {
      QImage image(kW, kH, QImage::Format_RGB32), expected(kW, kH, QImage::Format_RGB32);
      image.fill(Qt::white);
      expected.fill(Qt::white);
      PainterSurface s(&image);
      if (clipped)
        s.select(createRectRegion(clipRect.left(), clipRect.top(), clipRect.right() + 1,
                                  clipRect.bottom() + 1));
      const Handle black = createPen(kPenSolid, 1, kBlack), white = createPen(kPenSolid, 1, kWhite);
      for (const Point from : {Point{24, 20}, Point{-13, 9}, Point{51, -7}, Point{3, 45}}) {
        for (int dy = -kReach; dy <= kReach; ++dy) {
          for (int dx = -kReach; dx <= kReach; ++dx) {
            const int n = std::max(std::abs(dx), std::abs(dy)),
                      m = std::min(std::abs(dx), std::abs(dy));
            const bool xMajor = std::abs(dx) >= std::abs(dy);
            auto rulePixels = [&](QRgb value) {
              for (int i = 0; i < n; ++i) {
                const int minor = (2 * i * m + n) / (2 * n);
                const int x = from.x + (dx < 0 ? -1 : 1) * (xMajor ? i : minor);
                const int y = from.y + (dy < 0 ? -1 : 1) * (xMajor ? minor : i);
                if (x >= 0 && y >= 0 && x < kW && y < kH && (!clipped || clipRect.contains(x, y)))
                  expected.setPixel(x, y, value);
              }
            };
            const Point to{from.x + dx, from.y + dy};
            auto draw = [&](Handle pen) {
              s.select(pen);
              s.moveTo(from);
              if (through) {
                s.lineThrough(&to, 1);
              } else {
                s.lineTo(to);
              }
              s.flush();
            };
            draw(black);
            rulePixels(qRgb(0, 0, 0));
            if (image != expected) {
              ADD_FAILURE() << "from " << from.x << "," << from.y << " by " << dx << "," << dy
                            << (clipped ? " clipped" : "") << (through ? " in one step" : "");
              return;
            }
            draw(white);
            rulePixels(qRgb(255, 255, 255));
          }
        }
      }
    }
  }
}

// stepTo draws a step itself only while lineTo would draw it the same way:
// the same walk drawn by each, through every change of pen, clip, smoothing
// and image, gives the same pixels and the same notifications.
TEST_F(PainterSurfaceTest, StepToDrawsAsLineToThroughEveryChange) {
  using Change = std::function<void(PainterSurface&, QImage&)>;
  auto pen = [](int32_t style, int32_t width, Colour c) -> Change {
    return [=](PainterSurface& s, QImage&) { s.select(createPen(style, width, c)); };
  };
  struct Step {
    const char* name;
    Change change;
    bool shortOnly = false;  // no long or far step after it
  };
  const std::vector<Step> changes = {
      {"dotted", pen(kPenDot, 1, kBlack)},
      {"solid after dotted", pen(kPenSolid, 1, kRed), true},
      {"dashed again", pen(kPenDash, 0, kBlue)},
      {"wide", pen(kPenSolid, 3, kGreen)},
      {"thin", pen(kPenSolid, 1, kBlack)},
      {"clipped", [](PainterSurface& s, QImage&) { s.select(createRectRegion(30, 20, 90, 70)); }},
      {"clip off", [](PainterSurface& s, QImage&) { s.clearClip(); }},
      {"smooth", [](PainterSurface& s, QImage&) { s.setSmooth(true); }},
      {"exact", [](PainterSurface& s, QImage&) { s.setSmooth(false); }},
      {"paused", [](PainterSurface& s, QImage&) { s.pause(); }},
      {"resumed", [](PainterSurface& s, QImage&) { s.resume(); }},
      {"a smaller image",
       [](PainterSurface& s, QImage& image) {
         s.pause();
         image = QImage(100, 70, QImage::Format_RGB32);
         image.fill(Qt::yellow);
         s.resume();
       }},
      {"a polyline",
       [](PainterSurface& s, QImage&) {
         const Point ps[] = {{5, 5}, {60, 40}, {10, 60}};
         s.polyline(ps, 3);
       }},
      {"moved",
       [](PainterSurface& s, QImage&) {
         s.moveTo({50, 30});
       }},
  };
  struct Run {
    QImage image{160, 120, QImage::Format_RGB32};
    std::vector<QImage> shots;  // before each change
    int notified = 0;
  };
  auto draw = [&](bool quick) {
    Run run;
    run.image.fill(Qt::white);
    PainterSurface s(&run.image);
    s.setDrawnNotify([](void* n) { ++*static_cast<int*>(n); }, &run.notified);
    s.select(createPen(kPenSolid, 1, kBlack));
    s.moveTo({80, 60});
    std::mt19937 random(7);
    // Short steps (of the most a table holds) first after each change, then
    // now and then a long one or one far off.
    std::uniform_int_distribution<int> step(-8, 8), pick(0, 19);
    for (const Step& c : changes) {
      s.flush();
      run.shots.push_back(run.image.copy());
      c.change(s, run.image);
      for (int i = 0; i < 60; ++i) {
        Point p = s.state().current;
        const int kind = i < 10 || c.shortOnly ? 2 : pick(random);
        p = kind == 0   ? Point{p.x + 40, p.y - 30}
            : kind == 1 ? Point{-500, p.y}
                        : Point{std::clamp(p.x + step(random), 0, 161),
                                std::clamp(p.y + step(random), 0, 121)};
        quick ? s.stepTo(p) : s.lineTo(p);
      }
    }
    s.flush();
    run.shots.push_back(run.image.copy());
    return run;
  };
  const Run byLineTo = draw(false), byStepTo = draw(true);
  for (size_t i = 0; i < byLineTo.shots.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "at the start" : changes[i - 1].name);
    EXPECT_TRUE(byStepTo.shots[i] == byLineTo.shots[i]);
    if (byStepTo.shots[i] != byLineTo.shots[i]) savePicture(byStepTo.shots[i], ".stepTo");
  }
  EXPECT_EQ(byStepTo.notified, byLineTo.notified);
}

// A notify that asks to hear of every third segment does, whether a segment
// is a short step stepTo draws itself or one lineTo draws; a notify set anew
// hears of each again.
TEST_F(PainterSurfaceTest, ANotifyGapCountsEverySegmentAlike) {
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(Qt::white);
  PainterSurface s(&image);
  struct Told {
    PainterSurface* surface;
    int count = 0;
  } told{&s};
  auto everyThird = [](void* t) {
    auto* told = static_cast<Told*>(t);
    ++told->count;
    told->surface->setDrawnGap(3);
  };
  s.setDrawnNotify(everyThird, &told);
  s.select(createPen(kPenSolid, 1, kBlack));
  s.moveTo({80, 60});
  for (int i = 0; i < 31; ++i) s.stepTo(i % 2 ? Point{80, 60} : Point{i % 4 ? 83 : 20, 61});
  EXPECT_EQ(told.count, 11);  // the first, then every third of 30
  s.setDrawnNotify([](void* t) { ++static_cast<Told*>(t)->count; }, &told);
  told.count = 0;
  for (int i = 0; i < 5; ++i) s.stepTo({80, 60 + i % 2});
  EXPECT_EQ(told.count, 5);
}

TEST_F(PainterSurfaceTest, WidePensAreThickAndStayDashed) {
  selectPen(kPenSolid, 5, kRed);
  line({20, 30}, {140, 30});
  const QImage& solid = picture();
  for (int y = 25; y <= 35; ++y)
    EXPECT_EQ(colourAt(solid, 80, y), y >= 28 && y <= 32 ? kRed : kWhite);

  restart(kWhite);
  selectPen(kPenDash, 3, kRed);
  line({0, 60}, {160, 60});
  const QImage& dashed = picture();
  int longestGap = 0, gap = 0, inked = 0;
  for (int x = 0; x < 160; ++x) {
    const bool on = colourAt(dashed, x, 60) == kRed;
    inked += on;
    gap = on ? 0 : gap + 1;
    longestGap = std::max(longestGap, gap);
  }
  EXPECT_GE(longestGap, 12);  // 6 pixels of gap at width 1, scaled by 3
  EXPECT_GE(inked, 90);
  EXPECT_EQ(colourAt(dashed, 27, 59), kRed);  // three rows thick
  EXPECT_EQ(colourAt(dashed, 27, 61), kRed);
}

bool hatchInk(int32_t hatch, int x, int y) {
  switch (hatch) {
    case kHatchHorizontal:
      return y % 8 == 0;
    case kHatchVertical:
      return x % 8 == 0;
    case kHatchFDiagonal:
      return ((x - y) & 7) == 0;
    case kHatchBDiagonal:
      return ((x + y) & 7) == 7;
    case kHatchCross:
      return x % 8 == 0 || y % 8 == 0;
    default:
      return ((x - y) & 7) == 0 || ((x + y) & 7) == 7;
  }
}

// Hatches line up with the device origin, not the filled shape, and their
// gaps follow the background mode.
TEST_F(PainterSurfaceTest, HatchesFollowDirectionOriginAndBackgroundMode) {
  const QRect area(3, 5, 61, 43);
  for (int32_t mode : {kOpaque, kTransparent}) {
    for (int32_t hatch = kHatchHorizontal; hatch <= kHatchDiagCross; ++hatch) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " hatch " << hatch);
      restart(kGreen);
      surface_->setBkColour(kRed);
      surface_->setBkMode(mode);
      const Handle rgn =
          createRectRegion(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
      ASSERT_TRUE(surface_->fillRegion(rgn, createBrush(kBrushHatched, kBlue, hatch)));
      const QImage& im = picture();
      for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 70; ++x) {
          Colour want = kGreen;
          if (area.contains(x, y))
            want = hatchInk(hatch, x, y) ? kBlue : mode == kOpaque ? kRed : kGreen;
          ASSERT_EQ(colourAt(im, x, y), want) << x << "," << y;
        }
      }
    }
  }
}

// Polygon and flood fills use the same hatch as a region fill.
TEST_F(PainterSurfaceTest, EveryFillPaintsTheSameHatch) {
  const Point square[] = {{20, 20}, {60, 20}, {60, 60}, {20, 60}};
  const std::function<void(PainterSurface&)> fills[] = {
      [&](PainterSurface& s) { s.polygon(square, 4); },
      [&](PainterSurface& s) {
        s.select(createBrush(kBrushHollow, 0, 0));
        s.polygon(square, 4);
        s.select(createBrush(kBrushHatched, kBlue, kHatchCross));
        EXPECT_TRUE(s.floodFill({40, 40}, kBlack));
      },
  };
  for (int32_t mode : {kOpaque, kTransparent}) {
    for (size_t f = 0; f < std::size(fills); ++f) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " fill " << f);
      restart(kGreen);
      surface_->setBkColour(kRed);
      surface_->setBkMode(mode);
      surface_->select(createBrush(kBrushHatched, kBlue, kHatchCross));
      fills[f](*surface_);
      const QImage& im = picture();
      for (int y = 21; y < 60; ++y) {
        for (int x = 21; x < 60; ++x) {
          const Colour want = hatchInk(kHatchCross, x, y) ? kBlue : mode == kOpaque ? kRed : kGreen;
          ASSERT_EQ(colourAt(im, x, y), want) << x << "," << y;
        }
      }
      EXPECT_EQ(colourAt(im, 10, 10), kGreen);
    }
  }
}

TEST_F(PainterSurfaceTest, RectangleRegionsExcludeRightAndBottom) {
  const Handle rgn = createRectRegion(10, 12, 20, 27);
  ASSERT_TRUE(surface_->fillRegion(rgn, createSolidBrush(kRed)));
  EXPECT_EQ(boxNot(picture(), kWhite), QRect(10, 12, 10, 15));

  // The same pixels when the rectangle is the clip of a fill of everything.
  restart(kWhite);
  surface_->select(rgn);
  surface_->fillRegion(createRectRegion(0, 0, 160, 120), createSolidBrush(kRed));
  EXPECT_EQ(boxNot(picture(), kWhite), QRect(10, 12, 10, 15));
  EXPECT_EQ(countOf(picture(), kRed), 150);
}

// A five-pointed star drawn in one stroke: its centre is wound twice, so the
// winding rule fills it and the alternate rule leaves it out.
TEST_F(PainterSurfaceTest, StarFillsByWindingOrAlternate) {
  std::vector<Point> star;
  for (int k = 0; k < 5; ++k) {
    const double a = (-90.0 + 144.0 * k) * std::numbers::pi / 180.0;
    star.push_back(
        {int32_t(std::lround(80 + 55 * std::cos(a))), int32_t(std::lround(60 + 55 * std::sin(a)))});
  }
  const Point centre{80, 60}, tip{80, 12};
  const struct {
    const char* what;
    std::function<void()> draw;
    bool centreFilled;
  } cases[] = {
      {"winding region",
       [&] {
         surface_->fillRegion(createPolygonRegion(star.data(), 5, kWinding),
                              createSolidBrush(kRed));
       },
       true},
      {"alternate region",
       [&] {
         surface_->fillRegion(createPolygonRegion(star.data(), 5, kAlternate),
                              createSolidBrush(kRed));
       },
       false},
      {"polygon",
       [&] {
         surface_->select(createSolidBrush(kRed));
         surface_->select(createPen(kPenNone, 0, 0));
         surface_->polygon(star.data(), 5);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart(kWhite);
    c.draw();
    EXPECT_EQ(at(centre.x, centre.y), c.centreFilled ? kRed : kWhite);
    EXPECT_EQ(at(tip.x, tip.y), kRed);
    EXPECT_EQ(at(5, 5), kWhite);
  }
}

// The selected region is copied: deleting it keeps the clip, and the clip holds
// for every kind of drawing.
TEST_F(PainterSurfaceTest, ClipRestrictsEveryOperation) {
  const QRect clip(40, 30, 60, 50);
  const Point cover[] = {{-10, -10}, {170, -10}, {170, 130}, {-10, 130}};
  const std::vector<char> text(20, 'W');
  const struct {
    const char* what;
    std::function<void(PainterSurface&)> draw;
    bool drawsInClip;
  } cases[] = {
      {"thin line",
       [](PainterSurface& s) {
         s.moveTo({0, 50});
         s.lineTo({160, 50});
       },
       true},
      {"wide line",
       [](PainterSurface& s) {
         s.select(createPen(kPenSolid, 7, kBlack));
         s.moveTo({0, 0});
         s.lineTo({160, 120});
       },
       true},
      {"polygon",
       [&](PainterSurface& s) {
         s.select(createSolidBrush(kRed));
         s.polygon(cover, 4);
       },
       true},
      {"region fill",
       [](PainterSurface& s) {
         s.fillRegion(createRectRegion(0, 0, 160, 120), createSolidBrush(kRed));
       },
       true},
      {"flood fill",
       [](PainterSurface& s) {
         s.select(createSolidBrush(kRed));
         EXPECT_TRUE(s.floodFill({50, 40}, kBlack));
       },
       true},
      {"flood fill from outside",
       [](PainterSurface& s) {
         s.select(createSolidBrush(kRed));
         EXPECT_FALSE(s.floodFill({10, 10}, kBlack));
       },
       false},
      {"pixel outside",
       [](PainterSurface& s) {
         s.setPixel({10, 10}, kRed);
       },
       false},
      {"text",
       [&](PainterSurface& s) {
         s.select(createFont(60, 0, 0, 700, "Sans"));
         s.setBkColour(kYellow);
         s.textOut({0, 10}, text.data(), int32_t(text.size()));
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart(kWhite);
    const Handle rgn =
        createRectRegion(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
    EXPECT_EQ(surface_->select(rgn), Handle(kRegionSimple));
    EXPECT_TRUE(deleteObject(rgn));
    c.draw(*surface_);
    const QRect drawn = boxNot(picture(), kWhite);
    if (c.drawsInClip) {
      EXPECT_FALSE(drawn.isEmpty());
      EXPECT_TRUE(clip.contains(drawn))
          << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    } else {
      EXPECT_TRUE(drawn.isEmpty());
    }
  }

  restart(kWhite);
  surface_->select(createRectRegion(40, 30, 100, 80));
  surface_->clearClip();
  line({0, 50}, {160, 50});
  EXPECT_EQ(boxNot(picture(), kWhite), QRect(0, 50, 160, 1));

  // An empty clip region lets nothing through.
  restart(kWhite);
  EXPECT_EQ(surface_->select(createRectRegion(5, 5, 5, 50)), Handle(kRegionNull));
  line({0, 20}, {160, 20});
  surface_->setPixel({5, 20}, kRed);
  EXPECT_TRUE(boxNot(picture(), kWhite).isEmpty());
}

TEST_F(PainterSurfaceTest, SaveAndRestoreBringBackPenAndClip) {
  surface_->save();
  selectPen(kPenSolid, 0, kRed);
  surface_->select(createRectRegion(0, 0, 10, 10));
  ASSERT_TRUE(surface_->restore(-1));
  line({0, 50}, {160, 50});
  EXPECT_EQ(boxNot(picture(), kWhite), QRect(0, 50, 160, 1));
  EXPECT_EQ(countOf(picture(), kBlack), 160);

  // And the other way: a clip saved is a clip restored.
  surface_->select(createRectRegion(0, 0, 10, 120));
  surface_->save();
  surface_->clearClip();
  surface_->restore(-1);
  line({0, 70}, {160, 70});
  EXPECT_EQ(boxNot(picture().copy(0, 60, 160, 60), kWhite), QRect(0, 10, 10, 1));
}

class FloodFillTest : public PainterSurfaceTest {
 protected:
  // A black box outline with a grey pixel and a black stroke inside.
  void drawBox() {
    surface_->select(createBrush(kBrushHollow, 0, 0));
    const Point box[] = {{20, 20}, {80, 20}, {80, 70}, {20, 70}};
    surface_->polygon(box, 4);
    line({40, 20}, {40, 50});
    surface_->setPixel({60, 60}, rgb(128, 128, 128));
    surface_->select(createSolidBrush(kRed));
  }
};

TEST_F(FloodFillTest, FillsUpToTheBorderColourAndNoFurther) {
  drawBox();
  ASSERT_TRUE(surface_->floodFill({30, 30}, kBlack));
  const QImage& im = picture();
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      const bool border = ((x == 20 || x == 80) && y >= 20 && y <= 70) ||
                          ((y == 20 || y == 70) && x >= 20 && x <= 80) ||
                          (x == 40 && y >= 20 && y < 50);
      const bool inside = x > 20 && x < 80 && y > 20 && y < 70 && !border;
      ASSERT_EQ(colourAt(im, x, y), border ? kBlack : inside ? kRed : kWhite) << x << "," << y;
    }
  }
  // The outside is a region of its own; a diagonal line closes off a corner,
  // as only 4-connected filling keeps it out.
  surface_->select(createPen(kPenSolid, 0, kBlack));
  line({100, 119}, {160, 59});
  surface_->select(createSolidBrush(kBlue));
  ASSERT_TRUE(surface_->floodFill({0, 0}, kBlack));
  EXPECT_EQ(at(159, 0), kBlue);
  EXPECT_EQ(at(0, 119), kBlue);
  EXPECT_EQ(at(30, 30), kRed);
  EXPECT_EQ(at(130, 110), kWhite);
  EXPECT_EQ(at(158, 62), kWhite);
  EXPECT_EQ(at(159, 119), kWhite);
}

TEST_F(FloodFillTest, RefusesWhatItCannotFill) {
  drawBox();
  const QImage before = picture().copy();
  EXPECT_FALSE(surface_->floodFill({20, 30}, kBlack));  // on the border
  EXPECT_FALSE(surface_->floodFill({-1, 30}, kBlack));
  EXPECT_FALSE(surface_->floodFill({160, 30}, kBlack));
  EXPECT_FALSE(surface_->floodFill({INT32_MIN, INT32_MAX}, kBlack));
  EXPECT_EQ(picture(), before);

  QPixmap pixmap(40, 40);
  pixmap.fill(Qt::white);
  PainterSurface onPixmap(&pixmap);
  EXPECT_FALSE(onPixmap.floodFill({5, 5}, kBlack));
}

// A full-size window picture: a ring of black around the middle, filled from
// the corner.
TEST(FloodFillLargeTest, FillsAWindowSizedImage) {
  resetObjects();
  QImage image(1280, 960, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    PainterSurface s(&image);
    s.select(createPen(kPenSolid, 3, kBlack));
    s.select(createBrush(kBrushHollow, 0, 0));
    std::vector<Point> ring;
    for (int k = 0; k < 64; ++k) {
      const double a = k * 2 * std::numbers::pi / 64;
      ring.push_back({int32_t(640 + 300 * std::cos(a)), int32_t(480 + 300 * std::sin(a))});
    }
    s.polygon(ring.data(), int32_t(ring.size()));
    s.select(createBrush(kBrushHatched, kBlue, kHatchDiagCross));
    EXPECT_TRUE(s.floodFill({0, 0}, kBlack));
  }
  EXPECT_EQ(colourAt(image, 640, 480), kWhite);
  EXPECT_EQ(colourAt(image, 1279, 959), ((1279 - 959) & 7) == 0 ? kBlue : kWhite);
  EXPECT_EQ(colourAt(image, 0, 0), kBlue);
  EXPECT_EQ(colourAt(image, 1, 0), kWhite);  // opaque gaps: the white background
  EXPECT_EQ(colourAt(image, 8, 0), kBlue);
  resetObjects();
}

TEST_F(PainterSurfaceTest, SetPixelPaintsExactlyOnePixel) {
  surface_->setPixel({17, 23}, kRed);
  EXPECT_EQ(boxNot(picture(), kWhite), QRect(17, 23, 1, 1));
  for (Point p : {Point{-1, 0}, Point{160, 0}, Point{0, 120}, Point{INT32_MAX, INT32_MIN}}) {
    surface_->setPixel(p, kBlue);
  }
  EXPECT_EQ(boxNot(picture(), kWhite), QRect(17, 23, 1, 1));
}

TEST_F(PainterSurfaceTest, FontHeightIsTheCellHeight) {
  for (const char* face : {"Sans", "Courier", "Times New Roman", "Arial"}) {
    for (int32_t height : {8, 13, 16, 24, 40}) {
      SCOPED_TRACE(testing::Message() << face << " " << height);
      surface_->select(createFont(height, 0, 0, 400, face));
      const Size e = surface_->textExtent("Mg", 2);
      EXPECT_NEAR(e.cy, height, 1);
      EXPECT_GT(e.cx, 0);
      EXPECT_GT(surface_->textExtent("MgMg", 4).cx, e.cx);
    }
  }
  // Bold, wider, and the width of exactly count bytes.
  surface_->select(createFont(20, 0, 0, 400, "Sans"));
  const int32_t normal = surface_->textExtent("hello", 5).cx;
  EXPECT_EQ(surface_->textExtent("hello world", 5).cx, normal);
  EXPECT_EQ(surface_->textExtent("hello", 0), (Size{0, surface_->textExtent("x", 1).cy}));
  surface_->select(createFont(20, 0, 0, 700, "Sans"));
  EXPECT_GT(surface_->textExtent("hello", 5).cx, normal);
  surface_->select(createFont(20, 20, 0, 400, "Sans"));
  EXPECT_GT(surface_->textExtent("hello", 5).cx, normal);
}

// A text is as wide as Qt's shaping makes it, whether its width is summed
// from the characters' advances (printable ASCII in a font whose glyphs do
// not depend on their neighbours) or the text is shaped: kerned pairs,
// ligatures, a tab and bytes beyond ASCII included.
TEST_F(PainterSurfaceTest, TextWidthIsTheShapedWidth) {
  const std::string texts[] = {
      "Depth 123", "-123.45", "AV To Wa.",
      "fi ffl fj", "a\tb",    "Zo\xc3\xab",
      "W\xe9",     "",        " ~!\"#$%&'()*+,-./0123456789:;<=>?@[\\]^_`{|}"};
  int summed = 0;
  const struct {
    int32_t height, width, weight;
  } sizes[] = {{8, 0, 400}, {13, 0, 400}, {24, 0, 400}, {13, 0, 700}, {13, 11, 400}, {20, 5, 700}};
  for (const char* face : {"Courier", "Sans", "Times New Roman", "Arial"}) {
    for (const auto& z : sizes) {
      SCOPED_TRACE(testing::Message()
                   << face << " " << z.height << " " << z.width << " " << z.weight);
      const Handle font = createFont(z.height, z.width, 0, z.weight, face);
      surface_->select(font);
      FontBook book(&image_);
      const CalibratedFont& f = book.fontFor(lookup(font)->font);
      summed += f.plain;
      const QFontMetrics fm(f.font, &image_);
      for (const std::string& t : texts) {
        const int32_t n = int32_t(t.size());
        EXPECT_EQ(surface_->textExtent(t.data(), n).cx,
                  n == 0 ? 0 : fm.horizontalAdvance(decodeText(t.data(), n)))
            << t;
      }
    }
  }
  EXPECT_GT(summed, 0) << "no face here sums its advances";
}

// The opaque box behind the text shows where the cell box went; the inked
// pixels (text colour only: no smoothing) lie inside it.
TEST_F(PainterSurfaceTest, TextBoxIsPlacedByAlignmentAndEscapement) {
  const Point p{80, 70};
  const char* text = "Zelk";
  const struct {
    const char* what;
    int32_t align, escapement;
    std::function<QRect(Size)> box;
  } cases[] = {
      {"bottom centre", kAlignBottomCentre, 0,
       [&](Size e) { return QRect(p.x - e.cx / 2, p.y - e.cy, e.cx, e.cy); }},
      {"bottom centre turned 90", kAlignBottomCentre, 900,
       [&](Size e) { return QRect(p.x - e.cy, p.y - e.cx / 2, e.cy, e.cx); }},
      {"bottom centre turned 180", kAlignBottomCentre, 1800,
       [&](Size e) { return QRect(p.x - e.cx / 2, p.y, e.cx, e.cy); }},
      {"top left", 0, 0, [&](Size e) { return QRect(p.x, p.y, e.cx, e.cy); }},
      {"top right", kAlignRight, 0, [&](Size e) { return QRect(p.x - e.cx, p.y, e.cx, e.cy); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart(kWhite);
    surface_->select(createFont(24, 0, c.escapement, 400, "Sans"));
    surface_->setTextAlign(c.align);
    surface_->setTextColour(kBlue);
    surface_->setBkColour(kYellow);
    const Size e = surface_->textExtent(text, 4);
    surface_->textOut(p, text, 4);
    const QImage& im = picture();
    const QRect want = c.box(e);
    expectNear(boxNot(im, kWhite), want, 1);
    const QRect ink = boxOf(im, kBlue);
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_TRUE(want.adjusted(-1, -1, 1, 1).contains(ink));
    EXPECT_EQ(countOf(im, kBlue) + countOf(im, kYellow) + countOf(im, kWhite), 160 * 120);
  }

  // On the baseline: the box straddles p, a descent below it.
  restart(kWhite);
  surface_->select(createFont(24, 0, 0, 400, "Sans"));
  surface_->setTextAlign(kAlignBaseline);
  surface_->setBkColour(kYellow);
  const Size e = surface_->textExtent(text, 4);
  surface_->textOut(p, text, 4);
  const QRect box = boxNot(picture(), kWhite);
  EXPECT_EQ(box.height(), e.cy);
  EXPECT_LT(box.top(), p.y - e.cy / 2);
  EXPECT_GT(box.bottom(), p.y);
  EXPECT_EQ(box.left(), p.x);
}

// A word is drawn as its letters, each where the widths of the letters before
// it put it: no letter stands off its neighbours, whatever its place in the
// word. (Words with kerned pairs, whose widths do not add up, are passed over.)
TEST_F(PainterSurfaceTest, WordsAreTheirLettersAtTheirMeasuredPlaces) {
  const std::string words[] = {"GEOPHYSICS", "TEACHING", "SOFTWARE",          "MAGNETOTELLURIC",
                               "Laboratory", "Applied",  "Geophysics",        "maintainers",
                               "Example",    "Street",   "sondel@example.org"};
  int checked = 0;
  for (const char* face : {"Times New Roman", "Courier", "Sans"}) {
    for (int32_t height : {11, 13, 15, 17, 20, 24}) {
      surface_->select(createFont(height, 0, 0, 400, face));
      for (const std::string& w : words) {
        SCOPED_TRACE(testing::Message() << face << " " << height << " " << w);
        const int32_t n = int32_t(w.size());
        std::vector<int32_t> at(size_t(n) + 1, 0);  // each letter's place from the first
        bool additive = true;
        for (int32_t k = 0; k < n; ++k) {
          at[size_t(k) + 1] = at[size_t(k)] + surface_->textExtent(&w[size_t(k)], 1).cx;
          additive = additive && surface_->textExtent(w.data(), k + 1).cx == at[size_t(k) + 1];
        }
        if (!additive) continue;
        ++checked;
        const Point p{4, 60};
        surface_->textOut(p, w.data(), n);
        const QImage whole = picture().copy();
        restart(kWhite);
        surface_->select(createFont(height, 0, 0, 400, face));
        for (int32_t k = 0; k < n; ++k)
          surface_->textOut({p.x + at[size_t(k)], p.y}, &w[size_t(k)], 1);
        const QImage letters = picture().copy();
        restart(kWhite);
        surface_->select(createFont(height, 0, 0, 400, face));
        if (whole != letters) {
          savePicture(whole, ("-" + std::string(face) + std::to_string(height) + w).c_str());
          ADD_FAILURE() << "the word is not its letters at their places";
        }
      }
    }
  }
  EXPECT_GT(checked, 0) << "every word kerned: nothing compared";
}

// A kept layout is found by its font and its bytes, whatever the order the
// texts are asked for in: the same text in another font, or another text
// right after it, is never taken for it.
TEST_F(PainterSurfaceTest, KeptLayoutsAreFoundByFontAndText) {
  TextLayouts& layouts = TextLayouts::ofThisThread();
  layouts.clear();
  QFont fonts[3] = {QFont("Sans"), QFont("Sans"), QFont("Courier")};
  fonts[0].setPixelSize(12);
  fonts[1].setPixelSize(17);
  fonts[2].setPixelSize(12);
  const std::string texts[] = {"12.5", "12.50", "-3"};
  auto make = [&](size_t f, size_t t) {
    return layouts.make(fonts[f], texts[t], QString::fromStdString(texts[t]));
  };
  for (size_t t = 0; t < 3; ++t)
    for (size_t f = 0; f < 3; ++f) EXPECT_EQ(make(f, t), nullptr) << "laid out when first seen";
  const QStaticText* kept[3][3] = {};
  for (size_t t = 0; t < 3; ++t)
    for (size_t f = 0; f < 3; ++f) {
      kept[f][t] = make(f, t);
      ASSERT_NE(kept[f][t], nullptr);
      EXPECT_EQ(kept[f][t]->text().toStdString(), texts[t]);
    }
  std::mt19937 random(5);
  for (int i = 0; i < 300; ++i) {
    const size_t f = random() % 3, t = random() % 3;
    EXPECT_EQ(layouts.find(fonts[f], texts[t]), kept[f][t]) << f << " " << texts[t];
  }
  EXPECT_EQ(layouts.find(fonts[0], "12."), nullptr);
  layouts.clear();
}

// A text drawn again is drawn from its kept layout, on whatever surface of
// the thread: the same pixels as its first drawing, in the font and colour
// then selected, in both modes, after lines in other pens.
TEST_F(PainterSurfaceTest, TextsDrawnAgainDrawTheirFirstPixels) {
  struct Font {
    const char* face;
    int32_t height, weight;
  };
  const Font fonts[] = {
      {"Sans", 13, 400}, {"Sans", 22, 700}, {"Courier", 15, 400}, {"Times New Roman", 19, 400}};
  const std::string texts[] = {"Depth 42", "-123.45", "AVAW Tj", "<b>x</b> & y"};
  for (bool smooth : {false, true}) {
    TextLayouts::ofThisThread().clear();
    auto draw = [&](const Font& f, const std::string& text, Colour colour) {
      restart(kWhite);
      surface_->setSmooth(smooth);
      selectPen(kPenSolid, 1, kGreen);
      line({0, 5}, {150, 5});
      surface_->select(createFont(f.height, 0, 0, f.weight, f.face));
      surface_->setTextColour(colour);
      surface_->setBkMode(colour == kBlue ? kOpaque : kTransparent);
      surface_->setBkColour(kYellow);
      surface_->textOut({3, 40}, text.data(), int32_t(text.size()));
      line({0, 100}, {150, 100});
      return picture().copy();
    };
    // Every text in every font once, then again in the fonts in turn: a
    // layout must follow the font it was made in.
    std::vector<QImage> first;
    for (const std::string& text : texts)
      for (const Font& f : fonts) first.push_back(draw(f, text, kBlack));
    for (int round = 0; round < 2; ++round) {
      size_t i = 0;
      for (const std::string& text : texts)
        for (const Font& f : fonts) {
          SCOPED_TRACE(testing::Message()
                       << f.face << " " << f.height << " " << text << " smooth " << smooth);
          EXPECT_EQ(draw(f, text, kBlack), first[i++]);
        }
    }
    EXPECT_GT(TextLayouts::ofThisThread().size(), 0u) << "no text was kept";
    // On one surface, kept layouts in the colour then set, after a line.
    restart(kWhite);
    surface_->setSmooth(smooth);
    surface_->select(createFont(fonts[0].height, 0, 0, fonts[0].weight, fonts[0].face));
    const std::string& text = texts[0];
    const Colour colours[] = {kBlack, kRed, kBlue};
    for (int k = 0; k < 3; ++k) {
      surface_->setTextColour(colours[k]);
      surface_->textOut({3, 40 * k}, text.data(), int32_t(text.size()));
      selectPen(kPenSolid, 1, kGreen);
      line({100, 40 * k}, {150, 40 * k});
    }
    const QImage drawn = picture().copy();
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << "text " << k << " smooth " << smooth);
      const QImage band = drawn.copy(0, 40 * k, 100, 40);
      EXPECT_GT(countOf(band, colours[k]), 0);
      for (Colour other : colours) {
        if (other != colours[k]) {
          EXPECT_EQ(countOf(band, other), 0);
        }
      }
    }
  }
}

TEST_F(PainterSurfaceTest, TransparentTextLeavesTheBoxAlone) {
  surface_->select(createFont(30, 0, 0, 400, "Times New Roman"));
  surface_->setTextAlign(kAlignBottomCentre);
  surface_->setBkMode(kTransparent);
  surface_->setBkColour(kYellow);
  surface_->setTextColour(kRed);
  surface_->textOut({80, 60}, "Wg", 2);
  const QRect ink = boxNot(picture(), kWhite);
  EXPECT_EQ(countOf(picture(), kYellow), 0);
  EXPECT_FALSE(ink.isEmpty());
  EXPECT_LE(ink.bottom(), 59);  // the descender stays above p
  EXPECT_GT(ink.bottom(), 52);  // ... but reaches below the baseline
  EXPECT_NEAR(ink.center().x(), 80, 3);

  restart(kWhite);
  surface_->textOut({10, 10}, "abc", 0);
  surface_->textOut({10, 10}, "abc", -5);
  surface_->textOut({10, 10}, nullptr, 3);
  surface_->textOut({INT32_MAX, INT32_MIN}, "abc", 3);
  EXPECT_TRUE(boxNot(picture(), kWhite).isEmpty());
}

TEST_F(PainterSurfaceTest, DeviceCapsComeFromTheDevice) {
  EXPECT_EQ(surface_->deviceCaps(kCapHorzRes), 160);
  EXPECT_EQ(surface_->deviceCaps(kCapVertRes), 120);
  EXPECT_EQ(surface_->deviceCaps(kCapLogPixelsX), image_.logicalDpiX());
  EXPECT_EQ(surface_->deviceCaps(kCapNumColours), 1 << 24);

  QImage mono(32, 16, QImage::Format_Mono);
  mono.fill(1);
  {
    PainterSurface s(&mono);
    EXPECT_EQ(s.deviceCaps(kCapNumColours), 2);
    s.moveTo({0, 3});
    s.lineTo({32, 3});
  }
  EXPECT_EQ(colourAt(mono, 31, 3), kBlack);
  EXPECT_EQ(colourAt(mono, 31, 4), kWhite);

  QImage other(8, 8, QImage::Format_RGB32);
  PainterSurface screen(&other, DeviceInfo{1920, 1080, 144, 1 << 24});
  EXPECT_EQ(screen.deviceCaps(kCapHorzRes), 1920);
  EXPECT_EQ(screen.deviceCaps(kCapLogPixelsX), 144);
}

// A line that starts off the device is walked from where it comes on: what
// shows is the corner of the same line drawn on a device that holds it all,
// dash pattern included, and the same through a rectangular clip. The other
// way round, a line on the large device is walked without checks and must
// match the checked walk on the small one.
TEST_F(PainterSurfaceTest, LineFromOffTheDeviceShowsItsVisiblePart) {
  struct Case {
    Point a, b;
    int32_t style;
  };
  const Case cases[] = {
      {{2900, 150}, {10, 3}, kPenSolid},      // x major, walking left
      {{150, 2900}, {40, 10}, kPenDashDot},   // y major, walking up
      {{2999, 2999}, {-40, 37}, kPenDot},     // both ends off
      {{1234, 77}, {-2000, 119}, kPenSolid},  // shallow, end off too
      // Solid, both ends on the large device: there no pixel is checked.
      {{25, 95}, {2990, 5}, kPenSolid},     // x major, walking right and up
      {{10, 5}, {2500, 2900}, kPenSolid},   // y major, walking down and right
      {{100, 50}, {40, 2990}, kPenSolid},   // y major, walking down and left
      {{2950, 2950}, {30, 30}, kPenSolid},  // diagonal, walking up and left
  };
  for (bool clipped : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " clipped " << clipped);
      QImage whole(3000, 3000, QImage::Format_RGB32);
      whole.fill(Qt::white);
      {
        PainterSurface big(&whole);
        big.select(createPen(c.style, 1, kBlue));
        big.moveTo(c.a);
        big.lineTo(c.b);
      }
      QImage expected = whole.copy(image_.rect());
      restart(kWhite);
      selectPen(c.style, 1, kBlue);
      if (clipped) {
        surface_->select(createRectRegion(20, 10, 140, 100));
        for (int y = 0; y < expected.height(); ++y)
          for (int x = 0; x < expected.width(); ++x)
            if (!QRect(20, 10, 120, 90).contains(x, y))
              expected.setPixel(x, y, qRgb(255, 255, 255));
      }
      line(c.a, c.b);
      EXPECT_GT(countOf(expected, kBlue), 0);
      EXPECT_TRUE(picture() == expected);
    }
  }
}

// Thin lines skip what lies wholly outside the pixels they may write and walk
// only the part of the rest inside: the pixels must be those of the full
// checked walk, for lines running along, across and outside every edge of the
// clip or the device in every direction, a dash pattern carried on past the
// skipped ones, and wide pens, a clip of many rectangles and an image Qt
// draws the points on as well; and the same when a walk's lines come in
// one step.
TEST_F(PainterSurfaceTest, SkippingUnseenLinesChangesNoPixel) {
  struct Pen {
    int32_t style, width;
  };
  const Pen pens[] = {{kPenSolid, 1},   {kPenSolid, 0}, {kPenDash, 1},      {kPenDot, 0},
                      {kPenDashDot, 1}, {kPenSolid, 3}, {kPenDashDotDot, 4}};
  enum Clip { kNone, kRect, kTriangle };
  // Each edge of the rectangle clip (20, 10)-(140, 100) and of the device,
  // one pixel outside and on it, run along both ways; corners cut; lines
  // from an edge outwards.
  std::vector<std::pair<Point, Point>> edges;
  for (int x : {-1, 0, 19, 20, 139, 140, 159, 160}) {
    edges.push_back({{x, -20}, {x, 140}});
    edges.push_back({{x, 130}, {x, 5}});
    edges.push_back({{x, 50}, {x - 30, 60}});
    edges.push_back({{x, 50}, {x + 30, 40}});
  }
  for (int y : {-1, 0, 9, 10, 99, 100, 119, 120}) {
    edges.push_back({{-20, y}, {180, y}});
    edges.push_back({{170, y}, {5, y}});
    edges.push_back({{80, y}, {90, y - 25}});
    edges.push_back({{80, y}, {70, y + 25}});
  }
  for (Point corner : {Point{20, 10}, Point{139, 10}, Point{20, 99}, Point{139, 99}}) {
    edges.push_back({{corner.x - 5, corner.y + 5}, {corner.x + 5, corner.y - 5}});
    edges.push_back({{corner.x + 6, corner.y + 5}, {corner.x - 4, corner.y - 5}});
  }
  // A walk of long and short lines over and around the device, pen up now
  // and then, and the same points as a polyline and a polygon outline.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> px(-100, 260), py(-80, 200), step(-40, 40), pick(0, 9);
  std::vector<Point> walk{{px(random), py(random)}};
  for (int i = 0; i < 500; ++i) {
    const Point& p = walk.back();
    walk.push_back(pick(random) < 2 ? Point{px(random), py(random)}
                                    : Point{p.x + step(random), p.y + step(random)});
  }
  // through: the walk's lines between moves and pen changes handed over in
  // one step each.
  auto draw = [&](PainterSurface& s, const Pen& pen, Clip clip, bool through) {
    if (clip == kRect) s.select(createRectRegion(20, 10, 140, 100));
    if (clip == kTriangle) {
      const Point t[] = {{10, 5}, {150, 20}, {60, 110}};
      s.select(createPolygonRegion(t, 3, kAlternate));
    }
    s.select(createPen(pen.style, pen.width, kBlue));
    for (const auto& [a, b] : edges) {
      s.moveTo(a);
      s.lineTo(b);
    }
    // A solid pen now and then leaves the pattern where a solid line does.
    const Handle styled = createPen(pen.style, pen.width, kBlue);
    const Handle solid = createPen(kPenSolid, pen.width, kGreen);
    s.moveTo(walk[0]);
    std::vector<Point> run;
    auto handOver = [&] {
      s.lineThrough(run.data(), int32_t(run.size()));
      run.clear();
    };
    for (size_t i = 1; i < walk.size(); ++i) {
      if (i % 37 == 0 || i % 50 == 40 || i % 50 == 45) handOver();
      if (i % 37 == 0) s.moveTo(walk[i - 1]);
      if (i % 50 == 40) s.select(solid);
      if (i % 50 == 45) s.select(styled);
      if (through) {
        run.push_back(walk[i]);
      } else {
        s.lineTo(walk[i]);
      }
    }
    handOver();
    s.select(createPen(pen.style, pen.width, kRed));
    s.polyline(walk.data(), 60);
    s.polygon(walk.data() + 60, 60);
    s.flush();
  };
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB16}) {
    for (const Pen& pen : pens) {
      for (Clip clip : {kNone, kRect, kTriangle}) {
        SCOPED_TRACE(testing::Message() << "format " << format << " style " << pen.style
                                        << " width " << pen.width << " clip " << clip);
        QImage full(image_.size(), format), skipping(image_.size(), format);
        QImage through(image_.size(), format);
        full.fill(Qt::white);
        skipping.fill(Qt::white);
        through.fill(Qt::white);
        Point fullEnd, skippingEnd, throughEnd;
        {
          PainterSurface s(&full);
          s.setSkipUnseen(false);
          draw(s, pen, clip, false);
          fullEnd = s.state().current;
        }
        {
          PainterSurface s(&skipping);
          draw(s, pen, clip, false);
          skippingEnd = s.state().current;
        }
        {
          PainterSurface s(&through);
          draw(s, pen, clip, true);
          throughEnd = s.state().current;
        }
        EXPECT_GT(countOf(full, kBlue), 200);
        EXPECT_EQ(skippingEnd, fullEnd);
        EXPECT_EQ(throughEnd, fullEnd);
        if (skipping != full || through != full) {
          ADD_FAILURE() << "pixels differ" << (through != full ? " (lines in one step)" : "");
          savePicture(skipping, ".skipping");
          savePicture(through, ".through");
          savePicture(full, ".full");
          return;
        }
      }
    }
  }
}

// Coordinates anywhere in 32 bits draw what lands on the device.
TEST_F(PainterSurfaceTest, FarCoordinatesDrawTheVisiblePart) {
  line({INT32_MIN, 10}, {INT32_MAX, 10});
  EXPECT_EQ(boxNot(picture(), kWhite), QRect(0, 10, 160, 1));
  EXPECT_EQ(countOf(picture(), kBlack), 160);

  restart(kWhite);
  line({INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX});
  for (int k : {0, 50, 119}) EXPECT_EQ(at(k, k), kBlack) << k;
  EXPECT_EQ(countOf(picture(), kBlack), 120);

  restart(kWhite);
  selectPen(kPenDash, 9, kBlack);
  line({INT32_MAX, 60}, {INT32_MIN, 60});
  EXPECT_EQ(boxNot(picture(), kWhite) & QRect(0, 0, 160, 56), QRect());
  EXPECT_GT(countOf(picture(), kBlack), 0);

  const Point huge[] = {{INT32_MIN, INT32_MIN},
                        {INT32_MAX, INT32_MIN},
                        {INT32_MAX, INT32_MAX},
                        {INT32_MIN, INT32_MAX}};
  const std::function<void()> fills[] = {
      [&] { surface_->polygon(huge, 4); },
      [&] { surface_->fillRegion(createPolygonRegion(huge, 4, kWinding), createSolidBrush(kRed)); },
      [&] {
        surface_->fillRegion(createRectRegion(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX),
                             createSolidBrush(kRed));
      },
      [&] {
        surface_->select(createPolygonRegion(huge, 4, kAlternate));
        surface_->fillRegion(createRectRegion(0, 0, 160, 120), createSolidBrush(kRed));
      },
  };
  for (size_t f = 0; f < std::size(fills); ++f) {
    SCOPED_TRACE(f);
    restart(kWhite);
    surface_->select(createSolidBrush(kRed));
    surface_->select(createPen(kPenNone, 0, 0));
    fills[f]();
    EXPECT_EQ(countOf(picture(), kRed), 160 * 120);
  }
}

TEST_F(PainterSurfaceTest, BadInputDrawsNothing) {
  const Point pts[] = {{0, 0}, {100, 100}, {0, 100}};
  surface_->polyline(nullptr, 3);
  surface_->polyline(pts, -3);
  surface_->polyline(pts, 1);
  surface_->polygon(nullptr, 3);
  surface_->polygon(pts, INT32_MIN);
  surface_->polygon(pts, 1);
  surface_->lineTo({0, 0});  // no length
  EXPECT_FALSE(surface_->fillRegion(0xBAD, createSolidBrush(kRed)));
  EXPECT_FALSE(surface_->fillRegion(createRectRegion(0, 0, 9, 9), 0xBAD));
  surface_->select(createPolygonRegion(pts, 2, kWinding));  // empty clip
  surface_->clearClip();
  EXPECT_EQ(surface_->select(0xBAD), 0u);
  EXPECT_TRUE(boxNot(picture(), kWhite).isEmpty());

  // No device at all: still a surface.
  PainterSurface none(nullptr);
  none.lineTo({10, 10});
  none.polygon(pts, 3);
  none.textOut({1, 1}, "abc", 3);
  EXPECT_FALSE(none.floodFill({1, 1}, 0));
  EXPECT_FALSE(none.isActive());
  EXPECT_EQ(none.deviceCaps(kCapHorzRes), 0);
  EXPECT_NEAR(none.textExtent("abc", 3).cy, 16, 1);
}

}  // namespace
}  // namespace zelk::surface
