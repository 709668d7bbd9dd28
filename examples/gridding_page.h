/* The gridding page of the graph library examples, drawn into the current
 * plot window. */
#ifndef ZELK_GRIDDING_PAGE_H
#define ZELK_GRIDDING_PAGE_H

#ifdef __cplusplus
extern "C" {
#endif

/* The RMS misfit of each gridded map against the true field, in the
 * field's units: IPGRID, IPGRID smoothed by GSMOOTH, BSPLINE. */
typedef struct {
  float ipgrid, smoothed, bspline;
} GriddingMisfit;

GriddingMisfit drawGriddingPage(void);

#ifdef __cplusplus
}
#endif

#endif
