// A kept recording (.zrec): a window's recording (record_format.h) behind a
// small header, so that another process can load it and replay the same
// picture. Little-endian; docs/zrec.md describes it for other readers.
//
//   offset  bytes  field
//    0       8     magic "ZELKREC\n"
//    8       4     version (1)
//   12       4     pixels per centimetre of the page (float), 1 to 10000
//   16       4     page width in pixels (int32), 1 to kMaxPageSide
//   20       4     page height in pixels (int32), 1 to kMaxPageSide
//   24       4     body bytes B (uint32), at most INT32_MAX
//   28       2     title bytes T (uint16), at most kMaxTitle
//   30       T     the title, no zero byte
//   30 + T   B     the body: the window's records, exactly to the file's end
//
// The header is checked whole before anything is made from it; the body is
// the player's to check, record by record.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "recording/record_format.h"

namespace zelk::kept {

constexpr char kMagic[8] = {'Z', 'E', 'L', 'K', 'R', 'E', 'C', '\n'};
constexpr uint32_t kVersion = 1;

constexpr uint32_t kVersionAt = 8;
constexpr uint32_t kPixelsPerCmAt = 12;
constexpr uint32_t kWidthAt = 16;
constexpr uint32_t kHeightAt = 20;
constexpr uint32_t kBodyAt = 24;
constexpr uint32_t kTitleLengthAt = 28;
constexpr uint32_t kTitleAt = 30;
// The fixed part, and the longest header.
constexpr uint32_t kFixedBytes = kTitleAt;
// A window's title holds at most 254 characters.
constexpr uint32_t kMaxTitle = 254;
constexpr uint32_t kMaxHeaderBytes = kFixedBytes + kMaxTitle;
// A page of more pixels a side than any screen has is not a window's page;
// 16384 x 16384 is still an image Qt can allocate.
constexpr int32_t kMaxPageSide = 16384;
constexpr float kMinPixelsPerCm = 1, kMaxPixelsPerCm = 10000;

struct Header {
  float pixelsPerCm = 0;
  int32_t width = 0, height = 0;
  uint32_t bodyBytes = 0;
  std::string title;
  uint32_t bytes() const { return kFixedBytes + uint32_t(title.size()); }
};

// What a reader finds in a file's first bytes, in the order it checks them.
enum class Status {
  ok,
  badMagic,        // not a kept recording
  truncated,       // the file ends inside the header
  unknownVersion,  // a version this reader does not know
  badPage,         // pixels per centimetre or a page side out of range
  badTitle,        // a title longer than a window's, or with a zero byte
  badBody,         // a body longer than a recording can be
};

struct Refusal {
  Status status;
  const char* reason;
};
constexpr Refusal kRefusals[] = {
    {Status::ok, "a kept recording"},
    {Status::badMagic, "not a kept recording (no ZELKREC header)"},
    {Status::truncated, "the header is cut short"},
    {Status::unknownVersion, "a kept recording of a version this program does not read"},
    {Status::badPage, "the header's page size is out of range"},
    {Status::badTitle, "the header's title is out of range"},
    {Status::badBody, "the header's recording length is out of range"},
};
constexpr const char* reasonOf(Status s) {
  for (const Refusal& r : kRefusals)
    if (r.status == s) return r.reason;
  return "";
}

struct Parsed {
  Status status;
  Header header;
  uint32_t version = 0;  // as read, for the unknown one's report
};

inline float getFloat(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}

// The header at the start of bytes (the file's first kMaxHeaderBytes, or all
// of a shorter file).
inline Parsed parseHeader(std::span<const uint8_t> bytes) {
  Parsed out{Status::ok, {}};
  const size_t magic = std::min(bytes.size(), sizeof kMagic);
  if (std::memcmp(bytes.data(), kMagic, magic) != 0) return {Status::badMagic, {}};
  if (bytes.size() < kVersionAt + 4) return {Status::truncated, {}};
  out.version = record::get32(bytes.data() + kVersionAt);
  if (out.version != kVersion) return {Status::unknownVersion, {}, out.version};
  if (bytes.size() < kFixedBytes) return {Status::truncated, {}, out.version};
  Header& h = out.header;
  h.pixelsPerCm = getFloat(bytes.data() + kPixelsPerCmAt);
  h.width = int32_t(record::get32(bytes.data() + kWidthAt));
  h.height = int32_t(record::get32(bytes.data() + kHeightAt));
  h.bodyBytes = record::get32(bytes.data() + kBodyAt);
  const uint32_t title = record::get16(bytes.data() + kTitleLengthAt);
  // Written so that a NaN fails every test.
  if (!(h.pixelsPerCm >= kMinPixelsPerCm && h.pixelsPerCm <= kMaxPixelsPerCm) || h.width < 1 ||
      h.width > kMaxPageSide || h.height < 1 || h.height > kMaxPageSide)
    return {Status::badPage, {}, out.version};
  if (title > kMaxTitle) return {Status::badTitle, {}, out.version};
  if (h.bodyBytes > uint32_t(INT32_MAX)) return {Status::badBody, {}, out.version};
  if (bytes.size() < kFixedBytes + title) return {Status::truncated, {}, out.version};
  const char* text = reinterpret_cast<const char*>(bytes.data() + kTitleAt);
  if (std::memchr(text, 0, title)) return {Status::badTitle, {}, out.version};
  h.title.assign(text, title);
  return out;
}

// Writes h's header from p on (room for h.bytes()); where it ends. The
// caller keeps every field in range.
inline uint8_t* emitHeader(uint8_t* p, const Header& h) {
  std::memcpy(p, kMagic, sizeof kMagic);
  p += sizeof kMagic;
  record::put32(p, kVersion);
  uint32_t ppcm;
  std::memcpy(&ppcm, &h.pixelsPerCm, 4);
  record::put32(p, ppcm);
  record::put32(p, uint32_t(h.width));
  record::put32(p, uint32_t(h.height));
  record::put32(p, h.bodyBytes);
  record::put16(p, uint32_t(h.title.size()));
  std::memcpy(p, h.title.data(), h.title.size());
  return p + h.title.size();
}

}  // namespace zelk::kept
