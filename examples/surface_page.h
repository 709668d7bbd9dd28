/* The surface page of the graph library example, drawn into the current
 * plot window. */
#ifndef ZELK_SURFACE_PAGE_H
#define ZELK_SURFACE_PAGE_H

#ifdef __cplusplus
extern "C" {
#endif

/* The rectangle (plot units) of panel k = 0..3. */
void surfacePanel(int k, float* x0, float* y0, float* x1, float* y1);
/* The corner table of panel k as its drawing left it: the page points of
 * the grid's corners at their heights (elements 0-7) and at the base
 * (8-15). */
const float* surfaceCorners(int k);
void drawSurfacePage(void);

#ifdef __cplusplus
}
#endif

#endif
