#include "fortran_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace sondel {

namespace {

std::string stars(int width) {
  return std::string(size_t(width), '*');
}

std::string rightAligned(std::string_view text, int width) {
  if (text.size() > size_t(width)) return stars(width);
  return std::string(size_t(width) - text.size(), ' ') + std::string(text);
}

// NaN and infinities, which have no digits to round.
std::string notFinite(float value, int width) {
  if (std::isnan(value)) return rightAligned("NaN", width);
  const bool negative = std::signbit(value);
  if (width >= (negative ? 9 : 8)) return rightAligned(negative ? "-Infinity" : "Infinity", width);
  return rightAligned(negative ? "-Inf" : "Inf", width);
}

// The digits of a float rounded at a fixed decimal place, from its exact
// binary value (an exact tie goes to the even digit).
std::string fixedDigits(float value, int decimals) {
  // A float has at most 39 digits before the point; decimals is bounded by
  // the caller's field width.
  std::string out(size_t(decimals) + 48, '\0');
  auto [end, ec] = std::to_chars(out.data(), out.data() + out.size(), double(value),
                                 std::chars_format::fixed, decimals);
  out.resize(ec == std::errc() ? size_t(end - out.data()) : 0);
  if (decimals == 0) out += '.';
  return out;
}

// Fixed form in a field, or nothing when it does not fit even without the
// optional zero before the point.
std::optional<std::string> fixedField(float value, int width, int decimals) {
  if (width < 1 || decimals < 0 || decimals + 1 > width) return std::nullopt;
  std::string text = fixedDigits(value, decimals);
  if (text.size() == size_t(width) + 1) {
    if (text.starts_with("0."))
      text.erase(0, 1);
    else if (text.starts_with("-0."))
      text.erase(1, 1);
  }
  if (text.empty() || text.size() > size_t(width)) return std::nullopt;
  return rightAligned(text, width);
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Leading zeros add nothing to a number's size: "00706170289" fits 32 bits.
std::string_view withoutLeadingZeros(std::string_view digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? digits.substr(digits.size() - 1) : digits.substr(first);
}

std::optional<int32_t> parseInteger(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  if (!allDigits(token)) return std::nullopt;
  token = withoutLeadingZeros(token);
  // Parse as the magnitude in 64 bits so that -2147483648 reads.
  int64_t magnitude = 0;
  if (token.size() > 10) return std::nullopt;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), magnitude);
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return int32_t(value);
}

std::string_view leadingDigits(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
  return s.substr(0, n);
}

std::optional<float> parseReal(std::string_view token) {
  std::string_view rest = token;
  const bool negative = !rest.empty() && rest[0] == '-';
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
  const std::string_view whole = leadingDigits(rest);
  rest.remove_prefix(whole.size());
  std::string_view fraction;
  const bool point = !rest.empty() && rest[0] == '.';
  if (point) {
    rest.remove_prefix(1);
    fraction = leadingDigits(rest);
    rest.remove_prefix(fraction.size());
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;
  bool exponentNegative = false;
  std::string_view exponent;
  if (!rest.empty()) {
    const char c = rest[0];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q')
      rest.remove_prefix(1);
    else if (c != '+' && c != '-')
      return std::nullopt;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
      exponentNegative = rest[0] == '-';
      rest.remove_prefix(1);
    }
    if (!allDigits(rest)) return std::nullopt;
    exponent = rest;
  }

  // from_chars takes neither a plus sign nor D, Q or a bare exponent sign.
  std::string canonical = negative ? "-" : "";
  canonical.append(whole);
  if (point) canonical.append(".").append(fraction);
  if (!exponent.empty()) canonical.append(exponentNegative ? "e-" : "e").append(exponent);
  float value = 0.0f;
  const char* last = canonical.data() + canonical.size();
  auto [end, ec] = std::from_chars(canonical.data(), last, value);
  if (ec == std::errc() && end == last) return value;
  if (ec != std::errc::result_out_of_range) return std::nullopt;

  // Out of range means rounded to zero or to infinity; the decade of the
  // first significant digit tells which. Too small reads as zero, too large
  // is refused.
  const size_t firstWhole = whole.find_first_not_of('0');
  const size_t firstFraction = fraction.find_first_not_of('0');
  int64_t decade = firstWhole != std::string_view::npos
                       ? int64_t(whole.size() - firstWhole) - 1
                       : -int64_t(firstFraction == std::string_view::npos ? 0 : firstFraction) - 1;
  const std::string_view significant =
      exponent.substr(std::min(exponent.find_first_not_of('0'), exponent.size()));
  int64_t shift = 0;
  if (significant.size() > 12)
    shift = INT64_C(1000000000000);
  else if (!significant.empty())
    std::from_chars(significant.data(), significant.data() + significant.size(), shift);
  decade += exponentNegative ? -shift : shift;
  if (decade < 0) return negative ? -0.0f : 0.0f;
  return std::nullopt;
}

