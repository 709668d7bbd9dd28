/* The contour pages of the graph library example, each drawn into the
 * current plot window: contour lines, and filled bands with colour bars. */
#ifndef ZELK_CONTOUR_PAGE_H
#define ZELK_CONTOUR_PAGE_H

#ifdef __cplusplus
extern "C" {
#endif

void drawContourPage(void);
void drawFilledContourPage(void);

#ifdef __cplusplus
}
#endif

#endif
