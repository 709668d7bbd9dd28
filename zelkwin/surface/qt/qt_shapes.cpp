/*
 * Turns the drawing's own colours, points, regions and text bytes into Qt values. A rectangular
 * region is cut to the window with integer comparisons; a polygon is widened to doubles, clipped
 * one side at a time and rounded back to integer points for QRegion. Clipping comes before
 * rounding, so the conversion to int only meets values inside the window. No state is kept between
 * calls.
 */
#include "surface/qt/qt_shapes.h"
#include "protocol/client_string.h"

#include <QPolygon>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace zelk::surface {

QColor qcolour(Colour c) {
  return QColor(int(redOf(c)), int(greenOf(c)), int(blueOf(c)));
}

// Sutherland-Hodgman against each side of the window. For points inside the
// window the winding number (and so either fill rule) is unchanged; the edges
// it adds run along the window, outside the device.
std::vector<QPointF> clipToWindow(std::vector<QPointF> poly, const QRectF& w) {
  // One side's cut: an edge from a to b gives a if a is inside, then the crossing if the edge
  // changes sides, which keeps the points in outline order. The result replaces poly, so the next
  // side cuts what this one left.
  auto pass = [&](auto inside, auto cross) {
    std::vector<QPointF> out;
    out.reserve(poly.size() + 4);
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
      const QPointF& a = poly[i];
      const QPointF& b = poly[(i + 1) % n];
      const bool ina = inside(a), inb = inside(b);
      if (ina) out.push_back(a);
      if (ina != inb) out.push_back(cross(a, b));
    }
    poly.swap(out);
  };
  auto atX = [](double x) {
    return [x](const QPointF& a, const QPointF& b) {
      // Reached only when the ends lie on different sides, so the divisor is not zero. From (-10,
      // 0) to (10, 20) with x = 0, t is 0.5 and the crossing (0, 10).
      double t = (x - a.x()) / (b.x() - a.x());
      return QPointF(x, a.y() + t * (b.y() - a.y()));
    };
  };
  auto atY = [](double y) {
    return [y](const QPointF& a, const QPointF& b) {
      double t = (y - a.y()) / (b.y() - a.y());
      return QPointF(a.x() + t * (b.x() - a.x()), y);
    };
  };
  const double l = w.left(), r = w.right(), t = w.top(), b = w.bottom();
  pass([l](const QPointF& p) { return p.x() >= l; }, atX(l));
  if (poly.empty()) return poly;
  pass([r](const QPointF& p) { return p.x() <= r; }, atX(r));
  if (poly.empty()) return poly;
  pass([t](const QPointF& p) { return p.y() >= t; }, atY(t));
  if (poly.empty()) return poly;
  pass([b](const QPointF& p) { return p.y() <= b; }, atY(b));
  return poly;
}

std::vector<QPointF> toPointsF(const Point* points, size_t count) {
  std::vector<QPointF> v;
  v.reserve(count);
  for (size_t i = 0; i < count; ++i) v.emplace_back(points[i].x, points[i].y);
  return v;
}

QRegion regionOf(const RegionSpec& r, const QRect& window) {
  if (r.isRect) {
    const int64_t l = std::max<int64_t>(r.left, window.left());
    const int64_t t = std::max<int64_t>(r.top, window.top());
    // QRect::right() is the last column inside, one less than the excluded edge a RegionSpec
    // holds, hence the 1; 64 bits keep the sum from overflowing.
    const int64_t rt = std::min<int64_t>(r.right, int64_t(window.right()) + 1);
    const int64_t b = std::min<int64_t>(r.bottom, int64_t(window.bottom()) + 1);
    if (l >= rt || t >= b) return {};
    return QRegion(QRect(int(l), int(t), int(rt - l), int(b - t)));
  }
  if (r.points.size() < 3) return {};
  std::vector<QPointF> cut = clipToWindow(toPointsF(r.points.data(), r.points.size()), window);
  if (cut.size() < 3) return {};
  QPolygon poly;
  poly.reserve(qsizetype(cut.size()));
  for (const QPointF& p : cut) poly << QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
  return QRegion(poly, r.fillMode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
}

QRect regionWindow(const QRect& bounds) {
  return bounds.adjusted(-kRegionMargin, -kRegionMargin, kRegionMargin, kRegionMargin);
}

bool sameRegion(const RegionSpec& a, const RegionSpec& b) {
  return a.isRect == b.isRect && a.left == b.left && a.top == b.top && a.right == b.right &&
         a.bottom == b.bottom && a.points == b.points && a.fillMode == b.fillMode;
}

QString decodeText(const char* text, int32_t count) {
  return clientString(text, count);
}

bool clipLine(QPointF a, QPointF b, const QRectF& w, double& t0, double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  // For (0, 0) to (10, 0) and a window from x = 2 to 6, the left side gives t0 = -2 / -10 = 0.2
  // and the right t1 = 6 / 10 = 0.6.
  const double q[4] = {a.x() - w.left(), w.right() - a.x(), a.y() - w.top(), w.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  return t0 < t1;
}

}  // namespace zelk::surface
