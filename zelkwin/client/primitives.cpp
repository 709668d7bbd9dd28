// The pen routines: PLOT with its pen codes, lines, rectangles, polygons,
// circular arcs and ellipses.
//
// Arcs and ellipses are polylines of k points, k = span / (atan(20 / R) +
// 0.0001) with R the radius in surface pixels, kept within 20 and 2000: about
// one point per 20 pixels of arc on large circles, and never too few on small
// ones. Points 0 and k-1 are the centre, so the same points outline a pie.

// The mapping's wide lanes are all inlined into the one function that has
// them (mapRunWide): no call passes them in another ABI.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "client/mapping.h"
#include "client/pen_moves.h"
#include "client/pens.h"
#include "recording/blocks.h"
#include "recording/recorder.h"
#include "recording/routines.h"
#include "support/boundary.h"
#include "support/link.h"
#include "support/messages.h"
#include "support/textarg.h"
#include "surface/surface.h"

namespace zelk {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;
constexpr int32_t kMinArcPoints = 20;
constexpr int32_t kMaxArcPoints = 2000;
constexpr surface::Colour kMarkColour = 0x0000FF;  // pure red

void markOverview(const WindowRecord& r, XY page) {
  const ZelkOverviewLink* link = shellLink().overviewLink;
  if (!link || !link->surface) return;
  float w = float(link->width) * r.pageScale * r.factor;
  surface::fromHandle(link->surface)
      ->setPixel({truncToInt(page.x * w), truncToInt(-page.y * w + float(link->height))},
                 kMarkColour);
}

// An angle into [0, 2pi], keeping a whole turn whole.
float normalisedAngle(float a) {
  float m = std::fmod(a, kTwoPi);
  if (m == 0 && a >= kTwoPi) return kTwoPi;
  return m < 0 ? m + kTwoPi : m;
}

int32_t arcPointCount(const WindowRecord& r, float span, float radius) {
  float k = span / (std::atan(20 / (r.pixelsPerCm * r.scale * radius)) + 0.0001f);
  if (!(k >= kMinArcPoints)) return kMinArcPoints;  // also for NaN
  return k > kMaxArcPoints ? kMaxArcPoints : int32_t(k);
}

// Lines of an arc or ellipse in a pen `width` pixels wide, of the kind the
// record's line style gives; the record's own width afterwards.
class WidthSwap {
 public:
  WidthSwap(WindowRecord& r, int32_t width) : r_(r), saved_(r.penWidth), active_(width > 0) {
    if (!active_) return;
    r_.penWidth = width;
    makeStylePen(r_);
  }
  ~WidthSwap() {
    if (!active_) return;
    r_.penWidth = saved_;
    makeStylePen(r_);
  }

 private:
  WindowRecord& r_;
  int32_t saved_;
  bool active_;
};

// Fills the k points with pattern -style in the record's fill colours, then
// puts the record's fill pattern back.
void fillArc(WindowRecord& r, const std::vector<surface::Point>& points, int32_t style,
             bool switchBkMode) {
  int32_t savedSlot = r.fillSlot;
  BrushCacheEntry saved = brushCacheEntry(savedSlot);
  // -INT32_MIN does not exist; both name no pattern, so both fill solid.
  selectFillPattern(r, style == INT32_MIN ? INT32_MAX : -style, r.fillColour, r.fillBkColour);
  surface::Handle region =
      surface::createPolygonRegion(points.data(), int32_t(points.size()), surface::kWinding);
  if (switchBkMode) {
    fillRegion(r, region);
  } else {
    surfaceOf(r).fillRegion(region, r.fillBrush);
  }
  surface::deleteObject(region);
  // The slot normally still holds the record's pattern; if this fill took it
  // over, the pattern comes back through the cache.
  const BrushCacheEntry& now = brushCacheEntry(savedSlot);
  if (now.brush == saved.brush && now.pattern == saved.pattern && now.colour == saved.colour &&
      now.background == saved.background) {
    reselectFillSlot(r, savedSlot);
  } else {
    selectFillPattern(r, saved.pattern, saved.colour, saved.background);
  }
}

// The points of an arc or ellipse: the centre, k-2 points on the curve, the
// centre, each through the whole mapping.
template <class CurvePoint>
std::vector<surface::Point> arcPoints(WindowRecord& r, float cx, float cy, int32_t k,
                                      CurvePoint at) {
  std::vector<surface::Point> points(static_cast<size_t>(k));
  points[0] = mapPoint(r, cx, cy);
  for (int32_t i = 1; i <= k - 2; ++i) {
    XY p = at(i - 1);
    points[size_t(i)] = mapPoint(r, cx + p.x, cy + p.y);
  }
  points[size_t(k - 1)] = mapPoint(r, cx, cy);
  return points;
}

}  // namespace

