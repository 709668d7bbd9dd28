#include "surface/qt/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstring>
#include <vector>

namespace zelk::surface {
namespace {

constexpr size_t kChunkData = size_t(1) << 18;  // IDAT data per chunk
constexpr int kPaletteSize = 256;

class ChunkWriter {
 public:
  explicit ChunkWriter(QIODevice& out) : out_(out) {}
  bool ok() const { return ok_; }
  void raw(const void* data, size_t n) {
    if (ok_ && out_.write(static_cast<const char*>(data), qint64(n)) != qint64(n)) ok_ = false;
  }
  // Length, type, data and the CRC of type and data.
  void chunk(const char type[4], const uint8_t* data, size_t n) {
    uint8_t head[8];
    put32(head, uint32_t(n));
    std::memcpy(head + 4, type, 4);
    raw(head, 8);
    raw(data, n);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (n > 0) crc = crc32(crc, data, uInt(n));  // a null buffer would start it again
    uint8_t tail[4];
    put32(tail, uint32_t(crc));
    raw(tail, 4);
  }
  static void put32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v >> 24);
    at[1] = uint8_t(v >> 16);
    at[2] = uint8_t(v >> 8);
    at[3] = uint8_t(v);
  }

 private:
  QIODevice& out_;
  bool ok_ = true;
};

// The image's colours as palette indexes, row by row behind a filter byte
// of 0; false when it has more than 256 colours.
bool paletted(const QImage& image, std::vector<uint8_t>& rows, std::vector<QRgb>& palette) {
  const int w = image.width(), h = image.height();
  rows.resize(size_t(h) * (size_t(w) + 1));
  // An open-addressed table of the colours seen; the last two colours are
  // kept apart, as runs of one colour, and lines of one over another, are
  // the rule.
  constexpr size_t kSlots = 1024;
  std::array<QRgb, kSlots> keys{};
  std::array<int16_t, kSlots> index;
  index.fill(-1);
  QRgb recent[2] = {0, 0};
  uint8_t recentIndex[2] = {0, 0};
  bool started = false;
  uint8_t* at = rows.data();
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    *at++ = 0;
    for (int x = 0; x < w; ++x) {
      const QRgb c = line[x] | 0xFF000000u;
      if (started && c == recent[0]) {
        *at++ = recentIndex[0];
        continue;
      }
      if (started && c == recent[1]) {
        std::swap(recent[0], recent[1]);
        std::swap(recentIndex[0], recentIndex[1]);
        *at++ = recentIndex[0];
        continue;
      }
      size_t slot = (c * 2654435761u) >> 22;
      while (index[slot] >= 0 && keys[slot] != c) slot = (slot + 1) & (kSlots - 1);
      if (index[slot] < 0) {
        if (palette.size() == kPaletteSize) return false;
        keys[slot] = c;
        index[slot] = int16_t(palette.size());
        palette.push_back(c);
      }
      recent[1] = recent[0];
      recentIndex[1] = recentIndex[0];
      recent[0] = c;
      recentIndex[0] = uint8_t(index[slot]);
      if (!started) recent[1] = c;  // both the first colour until a second comes
      started = true;
      *at++ = recentIndex[0];
    }
  }
  return true;
}

// 8-bit RGB rows, each behind filter 2 (the difference to the row above).
void truecolour(const QImage& image, std::vector<uint8_t>& rows) {
  const int w = image.width(), h = image.height();
  const size_t stride = size_t(w) * 3 + 1;
  rows.assign(size_t(h) * stride, 0);
  std::vector<uint8_t> above(size_t(w) * 3, 0), here(size_t(w) * 3);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      here[size_t(x) * 3] = uint8_t(qRed(line[x]));
      here[size_t(x) * 3 + 1] = uint8_t(qGreen(line[x]));
      here[size_t(x) * 3 + 2] = uint8_t(qBlue(line[x]));
    }
    uint8_t* row = rows.data() + size_t(y) * stride;
    row[0] = 2;
    for (size_t i = 0; i < here.size(); ++i) row[i + 1] = uint8_t(here[i] - above[i]);
    above.swap(here);
  }
}

}  // namespace

bool writePng(const QImage& image, int dpi, QIODevice& out) {
  const QImage rgb =
      image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
          ? image
          : image.convertToFormat(QImage::Format_RGB32);
  std::vector<uint8_t> rows;
  std::vector<QRgb> palette;
  const bool indexed = paletted(rgb, rows, palette);
  if (!indexed) truecolour(rgb, rows);

  ChunkWriter png(out);
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.raw(kSignature, sizeof kSignature);
  uint8_t header[13];
  ChunkWriter::put32(header, uint32_t(rgb.width()));
  ChunkWriter::put32(header + 4, uint32_t(rgb.height()));
  header[8] = 8;                             // bits per sample
  header[9] = indexed ? 3 : 2;               // palette, or RGB
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, no interlace
  png.chunk("IHDR", header, sizeof header);
  if (indexed) {
    std::vector<uint8_t> entries;
    for (QRgb c : palette) {
      entries.push_back(uint8_t(qRed(c)));
      entries.push_back(uint8_t(qGreen(c)));
      entries.push_back(uint8_t(qBlue(c)));
    }
    png.chunk("PLTE", entries.data(), entries.size());
  }
  uint8_t physical[9];
  const uint32_t perMetre = uint32_t(dpi / 0.0254 + 0.5);
  ChunkWriter::put32(physical, perMetre);
  ChunkWriter::put32(physical + 4, perMetre);
  physical[8] = 1;  // the unit is the metre
  png.chunk("pHYs", physical, sizeof physical);

  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
  std::vector<uint8_t> data(kChunkData);
  z.next_in = rows.data();
  z.avail_in = uInt(rows.size());
  int state = Z_OK;
  while (state == Z_OK) {
    z.next_out = data.data();
    z.avail_out = uInt(data.size());
    state = deflate(&z, Z_FINISH);
    const size_t n = data.size() - z.avail_out;
    if (n > 0) png.chunk("IDAT", data.data(), n);
  }
  deflateEnd(&z);
  if (state != Z_STREAM_END) return false;
  png.chunk("IEND", nullptr, 0);
  return png.ok();
}

}  // namespace zelk::surface
