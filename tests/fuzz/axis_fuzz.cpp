// Axes, scales and data lines on any arguments: SETAXIS, SCALE, SCALOG,
// AXIS, LGAXS, LINE, LOGLINE, each data array exactly n k + k + 1 long.
#include "graph_fuzz.h"
#include "zelkgrph.h"

using namespace zelk::graph::fuzz;

// Turns one input into up to sixteen axis, scale and line calls. Run resets the library once, so
// state left by one call reaches the later calls of the same input but not the next input. Two of
// the four selector values scale a pair of arrays and draw a line from them. This target checks
// nothing itself and relies on the plotter's traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Run run;
  Input in(data, size);
  for (int32_t op = 0; op < 16 && in.more(); ++op) {
    switch (in.byte() % 4) {
      case 0:
        SETAXIS(in.real(), in.real(), in.real(), in.real(), in.code(-3, 8));
        break;
      case 1: {
        const std::string label = in.text(100);
        // A seven-character label is passed as 7 or -7, so the magnitude is its real length.
        const int32_t count = int32_t(label.size()) * (in.byte() % 2 ? 1 : -1);
        const float x = in.real(), y = in.real(), length = in.real(), angle = in.real();
        const float first = in.real(), step = in.real();
        if (in.byte() % 2)
          AXIS(x, y, label.data(), count, length, angle, first, step);
        else
          LGAXS(x, y, label.data(), count, length, angle, first, step);
        break;
      }
      default: {
        const int32_t n = in.size(0, 40), k = in.size(1, 4) * (in.byte() % 2 ? 1 : -1);
        // For n = 40 and k = -4 this is 160 + 4 + 1 = 165; for n = 0 it is still |k| + 1.
        const size_t room = size_t(n) * size_t(std::abs(k)) + size_t(std::abs(k)) + 1;
        std::vector<float> xs = in.reals(room), ys = in.reals(room);
        const float length = in.real();
        const bool log = in.byte() % 2;
        // Read once, so the drawing call matches the scaling both arrays went through.
        if (log) {
          SCALOG(xs.data(), length, n, k);
          SCALOG(ys.data(), in.real(), n, k);
        } else {
          SCALE(xs.data(), length, n, k);
          SCALE(ys.data(), in.real(), n, k);
        }
        const int32_t lineType = in.code(-5, 5), symbol = in.code(0, 20);
        if (log)
          LOGLINE(xs.data(), ys.data(), n, k, lineType, symbol, in.code(-2, 2));
        else
          LINE(xs.data(), ys.data(), n, k, lineType, symbol);
        break;
      }
    }
  }
  return 0;
}
