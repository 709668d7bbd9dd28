/* A damped oscillation on two axes, with a title, a legend and a shaded
 * band: lines, texts and a fill, as a program would save them. */
#include "picture_page.h"

#include <math.h>

#include "zelkwin.h"

void drawPicturePage(void) {
  /* A pale band where the amplitude is within one half, in solid colour 30. */
  const float bandX[] = {2, 14, 14, 2}, bandY[] = {2.75f, 2.75f, 5.25f, 5.25f};
  PALETTE(30, 225, 235, 250);
  SETFILLPAT(1, 30, -1);
  FILL(bandX, bandY, 4);

  /* Time 0 to 12 s along 12 cm, amplitude -1 to 1 up 5 cm, both from (2, 1.5). */
  NEWPEN(0);
  ZELKAXIS(2, 1.5f, "Time (s)", -8, 12, 0, 0, 1);
  ZELKAXIS(2, 1.5f, "Amplitude", 9, 5, 90, -1, 0.4f);

  /* The curve in red, 2 pixels wide. */
  COLOR(200, 0, 0);
  STYLE(2, 1, 0);
  for (int i = 0; i <= 240; ++i) {
    float t = i * 0.05f;
    PLOT(2 + t, 4 + 2.4f * expf(-0.25f * t) * cosf(3 * t), i == 0 ? 3 : 2);
  }
  STYLE(1, 1, 0);

  COLOR(0, 0, 0);
  SYMBOL(2, 7.2f, 0.5f, "A damped oscillation", 0, ZELK_COUNT_TO_ZERO);
  COLOR(200, 0, 0);
  LINEFROMTO(10.5f, 6.2f, 0.8f, 0);
  COLOR(0, 0, 0);
  SYMBOL(11.5f, 6.1f, 0.25f, "x(t)", 0, ZELK_COUNT_TO_ZERO);
}