void moveTo(WindowRecord& r, float x, float y) {
  XY p = toPage(r, x, y);
  r.lastX = p.x;
  r.lastY = p.y;
}

namespace {

// Lanes x0 y0 x1 y1: two points at a time, each lane through the very steps
// of its coordinate.
using Lanes = float __attribute__((vector_size(16)));
using Mask = int32_t __attribute__((vector_size(16)));

Lanes pair(float x, float y) {
  return Lanes{x, y, x, y};
}
Lanes all(float v) {
  return Lanes{v, v, v, v};
}
// lesser and greater lane by lane, NaNs going the same way.
Lanes lesserLanes(Lanes a, Lanes b) {
  return b < a ? b : a;
}
Lanes greaterLanes(Lanes a, Lanes b) {
  return a < b ? b : a;
}
bool allSet(Mask m) {
  uint64_t h[2];
  std::memcpy(h, &m, sizeof h);
  return (h[0] & h[1]) == ~uint64_t(0);
}

// The drawn extent read and written whole, in the record's order.
static_assert(offsetof(WindowRecord, boundsMaxX) == offsetof(WindowRecord, boundsMinX) + 4 &&
              offsetof(WindowRecord, boundsMinY) == offsetof(WindowRecord, boundsMinX) + 8 &&
              offsetof(WindowRecord, boundsMaxY) == offsetof(WindowRecord, boundsMinX) + 12 &&
              offsetof(WindowRecord, boundsLimitMinX) == offsetof(WindowRecord, boundsMinX) + 16 &&
              offsetof(WindowRecord, boundsLimitMaxY) == offsetof(WindowRecord, boundsMinX) + 28);

// Extent::add for surface lanes x0 y0 x1 y1, in lanes minX maxX minY maxY:
// the same comparisons on each coordinate, four at a time.
void growExtent(WindowRecord& r, Lanes s) {
  char* const at = reinterpret_cast<char*>(&r) + offsetof(WindowRecord, boundsMinX);
  Lanes e, limit;
  std::memcpy(&e, at, sizeof e);
  std::memcpy(&limit, at + sizeof e, sizeof limit);
  const Lanes v = __builtin_shufflevector(s, s, 0, 0, 1, 1);
  const Lanes w = __builtin_shufflevector(s, s, 2, 2, 3, 3);
  const Lanes low = greaterLanes(limit, lesserLanes(w, greaterLanes(limit, lesserLanes(v, e))));
  const Lanes high = lesserLanes(limit, greaterLanes(w, lesserLanes(limit, greaterLanes(v, e))));
  const Lanes grown = __builtin_shufflevector(low, high, 0, 5, 2, 7);
  // Written only where it changes, as storeExtent.
  uint64_t a[2], b[2];
  std::memcpy(a, &grown, sizeof a);
  std::memcpy(b, &e, sizeof b);
  if ((a[0] ^ b[0]) | (a[1] ^ b[1])) std::memcpy(at, &grown, sizeof grown);
}

}  // namespace

