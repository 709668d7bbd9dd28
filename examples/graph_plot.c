/* A Zelk client using the graph library: a page with a linear frame and a
 * log-log frame, data scaled by SCALE and SCALOG and drawn by LINE and
 * LOGLINE in solid and dashed pens. Build it against the client headers:
 *
 *   cc -I include graph_plot.c -L build/zelkgrph -L build/zelkmenu \
 *      -L build/zelkwin -lZelkGrph -lZelkMenu -lZelkWin -lm -o graph_plot
 *
 * Close the frame to end the program. */
#include <math.h>

#include "zelkgrph.h"
#include "zelkmenu.h"
#include "zelkwin.h"

#define N 40
#define M 25

int main(void) {
  /* Each array has room for the two scale values after its data. */
  float time[N + 2], both[2 * N + 2], signal[N + 2], echo[N + 2];
  float period[M + 2], rho[M + 2], model[M + 2];
  for (int i = 0; i < N; ++i) {
    time[i] = 250.0f * i;
    both[i] = 30 + 25 * sinf(i * 0.3f);
    both[N + i] = 35 + 18 * cosf(i * 0.22f);
  }
  for (int i = 0; i < M; ++i) {
    period[i] = 0.001f * powf(10.0f, 4.7f * i / (M - 1)); /* 0.001 to 50 */
    rho[i] = 30 * powf(period[i] + 0.002f, 0.4f) + 4;
    model[i] = 3000 / (1 + 2 * sqrtf(period[i]));
  }

  STARTZELK("Graph library example", -1);
  PLOTS(1, "Graphs", 6, 0, 0, 1, 1);
  /* Numbers 0.35 high as integers, titles 0.45, exponents 0.25, ticks 0.25. */
  SETAXIS(0.35f, 0.45f, 0.25f, 0.25f, -1);

  /* Linear frame at (2.5, 3): both curves on one amplitude scale. */
  SCALE(time, 12, N, 1);
  SCALE(both, 9, 2 * N, 1);
  for (int i = 0; i < N; ++i) {
    signal[i] = both[i];
    echo[i] = both[N + i];
  }
  signal[N] = echo[N] = both[2 * N];
  signal[N + 1] = echo[N + 1] = both[2 * N + 1];
  PLOT(2.5f, 3, -3); /* the frame's corner becomes the origin */
  NEWPEN(0);
  AXIS(0, 0, "Time (ms)", -9, 12, 0, time[N], time[N + 1]);
  AXIS(0, 0, "Amplitude", 9, 9, 90, signal[N], signal[N + 1]);
  NEWPEN(4);
  LINE(time, signal, N, 1, 4, 1); /* solid, a square on every 4th point */
  NEWPEN(1);
  STYLE(1, 2, 0); /* dashed */
  LINE(time, echo, N, 1, 0, 0);
  STYLE(1, 1, 0);

  /* Log-log frame at (17.5, 3): the five decades of period SCALOG finds
   * across 10 units, four decades of resistivity from 1 up 9 units. */
  SCALOG(period, 10, M, 1);
  rho[M] = model[M] = 1;
  rho[M + 1] = model[M + 1] = 4.0f / 9;
  PLOT(15, 0, -3);
  NEWPEN(0);
  LGAXS(0, 0, "Period (s)", -10, 10, 0, period[M], period[M + 1]);
  LGAXS(0, 0, "Resistivity (Ohm m)", 19, 9, 90, 1, 4.0f / 9);
  NEWPEN(12);
  LOGLINE(period, rho, M, 1, 3, 4, 0); /* a cross on every 3rd point */
  NEWPEN(2);
  STYLE(2, 2, 0);
  LOGLINE(period, model, M, 1, 0, 0, 0);
  STYLE(1, 1, 0);

  PLOT(-17.5f, -3, -3);
  NEWPEN(0);
  SYMBOL(2.5f, 17.5f, 0.6f, "Linear and logarithmic axes", 0, 999);

  WENDPLOT(1);
  WVIEWWHOLEPAGE(1);
  WAITTOQUIT();
  WCLOSE(1);
  return 0;
}
