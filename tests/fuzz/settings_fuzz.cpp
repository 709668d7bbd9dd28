// Zelk.ini on any bytes: the section and key asked for come first, each
// ended by a NUL, and the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "support/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string section = "Fonts", key = "CourierFont";
  if (size_t end = in.find('\0'); end != std::string_view::npos) {
    section = in.substr(0, end);
    in.remove_prefix(end + 1);
    if (size_t k = in.find('\0'); k != std::string_view::npos) {
      key = in.substr(0, k);
      in.remove_prefix(k + 1);
    }
  }
  std::istringstream file{std::string(in)};
  const size_t limit = size % 64;
  std::string value = zelk::readSettingFrom(file, section, key, "Courier", limit);
  if (value.size() > limit) std::abort();
  return 0;
}
