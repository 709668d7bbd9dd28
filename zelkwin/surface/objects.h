// Drawing objects: pens, brushes, fonts and regions, kept in one table and
// named by handles, as the classic drawing interface does. Objects do not
// belong to a surface; any surface can select any of them. Whoever creates an
// object deletes it. A handle is never reused, so a stale or invented handle is
// simply unknown: lookup() gives null and select() refuses it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::surface {

using Colour = uint32_t;  // 0x00BBGGRR
using Handle = uint32_t;  // 0 = no object

constexpr Colour rgb(uint32_t r, uint32_t g, uint32_t b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr uint32_t redOf(Colour c) {
  return c & 0xFF;
}
constexpr uint32_t greenOf(Colour c) {
  return (c >> 8) & 0xFF;
}
constexpr uint32_t blueOf(Colour c) {
  return (c >> 16) & 0xFF;
}

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

enum class Kind : uint8_t { Pen, Brush, Font, Region };

enum PenStyle : int32_t {
  kPenSolid = 0,
  kPenDash = 1,
  kPenDot = 2,
  kPenDashDot = 3,
  kPenDashDotDot = 4,
  kPenNone = 5,
};

enum BrushStyle : int32_t { kBrushSolid = 0, kBrushHollow = 1, kBrushHatched = 2 };

enum Hatch : int32_t {
  kHatchHorizontal = 0,
  kHatchVertical = 1,
  kHatchFDiagonal = 2,  // falling to the right: "\"
  kHatchBDiagonal = 3,  // rising to the right: "/"
  kHatchCross = 4,
  kHatchDiagCross = 5,
};

enum FillMode : int32_t { kAlternate = 1, kWinding = 2 };

enum RegionType : int32_t {
  kRegionError = 0,
  kRegionNull = 1,
  kRegionSimple = 2,
  kRegionComplex = 3,
};

// Width 0 is the thinnest line the device draws (one pixel).
struct PenSpec {
  int32_t style = kPenSolid;
  int32_t width = 0;
  Colour colour = 0;
};

struct BrushSpec {
  int32_t style = kBrushSolid;
  int32_t hatch = kHatchHorizontal;
  Colour colour = 0xFFFFFF;
};

// height: cell height in pixels (ascent plus descent); escapement: tenths of a
// degree counter-clockwise.
struct FontSpec {
  int32_t height = 16;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t weight = 400;
  std::string face = "Sans";
};

// A rectangle region holds left, top, right, bottom with right and bottom
// excluded; a polygon region holds its points and fill mode.
struct RegionSpec {
  bool isRect = true;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::vector<Point> points;
  int32_t fillMode = kWinding;
};

struct Object {
  Kind kind;
  PenSpec pen;
  BrushSpec brush;
  FontSpec font;
  RegionSpec region;
};

// Stock objects, always present, never deleted: the defaults of a new surface.
enum class Stock { BlackPen, WhiteBrush, SystemFont };
Handle stockObject(Stock which);

Handle createPen(int32_t style, int32_t width, Colour colour);
Handle createSolidBrush(Colour colour);
Handle createBrush(int32_t style, Colour colour, int32_t hatch);
Handle createFont(int32_t height, int32_t width, int32_t escapement, int32_t weight,
                  std::string_view face);
Handle createPolygonRegion(const Point* points, int32_t count, int32_t fillMode);
Handle createRectRegion(int32_t left, int32_t top, int32_t right, int32_t bottom);

// True when the object existed (stock objects: true, nothing freed).
bool deleteObject(Handle object);
const Object* lookup(Handle object);
// Live objects other than the stock ones; tests use it to find leaks.
size_t liveObjectCount();
// Drops every object (tests).
void resetObjects();

}  // namespace zelk::surface
