/*
 * Computes how a view changes when it is scrolled, zoomed, panned, fitted or printed, working on
 * copies of the geometry and touching no window. A page position and a view pixel are tied by
 * pixel = origin + (page + shift) * scale, with originY at the view's bottom edge once withHeight
 * has run. The scale is a product of four factors, so a changed factor takes effect only through
 * rescaled. Steps that need the old scale must come before that call.
 */
#include "view_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelk::menu {
namespace {

constexpr float kSlack = 0.5f;  // bounds within half a pixel of an edge reach it

float& shiftOf(ViewGeometry& g, Axis axis) {
  return axis == Axis::vertical ? g.shiftY : g.shiftX;
}

}  // namespace

ViewGeometry rescaled(ViewGeometry g) {
  g.scale = g.printScale * g.autoScale * g.userScale * g.extraScale;
  return g;
}

// Expects g to hold the new scale already, with s0 the one before. The page position under c must
// come out the same at both scales: with c 200 pixels from the origin, s0 = 1 and s1 = 2, the
// shift changes by 100 - 200 = -100.
ViewGeometry keptAt(ViewGeometry g, ViewPoint c, float s0) {
  const float s1 = g.scale;
  g.shiftX = g.shiftX + (c.x - g.originX) / s1 - (c.x - g.originX) / s0;
  g.shiftY = g.shiftY + (c.y - g.originY) / s1 - (c.y - g.originY) / s0;
  return g;
}

ViewPoint centre(const ViewGeometry& g) {
  return {float(g.clientWidth / 2.0), float(g.clientHeight / 2.0)};
}

// The limits have opposite signs because scrolling up moves the drawing down, while scrolling
// right moves it left.
ViewGeometry withinPage(ViewGeometry g) {
  if (g.shiftY < 0) g.shiftY = 0;
  if (g.shiftY > g.scrollRangeY) g.shiftY = g.scrollRangeY;
  if (g.shiftX > 0) g.shiftX = 0;
  if (g.shiftX < -g.scrollRangeX) g.shiftX = -g.scrollRangeX;
  return g;
}

ViewGeometry withHeight(ViewGeometry g, int32_t height) {
  g.originY = float(height);
  return g;
}

ViewGeometry sized(ViewGeometry g, int32_t width, int32_t height, bool autoZoom) {
  g = withHeight(g, height);
  // The tighter side decides: 1280 by 720 gives min(2, 1.5) = 1.5.
  g.autoScale = autoZoom ? std::min(float(width) / 640.0f, float(height) / 480.0f) : 1.0f;
  g = rescaled(g);
  g.clientWidth = width;
  g.clientHeight = height;
  return g;
}

std::optional<ViewGeometry> bandZoomed(ViewGeometry g, ViewPixel start, ViewPixel end) {
  double sx = start.x, sy = start.y, ex = end.x, ey = end.y;
  // A drag to the left zooms out; the band's height plays no part in the factor.
  const bool zoomOut = ex < sx;
  if (zoomOut) {
    std::swap(sx, ex);
    std::swap(sy, ey);
  }
  const float d = float(std::fabs(ex - sx));
  if (d < kMinBand) return std::nullopt;
  const float s0 = g.scale, cw = float(g.clientWidth);
  float user = g.userScale;
  // In an 800-pixel view a band with d = 99 zooms in by 800 / 100 = 8, or out by 100 / 800.
  user = zoomOut ? user * (d + 1) / cw : user * cw / (d + 1);
  if (user < kMinUserScale) user = kMinUserScale;
  if (user > kMaxUserScale) user = kMaxUserScale;
  g.userScale = user;
  g = rescaled(g);
  // The point under the band's centre stays where it was.
  return keptAt(g, {float((sx + ex) / 2), float((sy + ey) / 2)}, s0);
}

ViewGeometry panned(ViewGeometry g, ViewPixel from, ViewPixel to) {
  g.shiftX += float(to.x - from.x) / g.scale;
  g.shiftY += float(to.y - from.y) / g.scale;
  return withinPage(g);
}

