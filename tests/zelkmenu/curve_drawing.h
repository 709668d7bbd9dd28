// The drawing that a vector file must hold as lines, not as pixels: window 1
// with a curve of kCurveSegments segments in one pen, then a dashed line.
#pragma once

#include "zelkwin.h"

namespace zelk::menu::test {

constexpr int kCurveSegments = 2000;

inline void drawCurveAndDash() {
  PLOTS(1, "Curve", 5, 0, 0, 0.5f, 0.5f);
  PLOT(1, 4, 3);
  for (int i = 1; i <= kCurveSegments; ++i)
    PLOT(1 + 6.0f * float(i) / kCurveSegments, 4 + float(i % 2), 2);
  STYLE(1, 2, 0);
  PLOT(1, 1, 3);
  PLOT(7, 1, 2);
}

}  // namespace zelk::menu::test
