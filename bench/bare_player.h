// The least a player of a recording can do: read the file in 64 KiB blocks,
// parse each record where it lies (code, cell block, item count and items,
// each checked to lie within what was read) and hand its cells and last data
// item to the routine of its code through a table. Records longer than 4 KiB
// are not handled (the benchmarks have none).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace zelk::bench {

using BareHandler = void (*)(const uint8_t* cells, const uint8_t* item);

// Plays the first end bytes of f; the records played.
inline long playBare(FILE* f, long end, const BareHandler (&handlers)[128]) {
  constexpr size_t kBlock = 64 * 1024, kLongest = 4096;
  static const std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlock + kLongest]);
  uint8_t* const b = buffer.get();
  auto get16 = [](const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; };
  std::fseek(f, 0, SEEK_SET);
  size_t have = 0, at = 0;
  long pos = 0, played = 0;
  while (pos < end) {
    if (have - at < kLongest) {
      std::memmove(b, b + at, have - at);
      have -= at;
      at = 0;
      have += fread_unlocked(b + have, 1, kBlock, f);
    }
    const uint8_t* p = b + at;
    const size_t left = have - at;
    if (left < 8) break;
    uint32_t code;
    std::memcpy(&code, p, 4);
    const uint32_t length = get16(p + 4);
    if (code >= 128 || !handlers[code] || 8 + length > left) break;
    const uint32_t items = get16(p + 6 + length);
    size_t size = 8 + length;
    const uint8_t* item = nullptr;
    bool whole = true;
    for (uint32_t k = 0; k < items && whole; ++k) {
      whole = size + 4 <= left;
      if (!whole) break;
      item = p + size + 4;
      size += 4 + get16(p + size + 2);
      whole = size <= left;
    }
    if (!whole) break;
    handlers[code](p + 6, item);
    at += size;
    pos += long(size);
    ++played;
  }
  return played;
}

}  // namespace zelk::bench