// Back steps raise the shift on both axes, which lowers the position barPlace gives. A line is one
// page pixel, a page a tenth of the range.
ViewGeometry stepped(ViewGeometry g, Axis axis, ScrollStep step) {
  const float range = axis == Axis::vertical ? g.scrollRangeY : g.scrollRangeX;
  float by = 0;
  switch (step) {
    case ScrollStep::lineBack:
      by = 1;
      break;
    case ScrollStep::lineForward:
      by = -1;
      break;
    case ScrollStep::pageBack:
      by = 0.1f * range;
      break;
    case ScrollStep::pageForward:
      by = -0.1f * range;
      break;
  }
  shiftOf(g, axis) += by;
  return withinPage(g);
}

// The inverse of barPlace: vertical position 0 is the largest shiftY.
ViewGeometry thumbAt(ViewGeometry g, Axis axis, int position) {
  const float p = float(position);
  if (axis == Axis::vertical) {
    g.shiftY = g.scrollRangeY - p;
  } else {
    g.shiftX = -p;
  }
  return withinPage(g);
}

ViewGeometry withScrollRanges(ViewGeometry g) {
  const float rx = g.page.x1 - g.page.x0 + g.page.originX;
  const float ry = g.page.y1 - g.page.y0 + g.page.originY;
  g.scrollRangeX = rx < 1 ? 1 : rx;
  g.scrollRangeY = ry < 1 ? 1 : ry;
  return g;
}

BarPlace barPlace(const ViewGeometry& g, Axis axis) {
  if (axis == Axis::vertical) return {int(g.scrollRangeY), int(g.scrollRangeY - g.shiftY)};
  return {int(g.scrollRangeX), int(-g.shiftX)};
}

// A maximum below its minimum means nothing was drawn; a single point has them equal and counts.
bool hasDrawing(const ViewGeometry& g) {
  return g.drawn.maxX >= g.drawn.minX && g.drawn.maxY >= g.drawn.minY;
}

bool drawingInView(const ViewGeometry& g) {
  const DrawnBounds& b = g.drawn;
  return b.minX >= -kSlack && b.minY >= -kSlack && b.maxX <= float(g.clientWidth) + kSlack &&
         b.maxY <= float(g.clientHeight) + kSlack;
}

// Needs a drawing, since fabs would turn inverted bounds into a size. Dividing by userScale gives
// the size at user scale 1: 1598 pixels at user scale 2 make w = 800, which fills an 800-pixel
// view at 1.
ViewGeometry fittedOnce(ViewGeometry g) {
  const DrawnBounds& b = g.drawn;
  const float w = std::fabs(b.maxX - b.minX) / g.userScale + 1;
  const float h = std::fabs(b.maxY - b.minY) / g.userScale + 1;
  const float cw = float(g.clientWidth), ch = float(g.clientHeight);
  // Brings the drawing's left edge to originX and its bottom edge to originY, using the scale the
  // bounds were measured at.
  g.shiftX = -((b.minX - g.originX) / g.scale - g.shiftX);
  g.shiftY = -((b.maxY - g.originY) / g.scale - g.shiftY);
  g.userScale = ch / h <= cw / w ? ch / h : cw / w;
  return rescaled(g);
}

ViewGeometry atActualSize(ViewGeometry g) {
  g.printScale = g.autoScale = g.userScale = g.extraScale = 1;
  g.scale = 1;
  g.shiftX = g.shiftY = 0;
  return g;
}

FitMark fitMark(const ViewGeometry& g) {
  return {drawingInView(g), g.userScale, g.shiftX, g.shiftY};
}

// Exact comparison works because the mark holds plain copies. A change of autoScale alone does not
// end a fit.
bool stillFitted(const ViewGeometry& g, const FitMark& mark) {
  return mark.valid && g.userScale == mark.userScale && g.shiftX == mark.shiftX &&
         g.shiftY == mark.shiftY;
}

