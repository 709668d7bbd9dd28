// Reads a window's recording back as a list of calls, for tests that check
// what was written. The recorder buffers records: the file holds them all
// once the buffer is written (flushRecording, or any replay).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "protocol/windowrecord.h"
#include "recording/record_format.h"

namespace zelk::test {

struct RecordedCallData {
  int32_t code;
  std::vector<uint32_t> cells;
  std::vector<std::string> items;
  float f(size_t i) const {
    float v;
    std::memcpy(&v, &cells[i], 4);
    return v;
  }
  int32_t i(size_t k) const { return int32_t(cells[k]); }
};

inline std::vector<RecordedCallData> readRecording(const WindowRecord* r, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<RecordedCallData> calls;
  const std::span<const uint8_t> all(b.data(), std::min(b.size(), size_t(r->recordEnd)));
  size_t at = 0;
  while (const auto head = record::parseHead(all.subspan(at))) {
    RecordedCallData c{int32_t(head->code), {}, {}};
    for (uint32_t k = 0; k < head->cells(); ++k) c.cells.push_back(head->cell(&all[at], k));
    at += head->bytes;
    for (uint32_t k = 0; k < head->items; ++k) {
      const auto item = record::parseItemHead(all.subspan(at));
      if (!item || all.size() - at - item->bytes < item->size) return calls;
      at += item->bytes;
      c.items.emplace_back(reinterpret_cast<const char*>(&all[at]), item->size);
      at += item->size;
    }
    calls.push_back(c);
  }
  return calls;
}

}  // namespace zelk::test
