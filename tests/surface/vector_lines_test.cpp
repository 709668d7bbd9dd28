// The Qt surface on devices that are not images (printer, PDF, SVG): lines
// reach the device as paths of their pen, not as pixels, and still draw in
// order, inside the clip, with their width and dash pattern.
#include <gtest/gtest.h>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <optional>
#include <string>
#include <vector>

#include "surface/qt/painter_surface.h"

namespace zelk::surface {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;
constexpr Colour kRed = rgb(255, 0, 0);
constexpr Colour kBlue = rgb(0, 0, 255);

// A vector device that keeps what the painter hands its engine.
class Drawing : public QPaintDevice {
 public:
  struct Stroke {
    QPainterPath path;
    QPen pen;
  };
  class Engine : public QPaintEngine {
   public:
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& s) override {
      if (s.state() & DirtyPen) pen = s.pen();
    }
    Type type() const override { return QPaintEngine::User; }
    void drawPath(const QPainterPath& path) override {
      if (pen.style() != Qt::NoPen) strokes.push_back({path, pen});
    }
    void drawPoints(const QPointF*, int n) override { points += n; }
    void drawPoints(const QPoint*, int n) override { points += n; }
    void drawLines(const QLineF*, int n) override { lines += n; }
    void drawLines(const QLine*, int n) override { lines += n; }
    void drawRects(const QRectF*, int n) override { rects += n; }
    void drawRects(const QRect*, int n) override { rects += n; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++pixmaps; }
    QPen pen;
    std::vector<Stroke> strokes;
    int points = 0, lines = 0, rects = 0, pixmaps = 0;
  };

  QPaintEngine* paintEngine() const override { return &engine; }
  mutable Engine engine;

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return 160;
      case PdmHeight:
        return 120;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 1 << 24;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return 42;
    }
  }
};

class VectorLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { resetObjects(); }
  void TearDown() override { resetObjects(); }
};

TEST_F(VectorLinesTest, ConsecutiveSegmentsOfOnePenAreOnePath) {
  Drawing device;
  {
    PainterSurface s(&device);
    // A curve of 2000 segments, in two figures, in one pen.
    s.select(createPen(kPenSolid, 0, kRed));
    s.moveTo({0, 60});
    for (int i = 1; i <= 1000; ++i) s.lineTo({i % 160, 60 + (i % 2 ? 20 : -20)});
    s.moveTo({0, 10});
    for (int i = 1; i <= 1000; ++i) s.lineTo({i % 160, 10 + i % 3});
    // A pen of the same description made again goes on in the same path.
    s.select(createPen(kPenSolid, 0, kRed));
    s.lineTo({5, 5});
    // Another pen: a path of its own, wide and dashed.
    s.select(createPen(kPenDashDot, 3, kBlue));
    s.moveTo({10, 100});
    s.lineTo({150, 100});
    s.lineTo({150, 110});
  }
  const Drawing::Engine& e = device.engine;
  EXPECT_EQ(e.points, 0);
  EXPECT_EQ(e.lines, 0);
  EXPECT_EQ(e.rects, 0);
  ASSERT_EQ(e.strokes.size(), 2u);

  const Drawing::Stroke& curve = e.strokes[0];
  ASSERT_EQ(curve.path.elementCount(), 2 + 2001);
  EXPECT_TRUE(curve.path.elementAt(0).isMoveTo());
  EXPECT_TRUE(curve.path.elementAt(1001).isMoveTo());
  // On pixel centres, one pixel wide, in the pen's colour.
  EXPECT_EQ(QPointF(curve.path.elementAt(0)), QPointF(0.5, 60.5));
  EXPECT_EQ(QPointF(curve.path.elementAt(1)), QPointF(1.5, 80.5));
  EXPECT_EQ(curve.pen.widthF(), 1.0);
  EXPECT_EQ(curve.pen.style(), Qt::SolidLine);
  EXPECT_EQ(curve.pen.color(), QColor(255, 0, 0));

  const Drawing::Stroke& dashed = e.strokes[1];
  EXPECT_EQ(dashed.path.elementCount(), 3);
  EXPECT_EQ(dashed.pen.widthF(), 3.0);
  EXPECT_EQ(dashed.pen.dashPattern(), QList<qreal>({9, 6, 3, 6}));
  EXPECT_EQ(dashed.pen.capStyle(), Qt::FlatCap);
}

