// The wrappers every graph routine draws through. NEWPEN and STYLE also
// remember the pen and style in the library state.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "plotter.h"
#include "state.h"

namespace zelk::graph::calls {

// A point that is not finite is drawn nowhere: it is left out, and a line
// to the point after it starts there instead.
inline bool onPage(float x, float y) {
  return std::isfinite(x) && std::isfinite(y);
}

inline void plot(float x, float y, int32_t pen) {
  bool& lost = library().strokes.penLost;
  if (!onPage(x, y)) {
    lost = true;
    return;
  }
  if (lost && pen == 2) pen = 3;
  lost = false;
  plotter().plot(x, y, pen);
}
// plot(a, 3) then plot(b, 2) through plotter p, lost the library's
// strokes.penLost.
template <class Plot>
inline void strokeWith(Plot&& plot, bool& lost, Point a, Point b) {
  if (onPage(a.x, a.y)) {
    lost = false;
    plot(a.x, a.y, 3);
  } else {
    lost = true;
  }
  if (!onPage(b.x, b.y)) {
    lost = true;
    return;
  }
  const int32_t pen = lost ? 3 : 2;
  lost = false;
  plot(b.x, b.y, pen);
}
inline void stroke(Plotter& p, bool& lost, Point a, Point b) {
  strokeWith([&p](float x, float y, int32_t pen) { p.plot(x, y, pen); }, lost, a, b);
}
// The same through p's plot routine when it has one.
inline void stroke(Plotter& p, Plotter::PlotRoutine routine, bool& lost, Point a, Point b) {
  if (routine)
    strokeWith(routine, lost, a, b);
  else
    stroke(p, lost, a, b);
}
inline void stroke(Point a, Point b) {
  stroke(plotter(), library().strokes.penLost, a, b);
}
struct Position {
  float x, y, factor;
};
inline Position where() {
  Position p{0, 0, 1};
  plotter().where(p.x, p.y, p.factor);
  return p;
}
inline std::string numberText(float value, int32_t decimals) {
  return plotter().numberText(value, decimals);
}
inline void number(float x, float y, float height, float value, float angle, int32_t decimals) {
  if (onPage(x, y)) plotter().number(x, y, height, value, angle, decimals);
}
inline float textWidth(float height, const char* text, int32_t count) {
  return count > 0 ? plotter().textWidth(height, text, count) : 0.0f;
}
inline void symbol(float x, float y, float height, const char* text, float angle, int32_t count) {
  if (onPage(x, y)) plotter().symbol(x, y, height, text, angle, count);
}
// A polygon with fewer than three points or a point that is not finite
// covers nothing and is left out.
inline void fill(const float* x, const float* y, int32_t n) {
  if (n < 3) return;
  for (int32_t i = 0; i < n; ++i)
    if (!onPage(x[i], y[i])) return;
  plotter().fill(x, y, n);
}
inline void frameAxis(float x, float y, float length, float angle, float first, float step,
                      bool logarithmic) {
  plotter().frameAxis(x, y, length, angle, first, step, logarithmic ? 1 : 0);
}
// Fills in colour 0xRRGGBB from here on; negative: hollow again.
inline void fillColour(int32_t rgb) {
  plotter().fillColour(rgb);
}
inline void report(const std::string& text) {
  plotter().report(text);
}
// The pen becomes the current pen.
void newPen(int32_t pen);
// Style n: n - 1 is remembered; the device pen gets width n, solid.
void style(int32_t n);

}  // namespace zelk::graph::calls
