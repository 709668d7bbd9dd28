// The surface that paints with Qt on any paint device (an image for the
// window's picture and for tests, a printer, a picture for metafiles). One
// QPainter stays open on the device for the surface's life, antialiasing off,
// so every pixel is exact.
//
// Drawing rules the library relies on:
// - On an image, lines of width 0 and 1 are one pixel wide and rasterised
//   here, not by Qt: each segment includes its first pixel and excludes its
//   last, which is the next segment's first. Dash patterns run in pixels and
//   continue from one lineTo to the next (and along a polyline or polygon
//   outline); moveTo starts the pattern again. Wider pens have round ends when
//   solid and flat ends on each dash, with the pattern scaled by the width.
// - On any other device (printer, PDF, SVG) lines stay lines of the same
//   width (one device pixel at least), ends and pattern: the segments drawn in
//   one pen are held as one path and handed to Qt when something else is
//   drawn, the pen or clip changes, or painting ends (flush, pause).
// - polygon() fills with the alternate (even-odd) rule; polygon regions use the
//   fill mode they were created with.
// - Hatched brushes are 8 x 8 patterns aligned to the device origin, one-pixel
//   lines in the brush colour; in opaque background mode the gaps get the
//   background colour, in transparent mode they are left alone.
// - The clip region limits everything drawn, floodFill included; floodFill
//   also spreads only inside the clip, and works on QImage devices only.
// - Text bytes are taken as UTF-8 when they are valid UTF-8, else as Latin-1;
//   at most 4096 bytes of one call are drawn.
// - Smooth (setSmooth, on an image only): every line is Qt's anti-aliased
//   line through the pixel centres of its ends, the dash pattern running on
//   as on a vector device; polygon fills and polygon regions get smooth
//   edges (rectangles and flood fills stay exact), texts are drawn
//   anti-aliased in the face's own hinting. The exact walk is left alone.
#pragma once

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "surface/qt/font_book.h"
#include "surface/qt/text_layouts.h"
#include "surface/surface.h"

class QPaintDevice;

namespace zelk::surface {

class PainterSurface : public Surface {
 public:
  // Without info the device reports its own size and logical dpi, and 2
  // colours when it is one bit deep (else 1 << 24). A null device, or one the
  // painter cannot open, gives a surface that keeps state but draws nothing.
  explicit PainterSurface(QPaintDevice* device, std::optional<DeviceInfo> info = std::nullopt);
  ~PainterSurface() override;

  static DeviceInfo infoOf(const QPaintDevice* device);

  QPaintDevice* device() const { return device_; }
  bool isActive() const { return painter_.isActive(); }
  // Finishes the painting so far, so the device's pixels can be read; painting
  // carries on afterwards with the same state.
  void flush();
  // Draws the lines held for a vector device now, keeping the painter open
  // (a printer's page must have them before it ends).
  void drawHeld() { strokePath(); }
  void pause() override;
  void resume() override;
  // Called after every drawing operation (the shell shows live drawing).
  void setDrawnNotify(void (*notify)(void* context), void* context);
  // Whether thin lines skip at once what their ends' box shows cannot reach
  // the pixels they may write (on by default); tests compare with it off.
  void setSkipUnseen(bool skip) { skipUnseen_ = skip; }

  void moveTo(Point p) override;
  void lineTo(Point p) override;
  void lineThrough(const Point* points, int32_t count) override;
  void polyline(const Point* points, int32_t count) override;
  void polygon(const Point* points, int32_t count) override;
  bool fillRegion(Handle region, Handle brush) override;
  bool floodFill(Point p, Colour border) override;
  void setPixel(Point p, Colour c) override;
  void textOut(Point p, const char* text, int32_t count) override;
  Size textExtent(const char* text, int32_t count) override;
  std::optional<Area> visibleArea() const override;
  void setSmooth(bool on) override;

 protected:
  void stateChanged() override;

