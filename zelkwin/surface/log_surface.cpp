/*
 * Formats each drawing call as a line of text, appends it with add() and hands the call on to
 * Surface, which keeps the state. Save and restore run the base first, because their result is
 * part of the line; fills with bad handles stop before the base, and text measuring neither logs
 * nor calls it. Handles are resolved through lookup(), so a selected or filled object is logged by
 * its properties rather than its number.
 */
#include "surface/log_surface.h"

#include <cstdio>

namespace zelk::surface {
namespace {

// Six digits are a minimum, not a cut: a value above 0xFFFFFF prints up to eight, which with "0x"
// and the terminating zero fits the 16 bytes.
std::string colourText(Colour c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06x", unsigned(c));
  return buf;
}

// The points (1, 2) and (3, 4) give "2: 1 2 3 4"; a negative count gives "0:" and skips the loop.
std::string pointsText(const Point* points, int32_t count) {
  int32_t n = count < 0 ? 0 : count;
  std::string s = std::to_string(n) + ":";
  if (points == nullptr) return s;
  for (int32_t i = 0; i < n; ++i) {
    s += ' ' + std::to_string(points[i].x) + ' ' + std::to_string(points[i].y);
  }
  return s;
}

std::string regionText(const RegionSpec& r) {
  if (r.isRect) {
    return "rect " + std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' +
           std::to_string(r.right) + ' ' + std::to_string(r.bottom);
  }
  return "poly " + std::to_string(r.fillMode) + ' ' +
         pointsText(r.points.data(), int32_t(r.points.size()));
}

std::string brushText(const BrushSpec& b) {
  return "brush " + std::to_string(b.style) + ' ' + std::to_string(b.hatch) + ' ' +
         colourText(b.colour);
}

std::string objectText(const Object& o) {
  switch (o.kind) {
    case Kind::Pen:
      return "pen " + std::to_string(o.pen.style) + ' ' + std::to_string(o.pen.width) + ' ' +
             colourText(o.pen.colour);
    case Kind::Brush:
      return brushText(o.brush);
    case Kind::Font:
      return "font " + std::to_string(o.font.height) + ' ' + std::to_string(o.font.width) + ' ' +
             std::to_string(o.font.escapement) + ' ' + std::to_string(o.font.weight) + ' ' +
             o.font.face;
    case Kind::Region:
      return "rgn " + regionText(o.region);
  }
  return "unknown";
}

std::string pointText(Point p) {
  return std::to_string(p.x) + ' ' + std::to_string(p.y);
}

// The text as one line: printable bytes as they are, the rest escaped.
std::string escapedText(const char* text, int32_t count) {
  std::string s;
  if (text == nullptr || count <= 0) return s;
  s.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // c is unsigned so that bytes from 0x80 up are kept as they are; as negative chars they would
    // fall below 0x20 and be escaped. The backslash is escaped too, so that a newline's \x0a
    // cannot be confused with the same four characters in the text.
    if (c < 0x20 || c == 0x7f || c == '\\') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", unsigned(c));
      s += buf;
    } else {
      s += char(c);
    }
  }
  return s;
}

}  // namespace

LogSurface::LogSurface(const DeviceInfo& info) : Surface(info) {}

// Looked up and logged before the base acts, so a handle it refuses still leaves a line.
Handle LogSurface::select(Handle object) {
  const Object* o = lookup(object);
  add("SelectObject " + (o ? objectText(*o) : "unknown " + std::to_string(object)));
  return Surface::select(object);
}

void LogSurface::clearClip() {
  add("ClearClip");
  Surface::clearClip();
}

Colour LogSurface::setTextColour(Colour c) {
  add("SetTextColor " + colourText(c));
  return Surface::setTextColour(c);
}

Colour LogSurface::setBkColour(Colour c) {
  add("SetBkColor " + colourText(c));
  return Surface::setBkColour(c);
}

int32_t LogSurface::setBkMode(int32_t mode) {
  add("SetBkMode " + std::to_string(mode));
  return Surface::setBkMode(mode);
}

int32_t LogSurface::setTextAlign(int32_t align) {
  add("SetTextAlign " + std::to_string(align));
  return Surface::setTextAlign(align);
}

int32_t LogSurface::save() {
  // The base goes first here, since the depth it returns is what the line reports.
  int32_t depth = Surface::save();
  add("SaveDC " + std::to_string(depth));
  return depth;
}

bool LogSurface::restore(int32_t level) {
  bool ok = Surface::restore(level);
  add("RestoreDC " + std::to_string(level) + (ok ? "" : " failed"));
  return ok;
}

void LogSurface::moveTo(Point p) {
  add("MoveTo " + pointText(p));
  Surface::moveTo(p);
}

void LogSurface::lineTo(Point p) {
  add("LineTo " + pointText(p));
  Surface::lineTo(p);
}

void LogSurface::polyline(const Point* points, int32_t count) {
  add("Polyline " + pointsText(points, count));
  Surface::polyline(points, count);
}

void LogSurface::polygon(const Point* points, int32_t count) {
  add("Polygon " + pointsText(points, count));
  Surface::polygon(points, count);
}

// The kinds are checked as well as the handles: a live handle of the wrong kind, such as a pen
// given as the brush, would otherwise log a spec that was never filled in.
bool LogSurface::fillRegion(Handle region, Handle brush) {
  const Object* r = lookup(region);
  const Object* b = lookup(brush);
  if (r == nullptr || b == nullptr || r->kind != Kind::Region || b->kind != Kind::Brush) {
    add("FillRgn unknown " + std::to_string(region) + ' ' + std::to_string(brush));
    return false;
  }
  add("FillRgn " + regionText(r->region) + ' ' + brushText(b->brush));
  return Surface::fillRegion(region, brush);
}

bool LogSurface::floodFill(Point p, Colour border) {
  add("FloodFill " + pointText(p) + ' ' + colourText(border));
  Surface::floodFill(p, border);
  const DeviceInfo& d = deviceInfo();
  // The base's answer is dropped in favour of a bounds test: at 640 x 480, (639, 479) gives true
  // and (640, 0) false.
  return p.x >= 0 && p.y >= 0 && p.x < d.width && p.y < d.height;
}

void LogSurface::setPixel(Point p, Colour c) {
  add("SetPixel " + pointText(p) + ' ' + colourText(c));
  Surface::setPixel(p, c);
}

void LogSurface::textOut(Point p, const char* text, int32_t count) {
  add("TextOut " + pointText(p) + ' ' + escapedText(text, count));
  Surface::textOut(p, text, count);
}

Size LogSurface::textExtent(const char* text, int32_t count) {
  const int32_t height = state().font.height;
  if (text == nullptr || count <= 0) return {0, height};
  // height / 2 is an integer division made before the product: height 15 and count 4 give 4 * 7 =
  // 28, not 30. The product is taken in 64 bits and capped, as a large count could overflow int32.
  return {int32_t(std::min<int64_t>(int64_t(count) * (height / 2), INT32_MAX)), height};
}

}  // namespace zelk::surface
