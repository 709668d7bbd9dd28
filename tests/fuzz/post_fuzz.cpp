// Post plots and the polygon test on any arguments: POST with its label
// format (12 characters without an end, or fewer with one), IOSIDE.
#include "graph_fuzz.h"
#include "zelkgrph.h"

using namespace zelk::graph::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Run run;
  Input in(data, size);
  for (int32_t op = 0; op < 8 && in.more(); ++op) {
    if (in.byte() % 2) {
      std::string f = in.text(12);
      // Exactly 12 characters need no end; a shorter format has one.
      std::vector<char> fmt(f.begin(), f.end());
      if (fmt.size() < 12) fmt.push_back('\0');
      const int32_t n = in.size(0, 30);
      const std::vector<float> x = in.reals(static_cast<size_t>(n)),
                               y = in.reals(static_cast<size_t>(n)),
                               v = in.reals(static_cast<size_t>(n));
      float w[8];
      for (float& r : w) r = in.real();
      POST(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], x.data(), y.data(), v.data(), n,
           in.code(-1, 20), fmt.data(), in.real());
    } else {
      const int32_t n = in.size(0, 30);
      const std::vector<float> px = in.reals(static_cast<size_t>(n)),
                               py = in.reals(static_cast<size_t>(n));
      int32_t inside = in.byte() % 2 ? 999 : 0;
      for (int32_t k = 0; k < 4 && in.more(); ++k) {
        IOSIDE(in.real(), in.real(), px.data(), py.data(), n, &inside);
        if (inside != 0 && inside != 1) __builtin_trap();
      }
    }
  }
  return 0;
}
