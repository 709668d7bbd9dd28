// The kept recording's header: written and read back, every cut of it
// refused as cut short, and each field at and past its limits.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "recording/kept_format.h"

namespace zelk::kept {
namespace {

// All fields lie within their limits, so a test that changes one of them knows which field caused
// a refusal. The body's 1076 bytes are not supplied, and the header is still accepted without
// them.
Header sample() {
  Header h;
  h.pixelsPerCm = 33.153751f;
  h.width = 787;
  h.height = 726;
  h.bodyBytes = 1076;
  h.title = "Kept page";
  return h;
}

// The extra 300 bytes leave room for a title beyond its limit, which emitHeader() writes as given.
// It returns the end of what it wrote, and the buffer is cut to that length.
std::vector<uint8_t> bytesOf(const Header& h) {
  std::vector<uint8_t> b(kMaxHeaderBytes + 300);
  b.resize(size_t(emitHeader(b.data(), h) - b.data()));
  return b;
}

// The values are compared exactly, the float included, since writing and reading must not round
// it.
TEST(KeptFormat, AHeaderReadsBackAsWritten) {
  const Header h = sample();
  const std::vector<uint8_t> b = bytesOf(h);
  ASSERT_EQ(b.size(), h.bytes());
  EXPECT_EQ(std::memcmp(b.data(), "ZELKREC\n", 8), 0);
  const Parsed p = parseHeader(b);
  // An assertion, as the fields below mean something only after a successful parse.
  ASSERT_EQ(p.status, Status::ok);
  EXPECT_EQ(p.header.pixelsPerCm, h.pixelsPerCm);
  EXPECT_EQ(p.header.width, h.width);
  EXPECT_EQ(p.header.height, h.height);
  EXPECT_EQ(p.header.bodyBytes, h.bodyBytes);
  EXPECT_EQ(p.header.title, h.title);
}

// Starts at 0 bytes and stops one short of the full header, so even an empty input counts as cut
// short and not as a wrong magic.
TEST(KeptFormat, EveryCutOfAHeaderIsCutShort) {
  const std::vector<uint8_t> b = bytesOf(sample());
  for (size_t n = 0; n < b.size(); ++n)
    EXPECT_EQ(parseHeader({b.data(), n}).status, Status::truncated) << n << " bytes";
}

struct FieldCase {
  const char* name;
  // A plain function pointer is enough because the changes capture nothing.
  void (*change)(Header&);
  Status status;
};

// Limits are tried at the last accepted value and just past it. NaN compares false with both
// limits, so a check that looked only for values outside them would let it through. The title with
// a zero byte is built with its length, or it would end at "a". The body limit is raised by one as
// unsigned, where INT32_MAX + 1 cannot overflow.
const FieldCase kFields[] = {
    {"ppcm_least", [](Header& h) { h.pixelsPerCm = kMinPixelsPerCm; }, Status::ok},
    {"ppcm_most", [](Header& h) { h.pixelsPerCm = kMaxPixelsPerCm; }, Status::ok},
    {"ppcm_below", [](Header& h) { h.pixelsPerCm = 0.99f; }, Status::badPage},
    {"ppcm_above", [](Header& h) { h.pixelsPerCm = 10001; }, Status::badPage},
    {"ppcm_nan", [](Header& h) { h.pixelsPerCm = std::numeric_limits<float>::quiet_NaN(); },
     Status::badPage},
    {"ppcm_infinite", [](Header& h) { h.pixelsPerCm = std::numeric_limits<float>::infinity(); },
     Status::badPage},
    {"width_one", [](Header& h) { h.width = 1; }, Status::ok},
    {"width_most", [](Header& h) { h.width = kMaxPageSide; }, Status::ok},
    {"width_zero", [](Header& h) { h.width = 0; }, Status::badPage},
    {"width_negative", [](Header& h) { h.width = -5; }, Status::badPage},
    {"width_above", [](Header& h) { h.width = kMaxPageSide + 1; }, Status::badPage},
    {"height_above", [](Header& h) { h.height = kMaxPageSide + 1; }, Status::badPage},
    {"title_empty", [](Header& h) { h.title.clear(); }, Status::ok},
    {"title_longest", [](Header& h) { h.title.assign(kMaxTitle, 't'); }, Status::ok},
    {"title_too_long", [](Header& h) { h.title.assign(kMaxTitle + 1, 't'); }, Status::badTitle},
    {"title_zero_byte", [](Header& h) { h.title = std::string("a\0b", 3); }, Status::badTitle},
    {"body_longest", [](Header& h) { h.bodyBytes = uint32_t(INT32_MAX); }, Status::ok},
    {"body_too_long", [](Header& h) { h.bodyBytes = uint32_t(INT32_MAX) + 1; }, Status::badBody},
};

TEST(KeptFormat, EachFieldIsHeldToItsLimits) {
  for (const FieldCase& c : kFields) {
    // A fresh sample for each case, so no change carries over into the next.
    Header h = sample();
    c.change(h);
    EXPECT_EQ(parseHeader(bytesOf(h)).status, c.status) << c.name;
  }
}

TEST(KeptFormat, AnotherMagicOrVersionIsNamed) {
  // Kept in a variable because single bytes are altered below, then rebuilt so that the first
  // damage does not hide the second.
  std::vector<uint8_t> b = bytesOf(sample());
  b[7] = '\r';  // a line end changed in transfer
  EXPECT_EQ(parseHeader(b).status, Status::badMagic);
  EXPECT_EQ(parseHeader({b.data(), 3}).status, Status::truncated);  // the magic's start holds
  b = bytesOf(sample());
  b[kVersionAt] = 2;
  const Parsed p = parseHeader(b);
  EXPECT_EQ(p.status, Status::unknownVersion);
  // The version found is given along with the refusal, so it can be named to the user.
  EXPECT_EQ(p.version, 2u);
  for (const Refusal& r : kRefusals) EXPECT_STRNE(reasonOf(r.status), "");
}

}  // namespace
}  // namespace zelk::kept
