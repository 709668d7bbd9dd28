/* A first Zelk client: one plot window with lines, a filled circle, texts,
 * special symbols and an axis. Build it against the installed package (see
 * examples/package/CMakeLists.txt), or with pkg-config:
 *
 *   cc first_plot.c $(pkg-config --cflags --libs zelkmenu zelkwin) -lm \
 *      -Wl,-rpath,$(pkg-config --variable=libdir zelkwin) -o first_plot
 *
 * Zoom with a left-button drag, pan with the right button, and try the View
 * menu; close the frame to end the program. */
#include <math.h>
#include <string.h>

#include "zelkmenu.h"
#include "zelkwin.h"

int main(void) {
  STARTZELK("First Zelk plot", ZELK_ZERO_TERMINATED);

  /* Window 1 fills the frame; the title is a Fortran-style text of length 11. */
  PLOTS(1, "Sine waves ", 11, 0, 0, 1, 1);

  /* An axis 16 cm long from (2, 2), numbers every unit from 0 in steps of 0.5;
   * a negative count puts its numbers and title below it. */
  NEWPEN(0);
  ZELKAXIS(2, 2, "Time (s)", -8, 16, 0, 0, 0.5f);
  ZELKAXIS(2, 2, "Amplitude", 9, 8, 90, -2, 0.5f);

  /* Two curves in two pens: pen code 3 moves, 2 draws. */
  for (int pen = 1; pen <= 2; ++pen) {
    NEWPEN(pen == 1 ? 1 : 4);
    STYLE(2, pen == 1 ? 1 : 2, 0);
    for (int i = 0; i <= 160; ++i) {
      float x = 2 + i * 0.1f;
      float y = 6 + 3 * sinf(i * 0.1f * (pen == 1 ? 1.0f : 0.5f));
      PLOT(x, y, i == 0 ? 3 : 2);
    }
  }
  STYLE(1, 1, 0);

  /* Special symbols on the first curve's peaks, and a filled circle. */
  NEWPEN(0);
  const char star = 11;
  for (int k = 0; k < 3; ++k) SYMBOL(2 + 1.5708f + k * 6.2832f, 9, 0.4f, &star, 0, -1);
  SETFILLPAT(4, 7, 15);
  ANCIRCLE(20, 12, 1, 1.5f, 0, 6.2831855f, -4);

  /* Texts: a title, and a number formatted with two decimals. */
  SETFONT("Times New Roman", ZELK_ZERO_TERMINATED);
  SYMBOL(2, 12.5f, 0.7f, "Two sine waves", 0, ZELK_COUNT_TO_ZERO);
  SETFONT("Courier", ZELK_ZERO_TERMINATED);
  SYMBOL(2, 11.5f, 0.35f, "pi is about", 0, ZELK_COUNT_TO_ZERO);
  NUMBER(5.2f, 11.5f, 0.35f, 3.14159f, 0, 2);

  /* The drawing has ended: show all of it, then hand control to the user. */
  WENDPLOT(1);
  WVIEWWHOLEPAGE(1);
  WAITTOQUIT();
  WCLOSE(1);
  return 0;
}
