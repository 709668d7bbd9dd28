// The base surface: the device-context state and nothing drawn. Backends call
// these from their overrides so the state logic lives in one place.
#include "surface/surface.h"
#include "support/library.h"

#include <cmath>
#include <new>
#include <numbers>

namespace zelk::surface {
namespace {

// Deep enough for any honest nesting; a runaway caller gets 0 instead of
// eating the memory.
constexpr size_t kMaxSaveDepth = 4096;

RegionType regionTypeOf(const RegionSpec& r) {
  if (r.isRect) {
    return (r.left < r.right && r.top < r.bottom) ? kRegionSimple : kRegionNull;
  }
  if (r.points.size() < 3) return kRegionNull;
  // A polygon without area (all points on one line) holds no pixel. Products
  // of 32-bit differences need more than 64 bits.
  __extension__ using Wide = __int128;
  Wide area2 = 0;
  const size_t n = r.points.size();
  for (size_t i = 0; i < n; ++i) {
    const Point& a = r.points[i];
    const Point& b = r.points[(i + 1) % n];
    area2 += Wide(a.x) * b.y - Wide(b.x) * a.y;
  }
  if (area2 != 0) return kRegionComplex;
  // Zero signed area may still be a figure eight; any turn makes it a figure.
  for (size_t i = 0; i < n; ++i) {
    const Point& a = r.points[i];
    const Point& b = r.points[(i + 1) % n];
    const Point& c = r.points[(i + 2) % n];
    const Wide cross = Wide(int64_t(b.x) - a.x) * (int64_t(c.y) - a.y) -
                       Wide(int64_t(b.y) - a.y) * (int64_t(c.x) - a.x);
    if (cross != 0) return kRegionComplex;
  }
  return kRegionNull;
}

int32_t saturate(double v) {
  if (!(v > double(INT32_MIN))) return INT32_MIN;
  if (v >= double(INT32_MAX)) return INT32_MAX;
  return int32_t(std::lround(v));
}

}  // namespace

Surface::Surface(const DeviceInfo& info) : info_(info) {
  state_.penHandle = stockObject(Stock::BlackPen);
  state_.brushHandle = stockObject(Stock::WhiteBrush);
  state_.fontHandle = stockObject(Stock::SystemFont);
  if (const Object* o = lookup(state_.penHandle)) state_.pen = o->pen;
  if (const Object* o = lookup(state_.brushHandle)) state_.brush = o->brush;
  if (const Object* o = lookup(state_.fontHandle)) state_.font = o->font;
}

Surface::~Surface() = default;

Handle Surface::select(Handle object) {
  const Object* o = lookup(object);
  if (o == nullptr) return 0;
  Handle previous = 0;
  switch (o->kind) {
    case Kind::Pen:
      previous = state_.penHandle;
      state_.penHandle = object;
      state_.pen = o->pen;
      break;
    case Kind::Brush:
      previous = state_.brushHandle;
      state_.brushHandle = object;
      state_.brush = o->brush;
      break;
    case Kind::Font:
      previous = state_.fontHandle;
      state_.fontHandle = object;
      state_.font = o->font;
      break;
    case Kind::Region:
      state_.hasClip = true;
      state_.clip = o->region;
      previous = Handle(regionTypeOf(o->region));
      break;
  }
  stateChanged();
  return previous;
}

void Surface::clearClip() {
  state_.hasClip = false;
  state_.clip = RegionSpec{};
  stateChanged();
}

Colour Surface::setTextColour(Colour c) {
  Colour previous = state_.textColour;
  state_.textColour = c & 0xFFFFFF;
  return previous;
}

Colour Surface::setBkColour(Colour c) {
  Colour previous = state_.bkColour;
  state_.bkColour = c & 0xFFFFFF;
  return previous;
}

// Only the two known modes are taken; anything else leaves the mode and
// returns 0, as the classic interface reports failure.
int32_t Surface::setBkMode(int32_t mode) {
  if (mode != kTransparent && mode != kOpaque) return 0;
  int32_t previous = state_.bkMode;
  state_.bkMode = mode;
  return previous;
}

int32_t Surface::setTextAlign(int32_t align) {
  int32_t previous = state_.textAlign;
  state_.textAlign = align & (kAlignUpdateCp | kAlignCentre | kAlignBaseline);
  return previous;
}

int32_t Surface::save() {
  if (saved_.size() >= kMaxSaveDepth) return 0;
  saved_.push_back(state_);
  return int32_t(saved_.size());
}

bool Surface::restore(int32_t level) {
  const int64_t depth = int64_t(saved_.size());
  int64_t index = 0;  // 1-based depth to go back to
  if (level > 0) {
    index = level;
  } else if (level < 0) {
    index = depth + 1 + int64_t(level);
  }
  if (index < 1 || index > depth) return false;
  state_ = saved_[size_t(index - 1)];
  saved_.resize(size_t(index - 1));
  stateChanged();
  return true;
}

void Surface::polyline(const Point*, int32_t) {}

void Surface::polygon(const Point*, int32_t) {}

bool Surface::fillRegion(Handle region, Handle brush) {
  const Object* r = lookup(region);
  const Object* b = lookup(brush);
  return r != nullptr && b != nullptr && r->kind == Kind::Region && b->kind == Kind::Brush;
}

bool Surface::floodFill(Point, Colour) {
  return false;
}

void Surface::setPixel(Point, Colour) {}

// With kAlignUpdateCp the text starts at the current position, which then
// moves along the baseline by the text's width (left aligned: forward,
// right aligned: back, centred: stays), as the classic interface does.
void Surface::textOut(Point, const char* text, int32_t count) {
  if (!(state_.textAlign & kAlignUpdateCp) || text == nullptr || count <= 0) return;
  const int32_t horizontal = state_.textAlign & kAlignCentre;
  if (horizontal == kAlignCentre) return;
  double advance = textExtent(text, count).cx;
  if (horizontal == kAlignRight) advance = -advance;
  const double radians = state_.font.escapement * (std::numbers::pi / 1800.0);
  state_.current.x = saturate(state_.current.x + advance * std::cos(radians));
  state_.current.y = saturate(state_.current.y - advance * std::sin(radians));
}

Size Surface::textExtent(const char*, int32_t) {
  return {};
}

int32_t Surface::deviceCaps(int32_t index) const {
  switch (index) {
    case kCapHorzRes:
      return info_.width;
    case kCapVertRes:
      return info_.height;
    case kCapLogPixelsX:
      return info_.dpiX;
    case kCapNumColours:
      return info_.colours;
    default:
      return 0;
  }
}

Surface& nullSurface() {
  static Surface s;
  return s;
}

// Replaced in place, so references to the null surface stay good.
void resetNullSurface() {
  Surface& s = nullSurface();
  s.~Surface();
  new (&s) Surface();
}

const RegisteredState registered{{resetNullSurface}};

}  // namespace zelk::surface
