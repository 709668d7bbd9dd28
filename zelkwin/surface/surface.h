// The drawing surface: the small 2-D interface the plot device library draws
// through. Integer pixels, x right, y down, (0,0) top left; colours 0x00BBGGRR.
//
// A Surface keeps the classic device-context state (selected pen, brush, font
// and clip region, text and background colours and modes, text alignment,
// current position) and a save/restore stack. The base class draws nothing, so
// it is also the null surface that is always safe to call; backends override
// the drawing operations and read the state through state().
//
// Objects (pens, brushes, fonts, regions) live in the object table of
// objects.h and are shared by every surface. Selecting an object copies what
// it describes into the surface, so deleting a selected object is harmless.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "surface/objects.h"

namespace zelk::surface {

enum BkMode : int32_t { kTransparent = 1, kOpaque = 2 };

// Text alignment flags of the classic interface; the library uses only
// kAlignBottomCentre (TA_BOTTOM | TA_CENTER).
enum TextAlign : int32_t {
  kAlignLeft = 0,
  kAlignTop = 0,
  kAlignUpdateCp = 1,
  kAlignRight = 2,
  kAlignCentre = 6,
  kAlignBottom = 8,
  kAlignBaseline = 24,
  kAlignBottomCentre = kAlignBottom | kAlignCentre,
};

// Device capability indexes.
enum Cap : int32_t {
  kCapHorzRes = 8,      // width in pixels
  kCapVertRes = 10,     // height in pixels
  kCapNumColours = 24,  // colour count (2 on black-and-white devices)
  kCapLogPixelsX = 88,  // pixels per inch across
};

// What the device reports through deviceCaps(); a window surface reports the
// screen's width, as the classic interface does.
struct DeviceInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t dpiX = 96;
  int32_t colours = 1 << 24;
};

// Device pixels, right and bottom excluded.
struct Area {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The state that select, the colour and mode setters and save/restore act on.
struct SurfaceState {
  Handle penHandle = 0;
  PenSpec pen{};
  Handle brushHandle = 0;
  BrushSpec brush{};
  Handle fontHandle = 0;
  FontSpec font{};
  bool hasClip = false;
  RegionSpec clip{};
  Colour textColour = 0x000000;
  Colour bkColour = 0xFFFFFF;
  int32_t bkMode = kOpaque;
  int32_t textAlign = kAlignLeft;
  Point current{0, 0};
};

// The commonest segment of all, a curve's short step in a solid one-pixel
// pen, as a backend that writes pixels itself offers to draw it without a
// virtual call: from the current point, both ends inside the area, at most
// kReach pixels each way, written as kReach stores of one value at a step's
// byte offsets (its pixels, the ones past its end repeating its first).
// Bits null: nothing on offer, lineTo draws every segment.
struct QuickSteps {
  static constexpr int kReach = 8;
  static constexpr int kSide = 2 * kReach + 1;
  static int index(int dx, int dy) { return (dy + kReach) * kSide + dx + kReach; }

  uint8_t* bits = nullptr;
  ptrdiff_t stride = 0;
  int64_t left = 0, top = 0, width = 0, height = 0;
  const int32_t (*offsets)[kReach] = nullptr;  // [kSide * kSide]
  uint32_t value = 0;
  void (*drawn)(void* context) = nullptr;  // told of each segment, as after lineTo
  void* context = nullptr;
};

// The stores of one quick step, unrolled: as a loop they cost as much again
// in its counting.
inline void putQuickStep(uint8_t* at, const int32_t* offset, uint32_t value) {
#pragma GCC unroll 8
  for (int k = 0; k < QuickSteps::kReach; ++k) std::memcpy(at + offset[k], &value, sizeof value);
}

class Surface {
 public:
  explicit Surface(const DeviceInfo& info = {});
  virtual ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Selects a pen, brush or font and returns the displaced handle of that
  // kind; 0 (and no change) for an unknown handle. A region is copied as the
  // clip region and the result is its RegionType.
  virtual Handle select(Handle object);
  // Clip region off (the whole surface).
  virtual void clearClip();

  virtual Colour setTextColour(Colour c);
  virtual Colour setBkColour(Colour c);
  virtual int32_t setBkMode(int32_t mode);  // returns the previous mode
  virtual int32_t setTextAlign(int32_t align);

  // Pushes the whole state; returns the new stack depth (>= 1), or 0 when the
  // stack is full (4096 levels).
  virtual int32_t save();
  // level > 0: back to the state saved at that depth; level < 0: that many
  // saves back. False (and nothing changed) when there is no such level.
  virtual bool restore(int32_t level);

