// The recorded routines as data: code, argument cells, data items and the
// adapter that calls the routine again from a replayed argument list. The
// recorder, the player and the debug names all read this one table.
#pragma once

#include <cstdint>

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

struct RoutineInfo {
  int32_t code;  // the routine's export ordinal
  const char* name;
  uint8_t cells;
  uint8_t itemCount;
  ItemRule items[2];
  void (*replay)(const Cell* cells);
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
};

// The most points a FILL or ANPOLYGON record holds: code, L, three cells, N
// and two items of 4 x n bytes with their long headers stay within 2^31 - 1
// bytes. A larger count is refused before anything is allocated for it.
constexpr int32_t kMaxRecordedPoints = (INT32_MAX - (4 + 2 + 12 + 2 + 2 * 8)) / 8;
static_assert(kMaxRecordedPoints == 268435451);
// The longest SYMBOL text a record holds: six cells and one long item of
// c + 1 bytes.
constexpr int32_t kMaxRecordedCharacters = INT32_MAX - (4 + 2 + 24 + 2 + 8 + 1);
static_assert(kMaxRecordedCharacters == 2147483606);

// The row of a recorded routine, or null for a code that is not recorded.
const RoutineInfo* routineInfo(int32_t code);

}  // namespace zelk