 private:
  void preparePainter();
  void takeThinPen();  // thinSolid_ and thinValue_ for the selected pen
  void strokeSegment(Point a, Point b);
  void strokeThin(Point a, Point b);
  bool strokeThinInside(Point a, Point b);
  bool trimToMinor(bool xMajor, int64_t n, int64_t m, int64_t minorStart, int64_t minorStep,
                   int64_t& first, int64_t& last) const;
  bool skipThin(Point a, Point b);
  // Whether the box of a segment's ends lies wholly outside the raster's clip
  // rectangle, or outside the device: a thin line's pixels all lie in that box.
  bool missesRaster(Point a, Point b) const {
    const Raster& r = raster_;
    return int64_t(std::max(a.x, b.x)) < r.left ||
           int64_t(std::min(a.x, b.x)) >= r.left + r.width || int64_t(std::max(a.y, b.y)) < r.top ||
           int64_t(std::min(a.y, b.y)) >= r.top + r.height;
  }
  bool missesBounds(Point a, Point b) const {
    return std::max(a.x, b.x) < 0 || std::min(a.x, b.x) >= bounds_.width() ||
           std::max(a.y, b.y) < 0 || std::min(a.y, b.y) >= bounds_.height();
  }
  void strokeWide(Point a, Point b);
  void strokeVector(Point a, Point b);
  void strokePath();  // the lines held for a vector device, drawn
  void takeRaster();
  void takeQuickSteps();  // what stepTo may draw, for the state now
  // Whether image is written directly, as taken (its pixels where they were).
  bool rasterFor(const QImage* image) const {
    return raster_.image != nullptr && raster_.image == image && image->constBits() == raster_.bits;
  }
  template <typename Paint>
  void paintWithBrush(const BrushSpec& brush, Paint&& paint);
  void paintBrush(const BrushSpec& brush, const std::function<void(const QBrush&)>& paint);
  const CalibratedFont& fontFor(const FontSpec& wanted) {
    return fonts_.fontFor(wanted, smoothLines_);
  }
  // Smooth drawing (smooth_painter.cpp): solid one-pixel segments gather in
  // a batch drawn with one drawLines, the rest in the held path.
  void strokeSmooth(Point a, Point b);
  void drawBatch();
  void fillSmoothRegion(const RegionSpec& region, const BrushSpec& brush);
  QImage* imageDevice() const;

  QPaintDevice* device_;
  QImage metricImage_{1, 1, QImage::Format_RGB32};  // font sizes without a device
  QPainter painter_;
  QRect bounds_;  // the device's pixels
  QRegion clip_;
  RegionSpec clipShape_;
  bool clipOn_ = false;
  int64_t thinPhase_ = 0;           // pixels into the dash pattern
  double widePhase_ = 0.0;          // pixels into the scaled pattern
  std::vector<QPoint> thinPoints_;  // the pixels of one thin segment
  bool thinSolid_ = false;          // the pen is solid and one pixel wide, on an image
  QRgb thinValue_ = 0;              // its colour as the image stores it
  // Which of this surface's pens the painter holds, in painterPenColour_.
  enum class HeldPen { Other, Thin, Text };
  HeldPen painterPen_ = HeldPen::Other;
  Colour painterPenColour_ = 0;
  uint64_t painterFont_ = 0;     // the serial of the font the painter holds; 0 none
  QImage* thinImage_ = nullptr;  // a 32-bit image device, written directly
  struct Raster {                // thinImage_ as taken for writing; image null when not
    const QImage* image = nullptr;
    uchar* bits = nullptr;
    qsizetype stride = 0;
    int64_t left = 0, top = 0, width = 0, height = 0;  // the clip within the device
  };
  Raster raster_;
  // The pixels of every short step as byte offsets from its first, for one
  // row length; made when first needed.
  struct ShortSteps;
  std::unique_ptr<ShortSteps> shortSteps_;
  const ShortSteps& shortSteps(qsizetype stride);  // inline below, past ShortSteps
  const ShortSteps& makeShortSteps(qsizetype stride);
  bool pixels_ = true;         // an image: lines are walked pixel by pixel
  bool smoothLines_ = false;   // smooth drawing on an image
  std::vector<QLineF> batch_;  // smooth solid one-pixel segments not yet drawn
  Colour batchColour_ = 0;
  bool skipUnseen_ = true;
  // Lines held for a vector device: one path in one pen, stroked at once.
  uint64_t figures_ = 0;  // figures begun (moveTo, each polyline or polygon)
  uint64_t figure_ = 0;   // the one lineTo adds to
  QPainterPath path_;
  PenSpec pathPen_{};
  double pathOffset_ = 0.0;       // the pattern's start, in pen widths
  uint64_t pathFigure_ = 0;       // the figure of its last subpath
  std::optional<Point> pathEnd_;  // where that subpath ends, while it may go on
  bool paused_ = false;
  void (*notify_)(void*) = nullptr;
  void* notifyContext_ = nullptr;
  void drawn() {
    if (notify_ && drawnDue()) notify_(notifyContext_);
  }
  FontBook fonts_;  // after device_ and metricImage_, which it measures on
};

}  // namespace zelk::surface
