// Reads a window's recording back as a list of calls, for tests that check
// what was written. The recorder buffers records: the file holds them all
// once the buffer is written (flushRecording, or any replay).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "windowrecord.h"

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
  auto u16 = [&](size_t at) { return uint32_t(b[at] | b[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  std::vector<RecordedCallData> calls;
  size_t at = 0, end = std::min(b.size(), size_t(r->recordEnd));
  while (at + 8 <= end) {
    RecordedCallData c{int32_t(u32(at)), {}, {}};
    uint32_t length = u16(at + 4);
    for (uint32_t k = 0; k < length / 4; ++k) c.cells.push_back(u32(at + 6 + 4 * k));
    at += 6 + length;
    uint32_t items = u16(at);
    at += 2;
    for (uint32_t k = 0; k < items; ++k) {
      uint32_t size = u16(at + 2);
      at += 4;
      if (size == 0xFFFF) {
        size = u32(at);
        at += 4;
      }
      c.items.emplace_back(reinterpret_cast<const char*>(&b[at]), size);
      at += size;
    }
    calls.push_back(c);
  }
  return calls;
}

}  // namespace zelk::test
