// Geometry and text helpers shared by the surfaces that draw or write
// through Qt: colours, polygon clipping, regions and the text bytes' decoding.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QString>
#include <vector>

#include "surface/objects.h"

namespace zelk::surface {

// Region and fill geometry is cut to the device grown by this much before Qt
// sees it, so far-away coordinates cannot overflow Qt's fixed-point maths,
// while what lands on the device stays the same.
constexpr int kRegionMargin = 64;
// At most this many bytes of one text call are drawn.
constexpr int32_t kMaxTextBytes = 4096;

QColor qcolour(Colour c);
// Sutherland-Hodgman: poly cut to the window w; inside it either fill rule
// gives what it gave before.
std::vector<QPointF> clipToWindow(std::vector<QPointF> poly, const QRectF& w);
// Liang-Barsky: the part [t0, t1] of a + t (b - a) inside w; false if none.
bool clipLine(QPointF a, QPointF b, const QRectF& w, double& t0, double& t1);
std::vector<QPointF> toPointsF(const Point* points, size_t count);
// The pixels of a region, as far as they lie inside window.
QRegion regionOf(const RegionSpec& r, const QRect& window);
// The window regionOf works in for a device of these bounds.
QRect regionWindow(const QRect& bounds);
bool sameRegion(const RegionSpec& a, const RegionSpec& b);
// Text bytes are UTF-8 when they are valid UTF-8, else Latin-1.
QString decodeText(const char* text, int32_t count);

}  // namespace zelk::surface
