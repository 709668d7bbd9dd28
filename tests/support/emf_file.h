// Reads an enhanced metafile back into its records, for tests that check what
// a reader of the file will meet.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zelk::test {

struct EmfRecord {
  uint32_t type = 0;
  std::vector<uint8_t> bytes;  // the whole record, type and size included

  uint32_t u32(size_t at) const {
    uint32_t v = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
    return v;
  }
  int32_t i32(size_t at) const { return int32_t(u32(at)); }
  uint16_t u16(size_t at) const {
    uint16_t v = 0;
    if (at + 2 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 2);
    return v;
  }
};

struct EmfFile {
  std::vector<uint8_t> bytes;
  std::vector<EmfRecord> records;
  bool wellFormed = false;  // every record at least 8 bytes, 4-aligned, inside the file
};

inline EmfFile readEmf(const std::string& path) {
  EmfFile f;
  std::ifstream in(path, std::ios::binary);
  f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  size_t at = 0;
  f.wellFormed = true;
  while (at + 8 <= f.bytes.size()) {
    uint32_t type, size;
    std::memcpy(&type, f.bytes.data() + at, 4);
    std::memcpy(&size, f.bytes.data() + at + 4, 4);
    if (size < 8 || size % 4 != 0 || at + size > f.bytes.size()) {
      f.wellFormed = false;
      break;
    }
    f.records.push_back({type, std::vector<uint8_t>(f.bytes.begin() + long(at),
                                                    f.bytes.begin() + long(at + size))});
    at += size;
  }
  if (at != f.bytes.size()) f.wellFormed = false;
  return f;
}

}  // namespace zelk::test
