// A window's recording is a file of records, little-endian, no header:
//
//   code     4 bytes   the routine (routines.h)
//   L        2 bytes   4 x the argument count
//   cells    L bytes   the arguments as received, 4 bytes each
//   N        2 bytes   data items that follow (0 to kMaxItems)
//   items    N x { offset 2 bytes, length D 2 bytes, D bytes of data }
//
// A data item of 0xFFFF bytes or more has D = 0xFFFF followed by its real
// length in 4 bytes, so point arrays of any length survive. The writer, the
// players and every reader of a recording parse and emit a head here.
#pragma once

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>

#include "recording/routines.h"

namespace zelk::record {

static_assert(std::endian::native == std::endian::little, "the file's order is the machine's");

constexpr uint32_t kCodeAt = 0;
constexpr uint32_t kLengthAt = 4;
constexpr uint32_t kCellsAt = 6;
constexpr uint32_t kCellBytes = 4;
// Code, L and N: a record's bytes besides its cells and items.
constexpr uint32_t kFixedBytes = 8;
// An item's offset and length, and the real length that follows a long one.
constexpr uint32_t kItemHeadBytes = 4;
constexpr uint32_t kLongLengthBytes = 4;
constexpr uint16_t kLongItem = 0xFFFF;

// The most cells and data items of any recorded routine.
constexpr uint32_t kMaxCells = [] {
  uint32_t n = 0;
  for (const RoutineInfo& r : kRoutines) n = r.cells > n ? r.cells : n;
  return n;
}();
constexpr uint32_t kMaxItems = [] {
  uint32_t n = 0;
  for (const RoutineInfo& r : kRoutines) n = r.itemCount > n ? r.itemCount : n;
  return n;
}();
static_assert(kMaxItems <= std::size(RoutineInfo{}.items), "a row has a rule for each item");
static_assert(kMaxItems <= 32, "the player marks the items it filled in one word");
static_assert(kCellBytes * kMaxCells <= 0xFFFF, "L fits its 2 bytes");

// Where N lies, and the bytes of a head, for a record of L = length.
constexpr uint32_t itemCountAt(uint32_t length) {
  return kCellsAt + length;
}
constexpr uint32_t headBytes(uint32_t cells) {
  return kFixedBytes + kCellBytes * cells;
}
constexpr uint32_t kMaxHeadBytes = headBytes(kMaxCells);
// The bytes an item of total data bytes takes, its head included.
constexpr uint64_t itemBytes(uint64_t total) {
  return kItemHeadBytes + (total >= kLongItem ? kLongLengthBytes : 0) + total;
}

inline uint32_t get16(const uint8_t* p) {
  uint16_t u;
  std::memcpy(&u, p, 2);
  return u;
}
inline uint32_t get32(const uint8_t* p) {
  uint32_t u;
  std::memcpy(&u, p, 4);
  return u;
}
inline void put16(uint8_t*& p, uint32_t v) {
  const uint16_t u = uint16_t(v);
  std::memcpy(p, &u, 2);
  p += 2;
}
inline void put32(uint8_t*& p, uint32_t v) {
  std::memcpy(p, &v, 4);
  p += 4;
}

// A record's head as read: its code, L, N and the bytes up to its first item.
struct Head {
  uint32_t code;
  uint32_t length;
  uint32_t items;
  uint32_t bytes;
  uint32_t cells() const { return length / kCellBytes; }
  uint32_t cell(const uint8_t* record, uint32_t i) const {
    return get32(record + kCellsAt + kCellBytes * i);
  }
};

// The head at the start of bytes; none when they end before it does or L is
// no whole number of cells.
inline std::optional<Head> parseHead(std::span<const uint8_t> bytes) {
  if (bytes.size() < kFixedBytes) return std::nullopt;
  const uint32_t length = get16(bytes.data() + kLengthAt);
  if (length % kCellBytes != 0 || bytes.size() < kFixedBytes + length) return std::nullopt;
  return Head{get32(bytes.data() + kCodeAt), length, get16(bytes.data() + itemCountAt(length)),
              kFixedBytes + length};
}

// An item's head as read: the offset of its cell, its data length and the
// bytes of the head itself.
struct ItemHead {
  uint32_t offset;
  uint32_t size;
  uint32_t bytes;
};

// The item head at the start of bytes; none when they end before it does.
inline std::optional<ItemHead> parseItemHead(std::span<const uint8_t> bytes) {
  if (bytes.size() < kItemHeadBytes) return std::nullopt;
  const uint32_t offset = get16(bytes.data()), size = get16(bytes.data() + 2);
  if (size != kLongItem) return ItemHead{offset, size, kItemHeadBytes};
  if (bytes.size() < kItemHeadBytes + kLongLengthBytes) return std::nullopt;
  return ItemHead{offset, get32(bytes.data() + kItemHeadBytes), kItemHeadBytes + kLongLengthBytes};
}

// Writes a record's code, L, n cells and N from p on; where they end. A cell
// is stored as its first 4 bytes: the number, or the low half of a pointer.
template <class C>
inline uint8_t* emitHead(uint8_t* p, int32_t code, const C* cells, uint32_t n, uint32_t items) {
  static_assert(sizeof(C) >= kCellBytes);
  put32(p, uint32_t(code));
  put16(p, kCellBytes * n);
  if constexpr (sizeof(C) == kCellBytes) {
    if (n) std::memcpy(p, cells, kCellBytes * n);  // a routine without cells passes no array
    p += kCellBytes * n;
  } else {
    for (uint32_t i = 0; i < n; ++i, p += kCellBytes) std::memcpy(p, &cells[i], kCellBytes);
  }
  put16(p, items);
  return p;
}

// Writes the head of an item for cell of total bytes; where it ends.
inline uint8_t* emitItemHead(uint8_t* p, uint32_t cell, uint64_t total) {
  put16(p, kCellBytes * cell);
  if (total >= kLongItem) {
    put16(p, kLongItem);
    put32(p, uint32_t(total));
  } else {
    put16(p, uint32_t(total));
  }
  return p;
}
constexpr uint32_t kMaxItemHeadBytes = kItemHeadBytes + kLongLengthBytes;

}  // namespace zelk::record

namespace zelk {

// The most points a FILL or ANPOLYGON record holds: its head and two long
// items of 4 x n bytes stay within 2^31 - 1 bytes. A larger count is refused
// before anything is allocated for it.
constexpr int32_t kMaxRecordedPoints =
    (INT32_MAX -
     int32_t(record::headBytes(routineRow(kFill).cells) + 2 * record::kMaxItemHeadBytes)) /
    8;
static_assert(routineRow(kFill).cells == routineRow(kAnPolygon).cells);
static_assert(kMaxRecordedPoints == 268435451);
// The longest SYMBOL text a record holds: its head and one long item of
// c + 1 bytes.
constexpr int32_t kMaxRecordedCharacters =
    INT32_MAX -
    int32_t(record::headBytes(routineRow(kSymbol).cells) + record::kMaxItemHeadBytes + 1);
static_assert(kMaxRecordedCharacters == 2147483606);

}  // namespace zelk
