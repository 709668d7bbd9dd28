// The enhanced metafile's record types and fixed values that the metafile
// surface writes, and a little-endian buffer to build records in.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace zelk::surface::emf {

enum RecordType : uint32_t {
  kHeader = 1,
  kPolygon = 3,
  kPolyline = 4,
  kEof = 14,
  kSetPixelV = 15,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kExtFloodFill = 53,
  kLineTo = 54,
  kExtSelectClipRgn = 75,
  kExtCreateFontIndirectW = 82,
  kExtTextOutW = 84,
  kPolygon16 = 86,
  kPolyline16 = 87,
};

constexpr uint32_t kNullPen = 0x80000008;  // the stock pen that draws nothing
// Pen type and end bits: a cosmetic pen is one device pixel wide whatever
// width it says; a wider one is geometric and says its ends and joins.
constexpr uint32_t kPenGeometric = 0x00010000;
constexpr uint32_t kPenEndFlat = 0x00000200;  // round ends and joins are 0
constexpr uint32_t kSignature = 0x464D4520;   // " EMF"
constexpr uint32_t kVersion = 0x00010000;
constexpr uint32_t kHeaderSize = 108;  // with the pixel-format and micrometre fields
constexpr uint32_t kRegionHeaderSize = 32;
constexpr uint32_t kRegionRectangles = 1;
constexpr uint32_t kRegionCopy = 5;  // a new clip replaces the old one
constexpr uint32_t kFloodFillBorder = 0;
constexpr uint32_t kGraphicsCompatible = 1;
constexpr uint32_t kFaceChars = 32;  // the face name's UTF-16 units, with the end mark
constexpr uint32_t kFullNameChars = 64;
constexpr uint32_t kStyleChars = 32;
constexpr uint8_t kDefaultCharset = 1;
constexpr uint8_t kVariablePitch = 2;
constexpr uint8_t kNonAntialiased = 3;

// Records are built here, then appended to the file.
class Buffer {
 public:
  void u8(uint8_t v) { bytes_.push_back(v); }
  void u16(uint16_t v) {
    u8(uint8_t(v));
    u8(uint8_t(v >> 8));
  }
  void u32(uint32_t v) {
    u16(uint16_t(v));
    u16(uint16_t(v >> 16));
  }
  void i32(int32_t v) { u32(uint32_t(v)); }
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(bits);
  }
  void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  void pad4() {
    while (bytes_.size() % 4) u8(0);
  }
  // Overwrites 4 bytes at an offset already written.
  void put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
  size_t size() const { return bytes_.size(); }
  const uint8_t* data() const { return bytes_.data(); }
  void clear() { bytes_.clear(); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace zelk::surface::emf
