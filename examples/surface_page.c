/* A surface page: a peaks-like field as a hidden-line mesh from four
 * azimuths. Panel 1 plain with the base box, panel 2 coloured by level with
 * a skirt, panel 3 SURF4 coloured by a second field (the slope), panel 4
 * SURFACED of a coarse grid refined four times. */
#include "surface_page.h"

#include <math.h>

#include "zelkgrph.h"
#include "zelkwin.h"

#define NX 41
#define NY 41
#define NC_MAX 1024

static float peaks(float x, float y) {
  return 3 * (1 - x) * (1 - x) * expf(-x * x - (y + 1) * (y + 1)) -
         10 * (x / 5 - x * x * x - powf(y, 5)) * expf(-x * x - y * y) -
         expf(-(x + 1) * (x + 1) - y * y) / 3;
}

void surfacePanel(int k, float* x0, float* y0, float* x1, float* y1) {
  *x0 = 1.0f + (float)(k % 2) * 15.5f;
  *y0 = k < 2 ? 11.0f : 1.0f;
  *x1 = *x0 + 13.0f;
  *y1 = *y0 + 8.5f;
}

static float corners[4][16];

const float* surfaceCorners(int k) {
  return corners[k & 3];
}

void drawSurfacePage(void) {
  static float z[NX * NY], slope[NX * NY], coarse[11 * 11];
  /* 2 * NC integers, NC = (int)((x1 - x0) * 26 / quality + 0.5) = 338. */
  static int32_t ihor[2 * NC_MAX];
  float* corn;
  const float d = 6.0f / (NX - 1);
  for (int j = 0; j < NY; ++j)
    for (int i = 0; i < NX; ++i) {
      const float x = -3 + i * d, y = -3 + j * d;
      z[j * NX + i] = peaks(x, y);
      const float gx = (peaks(x + 0.01f, y) - peaks(x - 0.01f, y)) / 0.02f;
      const float gy = (peaks(x, y + 0.01f) - peaks(x, y - 0.01f)) / 0.02f;
      slope[j * NX + i] = sqrtf(gx * gx + gy * gy);
    }
  for (int j = 0; j < 11; ++j)
    for (int i = 0; i < 11; ++i) coarse[j * 11 + i] = peaks(-3 + i * 0.6f, -3 + j * 0.6f);

  float x0, y0, x1, y1;
  MSQUAL(1);
  SETAXIS(0.3f, 0.35f, 0.2f, 0.2f, 1);

  /* 1: plain mesh, both families in one pass, with the base box. */
  SURFCOL(0, 2, 1, 1);
  SURFLEVEL(0, 0, 0);
  surfacePanel(0, &x0, &y0, &x1, &y1);
  corn = corners[0];
  SURFACE(z, NX, NY, NX, NY, 30, 30, x0, y0, x1, y1, 0, 3, 0, 1, 1e35f, 0, 0, ihor, corn);
  NEWPEN(0);
  SYMBOL(x0, y1 + 0.4f, 0.35f, "SURFACE, azimuth 30, base box", 0, 999);

  /* 2: coloured by level (below the first level nothing is drawn), upper
   * side only, then its skirt in the same view. */
  {
    const int32_t pens[] = {4, 5, 3, 6, 2};
    const float levels[] = {-7, -3, 0, 2, 5};
    SURFLEVEL(pens, levels, 5);
  }
  SURFCOL(0, 2, 1, 8);
  surfacePanel(1, &x0, &y0, &x1, &y1);
  corn = corners[1];
  SURFACE(z, NX, NY, NX, NY, 120, 30, x0, y0, x1, y1, 0, 3, 0, 0, -9, 3, 0, ihor, corn);
  SURFLEVEL(0, 0, 0);
  SURFACE(z, NX, NY, NX, NY, 120, 30, x0, y0, x1, y1, 3, 3, 1, 0, -9, 0, 0, ihor, corn);
  NEWPEN(0);
  SYMBOL(x0, y1 + 0.4f, 0.35f, "Level colours and skirt, azimuth 120", 0, 999);

  /* 3: SURF4, the colour of each piece from the slope. */
  {
    const int32_t pens[] = {4, 3, 6, 2};
    const float levels[] = {0, 2, 5, 9};
    SURFLEVEL(pens, levels, 4);
  }
  SURFCOL(0, 2, 1, 1);
  surfacePanel(2, &x0, &y0, &x1, &y1);
  corn = corners[2];
  SURF4(z, slope, NX, NY, NX, NY, 210, 35, x0, y0, x1, y1, 0, 3, 0, 1, 1e35f, 0, 0, ihor, corn);
  SURFLEVEL(0, 0, 0);
  NEWPEN(0);
  SYMBOL(x0, y1 + 0.4f, 0.35f, "SURF4 coloured by slope, azimuth 210", 0, 999);

  /* 4: an 11 x 11 grid refined four times, upper side only. */
  SURFCOL(0, 2, 1, 1);
  surfacePanel(3, &x0, &y0, &x1, &y1);
  corn = corners[3];
  SURFACED(coarse, 11, 11, 11, 11, 300, 30, x0, y0, x1, y1, 4, 0, 4, 0, 1, 1e35f, 3, 0, ihor, corn);
  NEWPEN(0);
  SYMBOL(x0, y1 + 0.4f, 0.35f, "SURFACED of 11 x 11, 4 lines per cell, azimuth 300", 0, 999);
  SURFCOL(-1, -1, -1, -1);
}
