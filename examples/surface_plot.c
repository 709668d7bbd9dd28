/* A Zelk client drawing hidden-line surfaces with the graph library: see
 * surface_page.c. Build it against the client headers:
 *
 *   cc -I include surface_plot.c surface_page.c -L build/zelkgrph \
 *      -L build/zelkmenu -L build/zelkwin -lZelkGrph -lZelkMenu -lZelkWin \
 *      -lm -o surface_plot
 *
 * Close the frame to end the program. */
#include "surface_page.h"
#include "zelkmenu.h"
#include "zelkwin.h"

int main(void) {
  STARTZELK("Surface example", -1);
  PLOTS(1, "Surfaces", 8, 0, 0, 1, 1);
  drawSurfacePage();
  WENDPLOT(1);
  WVIEWWHOLEPAGE(1);
  WAITTOQUIT();
  WCLOSE(1);
  return 0;
}
