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
#include <optional>

#include "recording/record_format.h"

namespace zelk::bench {

using BareHandler = void (*)(const uint8_t* cells, const uint8_t* item);

// Plays the first end bytes of f; the records played.
inline long playBare(FILE* f, long end, const BareHandler (&handlers)[128]) {
  constexpr size_t kBlock = 64 * 1024, kLongest = 4096;
  static const std::unique_ptr<uint8_t[]> buffer(new uint8_t[kBlock + kLongest]);
  uint8_t* const b = buffer.get();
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
    const std::optional<record::Head> head = record::parseHead({p, left});
    if (!head || head->code >= 128 || !handlers[head->code]) break;
    size_t size = head->bytes;
    const uint8_t* item = nullptr;
    bool whole = true;
    for (uint32_t k = 0; k < head->items && whole; ++k) {
      const std::optional<record::ItemHead> h = record::parseItemHead({p + size, left - size});
      whole = h.has_value();
      if (!whole) break;
      item = p + size + h->bytes;
      size += h->bytes + h->size;
      whole = size <= left;
    }
    if (!whole) break;
    handlers[head->code](p + record::kCellsAt, item);
    at += size;
    pos += long(size);
    ++played;
  }
  return played;
}

}  // namespace zelk::bench
