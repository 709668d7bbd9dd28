// Smooth drawing on an image: Qt's anti-aliased lines, fills and texts in
// place of the exact pixel walk, which stays in painter_surface.cpp as it is.
//
// A line runs from the centre of its first pixel to the centre of its last
// (the exact walk's ends, the end pixel now touched by the next segment).
// Solid one-pixel segments, most of what a drawing holds, gather in one
// batch and go to Qt in one drawLines call when anything else is drawn, the
// pen colour changes or painting stops; dashed and wide pens use the path
// a vector device holds, so their pattern runs on along a figure.
#include <QPainterPath>

#include "surface/qt/painter_surface.h"
#include "surface/qt/qt_shapes.h"

namespace zelk::surface {
namespace {

// Segments drawn per drawLines call: large enough that the call costs
// nothing per segment, small enough to stay in cache.
constexpr size_t kBatch = 4096;

}  // namespace

void PainterSurface::setSmooth(bool on) {
  const bool lines = on && pixels_;
  Surface::setSmooth(lines);
  if (lines == smoothLines_) return;
  strokePath();
  smoothLines_ = lines;
  painterPen_ = HeldPen::Other;
  painterFont_ = 0;
  if (painter_.isActive()) {
    painter_.setRenderHint(QPainter::Antialiasing, lines);
    painter_.setRenderHint(QPainter::TextAntialiasing, lines);
  }
  takeThinPen();
}

void PainterSurface::strokeSmooth(Point a, Point b) {
  const PenSpec& pen = state().pen;
  const bool solidThin = pen.width <= 1 && pen.style == kPenSolid;
  if (!solidThin) {
    if (!batch_.empty()) drawBatch();
    strokeVector(a, b);
    return;
  }
  if (!path_.isEmpty()) strokePath();
  if (!batch_.empty() && batchColour_ != pen.colour) drawBatch();
  // Segments whose box lies far off the device are left out; a line is cut
  // by Qt, whose fixed-point maths far-away ends would overflow.
  const QRectF window = QRectF(bounds_).adjusted(-4, -4, 4, 4);
  const QPointF pa(a.x + 0.5, a.y + 0.5), pb(b.x + 0.5, b.y + 0.5);
  if (std::max(pa.x(), pb.x()) < window.left() || std::min(pa.x(), pb.x()) > window.right() ||
      std::max(pa.y(), pb.y()) < window.top() || std::min(pa.y(), pb.y()) > window.bottom())
    return;
  QLineF line(pa, pb);
  if (!window.contains(pa) || !window.contains(pb)) {
    double t0, t1;
    if (!clipLine(pa, pb, window, t0, t1)) return;
    line = QLineF(line.pointAt(t0), line.pointAt(t1));
  }
  batchColour_ = pen.colour;
  batch_.push_back(line);
  if (batch_.size() >= kBatch) drawBatch();
}

void PainterSurface::drawBatch() {
  if (painter_.isActive() && !batch_.empty()) {
    QPen pen(qcolour(batchColour_), 1);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawLines(batch_.data(), int(batch_.size()));
    painter_.setPen(Qt::NoPen);
    painterPen_ = HeldPen::Other;
  }
  batch_.clear();
}

// A polygon region filled with smooth edges, on the pixel centres as the
// polygon's outline is; the clip already rules the painter.
void PainterSurface::fillSmoothRegion(const RegionSpec& region, const BrushSpec& brush) {
  if (region.points.size() < 3) return;
  const QRectF window = regionWindow(bounds_);
  std::vector<QPointF> cut =
      clipToWindow(toPointsF(region.points.data(), region.points.size()), window);
  if (cut.size() < 3) return;
  QPainterPath path;
  path.setFillRule(region.fillMode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
  path.addPolygon(QPolygonF(QList<QPointF>(cut.begin(), cut.end())).translated(0.5, 0.5));
  painter_.setPen(Qt::NoPen);
  painterPen_ = HeldPen::Other;
  paintBrush(brush, [&](const QBrush& b) { painter_.fillPath(path, b); });
}

}  // namespace zelk::surface
