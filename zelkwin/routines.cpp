/*
 * Ties each recording code to a row that says how many argument cells the call has, which cells
 * point to data, how long that data is, and how to make the call again. The size rules compute an
 * item's length from the call's own cells, and small adapters unpack the same cells into the real
 * routine. Callers reach a row through the lookup at the end, which indexes a table built from the
 * rows at compile time.
 */
#include "routines.h"

#include <array>
#include <cstring>

#include "windowrecord.h"

namespace zelk {
namespace {

// Clamps before widening: a direct cast of -1 to uint64_t would give 2^64 - 1 bytes.
uint64_t nonNegative(int32_t v) {
  return v > 0 ? uint64_t(v) : 0;
}

// FILL and ANPOLYGON: n reals at each of the x and y addresses (in 64 bits:
// 4 x n does not fit 32).
ItemSize pointArray(const Cell* c) {
  // Both items of a row share this rule because the count sits in cell 2 for both: 3 points give
  // 12 bytes per array, -3 gives 0.
  uint64_t bytes = nonNegative(c[2].i) * 4;
  return {bytes, bytes};
}

// SETFONT: the face text, l bytes, or zero-terminated for a negative l.
ItemSize faceText(const Cell* c) {
  if (c[1].i >= 0) return {nonNegative(c[1].i), nonNegative(c[1].i)};
  // With no pointer to read, nothing is copied and the item is one padding zero, an empty string.
  if (!c[0].p) return {0, 1};
  // The terminator counts as data, since the negative length is replayed too and the text must
  // again end itself.
  uint64_t n = uint64_t(std::strlen(static_cast<const char*>(c[0].p))) + 1;
  return {n, n};
}

// SYMBOL: 999, the zero-terminated text and its zero; a count c from 1, the
// c characters and a zero; 0 or below, the symbol code.
ItemSize symbolText(const Cell* c) {
  int32_t count = c[5].i;
  if (count == 999) {
    uint64_t n = uint64_t(std::strlen(static_cast<const char*>(c[3].p))) + 1;
    return {n, n};
  }
  // A count of 5 copies 5 bytes and makes an item of 6; the source needs no terminator of its own.
  // 999 never gets here.
  if (count >= 1) return {uint64_t(count), uint64_t(count) + 1};
  return {1, 1};
}

// The cell holds a const pointer, but the array routines are called with float*.
float* floats(const Cell& c) {
  return static_cast<float*>(const_cast<void*>(c.p));
}
const char* chars(const Cell& c) {
  return static_cast<const char*>(c.p);
}

// Cells stand in argument order, and each adapter must read the union member that matches its
// argument's type. An item's first number is the index of its pointer cell, such as 3 for SYMBOL.
constexpr RoutineInfo kRoutines[] = {
    {kPalette, "PALETTE", 4, 0, {}, [](const Cell* c) { PALETTE(c[0].i, c[1].i, c[2].i, c[3].i); }},
    {kSetFillPat,
     "SETFILLPAT",
     3,
     0,
     {},
     [](const Cell* c) { SETFILLPAT(c[0].i, c[1].i, c[2].i); }},
    {kWindow, "WINDOW", 4, 0, {}, [](const Cell* c) { WINDOW(c[0].f, c[1].f, c[2].f, c[3].f); }},
    {kSetOrig, "SETORIG", 3, 0, {}, [](const Cell* c) { SETORIG(c[0].f, c[1].f, c[2].f); }},
    {kSetFont,
     "SETFONT",
     2,
     1,
     {{0, faceText}},
     [](const Cell* c) { SETFONT(chars(c[0]), c[1].i); }},
    {kFactor, "FACTOR", 1, 0, {}, [](const Cell* c) { FACTOR(c[0].f); }},
    {kOffset, "OFFSET", 4, 0, {}, [](const Cell* c) { OFFSET(c[0].f, c[1].f, c[2].f, c[3].f); }},
    {kView3d,
     "VIEW3D",
     6,
     0,
     {},
     [](const Cell* c) { VIEW3D(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].f); }},
    {kNewPen, "NEWPEN", 1, 0, {}, [](const Cell* c) { NEWPEN(c[0].i); }},
    {kStyle, "STYLE", 3, 0, {}, [](const Cell* c) { STYLE(c[0].f, c[1].f, c[2].f); }},
    {kColor, "COLOR", 3, 0, {}, [](const Cell* c) { COLOR(c[0].i, c[1].i, c[2].i); }},
    {kFlood, "Flood", 4, 0, {}, [](const Cell* c) { Flood(c[0].f, c[1].f, c[2].i, c[3].i); }},
    {kFill,
     "FILL",
     3,
     2,
     {{0, pointArray}, {1, pointArray}},
     [](const Cell* c) { FILL(floats(c[0]), floats(c[1]), c[2].i); }},
    {kAnPolygon,
     "ANPOLYGON",
     3,
     2,
     {{0, pointArray}, {1, pointArray}},
     [](const Cell* c) { ANPOLYGON(floats(c[0]), floats(c[1]), c[2].i); }},
    {kPlot, "PLOT", 3, 0, {}, [](const Cell* c) { PLOT(c[0].f, c[1].f, c[2].i); }},
    {kLineFromTo,
     "LINEFROMTO",
     4,
     0,
     {},
     [](const Cell* c) { LINEFROMTO(c[0].f, c[1].f, c[2].f, c[3].f); }},
    {kRectangle1,
     "RECTANGLE1",
     4,
     0,
     {},
     [](const Cell* c) { RECTANGLE1(c[0].f, c[1].f, c[2].f, c[3].f); }},
    {kAnCircle,
     "ANCIRCLE",
     7,
     0,
     {},
     [](const Cell* c) { ANCIRCLE(c[0].f, c[1].f, c[2].i, c[3].f, c[4].f, c[5].f, c[6].i); }},
    {kAnEllipse,
     "ANELLIPSE",
     6,
     0,
     {},
     [](const Cell* c) { ANELLIPSE(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].i); }},
    {kJustifyCenter, "JUSTIFYCENTER", 1, 0, {}, [](const Cell* c) { JUSTIFYCENTER(c[0].i); }},
    {kSymbol,
     "SYMBOL",
     6,
     1,
     {{3, symbolText}},
     [](const Cell* c) { SYMBOL(c[0].f, c[1].f, c[2].f, chars(c[3]), c[4].f, c[5].i); }},
    {kNumber,
     "NUMBER",
     6,
     0,
     {},
     [](const Cell* c) { NUMBER(c[0].f, c[1].f, c[2].f, c[3].f, c[4].f, c[5].i); }},
    {kZelkStAxis,
     "ZELKSTAXIS",
     5,
     0,
     {},
     [](const Cell* c) { ZELKSTAXIS(c[0].f, c[1].f, c[2].f, c[3].f, c[4].i); }},
};

// Exclusive bound: a row with a code of 128 or more would index past the array and fail to
// compile.
constexpr int32_t kMaxCode = 128;

constexpr auto kByCode = [] {
  std::array<const RoutineInfo*, kMaxCode> table{};
  // Codes must be unique, as a later row replaces an earlier one. Unused slots stay null.
  for (const RoutineInfo& r : kRoutines) table[size_t(r.code)] = &r;
  return table;
}();

}  // namespace

const RoutineInfo* routineInfo(int32_t code) {
  // The range test comes before the index, so -1 and 128 give null, as does a gap such as 11.
  return code >= 0 && code < kMaxCode ? kByCode[size_t(code)] : nullptr;
}

}  // namespace zelk
