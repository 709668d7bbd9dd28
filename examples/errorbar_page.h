/* The error bar page of the graph library example, drawn into the current
 * plot window. */
#ifndef ZELK_ERRORBAR_PAGE_H
#define ZELK_ERRORBAR_PAGE_H

#ifdef __cplusplus
extern "C" {
#endif

void drawErrorBarPage(void);

#ifdef __cplusplus
}
#endif

#endif
