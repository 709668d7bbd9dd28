/* A damped oscillation on two axes, with a title, a legend and a shaded
 * box: lines, texts and a fill, as a program would save them. */
#include "picture_page.h"

#include <math.h>

#include "zelkwin.h"

void drawPicturePage(void) {
  /* A pale box behind the curve, filled in solid colour 7. */
  const float boxX[] = {2, 14, 14, 2}, boxY[] = {1.5f, 1.5f, 6.5f, 6.5f};
  PALETTE(7, 225, 235, 250);
  SETFILLPAT(0, 7, -1);
  FILL(boxX, boxY, 4);

  NEWPEN(0);
  ZELKAXIS(2, 4, "Time (s)", -8, 12, 0, 0, 1);
  ZELKAXIS(2, 1.5f, "Amplitude", 9, 5, 90, -1, 0.4f);

  /* The curve in red, 2 pixels wide. */
  COLOR(200, 0, 0);
  STYLE(2, 1, 0);
  for (int i = 0; i <= 240; ++i) {
    float t = i * 0.05f;
    PLOT(2 + t, 4 + 2.2f * expf(-0.25f * t) * cosf(3 * t), i == 0 ? 3 : 2);
  }
  STYLE(1, 1, 0);

  COLOR(0, 0, 0);
  SYMBOL(2, 7.2f, 0.5f, "A damped oscillation", 0, ZELK_COUNT_TO_ZERO);
  COLOR(200, 0, 0);
  LINEFROMTO(10.5f, 6, 0.8f, 0);
  COLOR(0, 0, 0);
  SYMBOL(11.5f, 5.9f, 0.25f, "x(t)", 0, ZELK_COUNT_TO_ZERO);
}
