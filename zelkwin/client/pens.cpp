// Pens, colours and fills.
#include "client/pens.h"
#include "support/boundary.h"

#include <array>
#include <vector>

#include "client/fonts.h"
#include "client/mapping.h"
#include "recording/recorder.h"
#include "recording/routines.h"
#include "support/library.h"
#include "support/link.h"
#include "support/messages.h"
#include "support/textarg.h"
#include "surface/surface.h"
#include "surface/surface_handle.h"

namespace zelk {
namespace {

using surface::Colour;
using surface::rgb;

constexpr Colour kBlack = rgb(0, 0, 0);
constexpr Colour kWhite = rgb(255, 255, 255);

constexpr std::array<Colour, 16> kDefaultPalette = {
    rgb(0, 0, 0),     rgb(255, 0, 0),   rgb(0, 255, 0),     rgb(255, 255, 0),
    rgb(0, 0, 255),   rgb(255, 0, 128), rgb(0, 255, 255),   rgb(255, 128, 0),
    rgb(128, 0, 64),  rgb(128, 64, 0),  rgb(128, 128, 128), rgb(192, 192, 192),
    rgb(255, 0, 255), rgb(0, 0, 128),   rgb(255, 255, 128), rgb(255, 255, 255),
};

// Line styles of STYLE to pen styles of the surface; other values draw solid.
constexpr std::array<int32_t, 6> kLineStylePen = {
    surface::kPenNone, surface::kPenSolid,   surface::kPenDash,
    surface::kPenDot,  surface::kPenDashDot, surface::kPenDashDotDot,
};

struct FillPattern {
  int32_t style;
  int32_t hatch;
};
// Fill patterns 0-7; any other pattern fills solid.
constexpr std::array<FillPattern, 8> kFillPatterns = {{
    {surface::kBrushHollow, 0},
    {surface::kBrushSolid, 0},
    {surface::kBrushHatched, surface::kHatchBDiagonal},
    {surface::kBrushHatched, surface::kHatchCross},
    {surface::kBrushHatched, surface::kHatchDiagCross},
    {surface::kBrushHatched, surface::kHatchFDiagonal},
    {surface::kBrushHatched, surface::kHatchHorizontal},
    {surface::kBrushHatched, surface::kHatchVertical},
}};

// Entries 16 to 255 stay zero until PALETTE sets them.
std::array<Colour, 256> defaultPalette() {
  std::array<Colour, 256> p{};
  for (size_t i = 0; i < kDefaultPalette.size(); ++i) p[i] = kDefaultPalette[i];
  return p;
}

// One instance serves all records: a PALETTE call or a replaced brush in one window concerns the
// others too. The cache owns its brushes; a record only holds a copy of the handle in fillBrush.
struct PenState {
  std::array<Colour, 256> palette = defaultPalette();
  Colour ink = kBlack;
  Colour paper = kWhite;
  std::array<BrushCacheEntry, kBrushCacheSize> brushes{};
  int32_t stamp = 0;
};
PenState state;

// First step of NEWPEN, COLOR and STYLE: the displaced pen goes back and the
// record's pen is deleted.
void dropPen(WindowRecord& r) {
  // A displacedPen of 0 means the record has no pen of its own selected. Otherwise the pen must
  // leave the surface before it is deleted.
  if (!r.displacedPen) return;
  surfaceOf(r).select(r.displacedPen);
  surface::deleteObject(r.pen);
  r.pen = r.displacedPen = 0;
}

// Call dropPen first: with the record's old pen still selected, displacedPen would receive that
// pen and the surface's original one would be lost.
void selectNewPen(WindowRecord& r, int32_t style) {
  r.pen = surface::createPen(style, r.penWidth, r.colour);
  r.displacedPen = surfaceOf(r).select(r.pen);
}

// Draws solid whatever the line style is, but leaves lineStyle alone, so the next STYLE call
// brings it back. Texts take the same colour.
void penInColour(WindowRecord& r, Colour c) {
  dropPen(r);
  r.colour = c;
  selectNewPen(r, surface::kPenSolid);
  surfaceOf(r).setTextColour(c);
}

}  // namespace

// On a surface without colour everything but the paper colour turns into ink: with the default ink
// and paper, yellow becomes black and white stays white.
Colour deviceColour(const WindowRecord& r, Colour c) {
  return !r.colourDevice && c != state.paper ? state.ink : c;
}

Colour colourOfIndex(const WindowRecord& r, int32_t index) {
  // The remainder keeps the sign of the index: 300 gives 44, while -1 stays -1 and becomes 255
  // below.
  int32_t i = index % 256;
  if (i < 0) i += 256;  // negative indexes wrap round the palette
  return deviceColour(r, state.palette[size_t(i)]);
}

Colour inkColour() {
  return state.ink;
}

void resetInkAndPaper() {
  state.ink = kBlack;
  state.paper = kWhite;
}

void makeStylePen(WindowRecord& r) {
  dropPen(r);
  bool known = r.lineStyle >= 0 && r.lineStyle < int32_t(kLineStylePen.size());
  selectNewPen(r, known ? kLineStylePen[size_t(r.lineStyle)] : surface::kPenSolid);
}

// Looks for a brush with the same three values and otherwise makes one in the least recently used
// slot. The stamp counts calls, so a higher stamp means a later use.
void selectFillPattern(WindowRecord& r, int32_t pattern, int32_t c, int32_t b) {
  ++state.stamp;
  int32_t slot = -1;
  for (int32_t s = 0; s < kBrushCacheSize; ++s) {
    const BrushCacheEntry& e = state.brushes[size_t(s)];
    // The brush test matters because a blank entry is all zeros and would otherwise match pattern
    // 0 with colour 0 and background 0.
    if (e.brush && e.pattern == pattern && e.colour == c && e.background == b) {
      slot = s;
      break;
    }
  }
  if (slot < 0) {
    // Blank slots carry stamp 0 and used ones at least 1, so free slots are filled before a brush
    // is replaced. Among equal stamps the lowest slot wins.
    slot = 0;
    for (int32_t s = 1; s < kBrushCacheSize; ++s)
      if (state.brushes[size_t(s)].stamp < state.brushes[size_t(slot)].stamp) slot = s;
    BrushCacheEntry& e = state.brushes[size_t(slot)];
    if (e.brush) surface::deleteObject(e.brush);
    bool known = pattern >= 0 && pattern < int32_t(kFillPatterns.size());
    FillPattern fp = known ? kFillPatterns[size_t(pattern)] : FillPattern{surface::kBrushSolid, 0};
    e = {surface::createBrush(fp.style, colourOfIndex(r, c), fp.hatch), pattern, c, b, 0};
  }
  // Stamped on a hit as well as on a new brush; otherwise the order would be that of creation, not
  // of use.
  state.brushes[size_t(slot)].stamp = state.stamp;
  reselectFillSlot(r, slot);
}

void reselectFillSlot(WindowRecord& r, int32_t slot) {
  // A slot outside the cache leaves the record's fill as it was.
  if (slot < 0 || slot >= kBrushCacheSize) return;
  const BrushCacheEntry& e = state.brushes[size_t(slot)];
  int32_t c = e.colour, b = e.background;
  r.fillSlot = slot;
  r.fillBrush = e.brush;
  surfaceOf(r).select(e.brush);
  r.fillColour = c;
  r.fillBkColour = b;
  // A negative background means none, so the gaps of a hatch stay unpainted. The mode is only
  // noted here; fillRegion passes it to the surface.
  if (b >= 0) {
    r.fillBkMode = surface::kOpaque;
    surfaceOf(r).setBkColour(colourOfIndex(r, b));
  } else {
    r.fillBkMode = surface::kTransparent;
  }
}

void fillRegion(WindowRecord& r, surface::Handle region) {
  // bkModeSet mirrors the mode the surface really has. Code that calls setBkMode itself must
  // update it, as SelectObjects does, or this test skips a needed switch.
  if (r.fillBkMode != r.bkModeSet) {
    surfaceOf(r).setBkMode(r.fillBkMode);
    r.bkModeSet = r.fillBkMode;
  }
  surfaceOf(r).fillRegion(region, r.fillBrush);
}

// The reference shows the live slot, which a later selectFillPattern may overwrite; fillArc
// therefore copies the entry it wants to restore. Slots out of range give a blank entry.
const BrushCacheEntry& brushCacheEntry(int32_t slot) {
  static const BrushCacheEntry none{};
  return slot >= 0 && slot < kBrushCacheSize ? state.brushes[size_t(slot)] : none;
}

void emptyBrushCache() {
  state.brushes.fill(BrushCacheEntry{});
  // The count can restart only because the entries' stamps are cleared with it.
  state.stamp = 0;
}

void resetPens() {
  state = PenState{};
}

const RegisteredState registered{{resetPens, emptyBrushCache}};

}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API void NEWPEN(int32_t index) try {
  RecordedCall<kNewPen> call(index);
  if (WindowRecord* r = call.record()) penInColour(*r, colourOfIndex(*r, index));
}
ZELK_BOUNDARY()

