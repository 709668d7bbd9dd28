// The resistivity-depth model, axis titles in a box, and the about panel.
#include <cmath>
#include <cstring>

#include "plotting.h"
#include "zelkwin.h"

namespace {

constexpr float kMargin = 0.1f;  // around a title's box

// The about panel: eight lines of 51 characters at x = 3.0, height 0.5.
struct PanelLine {
  float y;
  const char* text;
};
constexpr PanelLine kPanel[] = {
    {6.5f, "GEOPHYSICS TEACHING SOFTWARE"},
    {6.0f, "1-D MAGNETOTELLURIC DATA GENERATOR"},
    {4.5f, "contact"},
    {3.5f, "The Sondel maintainers"},
    {3.0f, "Applied Geophysics Laboratory"},
    {2.5f, "Zelk Project"},
    {2.0f, "Example Street 1, 00000 Example Town"},
    {1.5f, "sondel@example.org"},
};
constexpr int kPanelWidth = 51;

}  // namespace

void GFMOD(const float* x0, const float* y0, const float* xlen, const float* ylen, const float* xd1,
           const float* xd2, const float* yd1, const float* yd2, const float* rho, const float* h,
           const int32_t* count) {
  const int32_t n = *count;
  if (!rho || n < 1) return;
  // The horizontal scale keeps its sign but the vertical one does not: depth grows downwards from
  // the top edge, which must stand for decade 0 (1 m) because yOf subtracts no offset. With ylen
  // 6.5 and decades 5 to 0, sy is 1.3 and 1000 m lies 3.9 below the top.
  const float sx = *xlen / (*xd2 - *xd1);
  const float sy = std::fabs(*ylen / (*yd2 - *yd1));
  const float top = *y0 + *ylen;
  auto xOf = [&](float r) { return *x0 + (std::log10(r) - *xd1) * sx; };
  auto yOf = [&](float z) { return top - std::log10(z) * sy; };
  if (n == 1 || !h) {
    // A half-space alone has no interface: its resistivity from top to bottom.
    PLOT(xOf(rho[0]), top, 3);
    PLOT(xOf(rho[0]), *y0, 2);
    return;
  }
  float z = 1000 * h[0];
  PLOT(xOf(rho[0]), top, 3);
  float y = top;
  for (int32_t i = 0; i < n - 1; ++i) {
    y = yOf(z);
    PLOT(xOf(rho[i]), y, 2);
    PLOT(xOf(rho[i + 1]), y, 2);
    // h is in km, z in m. The last pass adds the half-space's own entry, so h needs n values; with
    // that entry 0, z stays at the deepest interface and the next PLOT adds no length.
    z += 1000 * h[i + 1];
  }
  PLOT(xOf(rho[n - 1]), yOf(z), 2);
  PLOT(xOf(rho[n - 1]), *y0, 2);
}

void CHRBOX(const char* text, int32_t textLength, const float* x, const float* y, const float* w,
            const float* hb, const int32_t* nc, const float* angle, const int32_t* box) {
  (void)textLength;  // nc characters are written
  // Dividing by nc + 1 leaves one character's room: 12 characters in a width of 6.5 get height
  // 0.5.
  const float ht = *angle == 90.0f ? *hb / float(*nc + 1) : *w / float(*nc + 1);
  SYMBOL(*x, *y, ht, text, *angle, *nc);
  if (*box == 0 || (*angle != 0.0f && *angle != 90.0f)) return;
  float left, bottom, right, upper;
  if (*angle == 0.0f) {
    left = *x - kMargin, bottom = *y - kMargin, right = *x + *w + kMargin,
    upper = *y + ht + kMargin;
  } else {
    // Text at 90 degrees runs upwards with its characters left of x, so their height widens the
    // box to the left.
    left = *x - ht - kMargin, bottom = *y - kMargin, right = *x + kMargin,
    upper = *y + *hb + kMargin;
  }
  PLOT(left, bottom, 3);
  PLOT(right, bottom, 2);
  PLOT(right, upper, 2);
  PLOT(left, upper, 2);
  PLOT(left, bottom, 2);
}

void AUTHOR() {
  for (const PanelLine& line : kPanel) {
    char field[kPanelWidth + 1];
    std::memset(field, ' ', kPanelWidth);
    size_t n = std::strlen(line.text);
    // SYMBOL is told to take 51 characters, more than the texts hold, so each goes into a
    // blank-filled field first.
    std::memcpy(field, line.text, n < size_t(kPanelWidth) ? n : size_t(kPanelWidth));
    field[kPanelWidth] = '\0';
    SYMBOL(3.0f, line.y, 0.5f, field, 0.0f, kPanelWidth);
  }
}
