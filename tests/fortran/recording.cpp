// Compares the recordings of two plot windows byte for byte, for Fortran
// tests that draw one page in two ways.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "protocol/windowrecord.h"
#include "zelkwin.h"

namespace {

// Window n's recording as the file holds it once replayed (a replay
// writes what the recorder still buffers first).
std::vector<unsigned char> recording(int32_t n) {
  WACTIVATE(n);
  WindowRecord* r = GetG();
  if (!r || PlayBack(r) != r->recordEnd || !r->recordFile) return {};
  std::vector<unsigned char> bytes(size_t(r->recordEnd));
  std::rewind(r->recordFile);
  if (std::fread(bytes.data(), 1, bytes.size(), r->recordFile) != bytes.size()) return {};
  return bytes;
}

}  // namespace

extern "C" int32_t zelk_test_same_recording(int32_t a, int32_t b) {
  const std::vector<unsigned char> first = recording(a), second = recording(b);
  std::printf("recordings: %zu and %zu bytes\n", first.size(), second.size());
  return first.size() > 1000 && first == second ? 1 : 0;
}
