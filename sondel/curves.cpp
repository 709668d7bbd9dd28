// Curves in the log-log and semi-log frames: a line through the points, or a
// centred symbol at each with an optional error bar.
#include <cmath>

#include "plotting.h"
#include "zelkwin.h"

namespace {

constexpr float kSymbolHeight = 0.15f;
constexpr float kCap = 0.1f;             // half-width of an error bar's caps
constexpr float kSmallestBound = 1e-5f;  // a lower error bound that is not positive

struct Frame {
  float x0, y0, xlen, ylen, xd1, xd2, yd1, yd2;
  bool logY;

  float x(float value) const { return x0 + (std::log10(value) - xd1) * xlen / (xd2 - xd1); }
  // Held to the frame's height.
  float y(float value) const {
    float v = logY ? std::log10(value) : value;
    return held(y0 + (v - yd1) * ylen / (yd2 - yd1));
  }
  float held(float y) const { return y > y0 + ylen ? y0 + ylen : y < y0 ? y0 : y; }
  bool usable(float value) const { return logY ? value > 0 : value != 0; }
};

// Missing points (abscissa not positive) let the line join the points on
// either side; an unusable ordinate lifts the pen, and the line resumes at the
// next usable point. Until a first position is reached nothing is drawn to:
// the first usable point starts the line.
void line(const Frame& f, const float* xv, const float* yv, int32_t np) {
  float lastX = 0, lastY = 0;
  bool reached = false;
  for (int32_t i = 0; i < np; ++i) {
    if (!(xv[i] > 0)) {
      if (reached) PLOT(lastX, lastY, 3);
      continue;
    }
    const float x = f.x(xv[i]);
    if (!f.usable(yv[i])) {
      if (f.logY && !reached) continue;  // no last y to stay at yet
      const float y = f.logY ? lastY : f.y(yv[i]);
      PLOT(x, y, 3);
      lastX = x, lastY = y, reached = true;
      continue;
    }
    const float y = f.y(yv[i]);
    PLOT(x, y, reached ? 2 : 3);
    lastX = x, lastY = y, reached = true;
  }
}

void symbols(const Frame& f, const float* xv, const float* yv, const float* ev, int32_t np,
             int32_t ibar, int32_t isym) {
  const char code = char(isym);
  for (int32_t i = 0; i < np; ++i) {
    if (!(xv[i] > 0) || (f.logY && !(yv[i] > 0))) continue;
    const float x = f.x(xv[i]), y = f.y(yv[i]);
    SYMBOL(x, y, kSymbolHeight, &code, 0.0f, -1);
    if (ibar >= 0 || !ev) continue;
    float u, l;
    if (f.logY) {
      u = std::log10(yv[i] + ev[i]) - f.yd1;
      float low = yv[i] - ev[i];
      l = std::log10(low > 0 ? low : kSmallestBound) - f.yd1;
    } else {
      u = yv[i] + ev[i] - f.yd1;
      l = yv[i] - ev[i] - f.yd1;
    }
    float yu = f.y0 + u * f.ylen / (f.yd2 - f.yd1);
    if (yu > f.y0 + f.ylen) yu = f.y0 + f.ylen;
    if (yu <= f.y0) continue;
    float yl = f.y0 + l * f.ylen / (f.yd2 - f.yd1);
    if (yl < f.y0) yl = f.y0;
    PLOT(x, yu, 3);
    PLOT(x, yl, 2);
    PLOT(x - kCap, yl, 3);
    PLOT(x + kCap, yl, 2);
    PLOT(x - kCap, yu, 3);
    PLOT(x + kCap, yu, 2);
  }
}

void plotSeries(const Frame& f, const float* xv, const float* yv, const float* ev,
                const int32_t* np, const int32_t* mode, const int32_t* ibar, const int32_t* isym) {
  if (!xv || !yv || *np <= 0) return;
  if (*mode >= 0) {
    line(f, xv, yv, *np);
  } else {
    symbols(f, xv, yv, ev, *np, *ibar, *isym);
  }
}

}  // namespace

void LOGPLT(const float* x0, const float* y0, const float* xlen, const float* ylen,
            const float* xd1, const float* xd2, const float* yd1, const float* yd2, const float* xv,
            const float* yv, const float* ev, const int32_t* np, const int32_t* mode,
            const int32_t* ibar, const int32_t* isym) {
  plotSeries({*x0, *y0, *xlen, *ylen, *xd1, *xd2, *yd1, *yd2, true}, xv, yv, ev, np, mode, ibar,
             isym);
}

void LLGPLT(const float* x0, const float* y0, const float* xlen, const float* ylen,
            const float* xd1, const float* xd2, const float* yd1, const float* yd2, const float* xv,
            const float* yv, const float* ev, const int32_t* np, const int32_t* mode,
            const int32_t* ibar, const int32_t* isym) {
  plotSeries({*x0, *y0, *xlen, *ylen, *xd1, *xd2, *yd1, *yd2, false}, xv, yv, ev, np, mode, ibar,
             isym);
}
