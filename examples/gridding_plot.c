/* A Zelk client gridding scattered samples: the samples of a known field
 * gridded by IPGRID (and smoothed by GSMOOTH) and by BSPLINE, contoured
 * beside the true field. Build it against the client headers:
 *
 *   cc -I include gridding_plot.c gridding_page.c -L build/zelkgrph \
 *      -L build/zelkmenu -L build/zelkwin -lZelkGrph -lZelkMenu -lZelkWin -lm
 *
 * Close the frame to end the program. */
#include "gridding_page.h"
#include "zelkmenu.h"
#include "zelkwin.h"

int main(void) {
  STARTZELK("Gridding example", -1);
  PLOTS(1, "Gridding", 8, 0, 0, 1, 1);
  drawGriddingPage();
  WENDPLOT(1);
  WVIEWWHOLEPAGE(1);
  WAITTOQUIT();
  WCLOSE(1);
  return 0;
}