  virtual void moveTo(Point p) { state_.current = p; }
  // From the current position, last pixel excluded.
  virtual void lineTo(Point p) { state_.current = p; }
  // lineTo, the quick steps on offer taken here. Always inline: called for
  // each segment, its caller's registers then need no saving around it.
  [[gnu::always_inline]] void stepTo(Point p) {
    const QuickSteps& q = quick_;
    const Point a = state_.current;
    // In 64 bits: a point may lie anywhere in the 32-bit plane.
    auto inside = [&q](Point v) {
      return uint64_t(int64_t(v.x) - q.left) < uint64_t(q.width) &&
             uint64_t(int64_t(v.y) - q.top) < uint64_t(q.height);
    };
    if (q.bits != nullptr && inside(a) && inside(p)) {
      // Both ends inside: the differences fit in an int.
      const int dx = p.x - a.x, dy = p.y - a.y;
      if (std::abs(dx) <= QuickSteps::kReach && std::abs(dy) <= QuickSteps::kReach) [[likely]] {
        // Read before the byte stores, which may alias anything.
        const uint32_t value = q.value;
        uint8_t* at = q.bits + a.y * q.stride + a.x * ptrdiff_t(sizeof value);
        if (dx | dy) putQuickStep(at, q.offsets[QuickSteps::index(dx, dy)], value);
        if (q.drawn && drawnDue()) q.drawn(q.context);
        state_.current = p;
        return;
      }
    }
    lineTo(p);
  }
  // lineTo each point in turn.
  virtual void lineThrough(const Point* points, int32_t count) {
    for (int32_t i = 0; i < count; ++i) lineTo(points[i]);
  }
  virtual void polyline(const Point* points, int32_t count);
  virtual void polygon(const Point* points, int32_t count);  // pen + brush
  // Fills the region with the brush; the gaps of a hatch follow the
  // background mode and colour. False for unknown handles.
  virtual bool fillRegion(Handle region, Handle brush);
  // Fills outward from p with the selected brush up to the border colour.
  // False when nothing can be filled (p outside, on the border, no pixels).
  virtual bool floodFill(Point p, Colour border);
  virtual void setPixel(Point p, Colour c);
  virtual void textOut(Point p, const char* text, int32_t count);
  virtual Size textExtent(const char* text, int32_t count);
  virtual int32_t deviceCaps(int32_t index) const;
  // The pixels anything drawn can reach (the device within its clip), when
  // lines of the selected pen drawn wholly outside them would leave no trace
  // at all: a solid pen or none, no dash pattern or held path running on.
  // None when the surface cannot tell; a replay then draws everything.
  virtual std::optional<Area> visibleArea() const { return std::nullopt; }
  // Stops painting the device (drawing does nothing meanwhile) so another
  // surface may paint on it, and starts again with the same state. Only a
  // surface that paints a device of the shell's has anything to stop.
  virtual void pause() {}
  virtual void resume() {}
  // Smooth drawing: lines, the edges of polygon fills and texts anti-aliased,
  // texts in hinted, smoothed faces. Only a surface that paints pixels draws
  // smooth; a vector device (printer, PDF, SVG, metafile) ignores the call,
  // so smooth() stays false there. Off on a new surface, and not part of
  // save and restore.
  virtual void setSmooth(bool on) { smooth_ = on; }
  bool smooth() const { return smooth_; }
  // Texts drawn at the height asked even when it is below the legible
  // height of smooth drawing (the library keeps the rule; the surface keeps
  // the choice beside smooth, which it belongs with).
  void setSmallTexts(bool asAsked) { smallTexts_ = asAsked; }
  bool smallTexts() const { return smallTexts_; }

  // The one told of drawing is told after the next n segments or other
  // drawing operations (n >= 1), then after each again until told otherwise.
  void setDrawnGap(uint32_t n) { untilDrawn_ = n > 0 ? n : 1; }

  const SurfaceState& state() const { return state_; }
  const DeviceInfo& deviceInfo() const { return info_; }
  void setDeviceInfo(const DeviceInfo& info) { info_ = info; }

 protected:
  // Called after the state changed by select, restore or clearClip, so a
  // backend can refresh what it derived from it (its pen, brush, clip ...).
  virtual void stateChanged() {}
  // What stepTo may draw itself; a backend keeps it true to its state.
  void offerQuickSteps(const QuickSteps& q) { quick_ = q; }
  void withdrawQuickSteps() { quick_.bits = nullptr; }
  bool quickStepsOffered() const { return quick_.bits != nullptr; }
  // Whether the one told of drawing is due to be told of this operation.
  bool drawnDue() {
    if (--untilDrawn_ != 0) return false;
    untilDrawn_ = 1;
    return true;
  }

 private:
  QuickSteps quick_;
  uint32_t untilDrawn_ = 1;  // operations until the next is told of
  DeviceInfo info_;
  SurfaceState state_;
  bool smooth_ = false;
  bool smallTexts_ = false;
  std::vector<SurfaceState> saved_;
};

// The surface of a record whose dc is empty: draws nothing, never fails.
Surface& nullSurface();
// Puts the null surface back to a new surface's state (tests: it outlives
// them, and would otherwise hand back handles of objects since reset).
void resetNullSurface();

}  // namespace zelk::surface