ZELK_API void COLOR(int32_t red, int32_t green, int32_t blue) try {
  RecordedCall<kColor> call(red, green, blue);
  if (WindowRecord* r = call.record())
    penInColour(*r, deviceColour(*r, rgb(uint32_t(red), uint32_t(green), uint32_t(blue))));
}
ZELK_BOUNDARY()

ZELK_API void STYLE(float width, float style, float unused) try {
  RecordedCall<kStyle> call(width, style, unused);
  WindowRecord* r = call.record();
  if (!r) return;
  // 999 keeps the present value: STYLE(999, 2, 0) leaves the width and makes a dashed pen.
  if (width != 999.0f) r->penWidth = truncToInt(width);
  if (style != 999.0f) r->lineStyle = truncToInt(style);
  // Runs even when both values are 999, which restores the line style after NEWPEN or COLOR made a
  // solid pen.
  makeStylePen(*r);
}
ZELK_BOUNDARY()

ZELK_API void PALETTE(int32_t index, int32_t red, int32_t green, int32_t blue) try {
  RecordedCall<kPalette> call(index, red, green, blue);
  if (!call.record()) return;
  int32_t i = index % 256;
  if (i < 0) i += 256;
  // Stored as given; the black-and-white rule is applied on lookup. A pen already made keeps its
  // old colour until it is made anew.
  state.palette[size_t(i)] = rgb(uint32_t(red), uint32_t(green), uint32_t(blue));
}
ZELK_BOUNDARY()