TEST_F(VectorLinesTest, PatternsGoOnWhereTheyLeftOff) {
  Drawing device;
  {
    PainterSurface s(&device);
    s.select(createPen(kPenDash, 0, kBlack));
    s.moveTo({0, 10});
    s.lineTo({10, 10});  // 10 pixels into the 24 of the pattern
    const Point marker[] = {{0, 50}, {20, 50}};
    s.polyline(marker, 2);  // a figure of its own, from the pattern's start
    s.lineTo({40, 10});     // goes on 10 pixels in
  }
  const Drawing::Engine& e = device.engine;
  ASSERT_EQ(e.strokes.size(), 2u);
  EXPECT_EQ(e.strokes[0].pen.dashOffset(), 0);
  EXPECT_EQ(e.strokes[0].path.elementCount(), 4);  // the line and the marker
  EXPECT_EQ(e.strokes[1].pen.dashOffset(), 10);
  EXPECT_EQ(QPointF(e.strokes[1].path.elementAt(0)), QPointF(10.5, 10.5));
}

// A vector drawing played back onto an image, next to the same drawing made
// on the image directly.
class VectorPlaybackTest : public VectorLinesTest {
 protected:
  template <typename Draw>
  void both(Draw&& draw) {
    direct = QImage(160, 120, QImage::Format_RGB32);
    direct.fill(Qt::white);
    {
      PainterSurface s(&direct);
      draw(s);
    }
    QPicture picture;
    picture.setBoundingRect(direct.rect());
    {
      PainterSurface s(&picture, PainterSurface::infoOf(&direct));
      draw(s);
    }
    played = QImage(160, 120, QImage::Format_RGB32);
    played.fill(Qt::white);
    QPainter p(&played);
    picture.play(&p);
  }
  static Colour at(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return rgb(uint32_t(qRed(c)), uint32_t(qGreen(c)), uint32_t(qBlue(c)));
  }
  QImage direct, played;
};

TEST_F(VectorPlaybackTest, LinesKeepTheirOrderClipWidthAndPattern) {
  both([](PainterSurface& s) {
    s.select(createPen(kPenSolid, 0, kRed));
    s.moveTo({10, 20});
    s.lineTo({150, 20});
    // A fill drawn afterwards covers the line.
    s.select(createSolidBrush(kBlue));
    s.select(createPen(kPenNone, 0, 0));
    const Point box[] = {{50, 10}, {100, 10}, {100, 30}, {50, 30}};
    s.polygon(box, 4);
    // A line clipped, then one after the clip is gone.
    s.select(createPen(kPenSolid, 0, kBlack));
    s.select(createRectRegion(0, 0, 80, 120));
    s.moveTo({10, 40});
    s.lineTo({150, 40});
    s.clearClip();
    s.moveTo({10, 50});
    s.lineTo({150, 50});
    // Five pixels wide.
    s.select(createPen(kPenSolid, 5, kRed));
    s.moveTo({20, 100});
    s.lineTo({140, 100});
    // A dash-dot line in 2-pixel steps, with a figure in between, and the
    // same line in one step.
    s.select(createPen(kPenDashDot, 0, kBlack));
    s.moveTo({5, 70});
    for (int x = 7; x <= 155; x += 2) {
      s.lineTo({x, 70});
      if (x == 71) {
        const Point marker[] = {{70, 110}, {75, 110}};
        s.polyline(marker, 2);
      }
    }
    s.moveTo({5, 80});
    s.lineTo({155, 80});
  });
  EXPECT_EQ(at(played, 30, 20), kRed);
  EXPECT_EQ(at(played, 75, 20), kBlue);
  EXPECT_EQ(at(played, 60, 40), kBlack);
  EXPECT_EQ(at(played, 100, 40), kWhite);
  EXPECT_EQ(at(played, 100, 50), kBlack);
  for (int y = 95; y <= 105; ++y) EXPECT_EQ(at(played, 80, y), at(direct, 80, y)) << "y " << y;
  // The pattern runs on along the steps as along the one line, and as on
  // the image: the same dashes, each where the image has it or a pixel on.
  auto runs = [](const QImage& image, int y) {
    std::vector<std::pair<int, int>> out;  // start, length
    for (int x = 0; x < image.width(); ++x) {
      if (at(image, x, y) != kBlack) continue;
      if (!out.empty() && out.back().first + out.back().second == x) {
        ++out.back().second;
      } else {
        out.push_back({x, 1});
      }
    }
    return out;
  };
  const auto stepped = runs(played, 70), whole = runs(played, 80), image = runs(direct, 80);
  EXPECT_EQ(stepped, whole);
  ASSERT_EQ(whole.size(), image.size());
  ASSERT_GE(whole.size(), 10u);
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_NEAR(whole[i].first, image[i].first, 1) << i;
    EXPECT_EQ(whole[i].second, image[i].second) << i;
  }
}

}  // namespace
}  // namespace zelk::surface
