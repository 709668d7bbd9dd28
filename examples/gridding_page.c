/* A gridding page: a known field on a 10 x 10 km square, sampled at 150
 * scattered places; the samples gridded onto 41 x 41 nodes by inverse
 * distance (IPGRID), the same smoothed (GSMOOTH), and by a minimum-curvature
 * spline with tension (BSPLINE); the four maps contoured side by side at
 * the true field's levels, each gridded one with its RMS misfit. */
#include "gridding_page.h"

#include <math.h>

#include "zelkgrph.h"
#include "zelkwin.h"

#define NX 41
#define NY 41
#define NP 150
#define SIDE 10.0f /* km */
#define MAP 6.5f   /* cm on the page */

/* Two hills and a hollow. */
static float field(float x, float y) {
  const float a = (x - 3) * (x - 3) + (y - 6.5f) * (y - 6.5f);
  const float b = (x - 7) * (x - 7) + (y - 3) * (y - 3);
  const float c = (x - 7.5f) * (x - 7.5f) + (y - 8) * (y - 8);
  return 2 * expf(-a / 4.5f) - 1.5f * expf(-b / 3) + expf(-c / 2);
}

static void frame(float x0, float y0) {
  PLOT(x0, y0, 3);
  PLOT(x0 + MAP, y0, 2);
  PLOT(x0 + MAP, y0 + MAP, 2);
  PLOT(x0, y0 + MAP, 2);
  PLOT(x0, y0, 2);
}

static float misfit(const float* z, const float* truth) {
  double sum = 0;
  for (int k = 0; k < NX * NY; ++k) sum += (z[k] - truth[k]) * (z[k] - truth[k]);
  return (float)sqrt(sum / (NX * NY));
}

/* A map at (x0, y0) with its title, the levels of the true field. */
static void map(const float* z, float x0, float y0, const char* title, const float* clev,
                const int32_t* ndec, const int32_t* ipen, int32_t nlev) {
  NEWPEN(0);
  STYLE(1, 1, 0);
  frame(x0, y0);
  CONTOUR(z, NX, NY, NX, NY, x0, y0, x0 + MAP, y0 + MAP, clev, ndec, ipen, nlev, 0.25f, 4);
  NEWPEN(0);
  STYLE(1, 1, 0);
  SYMBOL(x0, y0 + MAP + 0.4f, 0.4f, title, 0, 999);
}

static void misfitLabel(float x0, float y0, float rms) {
  SYMBOL(x0, y0 - 0.7f, 0.35f, "RMS misfit", 0, 999);
  NUMBER(x0 + 3.8f, y0 - 0.7f, 0.35f, rms, 0, 3);
}

GriddingMisfit drawGriddingPage(void) {
  static float truth[NX * NY], inverse[NX * NY], smooth[NX * NY], spline[NX * NY];
  static float work[NX * NY];
  float px[NP], py[NP], pv[NP], vw[NP];
  int32_t next[NP], list[NP], ierr = 0;
  const float dx = SIDE / (NX - 1), dy = SIDE / (NY - 1);

  for (int j = 0; j < NY; ++j)
    for (int i = 0; i < NX; ++i) truth[j * NX + i] = field(i * dx, j * dy);
  /* Scattered places from a fixed sequence. */
  unsigned seed = 2026u;
  for (int k = 0; k < NP; ++k) {
    seed = seed * 1103515245u + 12345u;
    px[k] = SIDE * (float)((seed >> 8) % 10000u) / 9999.0f;
    seed = seed * 1103515245u + 12345u;
    py[k] = SIDE * (float)((seed >> 8) % 10000u) / 9999.0f;
    pv[k] = field(px[k], py[k]);
  }

  /* Every node is computed: the grids start at 0.0. */
  for (int k = 0; k < NX * NY; ++k) inverse[k] = spline[k] = 0;
  IPGRID(inverse, NX, NY, NX, NY, 0, 0, SIDE, SIDE, px, py, pv, NP, 2, 8, work, next, list, &ierr);
  for (int k = 0; k < NX * NY; ++k) smooth[k] = inverse[k];
  GSMOOTH(smooth, NX, NY, NX, NY, 4);
  BSPLINE(spline, NX, NY, NX, NY, 0, 0, SIDE, SIDE, px, py, pv, NP, 3, NX, vw, next);

  /* Levels 0.25 apart over the true field: below 0 blue and dashed, 0
   * black, above 0 red. */
  float clev[51];
  int32_t ndec[51], ipen[51], nlev = 0;
  CLEVELS(truth, NX, NY, NX, NY, 0.25f, clev, &nlev);
  for (int l = 0; l < nlev; ++l) {
    ndec[l] = fmodf(fabsf(clev[l]), 0.5f) == 0 ? 1 : -2; /* labels every 0.5 */
    ipen[l] = clev[l] < 0 ? -401 : (clev[l] == 0 ? 1 : 101);
  }

  const float y0 = 6;
  const float x[4] = {1.2f, 8.6f, 16.0f, 23.4f};
  map(truth, x[0], y0, "True field", clev, ndec, ipen, nlev);
  /* The samples, each marked by a small square. */
  const char circle = 1;
  NEWPEN(10);
  for (int k = 0; k < NP; ++k)
    SYMBOL(x[0] + px[k] * MAP / SIDE, y0 + py[k] * MAP / SIDE, 0.12f, &circle, 0, -1);
  NEWPEN(0);
  map(inverse, x[1], y0, "IPGRID, power 2", clev, ndec, ipen, nlev);
  map(smooth, x[2], y0, "IPGRID, GSMOOTH 4", clev, ndec, ipen, nlev);
  map(spline, x[3], y0, "BSPLINE, tension 3", clev, ndec, ipen, nlev);

  GriddingMisfit m = {misfit(inverse, truth), misfit(smooth, truth), misfit(spline, truth)};
  SYMBOL(x[0], y0 - 0.7f, 0.35f, "150 samples", 0, 999);
  misfitLabel(x[1], y0, m.ipgrid);
  misfitLabel(x[2], y0, m.smoothed);
  misfitLabel(x[3], y0, m.bspline);
  SYMBOL(x[0], y0 - 1.5f, 0.35f, "Each map 10 x 10 km, 41 x 41 nodes; levels 0.25 apart", 0, 999);
  SYMBOL(x[0], y0 + MAP + 1.6f, 0.6f, "Scattered samples gridded two ways", 0, 999);
  return m;
}