ZELK_API void SETFILLPAT(int32_t pattern, int32_t colour, int32_t background) try {
  RecordedCall<kSetFillPat> call(pattern, colour, background);
  if (WindowRecord* r = call.record()) selectFillPattern(*r, pattern, colour, background);
}
ZELK_BOUNDARY()

ZELK_API void FILL(const float* x, const float* y, int32_t n) try {
  // Both checks come before RecordedCall, so a refused call is not recorded. Null arrays are
  // accepted when n is 0 or less, since nothing is read from them here.
  if (n > 0 && (!x || !y)) return report(text(Msg::FillNoPoints));
  if (n > kMaxRecordedPoints) return report(numbered(text(Msg::FillTooManyPoints), n));
  RecordedCall<kFill> call(static_cast<const void*>(x), static_cast<const void*>(y), n);
  WindowRecord* r = call.record();
  if (!r || n <= 0) return;
  std::vector<surface::Point> points = mapPoints(*r, x, y, n);
  // With the winding rule, parts that an outline circles twice in the same direction are filled
  // too, not left as holes.
  surface::Handle region = surface::createPolygonRegion(points.data(), n, surface::kWinding);
  fillRegion(*r, region);
  surface::deleteObject(region);
}
ZELK_BOUNDARY()

ZELK_API void Flood(float x, float y, int32_t fillColour, int32_t borderColour) try {
  RecordedCall<kFlood> call(x, y, fillColour, borderColour);
  WindowRecord* r = call.record();
  if (!r) return;
  surface::Point p = mapPoint(*r, x + r->penOriginX, y + r->penOriginY);
  surface::Surface& s = surfaceOf(*r);
  surface::Handle brush = surface::createSolidBrush(colourOfIndex(*r, fillColour));
  surface::Handle displaced = s.select(brush);
  // The border goes through the same black-and-white rule as the pens, so on a surface without
  // colour it is looked for in the colour that was drawn.
  s.floodFill(p, colourOfIndex(*r, borderColour));
  // The brush must be out of the surface before it is deleted.
  s.select(displaced);
  surface::deleteObject(brush);
}
ZELK_BOUNDARY()

ZELK_API void SelectObjects(WindowRecord* r) try {
  if (!r) return;
  // SETFILLPAT and SETFONT act on the current record and could be recorded, so r is made current
  // with its recording off, and both are put back at the end.
  WindowRecord* saved = currentRecord();
  int32_t recording = r->recording;
  setCurrentRecord(r);
  r->recording = 0;
  // Pattern 0 is the hollow brush, and -1 asks for no background.
  SETFILLPAT(0, 0, -1);
  SETFONT(defaultFace().c_str(), -1);
  // SETFILLPAT has only noted the mode in fillBkMode, so the surface and bkModeSet are set
  // together here.
  surfaceOf(*r).setBkMode(surface::kTransparent);
  r->bkModeSet = surface::kTransparent;
  surfaceOf(*r).setTextAlign(surface::kAlignBottomCentre);
  // Exact until the recording says otherwise.
  surfaceOf(*r).setSmooth(false);
  surfaceOf(*r).setSmallTexts(false);
  r->recording = recording;
  setCurrentRecord(saved);
}
ZELK_BOUNDARY()

ZELK_API void DeleteObjects(WindowRecord* r) try {
  if (!r) return;
  // The pen is deselected before it is deleted, and the zeroed handles make a second call do
  // nothing. The fill brush is left alone because it belongs to the shared cache.
  if (r->displacedPen) surfaceOf(*r).select(r->displacedPen);
  if (r->pen) surface::deleteObject(r->pen);
  r->pen = r->displacedPen = 0;
  if (r->clipRegion) surface::deleteObject(r->clipRegion);
  r->clipRegion = 0;
}
ZELK_BOUNDARY()

ZELK_API ZelkObject DSelectObject(ZelkSurface* s, ZelkObject object) try {
  return s ? surface::fromHandle(s)->select(object) : 0;
}
ZELK_BOUNDARY(0)

ZELK_API int32_t DDeleteObject(ZelkObject object) try {
  // Gives 1 only when the deletion succeeded; a zero object gives 0 without a call.
  return object && surface::deleteObject(object) ? 1 : 0;
}
ZELK_BOUNDARY(0)

}  // extern "C"
