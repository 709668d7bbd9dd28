/* A client in plain C: the header compiles as C and the graph routines link
 * from libZelkGrph.so by name, drawing into a window of the real shell. */
#include <math.h>
#include <stdio.h>

#include "zelkgrph.h"
#include "zelkmenu.h"
#include "zelkwin.h"

static int failures = 0;

static void expect(int ok, const char* what) {
  if (!ok) {
    ++failures;
    fprintf(stderr, "failed: %s\n", what);
  }
}

static void expectPen(float x, float y, const char* what) {
  float px = 0, py = 0, factor = 0;
  WHERE(&px, &py, &factor);
  expect(fabsf(px - x) < 1e-3f && fabsf(py - y) < 1e-3f, what);
}

int main(void) {
  /* Scale values behind the data, with room for them. */
  float depth[5] = {3, 50, 98, 0, 0};
  float period[5] = {3, 70, 4500, 0, 0};
  expect(SCALE(depth, 10, 3, 1) == 0, "SCALE returns 0");
  expect(depth[3] == 0 && depth[4] == 10, "SCALE stores 0 and 10");
  expect(SCALOG(period, 4, 3, 1) == 0, "SCALOG returns 0");
  expect(period[3] == 1 && period[4] == 1, "SCALOG stores 1 and 1");

  STARTZELK("Graph library from C", -1);
  PLOTS(1, "Graph", 5, 0, 0, 1, 1);
  expect(SETAXIS(0.4f, 0.5f, 0.25f, 0.2f, 1) == 0, "SETAXIS returns 0");
  expect(AXIS(2, 2, "Depth", 5, 10, 0, depth[3], depth[4]) == 0, "AXIS returns 0");
  expectPen(12, 2, "AXIS ends at its far end");
  expect(LGAXS(2, 2, "Period", -6, 4, 90, period[3], period[4]) == 0, "LGAXS returns 0");
  expectPen(2, 6, "LGAXS ends at its far end");
  /* Depth against period, from the origin of the axes. */
  PLOT(2, 2, -3);
  expect(LOGLINE(period, depth, 3, 1, 1, 1, -1) == 0, "LOGLINE returns 0");
  expectPen((float)log10(4500.0), 9.8f, "LOGLINE ends at the last point");
  expect(LINE(depth, depth, 3, 1, 0, 0) == 0, "LINE returns 0");

  /* The 3-D view, levels and a contour map through the shared library. */
  {
    float xp = 0, yp = 0, clev[51];
    float z[9] = {0, 1, 2, 1, 2, 3, 2, 3, 4};
    int32_t nlev = 0, ndec[51], ipen[51], in = 999, see = 0, colour = 0;
    const float sx[] = {0, 1, 1, 0}, sy[] = {0, 0, 1, 1};
    int32_t hor[2 * 260] = {0};
    expect(WINDOW3D(0, 0, 0, 0, 0, 39, 0, 0, 2, 2, 12, 12) == 0, "WINDOW3D returns 0");
    PROJECT3D(40, 7, 39, &xp, &yp);
    expect(fabsf(xp - 12) < 1e-4f && fabsf(yp - 12) < 1e-4f, "PROJECT3D reaches the far corner");
    CANSEE3D(1, 1, 1e35f, hor, &see, &colour);
    expect(see == -2 && colour == -2, "CANSEE3D without a height");
    expect(CLEVELS(z, 3, 3, 3, 3, 1, clev, &nlev) == 0 && nlev == 4, "CLEVELS gives 0 to 3");
    for (int32_t l = 0; l < nlev; ++l) ndec[l] = -1, ipen[l] = 101;
    POS3D(0, 0);
    expect(CONTOUR(z, 3, 3, 3, 3, 0, 0, 4, 4, clev, ndec, ipen, nlev, 0.2f, 4) == 0,
           "CONTOUR returns 0");
    expect(CONTOURD(z, 3, 3, 3, 3, 0, 0, 4, 4, clev, ndec, ipen, nlev, 0.2f, 3, 0) == -1,
           "CONTOURD refuses 3");
    IOSIDE(0.5f, 0.5f, sx, sy, 4, &in);
    expect(in == 1, "IOSIDE inside the unit square");
  }
  WENDPLOT(1);
  WCLOSE(1);
  printf("%d failed\n", failures);
  return failures ? 1 : 0;
}