void drawTo(WindowRecord& r, float x, float y) {
  // All the arithmetic before the calls, which would otherwise keep it
  // waiting on the stack.
  const PointMap m = pointMap(r);
  const XY last{r.lastX, r.lastY};
  const XY p = m.toPage(x, y);
  // Both ends through the device map at once: lanes last.x last.y p.x p.y.
  const Lanes q{last.x, last.y, p.x, p.y};
  const Lanes s = PointMap::surfaceCoordinate(
      pair(m.device[0], m.device[2]), pair(m.device[1], m.device[3]), pair(m.shiftX, m.shiftY),
      all(m.scale), pair(m.originX, m.originY), __builtin_shufflevector(q, q, 0, 0, 2, 2),
      __builtin_shufflevector(q, q, 1, 1, 3, 3));
  surface::Point start, end;
  // The range truncToInt converts directly, all four lanes in one test.
  if (allSet((s > all(-2147483648.0f)) & (s < all(2147483520.0f)))) [[likely]] {
    using Ints = int32_t __attribute__((vector_size(16)));
    const Ints t = __builtin_convertvector(s, Ints);
    start = {t[0], t[1]};
    end = {t[2], t[3]};
  } else {
    start = truncated({s[0], s[1]});
    end = truncated({s[2], s[3]});
  }
  noteSegment(r, last, p);  // a replay learning what its blocks draw
  if (!r.boundsFrozen) growExtent(r, s);
  markOverview(r, p);
  surface::Surface& surface = surfaceOf(r);
  // A curve's segments join: moving only where one does not go on from the
  // last keeps a dashed pen's pattern running along the curve.
  if (!(surface.state().current == start)) surface.moveTo(start);
  surface.stepTo(end);
  r.lastX = p.x;
  r.lastY = p.y;
}

namespace {

// Four points at a time where the machine has 256-bit lanes.
using WideLanes = float __attribute__((vector_size(32)));

// Each x and each y of lanes q, in its own place and its neighbour's.
template <class L>
[[gnu::always_inline]] inline L xs(L q) {
  if constexpr (sizeof(L) == sizeof(Lanes))
    return __builtin_shufflevector(q, q, 0, 0, 2, 2);
  else
    return __builtin_shufflevector(q, q, 0, 0, 2, 2, 4, 4, 6, 6);
}
template <class L>
[[gnu::always_inline]] inline L ys(L q) {
  if constexpr (sizeof(L) == sizeof(Lanes))
    return __builtin_shufflevector(q, q, 1, 1, 3, 3);
  else
    return __builtin_shufflevector(q, q, 1, 1, 3, 3, 5, 5, 7, 7);
}

// count points xy (x0 y0 x1 y1 ...), with the pen origin added, to page and
// surface points.
template <class L>
[[gnu::always_inline]] inline void mapRunIn(const PointMap& m, const float* xy, float originX,
                                            float originY, int32_t count, XY* pages, XY* tos) {
  constexpr int32_t kPoints = int32_t(sizeof(L) / sizeof(XY));
  auto pair = [](float x, float y) __attribute__((always_inline)) {
    L v;
    for (int32_t k = 0; k < kPoints; ++k) v[2 * k] = x, v[2 * k + 1] = y;
    return v;
  };
  auto all = [&](float v) __attribute__((always_inline)) {
    return pair(v, v);
  };
  const L origin = pair(originX, originY);
  const L a = pair(m.view[0], m.view[2]), b = pair(m.view[1], m.view[3]);
  const L c = pair(m.view[4], m.view[5]), factor = all(m.factor), ppcm = all(m.pixelsPerCm);
  const L plotOrigin = pair(m.plotOriginX, m.plotOriginY);
  const L window = pair(m.windowX0, m.windowY0);
  const L d0 = pair(m.device[0], m.device[2]), d1 = pair(m.device[1], m.device[3]);
  const L shift = pair(m.shiftX, m.shiftY), scale = all(m.scale);
  const L surfaceOrigin = pair(m.originX, m.originY);
  int32_t i = 0;
  for (; i + kPoints <= count; i += kPoints) {
    L q;
    std::memcpy(&q, xy + 2 * i, sizeof q);
    q = q + origin;
    const L p = PointMap::pageCoordinate(a, b, c, factor, ppcm, plotOrigin, window, xs(q), ys(q));
    const L s = PointMap::surfaceCoordinate(d0, d1, shift, scale, surfaceOrigin, xs(p), ys(p));
    std::memcpy(pages + i, &p, sizeof p);
    std::memcpy(tos + i, &s, sizeof s);
  }
  for (; i < count; ++i) {
    pages[i] = m.toPage(xy[2 * i] + originX, xy[2 * i + 1] + originY);
    tos[i] = m.toSurface(pages[i]);
  }
}

void mapRun(const PointMap& m, const float* xy, float originX, float originY, int32_t count,
            XY* pages, XY* tos) {
  mapRunIn<Lanes>(m, xy, originX, originY, count, pages, tos);
}

// The same steps four points at a time (no fused steps: the pixels stay).
[[gnu::target("avx")]] void mapRunWide(const PointMap& m, const float* xy, float originX,
                                       float originY, int32_t count, XY* pages, XY* tos) {
  mapRunIn<WideLanes>(m, xy, originX, originY, count, pages, tos);
}

using MapRun = void (*)(const PointMap&, const float*, float, float, int32_t, XY*, XY*);
const MapRun mapRunHere = __builtin_cpu_supports("avx") ? mapRunWide : mapRun;

}  // namespace