template <class T, class Parse>
std::optional<std::vector<T>> readList(std::string_view reply, int count, Parse parse) {
  if (count < 0) return std::nullopt;
  reply = reply.substr(0, reply.find('\0'));
  std::vector<T> values;
  values.reserve(size_t(count));
  size_t pos = 0;
  const size_t n = reply.size();
  while (values.size() < size_t(count)) {
    while (pos < n && isBlank(reply[pos])) ++pos;
    // Out of text, a null value, or a slash ending the input: the value
    // wanted is not there.
    if (pos == n || reply[pos] == ',' || reply[pos] == '/') return std::nullopt;
    size_t end = pos;
    while (end < n && !isBlank(reply[end]) && reply[end] != ',' && reply[end] != '/') ++end;
    std::string_view token = reply.substr(pos, end - pos);
    // The separator: blanks and at most one comma. A slash stays for the
    // next value to meet.
    pos = end;
    while (pos < n && isBlank(reply[pos])) ++pos;
    if (pos < n && reply[pos] == ',') ++pos;

    int64_t repeat = 1;
    const size_t star = token.find('*');
    if (star != std::string_view::npos && allDigits(token.substr(0, star))) {
      const std::string_view count = withoutLeadingZeros(token.substr(0, star));
      if (count.size() > 9) return std::nullopt;
      auto [rend, rec] = std::from_chars(count.data(), count.data() + count.size(), repeat);
      if (rec != std::errc() || repeat < 1) return std::nullopt;
      token.remove_prefix(star + 1);
      if (token.empty()) return std::nullopt;  // r null values
    }
    std::optional<T> value = parse(token);
    if (!value) return std::nullopt;
    for (int64_t i = 0; i < repeat && values.size() < size_t(count); ++i) values.push_back(*value);
  }
  return values;
}

}  // namespace

std::string formatI(int32_t value, int width) {
  if (width < 1) return {};
  return rightAligned(std::to_string(value), width);
}

std::string formatF(float value, int width, int decimals) {
  if (width < 1) return {};
  if (!std::isfinite(value)) return notFinite(value, width);
  return fixedField(value, width, decimals).value_or(stars(width));
}

std::string formatFReadable(float value, int width, int decimals) {
  if (width < 1) return {};
  if (!std::isfinite(value)) return formatF(value, width, decimals);
  if (std::optional<std::string> text = fixedField(value, width, decimals)) return *text;
  auto readsBack = [value](const std::string& text) {
    std::optional<std::vector<float>> read = readReals(text, 1);
    return read && (*read)[0] == value;
  };
  for (int fewer = decimals - 1; fewer >= 0; --fewer) {
    std::optional<std::string> text = fixedField(value, width, fewer);
    if (text && readsBack(*text)) return *text;
  }
  // The shortest text a float reads back from has at most 15 characters.
  char shortest[32];
  auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, value);
  if (ec != std::errc()) return stars(width);
  const std::string_view text(shortest, size_t(end - shortest));
  return text.size() >= size_t(width) ? std::string(text) : rightAligned(text, width);
}

std::string formatG(float value, int width, int digits) {
  if (width < 1) return {};
  if (digits < 1) return stars(width);
  if (!std::isfinite(value)) return notFinite(value, width);
  // Fixed form: k digits before the point leave digits - k decimals, in the
  // field's first width - 4 characters; the last 4 stay blank where an
  // exponent would stand.
  auto fixedForm = [&](int decimals) {
    std::optional<std::string> field = fixedField(value, width - 4, decimals);
    return field ? *field + spaces(4) : stars(width);
  };
  if (value == 0.0f) return fixedForm(digits - 1);

  // Rounded to digits significant digits; the exponent tells the magnitude
  // after rounding, so 9.99999999 counts as 10.
  std::string scientific(size_t(digits) + 32, '\0');
  auto [end, ec] = std::to_chars(scientific.data(), scientific.data() + scientific.size(),
                                 double(value), std::chars_format::scientific, digits - 1);
  if (ec != std::errc()) return stars(width);
  scientific.resize(size_t(end - scientific.data()));
  const size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  if (exponent >= -1 && exponent <= digits - 1) return fixedForm(digits - 1 - exponent);

  // Exponent form: the same digits as a fraction 0.d1d2..., one decade up.
  std::string fraction;
  for (size_t i = 0; i < e; ++i)
    if (scientific[i] >= '0' && scientific[i] <= '9') fraction += scientific[i];
  // A float's decimal exponents lie within -44..39: always two digits.
  const int shown = exponent + 1;
  std::string exponentText = shown < 0 ? "E-" : "E+";
  exponentText += std::to_string(std::abs(shown) / 10) + std::to_string(std::abs(shown) % 10);
  const std::string sign = value < 0.0f ? "-" : "";
  std::string text = sign + "0." + fraction + exponentText;
  if (text.size() > size_t(width)) text = sign + "." + fraction + exponentText;
  return rightAligned(text, width);
}

std::string spaces(int n) {
  return n < 1 ? std::string() : std::string(size_t(n), ' ');
}

std::string padded(std::string_view text, int length) {
  if (length < 1) return {};
  std::string field(text.substr(0, size_t(length)));
  field.resize(size_t(length), ' ');
  return field;
}

std::optional<std::vector<float>> readReals(std::string_view reply, int count) {
  return readList<float>(reply, count, parseReal);
}

std::optional<std::vector<int32_t>> readIntegers(std::string_view reply, int count) {
  return readList<int32_t>(reply, count, parseInteger);
}

}  // namespace sondel
