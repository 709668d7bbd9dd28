// The recorded routines as data: code, argument cells, data items and the
// adapter that calls the routine again from a replayed argument list. The
// recorder and the player read this one table, and each recorded call is
// checked against its row when it is compiled (recorder.h).
#pragma once

#include <cstdint>

#include "zelkwin.h"

namespace zelk {

// One argument as received: int32, float or pointer. In the file every cell
// is 4 bytes; the player puts each data item's address into its pointer cell.
union Cell {
  int32_t i;
  float f;
  const void* p;
};

inline Cell cellOf(int32_t v) {
  Cell c{};
  c.i = v;
  return c;
}
inline Cell cellOf(float v) {
  Cell c{};
  c.f = v;
  return c;
}
inline Cell cellOf(const void* v) {
  Cell c{};
  c.p = v;
  return c;
}

// A data item's size, from the call's cells: copy bytes are read from the
// pointer, the rest of total is zero padding. The player asks the same rule
// of the replayed cells and refuses an item of any other length.
struct ItemSize {
  uint64_t copy = 0;
  uint64_t total = 0;
};

struct ItemRule {
  uint8_t cell;                         // the pointer argument
  ItemSize (*size)(const Cell* cells);  // its data length
};

// Recording codes: the export ordinals of the recorded routines.
enum Code : int32_t {
  kPalette = 7,
  kSetFillPat = 8,
  kWindow = 9,
  kSetOrig = 10,
  kSetFont = 20,
  kFactor = 33,
  kOffset = 34,
  kView3d = 35,
  kNewPen = 37,
  kStyle = 38,
  kColor = 39,
  kFlood = 40,
  kFill = 41,
  kAnPolygon = 42,
  kPlot = 43,
  kLineFromTo = 44,
  kRectangle1 = 45,
  kAnCircle = 46,
  kAnEllipse = 47,
  kJustifyCenter = 48,
  kSymbol = 50,
  kNumber = 52,
  kZelkStAxis = 54,
  kFrameAxis = 72,
  kSmooth = 73,
};

struct RoutineInfo {
  Code code;
  const char* kinds;  // one letter per argument cell: i int32, f float, p pointer
  uint8_t cells;
  uint8_t itemCount;
  ItemRule items[2];
  void (*replay)(const Cell* cells);
};

// The item lengths of the routines that carry data (routines.cpp).
ItemSize pointArray(const Cell* c);
ItemSize faceText(const Cell* c);
ItemSize symbolText(const Cell* c);

namespace detail {

constexpr uint8_t countKinds(const char* kinds) {
  uint8_t n = 0;
  while (kinds[n]) ++n;
  return n;
}

constexpr RoutineInfo row(Code code, const char* kinds, void (*replay)(const Cell*)) {
  return {code, kinds, countKinds(kinds), 0, {}, replay};
}
constexpr RoutineInfo row(Code code, const char* kinds, ItemRule item,
                          void (*replay)(const Cell*)) {
  return {code, kinds, countKinds(kinds), 1, {item, {}}, replay};
}
constexpr RoutineInfo row(Code code, const char* kinds, ItemRule first, ItemRule second,
                          void (*replay)(const Cell*)) {
  return {code, kinds, countKinds(kinds), 2, {first, second}, replay};
}

inline float* floats(const Cell& c) {
  return static_cast<float*>(const_cast<void*>(c.p));
}
inline const char* chars(const Cell& c) {
  return static_cast<const char*>(c.p);
}

}  // namespace detail

// The table of recorded routines: code, argument cells, data items and the
// adapter that calls the routine again from a replayed argument list.
inline constexpr RoutineInfo kRoutines[] = {
    detail::row(kPalette, "iiii", [](const Cell* c) { PALETTE(c[0].i, c[1].i, c[2].i, c[3].i); }),
    detail::row(kSetFillPat, "iii", [](const Cell* c) { SETFILLPAT(c[0].i, c[1].i, c[2].i); }),
    detail::row(kWindow, "ffff", [](const Cell* c) { WINDOW(c[0].f, c[1].f, c[2].f, c[3].f); }),
    detail::row(kSetOrig, "fff", [](const Cell* c) { SETORIG(c[0].f, c[1].f, c[2].f); }),
    detail::row(kSetFont, "pi", {0, faceText},
                [](const Cell* c) { SETFONT(detail::chars(c[0]), c[1].i); }),
    detail::row(kFactor, "f", [](const Cell* c) { FACTOR(c[0].f); }),
    detail::row(kOffset, "ffff", [](const Cell* c) { OFFSET(c[0].f, c[1].f, c[2].f, c[3].f); }),
    detail::row(kView3d, "ffffff",
                [](const Cell* c) { VIEW3D(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f); }),
    detail::row(kNewPen, "i", [](const Cell* c) { NEWPEN(c[0].i); }),
    detail::row(kStyle, "fff", [](const Cell* c) { STYLE(c[0].f, c[1].f, c[2].f); }),
    detail::row(kColor, "iii", [](const Cell* c) { COLOR(c[0].i, c[1].i, c[2].i); }),
    detail::row(kFlood, "ffii", [](const Cell* c) { Flood(c[0].f, c[1].f, c[2].i, c[3].i); }),
    detail::row(kFill, "ppi", {0, pointArray}, {1, pointArray},
                [](const Cell* c) { FILL(detail::floats(c[0]), detail::floats(c[1]), c[2].i); }),
    detail::row(
        kAnPolygon, "ppi", {0, pointArray}, {1, pointArray},
        [](const Cell* c) { ANPOLYGON(detail::floats(c[0]), detail::floats(c[1]), c[2].i); }),
    detail::row(kPlot, "ffi", [](const Cell* c) { PLOT(c[0].f, c[1].f, c[2].i); }),
    detail::row(kLineFromTo, "ffff",
                [](const Cell* c) { LINEFROMTO(c[0].f, c[1].f, c[2].f, c[3].f); }),
    detail::row(kRectangle1, "ffff",
                [](const Cell* c) { RECTANGLE1(c[0].f, c[1].f, c[2].f, c[3].f); }),
    detail::row(
        kAnCircle, "ffifffi",
        [](const Cell* c) { ANCIRCLE(c[0].f, c[1].f, c[2].i, c[3].f, c[4].f, c[5].f, c[6].i); }),
    detail::row(kAnEllipse, "fffffi",
                [](const Cell* c) { ANELLIPSE(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].i); }),
    detail::row(kJustifyCenter, "i", [](const Cell* c) { JUSTIFYCENTER(c[0].i); }),
    detail::row(
        kSymbol, "fffpfi", {3, symbolText},
        [](const Cell* c) { SYMBOL(c[0].f, c[1].f, c[2].f, detail::chars(c[3]), c[4].f, c[5].i); }),
    detail::row(kNumber, "fffffi",
                [](const Cell* c) { NUMBER(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].i); }),
    detail::row(kZelkStAxis, "ffffi",
                [](const Cell* c) { ZELKSTAXIS(c[0].f, c[1].f, c[2].f, c[3].f, c[4].i); }),
    detail::row(
        kFrameAxis, "ffffffi",
        [](const Cell* c) { FRAMEAXIS(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f, c[6].i); }),
    detail::row(kSmooth, "i", [](const Cell* c) { SMOOTH(c[0].i); }),
};

// The row of a recorded routine, or null for a code that is not recorded.
const RoutineInfo* routineInfo(int32_t code);

// The row of a code, when compiled.
constexpr const RoutineInfo& routineRow(Code code) {
  for (const RoutineInfo& r : kRoutines)
    if (r.code == code) return r;
  throw "a recorded routine has a row in kRoutines";
}

}  // namespace zelk
