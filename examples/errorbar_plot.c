/* A Zelk client drawing measurements with error bars, legends and grid
 * lines with the graph library: see errorbar_page.c. Build it against the
 * client headers:
 *
 *   cc -I include errorbar_plot.c errorbar_page.c -L build/zelkgrph \
 *      -L build/zelkmenu -L build/zelkwin -lZelkGrph -lZelkMenu -lZelkWin \
 *      -lm -o errorbar_plot
 *
 * Move the pointer over a frame: the status bar reads it in data units.
 * Close the frame to end the program. */
#include "errorbar_page.h"
#include "zelkmenu.h"
#include "zelkwin.h"

int main(void) {
  STARTZELK("Error bar example", -1);
  PLOTS(1, "Error bars", 10, 0, 0, 1, 1);
  drawErrorBarPage();
  WENDPLOT(1);
  WVIEWWHOLEPAGE(1);
  WAITTOQUIT();
  WCLOSE(1);
  return 0;
}