BarsWanted barsWanted(const ViewGeometry& g, SeenEdges& edges) {
  const DrawnBounds& b = g.drawn;
  if (!(b.maxX >= b.minX) || !(g.scale > 0)) return {};  // nothing drawn: nothing to scroll
  // The drawing's page pixels at view pixels (y grows upwards there).
  auto pageX = [&g](float x) { return (x - g.originX) / g.scale - g.shiftX; };
  auto pageY = [&g](float y) { return g.shiftY - (y - g.originY) / g.scale; };
  const float unit = 1 / g.scale;
  const float cw = float(g.clientWidth), ch = float(g.clientHeight);
  // An edge inside the view is remembered in page pixels. A cut edge counts as past the view
  // unless it was last seen within one view pixel of the view's edge: at scale 2 the unit is 0.5,
  // so an edge seen at 40 is not past at 40.3 but is at 60.
  auto past = [unit](SeenEdge& edge, bool cut, float seen, float viewEdge) {
    if (!cut) {
      edge = {true, seen};
      return false;
    }
    return !(edge.known && std::fabs(edge.at - viewEdge) <= unit);
  };
  const bool left = past(edges.left, b.minX <= kSlack, pageX(b.minX), pageX(0));
  const bool top = past(edges.top, b.minY <= kSlack, pageY(b.minY), pageY(0));
  const bool right = b.maxX > cw + kSlack;
  const bool bottom = b.maxY > ch + kSlack;
  // The shift limits keep the view from going left of or below the start.
  return {(left && pageX(0) > unit) || right, top || (bottom && pageY(ch) > unit)};
}

ViewPoint pageCm(const ViewGeometry& g, ViewPixel p) {
  // The 0.0001 keeps a pixelsPerCm of 0 from dividing by zero.
  const float x = ((float(p.x) - g.originX) / g.scale - g.shiftX) / (g.pixelsPerCm + 0.0001f);
  const float y = ((float(p.y) - g.originY) / g.scale - g.shiftY) / (g.pixelsPerCm + 0.0001f);
  return {x, y};
}

PrintedPage printed(ViewGeometry g, PrintLayout layout, float screenPixelsPerCm, int32_t width,
                    int32_t height, float pixelsPerCm) {
  PrintedPage page;
  if (layout == PrintLayout::wholeDrawing) {
    const DrawnBounds& d = g.drawn;
    const float ratio = pixelsPerCm / screenPixelsPerCm;
    const float w = std::fabs(d.maxX - d.minX) * ratio + 1;
    const float h = std::fabs(d.maxY - d.minY) * ratio + 1;
    // The page is turned, so the paper's width limits the drawing's height. On 4800 by 6800 paper,
    // w = 4801 and h = 3601 give 1.33 across and 1.42 down, and the smaller is used.
    const float across = (float(width) - 2) / h, down = (float(height) - 2) / w;
    g.printScale = down > across ? across : down;
    // The drawing's corner in screen centimetres, at the scale it was drawn.
    const float u = -((d.minX - g.originX) / g.scale - g.shiftX) / screenPixelsPerCm;
    const float v = ((d.maxY - g.originY) / g.scale - g.shiftY) / screenPixelsPerCm;
    g = rescaled(g);
    // The turn also crosses the offsets: the one along y shifts the page's x.
    page.shiftX = v * pixelsPerCm;
    page.shiftY = u * pixelsPerCm;
  } else if (layout == PrintLayout::actualSize) {
    // Unlike atActualSize, this keeps the view's shifts.
    g.printScale = g.autoScale = g.userScale = g.extraScale = 1;
    g.scale = 1;
  }
  page.g = g;
  return page;
}

std::optional<DataPoint> frameValue(const FrameAxis& horizontal, const FrameAxis& vertical,
                                    ViewPoint cm) {
  // The fraction of the way along the axis, or none off it.
  auto along = [](const FrameAxis& a, float at) -> std::optional<double> {
    if (a.kind == FrameKind::none || a.end == a.start) return std::nullopt;
    const double t = (double(at) - a.start) / (double(a.end) - a.start);
    // Written so that a t that is not a number is rejected too.
    if (!(t >= 0 && t <= 1)) return std::nullopt;
    const double v = a.valueStart + t * (double(a.valueEnd) - a.valueStart);
    // Logarithmic axes hold exponents: halfway from 0 to 3 gives 10 to the power 1.5, about 31.6.
    return a.kind == FrameKind::logarithmic ? std::pow(10.0, v) : v;
  };
  const auto x = along(horizontal, cm.x), y = along(vertical, cm.y);
  if (!x || !y) return std::nullopt;
  return DataPoint{*x, *y};
}

}  // namespace zelk::menu
