/* A contour page: a peaks-like field on a 41 x 41 grid, its nodes outside a
 * survey boundary blanked with IOSIDE and a hole of missing nodes where no
 * data were taken, levels chosen by CLEVELS, labelled contour lines (the
 * negative levels dashed), the measured points posted with their values,
 * and the same map lying in a 3-D view with 3-D axes. The filled page shows
 * the same field as colour bands: with the sequential colour map under its
 * contour lines and a vertical colour bar, and with the diverging map on
 * levels around zero and a horizontal colour bar. */
#include "contour_page.h"

#include <math.h>

#include "zelkgrph.h"
#include "zelkwin.h"

#define NX 41
#define NY 41
#define NP 18

static float peaks(float x, float y) {
  return 3 * (1 - x) * (1 - x) * expf(-x * x - (y + 1) * (y + 1)) -
         10 * (x / 5 - x * x * x - powf(y, 5)) * expf(-x * x - y * y) -
         expf(-(x + 1) * (x + 1) - y * y) / 3;
}

static void frame(float x0, float y0, float x1, float y1) {
  PLOT(x0, y0, 3);
  PLOT(x1, y0, 2);
  PLOT(x1, y1, 2);
  PLOT(x0, y1, 2);
  PLOT(x0, y0, 2);
}

/* The field at the nodes, blanked outside the survey and missing in a hole. */
static void surveyField(float* z) {
  const float x0 = -3, y0 = -3, x1 = 3, y1 = 3;
  const float dx = (x1 - x0) / (NX - 1), dy = (y1 - y0) / (NY - 1);
  /* The survey boundary, in data units. */
  const float bx[] = {-2.9f, 0.5f, 2.9f, 2.6f, 0.2f, -2.7f};
  const float by[] = {-2.6f, -2.9f, -1.5f, 2.8f, 2.4f, 2.9f};
  for (int i = 0; i < NX; ++i) {
    int32_t inside = 999; /* a new polygon: its crossings are found again */
    for (int j = 0; j < NY; ++j) {
      const float x = x0 + i * dx, y = y0 + j * dy;
      float v = peaks(x, y);
      IOSIDE(x, y, bx, by, 6, &inside);
      if (!inside) v = 1.1e35f;                                                /* blanked */
      if ((x - 0.1f) * (x - 0.1f) + (y + 1.3f) * (y + 1.3f) < 0.2f) v = 1e35f; /* missing */
      z[j * NX + i] = v;
    }
  }
}

void drawContourPage(void) {
  static float z[NX * NY];
  const float x0 = -3, y0 = -3, x1 = 3, y1 = 3;
  surveyField(z);

  float clev[51];
  int32_t ndec[51], ipen[51], nlev = 0;
  CLEVELS(z, NX, NY, NX, NY, 1, clev, &nlev);
  for (int l = 0; l < nlev; ++l) {
    ndec[l] = -1; /* whole numbers */
    ipen[l] = clev[l] < 0 ? -101 : (clev[l] == 0 ? 201 : 401);
  }

  /* Measured points: where the field was sampled, with their values. */
  float px[NP], py[NP], pv[NP];
  for (int k = 0; k < NP; ++k) {
    px[k] = -2.2f + 4.4f * fmodf(0.5f + k * 0.618034f, 1.0f);
    py[k] = -2.2f + 4.4f * fmodf(0.3f + k * 0.7548777f, 1.0f);
    pv[k] = peaks(px[k], py[k]);
  }

  /* The flat map, 12 x 12 cm. */
  SETAXIS(0.3f, 0.35f, 0.2f, 0.2f, 1);
  NEWPEN(0);
  frame(1.5f, 2.5f, 13.5f, 14.5f);
  CONTOUR(z, NX, NY, NX, NY, 1.5f, 2.5f, 13.5f, 14.5f, clev, ndec, ipen, nlev, 0.32f, 4);
  NEWPEN(0);
  STYLE(1, 1, 0);
  POST(x0, y0, x1, y1, 1.5f, 2.5f, 13.5f, 14.5f, px, py, pv, NP, 1, "(F5.1)", 0.26f);
  AXIS(1.5f, 2.5f, "x (km)", -6, 12, 0, x0, 0.5f);
  AXIS(1.5f, 2.5f, "y (km)", 6, 12, 90, y0, 0.5f);
  SYMBOL(1.5f, 16.5f, 0.45f, "Contours, CLEVELS levels, posted points", 0, 999);

  /* The same map lying at the foot of a 3-D view, heights -7 to 9. */
  WINDOW3D(x0, y0, -7, x1, y1, 9, 35, 30, 16.5f, 1.5f, 31, 15);
  POS3D(1, -7);
  SCALE3D(x0, (x1 - x0) / 39, y0, (y1 - y0) / 39);
  CONTOUR(z, NX, NY, NX, NY, x0, y0, x1, y1, clev, ndec, ipen, nlev, 0.26f, 4);
  NEWPEN(0);
  STYLE(1, 1, 0);
  SETAXIS(0.25f, 0.3f, 0.2f, 0.15f, 0);
  TEXTANG3D(0, 0);
  AXIS3D(x0, y0, -7, "x (km)", -6, 6, 0, x0, 1, 1);
  AXIS3D(x0, y0, -7, "y (km)", 6, 6, 90, y0, 1, 1);
  TEXTANG3D(0, 90);
  AXIS3D(x0, y0, -7, "height", 6, 16, 0, -7, 2, 2);
  TEXTANG3D(0, 0);
  POS3D(0, 0);
  SYMBOL(16.5f, 16.5f, 0.45f, "The map in a 3-D view", 0, 999);
}

