/* The page of the picture files example, drawn into the current plot
 * window. */
#ifndef ZELK_PICTURE_PAGE_H
#define ZELK_PICTURE_PAGE_H

#ifdef __cplusplus
extern "C" {
#endif

void drawPicturePage(void);

#ifdef __cplusplus
}
#endif

#endif
