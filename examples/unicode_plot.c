/* Texts in any script, and smooth drawing beside the exact pixels: the same
 * panel drawn twice in one window, the second after SMOOTH(ZELK_SMOOTH_ON).
 * Texts that are valid UTF-8 are taken as UTF-8 (this file is UTF-8), any
 * other bytes as Latin-1, as older programs wrote them. The tiny digits at the
 * bottom are 0.15 cm tall: a smooth window draws them at the legible height.
 *
 *   cc unicode_plot.c $(pkg-config --cflags --libs zelkmenu zelkwin) -lm \
 *      -Wl,-rpath,$(pkg-config --variable=libdir zelkwin) -o unicode_plot
 *
 * Options > Smooth Drawing starts every new window smooth. */
#include <math.h>

#include "zelkmenu.h"
#include "zelkwin.h"

static void panel(float x0, const char* title) {
  NEWPEN(0);
  RECTANGLE1(x0, 1, 11, 9);
  SETFONT("Times New Roman", ZELK_ZERO_TERMINATED);
  SYMBOL(x0 + 0.4f, 8.9f, 0.7f, title, 0, ZELK_COUNT_TO_ZERO);
  SETFONT("Courier", ZELK_ZERO_TERMINATED);
  /* Greek letters and symbols, and a Latin-1 text of older programs. */
  SYMBOL(x0 + 0.4f, 7.9f, 0.65f, "ρa (Ω·m)", 0, ZELK_COUNT_TO_ZERO);
  SYMBOL(x0 + 6.4f, 7.9f, 0.65f, "φ (°)", 0, ZELK_COUNT_TO_ZERO);
  SYMBOL(x0 + 0.4f, 7.0f, 0.5f, "\xe9t\xe9 (Latin-1)", 0, ZELK_COUNT_TO_ZERO);

  /* A fan of lines, where jagged and smooth edges show best. */
  NEWPEN(4);
  for (int k = 0; k <= 12; ++k) {
    const float a = 0.13f * (float)k;
    PLOT(x0 + 0.6f, 1.9f, 3);
    PLOT(x0 + 0.6f + 4.6f * cosf(a), 1.9f + 4.6f * sinf(a), 2);
  }
  /* A damped wave, and a filled circle. */
  NEWPEN(1);
  STYLE(2, 1, 0);
  for (int i = 0; i <= 100; ++i) {
    const float t = 0.05f * (float)i;
    PLOT(x0 + 5.6f + t, 4.6f + 1.8f * expf(-0.4f * t) * cosf(4.0f * t), i == 0 ? 3 : 2);
  }
  STYLE(1, 1, 0);
  SETFILLPAT(4, 2, 15);
  ANCIRCLE(x0 + 8.8f, 2.5f, 1, 0.9f, 0, 6.2831855f, -4);

  /* Small digits, as the 2 ... 9 of a logarithmic decade. */
  NEWPEN(0);
  for (int i = 2; i <= 9; ++i)
    NUMBER(x0 + 5.6f + 0.6f * (float)(i - 2), 1.3f, 0.15f, (float)i, 0, -1);
}

int main(void) {
  STARTZELK("Zelk: Ω ρ φ °", ZELK_ZERO_TERMINATED);
  PLOTS(1, "Exact and smooth — ρa (Ω·m)", ZELK_ZERO_TERMINATED, 0, 0, 1, 1);
  panel(1, "Exact");
  SMOOTH(ZELK_SMOOTH_ON);
  panel(13, "Smooth");
  WENDPLOT(1);
  WVIEWWHOLEPAGE(1);
  WAITTOQUIT();
  WCLOSE(1);
  return 0;
}
