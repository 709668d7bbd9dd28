// Sondel's reply reading and fixed formats on any bytes. The first byte
// chooses what is tried: reals or integers read from the rest as a reply,
// or a value formatted as Iw, Fw.d and Gw.d.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fortran_format.h"

using namespace sondel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int count = int(int8_t(data[1])) % 12;  // negative counts too
  std::string_view reply(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (data[0] % 3) {
    case 0: {
      auto values = readReals(reply, count);
      if (values && int(values->size()) != count) std::abort();
      break;
    }
    case 1: {
      auto values = readIntegers(reply, count);
      if (values && int(values->size()) != count) std::abort();
      // A reply of one plain integer reads exactly when it fits 32 bits,
      // however many leading zeros it has.
      if (count == 1) {
        std::string_view t = reply.substr(0, reply.find('\0'));
        bool negative = !t.empty() && t[0] == '-';
        if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
        bool plain = !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
        int64_t magnitude = 0;
        for (char c : t)
          if (plain && magnitude <= INT64_C(1) << 32) magnitude = magnitude * 10 + (c - '0');
        const int64_t v = negative ? -magnitude : magnitude;
        if (plain && (v < INT32_MIN || v > INT32_MAX) == values.has_value()) std::abort();
        if (plain && values && (*values)[0] != v) std::abort();
      }
      // What Iw writes reads back as the same integer.
      if (values)
        for (int32_t v : *values)
          if (readIntegers(formatI(v, 12), 1) != std::vector<int32_t>{v}) std::abort();
      break;
    }
    default: {
      if (size < 8) return 0;
      float value;
      int32_t whole;
      std::memcpy(&value, data + 2, 4);
      std::memcpy(&whole, data + 2, 4);
      const int width = int8_t(data[6]), decimals = int8_t(data[7]);
      const std::string texts[] = {formatI(whole, width), formatF(value, width, decimals),
                                   formatG(value, width, decimals)};
      for (const std::string& t : texts)
        if (t.size() != size_t(width < 1 ? 0 : width)) std::abort();
      break;
    }
  }
  return 0;
}