void replayPlotsDown(const float* xy, int32_t n) {
  WindowRecord* r = currentRecord();
  // Calls that would be recorded, or marked in the position window between
  // the segments, go one by one.
  const ZelkOverviewLink* overview = shellLink().overviewLink;
  if (!r || r->recording || (overview && overview->surface)) {
    for (int32_t i = 0; i < n; ++i) PLOT(xy[2 * i], xy[2 * i + 1], 2);
    return;
  }
  if (n <= 0) return;
  surface::Surface& s = surfaceOf(*r);
  // Each segment starts where the last one ended, in the same mapping: its
  // start is the last one's end, mapped once, and the surface is already
  // there after the first.
  const PointMap map = pointMap(*r);
  const float originX = r->penOriginX, originY = r->penOriginY;
  const bool grow = !r->boundsFrozen;
  Extent bounds = extentOf(*r);
  XY last{r->lastX, r->lastY};
  XY from = map.toSurface(last);
  const surface::Point start = truncated(from);
  surface::Point ends[kPlotRun];
  for (int32_t done = 0; done < n;) {
    const int32_t count = std::min(n - done, kPlotRun);
    XY pages[kPlotRun], tos[kPlotRun];
    mapRunHere(map, xy + 2 * done, originX, originY, count, pages, tos);
    for (int32_t i = 0; i < count; ++i) {
      const XY p = pages[i], to = tos[i];
      ends[i] = truncated(to);
      noteSegment(*r, last, p);
      if (grow) bounds.add(from, to);
      last = p;
      from = to;
    }
    if (grow) storeExtent(*r, bounds);
    if (done == 0 && !(s.state().current == start)) s.moveTo(start);
    s.lineThrough(ends, count);
    done += count;
  }
  r->lastX = last.x;
  r->lastY = last.y;
  r->penDown = 1;
  r->penX = xy[2 * (n - 1)] + r->penOriginX;
  r->penY = xy[2 * (n - 1) + 1] + r->penOriginY;
}

}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API void PLOT(float x, float y, int32_t code) try {
  RecordedCall<kPlot> call(x, y, code);
  WindowRecord* r = call.record();
  if (!r) return;
  bool originMoves = false;
  if (code == 0) {
    moveTo(*r, x + r->penOriginX, y + r->penOriginY);
    originMoves = true;
  } else {
    int64_t pen = code;
    if (pen < 0) {
      pen = -pen;
      originMoves = true;
    }
    if (pen > 3) {
      // A factor of 0 leaves that coordinate as it was.
      if (r->offsetScaleX != 0) x = (x - r->offsetX) / r->offsetScaleX;
      if (r->offsetScaleY != 0) y = (y - r->offsetY) / r->offsetScaleY;
      pen -= 10;
    }
    float px = x + r->penOriginX, py = y + r->penOriginY;
    switch (pen) {
      case 1:
        if (r->penDown == 1) drawTo(*r, px, py);
        break;
      case 2:
        drawTo(*r, px, py);
        r->penDown = 1;
        break;
      case 3:
        moveTo(*r, px, py);
        r->penDown = 0;
        break;
      default:
        break;
    }
  }
  if (originMoves) {
    r->penOriginX += x;
    r->penOriginY += y;
  }
  r->penX = x + r->penOriginX;
  r->penY = y + r->penOriginY;
}
ZELK_BOUNDARY()