void drawFilledContourPage(void) {
  static float z[NX * NY];
  const float x0 = -3, y0 = -3;
  surveyField(z);

  /* Bands a unit apart in the sequential map, the lines of their levels on
   * top, and a colour bar beside the map. */
  float clev[51];
  int32_t ndec[51], ipen[51], rgb[52], nlev = 0;
  CLEVELS(z, NX, NY, NX, NY, 1, clev, &nlev);
  COLORMAP("SEQUENTIAL", 10, nlev + 1, rgb);
  CONTOURF(z, NX, NY, NX, NY, 1.5f, 2.5f, 13.5f, 14.5f, clev, nlev, rgb);
  for (int l = 0; l < nlev; ++l) {
    ndec[l] = -1;
    ipen[l] = 1;
  }
  NEWPEN(0);
  CONTOUR(z, NX, NY, NX, NY, 1.5f, 2.5f, 13.5f, 14.5f, clev, ndec, ipen, nlev, 0.28f, 4);
  NEWPEN(0);
  STYLE(1, 1, 0);
  frame(1.5f, 2.5f, 13.5f, 14.5f);
  SETAXIS(0.3f, 0.35f, 0.2f, 0.2f, 1);
  AXIS(1.5f, 2.5f, "x (km)", -6, 12, 0, x0, 0.5f);
  AXIS(1.5f, 2.5f, "y (km)", 6, 12, 90, y0, 0.5f);
  SETAXIS(0.28f, 0.35f, 0.2f, 0.15f, -1);
  COLORBAR(14.2f, 2.5f, "height (m)", -10, 12, 0.5f, 1, clev, rgb, nlev);
  SYMBOL(1.5f, 16.5f, 0.45f, "CONTOURF, COLORMAP SEQUENTIAL, COLORBAR", 0, 999);

  /* Levels around zero in the diverging map, a horizontal bar below. */
  const float around[9] = {-6, -4.5f, -3, -1.5f, 0, 1.5f, 3, 4.5f, 6};
  int32_t diverging[10];
  COLORMAP("DIVERGING", 9, 10, diverging);
  CONTOURF(z, NX, NY, NX, NY, 19.5f, 5.5f, 29.5f, 15.5f, around, 9, diverging);
  NEWPEN(0);
  STYLE(1, 1, 0);
  frame(19.5f, 5.5f, 29.5f, 15.5f);
  SETAXIS(0.28f, 0.35f, 0.2f, 0.15f, 1);
  COLORBAR(19.5f, 4.2f, "height (m)", -10, 10, 0.5f, 0, around, diverging, 9);
  SYMBOL(19.5f, 16.5f, 0.45f, "COLORMAP DIVERGING", 0, 999);
}
