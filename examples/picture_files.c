/* A client that saves its drawing itself: one page, written with WSAVE as a
 * PNG at 150 pixels per inch, and as PDF and SVG, in the current folder.
 * Build it against the client headers:
 *
 *   cc -I include picture_files.c picture_page.c -L build/zelkmenu \
 *      -L build/zelkwin -lZelkMenu -lZelkWin -lm -o picture_files
 *
 * Each save's status is printed; the program ends with status 1 when one
 * failed (the message window says why). Close the frame to end it. */
#include <stdio.h>

#include "picture_page.h"
#include "zelkmenu.h"
#include "zelkwin.h"

int main(void) {
  static const struct {
    const char* path;
    int32_t dpi; /* 0: the screen's */
  } files[] = {{"damped.png", 150}, {"damped.pdf", 0}, {"damped.svg", 0}};
  int failed = 0;

  STARTZELK("Pictures from a program", ZELK_ZERO_TERMINATED);
  PLOTS(1, "Damped oscillation", ZELK_ZERO_TERMINATED, 0, 0, 1, 1);
  drawPicturePage();
  WENDPLOT(1);

  for (size_t i = 0; i < sizeof files / sizeof files[0]; ++i) {
    int32_t status = ZELK_SAVE_OK;
    WSAVE(1, files[i].path, ZELK_ZERO_TERMINATED, files[i].dpi, &status);
    printf("%s: status %d\n", files[i].path, (int)status);
    if (status != ZELK_SAVE_OK) failed = 1;
  }

  WVIEWWHOLEPAGE(1);
  WAITTOQUIT();
  WCLOSE(1);
  return failed;
}