ZELK_API void LINEFROMTO(float x, float y, float dx, float dy) try {
  RecordedCall<kLineFromTo> call(x, y, dx, dy);
  if (!call.record()) return;
  PLOT(x, y, 3);
  PLOT(x + dx, y + dy, 2);
}
ZELK_BOUNDARY()

ZELK_API void RECTANGLE1(float x, float y, float width, float height) try {
  RecordedCall<kRectangle1> call(x, y, width, height);
  WindowRecord* r = call.record();
  if (!r) return;
  float savedX = r->penX, savedY = r->penY;
  float cx = x + r->penOriginX, cy = y + r->penOriginY;
  moveTo(*r, cx, cy);
  drawTo(*r, cx + width, cy);
  drawTo(*r, cx + width, cy + height);
  drawTo(*r, cx, cy + height);
  drawTo(*r, cx, cy);
  r->penX = savedX;
  r->penY = savedY;
}
ZELK_BOUNDARY()

ZELK_API void ANPOLYGON(const float* x, const float* y, int32_t n) try {
  if (n > 0 && (!x || !y)) return report(text(Msg::PolygonNoPoints));
  if (n > kMaxRecordedPoints) return report(numbered(text(Msg::PolygonTooManyPoints), n));
  RecordedCall<kAnPolygon> call(static_cast<const void*>(x), static_cast<const void*>(y), n);
  WindowRecord* r = call.record();
  if (!r || n <= 0) return;
  std::vector<surface::Point> points = mapPoints(*r, x, y, n);
  surfaceOf(*r).polygon(points.data(), n);
}
ZELK_BOUNDARY()

ZELK_API void ANCIRCLE(float x, float y, int32_t pie, float radius, float start, float end,
                       int32_t style) try {
  RecordedCall<kAnCircle> call(x, y, pie, radius, start, end, style);
  WindowRecord* r = call.record();
  if (!r || !(radius > 0)) return;
  float cx = x + r->penOriginX, cy = y + r->penOriginY;
  start = normalisedAngle(start);
  end = normalisedAngle(end);
  float span = end - start;
  if (span < 0) span += kTwoPi;
  int32_t k = arcPointCount(*r, span, radius);
  float step = span / float(k - 3);
  std::vector<surface::Point> points = arcPoints(*r, cx, cy, k, [&](int32_t i) {
    float t = kHalfPi - (start + float(i) * step);
    return XY{radius * std::cos(t), radius * std::sin(t)};
  });
  {
    WidthSwap width(*r, style);
    if (pie) {
      surfaceOf(*r).polyline(points.data(), k);
    } else {
      surfaceOf(*r).polyline(points.data() + 1, k - 2);
    }
  }
  if (style < 0) fillArc(*r, points, style, true);
}
ZELK_BOUNDARY()

ZELK_API void ANELLIPSE(float x, float y, float shape, float rotation, float length,
                        int32_t style) try {
  RecordedCall<kAnEllipse> call(x, y, shape, rotation, length, style);
  WindowRecord* r = call.record();
  if (!r) return;
  float ra = length / 2, rb = std::tan(shape) * ra;
  if (!(ra > 0)) return;
  float cx = x + r->penOriginX, cy = y + r->penOriginY;
  int32_t k = arcPointCount(*r, kTwoPi, ra);
  float step = kTwoPi / float(k - 3);
  float phi = kHalfPi - rotation;
  float cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  std::vector<surface::Point> points = arcPoints(*r, cx, cy, k, [&](int32_t i) {
    float t = kHalfPi - float(i) * step;
    float u = ra * std::cos(t), v = rb * std::sin(t);
    return XY{u * cosPhi - v * sinPhi, u * sinPhi + v * cosPhi};
  });
  {
    WidthSwap width(*r, style);
    surfaceOf(*r).polyline(points.data() + 1, k - 2);
  }
  if (style < 0) fillArc(*r, points, style, false);
}
ZELK_BOUNDARY()

}  // extern "C"
