/*
 * Carries texts between client buffers, described by an address and a signed length, and C++
 * strings. The sign picks the convention: positive is blank-padded, negative is zero-terminated.
 */
#include "support/textarg.h"

#include <algorithm>
#include <cstring>

namespace zelk {

std::string clientText(const char* text, int32_t length) {
  if (text == nullptr || length == 0) return {};
  if (length < 0) return std::string(text);
  // Exactly length characters; a zero byte inside still ends the text, as the
  // zero-terminated copy would.
  const char* end = static_cast<const char*>(std::memchr(text, '\0', size_t(length)));
  std::string s(text, end ? size_t(end - text) : size_t(length));
  // Only texts of positive length lose trailing blanks; one of nothing but blanks becomes empty.
  size_t keep = s.find_last_not_of(' ');
  s.resize(keep == std::string::npos ? 0 : keep + 1);
  return s;
}

void writeClientText(char* buffer, int32_t length, std::string_view s) {
  if (buffer == nullptr || length == 0) return;
  if (length > 0) {
    size_t n = std::min(s.size(), size_t(length));
    std::memcpy(buffer, s.data(), n);
    std::memset(buffer + n, ' ', size_t(length) - n);
    return;
  }
  // Widened before negating, since -INT32_MIN does not fit 32 bits.
  size_t room = size_t(-int64_t(length));
  size_t n = std::min(s.size(), room - 1);
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
  // With length -8 and "ab", bytes 2 and 7 become zero and those between keep their old content.
  buffer[room - 1] = '\0';
}

std::string numbered(std::string_view text, int32_t number) {
  std::string out(text);
  size_t at = out.find("%i");
  if (at != std::string::npos) out.replace(at, 2, std::to_string(number));
  return out;
}

void copyTruncated(char* dest, size_t size, std::string_view s) {
  // Without this, size - 1 would wrap round to a huge count.
  if (size == 0) return;
  size_t n = std::min(s.size(), size - 1);
  std::memcpy(dest, s.data(), n);
  dest[n] = '\0';
}

}  // namespace zelk
