/* The contour page of the graph library example, drawn into the current
 * plot window. */
#ifndef ZELK_CONTOUR_PAGE_H
#define ZELK_CONTOUR_PAGE_H

#ifdef __cplusplus
extern "C" {
#endif

void drawContourPage(void);

#ifdef __cplusplus
}
#endif

#endif
