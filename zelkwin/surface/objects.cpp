// The object table. Handles come from one counter that only grows, so a
// deleted handle stays unknown for good; the stock objects have fixed small
// handles below the first counted one and are not in the table at all, so
// neither deleteObject nor resetObjects can touch them.
#include "surface/objects.h"
#include "support/library.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace zelk::surface {
namespace {

constexpr Handle kStockPenHandle = 1;
constexpr Handle kStockBrushHandle = 2;
constexpr Handle kStockFontHandle = 3;
constexpr Handle kFirstHandle = 16;

// Limits that keep every later computation on an object inside int32 and
// inside what the painting backends draw in reasonable time.
constexpr int32_t kMaxPenWidth = 32767;
constexpr int32_t kMaxFontSize = 2048;
constexpr int32_t kDefaultFontHeight = 16;

const Object& stockPen() {
  static const Object o{Kind::Pen, PenSpec{kPenSolid, 0, 0x000000}, {}, {}, {}};
  return o;
}
const Object& stockBrush() {
  static const Object o{
      Kind::Brush, {}, BrushSpec{kBrushSolid, kHatchHorizontal, 0xFFFFFF}, {}, {}};
  return o;
}
const Object& stockFont() {
  static const Object o{Kind::Font, {}, {}, FontSpec{}, {}};
  return o;
}

const Object* stockLookup(Handle h) {
  switch (h) {
    case kStockPenHandle:
      return &stockPen();
    case kStockBrushHandle:
      return &stockBrush();
    case kStockFontHandle:
      return &stockFont();
    default:
      return nullptr;
  }
}

struct ObjectTable {
  std::mutex mutex;
  std::unordered_map<Handle, Object> objects;
  uint64_t next = kFirstHandle;

  // Back to an empty table numbering from the start again, so a test sees
  // the same handles whatever ran before it.
  void reset() {
    std::lock_guard lock(mutex);
    objects.clear();
    next = kFirstHandle;
  }

  // 0 once the 32-bit handles are used up: an honest "no object".
  Handle add(Object&& o) {
    std::lock_guard lock(mutex);
    if (next > UINT32_MAX) return 0;
    Handle h = Handle(next++);
    objects.emplace(h, std::move(o));
    return h;
  }
};

ObjectTable& table() {
  static ObjectTable t;
  return t;
}

int32_t absClamped(int32_t v, int32_t limit) {
  int64_t a = v < 0 ? -int64_t(v) : int64_t(v);
  return int32_t(std::min<int64_t>(a, limit));
}

Object makeObject(Kind kind) {
  return Object{kind, {}, {}, {}, {}};
}

}  // namespace

Handle stockObject(Stock which) {
  switch (which) {
    case Stock::BlackPen:
      return kStockPenHandle;
    case Stock::WhiteBrush:
      return kStockBrushHandle;
    case Stock::SystemFont:
      return kStockFontHandle;
  }
  return 0;
}

// Unknown styles draw as solid; negative widths as the thinnest line.
Handle createPen(int32_t style, int32_t width, Colour colour) {
  Object o = makeObject(Kind::Pen);
  o.pen.style = (style >= kPenSolid && style <= kPenNone) ? style : kPenSolid;
  o.pen.width = std::clamp(width, 0, kMaxPenWidth);
  o.pen.colour = colour & 0xFFFFFF;
  return table().add(std::move(o));
}

Handle createSolidBrush(Colour colour) {
  return createBrush(kBrushSolid, colour, kHatchHorizontal);
}

// Unknown styles are solid, unknown hatches horizontal.
Handle createBrush(int32_t style, Colour colour, int32_t hatch) {
  Object o = makeObject(Kind::Brush);
  o.brush.style = (style >= kBrushSolid && style <= kBrushHatched) ? style : kBrushSolid;
  o.brush.hatch =
      (hatch >= kHatchHorizontal && hatch <= kHatchDiagCross) ? hatch : kHatchHorizontal;
  o.brush.colour = colour & 0xFFFFFF;
  return table().add(std::move(o));
}

// Height 0 asks for the default height and a negative one counts by its
// magnitude; the escapement is brought into [0, 3600), a
// weight of 0 (don't care) is normal and an empty face is the stock one.
Handle createFont(int32_t height, int32_t width, int32_t escapement, int32_t weight,
                  std::string_view face) {
  Object o = makeObject(Kind::Font);
  o.font.height = height == 0 ? kDefaultFontHeight : std::max(1, absClamped(height, kMaxFontSize));
  o.font.width = absClamped(width, kMaxFontSize);
  int32_t e = escapement % 3600;
  o.font.escapement = e < 0 ? e + 3600 : e;
  o.font.weight = weight <= 0 ? 400 : std::min(weight, 1000);
  if (!face.empty()) o.font.face = std::string(face.substr(0, 256));
  return table().add(std::move(o));
}

// Fewer than three points (or none at all) make an empty region, which is
// still an object the caller selects and deletes like any other.
Handle createPolygonRegion(const Point* points, int32_t count, int32_t fillMode) {
  Object o = makeObject(Kind::Region);
  o.region.isRect = false;
  o.region.fillMode = fillMode == kWinding ? kWinding : kAlternate;
  if (points != nullptr && count >= 3) o.region.points.assign(points, points + count);
  return table().add(std::move(o));
}

// Corners in either order; right and bottom stay excluded.
Handle createRectRegion(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Object o = makeObject(Kind::Region);
  o.region.isRect = true;
  o.region.left = std::min(left, right);
  o.region.right = std::max(left, right);
  o.region.top = std::min(top, bottom);
  o.region.bottom = std::max(top, bottom);
  return table().add(std::move(o));
}

bool deleteObject(Handle object) {
  if (stockLookup(object) != nullptr) return true;
  ObjectTable& t = table();
  std::lock_guard lock(t.mutex);
  return t.objects.erase(object) > 0;
}

const Object* lookup(Handle object) {
  if (const Object* s = stockLookup(object)) return s;
  ObjectTable& t = table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(object);
  return it == t.objects.end() ? nullptr : &it->second;
}

size_t liveObjectCount() {
  ObjectTable& t = table();
  std::lock_guard lock(t.mutex);
  return t.objects.size();
}

void resetObjects() {
  table().reset();
}

const RegisteredState registered{{resetObjects}};

}  // namespace zelk::surface
