#include "support/fixed_point_text.h"

#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace zelk {
namespace {

constexpr int kMostDecimals = 9;
constexpr uint64_t kTens[kMostDecimals + 1] = {1,      10,      100,      1000,      10000,
                                               100000, 1000000, 10000000, 100000000, 1000000000};

// "00" to "99", two digits at a time.
constexpr auto kPairs = [] {
  std::array<char[2], 100> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[size_t(i)][0] = char('0' + i / 10);
    pairs[size_t(i)][1] = char('0' + i % 10);
  }
  return pairs;
}();

// The value times 10^decimals rounded to the nearest integer, ties to even;
// false when it may not fit 63 bits. A float is m 2^e with m below 2^24, so
// m 10^decimals is below 2^54.
bool scaledInteger(float value, int decimals, uint64_t& q) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const int biased = int((bits >> 23) & 0xFF);
  uint64_t m = bits & 0x7FFFFF;
  if (biased != 0) m |= uint64_t(1) << 23;
  const int e = (biased == 0 ? 1 : biased) - 150;
  const uint64_t scaled = m * kTens[decimals];
  if (e >= 0) {
    if (e > 9) return false;
    q = scaled << e;
    return true;
  }
  const int k = -e;
  if (k >= 64) {  // below half a unit of the last decimal
    q = 0;
    return true;
  }
  q = scaled >> k;
  const uint64_t rest = scaled & ((uint64_t(1) << k) - 1), half = uint64_t(1) << (k - 1);
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  return true;
}

}  // namespace

int fixedPointText(char* buffer, size_t size, int decimals, float value) {
  uint64_t q = 0;
  if (decimals < 0 || decimals > kMostDecimals || !std::isfinite(value) ||
      std::fegetround() != FE_TONEAREST || !scaledInteger(value, decimals, q))
    return std::snprintf(buffer, size, "%1.*f", decimals, double(value));
  // The digits from the last, at least one before the point.
  char digits[20];
  int count = 0;
  for (; q >= 100; q /= 100) {
    const char* pair = kPairs[q % 100];
    digits[count++] = pair[1];
    digits[count++] = pair[0];
  }
  digits[count++] = kPairs[q][1];
  if (q >= 10) digits[count++] = kPairs[q][0];
  while (count <= decimals) digits[count++] = '0';
  const bool minus = std::signbit(value);
  const int n = int(minus) + count + (decimals > 0 ? 1 : 0);
  if (size_t(n) >= size) return std::snprintf(buffer, size, "%1.*f", decimals, double(value));
  char* p = buffer;
  if (minus) *p++ = '-';
  for (int i = count - 1; i >= decimals; --i) *p++ = digits[i];
  if (decimals > 0) {
    *p++ = '.';
    for (int i = decimals - 1; i >= 0; --i) *p++ = digits[i];
  }
  *p = '\0';
  return n;
}

}  // namespace zelk
