/* A Zelk client drawing contour maps with the graph library, lines in one
 * window and filled bands in another: see contour_page.c. Build it against the client headers:
 *
 *   cc -I include contour_plot.c contour_page.c -L build/zelkgrph \
 *      -L build/zelkmenu -L build/zelkwin -lZelkGrph -lZelkMenu -lZelkWin \
 *      -lm -o contour_plot
 *
 * Close the frame to end the program. */
#include "contour_page.h"
#include "zelkmenu.h"
#include "zelkwin.h"

int main(void) {
  STARTZELK("Contour map example", -1);
  PLOTS(1, "Contours", 8, 0, 0, 1, 0.5f);
  drawContourPage();
  WENDPLOT(1);
  WVIEWWHOLEPAGE(1);
  PLOTS(2, "Filled contours", 15, 0, 0.5f, 1, 0.5f);
  drawFilledContourPage();
  WENDPLOT(2);
  WVIEWWHOLEPAGE(2);
  WAITTOQUIT();
  WCLOSE(2);
  WCLOSE(1);
  return 0;
}
