#include "support/fixed_point_text.h"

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
  char text[32];  // sign, 20 digits, point, 9 decimals
  char* end = text + sizeof text;
  char* p = end;
  for (int i = 0; i < decimals; ++i) {
    *--p = char('0' + q % 10);
    q /= 10;
  }
  if (decimals > 0) *--p = '.';
  do {
    *--p = char('0' + q % 10);
    q /= 10;
  } while (q != 0);
  if (std::signbit(value)) *--p = '-';
  const int n = int(end - p);
  if (size_t(n) >= size) return std::snprintf(buffer, size, "%1.*f", decimals, double(value));
  for (int i = 0; i < n; ++i) buffer[i] = p[i];
  buffer[n] = '\0';
  return n;
}

}  // namespace zelk
