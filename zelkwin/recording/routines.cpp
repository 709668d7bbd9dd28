#include "recording/routines.h"

#include <array>
#include <cstring>

namespace zelk {
namespace {

uint64_t nonNegative(int32_t v) {
  return v > 0 ? uint64_t(v) : 0;
}

}  // namespace

// FILL and ANPOLYGON: n reals at each of the x and y addresses (in 64 bits:
// 4 x n does not fit 32).
ItemSize pointArray(const Cell* c) {
  uint64_t bytes = nonNegative(c[2].i) * 4;
  return {bytes, bytes};
}

// SETFONT: the face text, l bytes, or zero-terminated for a negative l.
ItemSize faceText(const Cell* c) {
  if (c[1].i >= 0) return {nonNegative(c[1].i), nonNegative(c[1].i)};
  if (!c[0].p) return {0, 1};
  uint64_t n = uint64_t(std::strlen(static_cast<const char*>(c[0].p))) + 1;
  return {n, n};
}

// SYMBOL: ZELK_COUNT_TO_ZERO, the zero-terminated text and its zero; a count c from 1, the
// c characters and a zero; 0 or below, the symbol code.
ItemSize symbolText(const Cell* c) {
  int32_t count = c[5].i;
  if (count == ZELK_COUNT_TO_ZERO) {
    uint64_t n = uint64_t(std::strlen(static_cast<const char*>(c[3].p))) + 1;
    return {n, n};
  }
  if (count >= 1) return {uint64_t(count), uint64_t(count) + 1};
  return {1, 1};
}

namespace {

constexpr int32_t kMaxCode = 128;

// Each item belongs to a pointer cell, and each code has one row.
constexpr bool rowsAreSound() {
  for (const RoutineInfo& r : kRoutines) {
    if (r.code < 0 || r.code >= kMaxCode || r.cells > 8) return false;
    for (int k = 0; k < r.itemCount; ++k)
      if (r.items[k].cell >= r.cells || r.kinds[r.items[k].cell] != 'p') return false;
    for (const RoutineInfo& other : kRoutines)
      if (&other != &r && other.code == r.code) return false;
  }
  return true;
}
static_assert(rowsAreSound());

constexpr auto kByCode = [] {
  std::array<const RoutineInfo*, kMaxCode> table{};
  for (const RoutineInfo& r : kRoutines) table[size_t(r.code)] = &r;
  return table;
}();

}  // namespace

const RoutineInfo* routineInfo(int32_t code) {
  return code >= 0 && code < kMaxCode ? kByCode[size_t(code)] : nullptr;
}

}  // namespace zelk
