/* Zelk graph library: scaled linear and logarithmic axes and data lines,
 * drawn through the plot device library into the current plot window.
 * Link libZelkGrph.so beside libZelkWin.so.
 *
 * Conventions (as in zelkwin.h): integers are int32_t and reals float, by
 * value; arrays by the address of their first element; a text is its
 * address and a separate character count. Every routine returns 0 and
 * reports nothing: arguments it cannot use are skipped (the filled maps and
 * colour routines at the end report them).
 *
 * A data array of n points taken every k-th element (k = |increment|) has
 * room for two more elements after the data, at element n*k and n*k + k
 * (counted from 0): SCALE and SCALOG store the first value and the step
 * there, LINE and LOGLINE read them.
 *
 * Routines are declared in the order of their ordinal numbers. */
#ifndef ZELK_ZELKGRPH_H
#define ZELK_ZELKGRPH_H

#include <stdint.h>

#if defined(ZELK_BUILDING_ZELKGRPH)
#define ZELKGRPH_API __attribute__((visibility("default")))
#else
#define ZELKGRPH_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Sizes of the axes: number height (negative: the first number of a linear
 * axis, and all numbers of a logarithmic one, are left out; 0: no numbers),
 * title height, exponent height, tick length, decimals of linear numbers. */
/*  1 */ ZELKGRPH_API int32_t SETAXIS(float numberHeight, float labelHeight, float exponentHeight,
                                      float tickLength, int32_t decimals);

/* The 3-D view. WINDOW3D fits a box of 40 x 40 grid units and the heights
 * zmin..zmax, seen from the azimuth and elevation (degrees), onto the page
 * rectangle, and lays the raster of the hidden-line test over it; data x
 * and y are grid units 1..40 until SCALE3D maps x0, x0 + dx, ... onto units
 * 1, 2, .... POS3D: mode 0 off (and SCALE3D undone), 1 on with 2-D drawing
 * projected at the height (1.0E35: the base height), 2 or more on with each
 * contour line at its own level. A horizon array holds two integers per
 * raster column (upper, lower) as the surface routines leave them. */
/*  2 */ ZELKGRPH_API int32_t POS3D(int32_t mode, float height);
/*  3 */ ZELKGRPH_API int32_t SCALE3D(float x0, float dx, float y0, float dy);
/* The text angles of AXIS3D: beta turns the text about the axis, gamma tilts
 * the axis out of the x-y plane (90: a vertical axis). */
/*  4 */ ZELKGRPH_API int32_t TEXTANG3D(float beta, float gamma);
/*  5 */ ZELKGRPH_API int32_t PROJECT3D(float x, float y, float z, float* xp, float* yp);
/*  6 */ ZELKGRPH_API int32_t WINDOW3D(float xmin, float ymin, float zmin, float xmax, float ymax,
                                       float zmax, float azimuth, float elevation, float xpmin,
                                       float ypmin, float xpmax, float ypmax);
/* A segment hidden where the surface of the horizons lies in front of it. */
/*  7 */ ZELKGRPH_API int32_t LINE3D(float x1, float y1, float z1, float x2, float y2, float z2,
                                     const int32_t* horizons, int32_t unused);
/* see: 1 above the surface, -1 below it, 0 hidden, -2 no height or off the
 * raster; colour: the level pen of z, -1 without a level table, -1000 below
 * its levels. */
/*  8 */ ZELKGRPH_API int32_t CANSEE3D(float x, float y, float z, const int32_t* horizons,
                                       int32_t* see, int32_t* colour);
/* An axis in the 3-D view from (x, y, z), length and tick step in data units
 * of its direction, value first at the origin and delta per tick. */
/*  9 */ ZELKGRPH_API int32_t AXIS3D(float x, float y, float z, const char* label, int32_t count,
                                     float length, float angle, float first, float delta,
                                     float tickStep);

/* A first value and a step per plot unit that fit the data onto an axis of
 * the given length; a negative increment reverses the axis. */
/* 10 */ ZELKGRPH_API int32_t SCALE(float* values, float length, int32_t n, int32_t increment);
/* The data scaled by the values SCALE stored; lineType 0 lines only, r > 0
 * lines and a symbol every r-th point, r < 0 symbols only. */
/* 11 */ ZELKGRPH_API int32_t LINE(const float* x, const float* y, int32_t n, int32_t increment,
                                   int32_t lineType, int32_t symbol);
/* The whole decades that cover positive data: the first power of ten and
 * the decades per plot unit. */
/* 12 */ ZELKGRPH_API int32_t SCALOG(float* values, float length, int32_t n, int32_t increment);
/* As LINE, logType 0 both coordinates logarithmic, -1 x only, 1 y only,
 * any other value neither. */
/* 13 */ ZELKGRPH_API int32_t LOGLINE(const float* x, const float* y, int32_t n, int32_t increment,
                                      int32_t lineType, int32_t symbol, int32_t logType);
/* Scattered points marked with symbol number isym (negative: none) and
 * labelled with their values (hgt <= 0: none), data window mapped onto the
 * page rectangle; values of 9.0E34 or more are skipped. The label format
 * (up to 12 characters) is a Fortran edit descriptor: "(F8.2)", "(E12.4)",
 * "(G10.3)", "(I5)"; anything else writes the value in general form. */
/* 14 */ ZELKGRPH_API int32_t POST(float xmin, float ymin, float xmax, float ymax, float pxmin,
                                   float pymin, float pxmax, float pymax, const float* x,
                                   const float* y, const float* v, int32_t npts, int32_t isym,
                                   const char* fmt, float hgt);
/* Equally spaced levels, cint apart, over the valid nodes of a grid laid out
 * as for CONTOUR (idim below nx: packed, nx rows); at most 51, none without
 * a valid node or with cint 0. */
/* 15 */ ZELKGRPH_API int32_t CLEVELS(const float* z, int32_t idim, int32_t jdim, int32_t nx,
                                      int32_t ny, float cint, float* clev, int32_t* nlev);
/* inside: 1 when (xp, yp) lies inside the polygon, else 0. The crossings of
 * the vertical line at xp are kept for the next call at the same xp; pass
 * 999 in inside to announce a new polygon. */
/* 16 */ ZELKGRPH_API int32_t IOSIDE(float xp, float yp, const float* xpoly, const float* ypoly,
                                     int32_t npoly, int32_t* inside);
/* A logarithmic axis from (x, y): first value (a power of ten, normally),
 * decades per plot unit; the sign of count chooses the side of the labels. */
/* 17 */ ZELKGRPH_API int32_t LGAXS(float x, float y, const char* label, int32_t count,
                                    float length, float angle, float first, float decadesPerUnit);
/* A linear axis from (x, y): the value at the start and the step per plot
 * unit; a negative length puts the ticks on the other side. */
/* 18 */ ZELKGRPH_API int32_t AXIS(float x, float y, const char* label, int32_t count, float length,
                                   float angle, float first, float step);

/* Hidden-line surfaces of a grid z of idim rows laid out as for CONTOUR
 * (node (i, j) stands at (i, j, z); 1.1E35 is blanked and bridged, other
 * values of 1.0E35 or more are missing and break the mesh line).
 *
 * The raster of the hidden-line test: with mesh quality q (MSQUAL, default
 * 1) the page rectangle xpmin..xpmax has
 *   NC = (int)((xpmax - xpmin) * 26.0 / q + 0.5)
 * raster columns, and ihor must hold 2 * NC integers (a call that keeps the
 * view uses the NC of the last fit). corn holds 16 reals: the page points
 * of the grid's four corners at their heights and at the base height. */
/* The mesh quality q > 0: q times coarser raster, q times smaller ihor. */
/* 19 */ ZELKGRPH_API int32_t MSQUAL(int32_t iq);
/* The level colour table, n = 0..100 pens and levels (0: none); a line piece
 * takes the pen of the last level at or below its value, none: not drawn. */
/* 20 */ ZELKGRPH_API int32_t SURFLEVEL(const int32_t* ipens, const float* levels, int32_t n);
/* The pens of the upper side, under side, base box and skirt; -1 keeps the
 * current pen. */
/* 21 */ ZELKGRPH_API int32_t SURFCOL(int32_t iptop, int32_t ipbot, int32_t ipbox, int32_t ipskrt);
/* As SURFACE on the grid refined ndiv (2, 4, 8 or 16; above 16 counts as
 * 16) times, band by band; any other ndiv fits the view and draws nothing. */
/* 22 */ ZELKGRPH_API int32_t SURFACED(const float* z, int32_t idim, int32_t jdim, int32_t nx,
                                       int32_t ny, float az, float el, float xpmin, float ypmin,
                                       float xpmax, float ypmax, int32_t ndiv, int32_t iskirt,
                                       int32_t imesh, int32_t ikeep, int32_t ibox, float zbase,
                                       int32_t itop, int32_t iedge, int32_t* ihor, float* corn);
/* The grid seen from azimuth az and elevation el, fitted to the page
 * rectangle (ikeep != 0: the current view kept). imesh: 1 lines along x,
 * 2 along y, 3 both, 4 both in two passes, 5 along y with cross pieces.
 * iskirt 1, 2, 3: that family's pass draws the skirt instead. ibox: base box
 * (iskirt 0 only) at zbase (1.0E35: the grid minimum). itop 1, 2, 3: upper
 * side only in that family's pass. iedge 1, 2, 3: that pass also draws the
 * two boundary lines of the other family. */
/* 23 */ ZELKGRPH_API int32_t SURFACE(const float* z, int32_t idim, int32_t jdim, int32_t nx,
                                      int32_t ny, float az, float el, float xpmin, float ypmin,
                                      float xpmax, float ypmax, int32_t iskirt, int32_t imesh,
                                      int32_t ikeep, int32_t ibox, float zbase, int32_t itop,
                                      int32_t iedge, int32_t* ihor, float* corn);
/* As SURFACE, the level colours taken from c (same layout) instead of z. */
/* 24 */ ZELKGRPH_API int32_t SURF4(const float* z, const float* c, int32_t idim, int32_t jdim,
                                    int32_t nx, int32_t ny, float az, float el, float xpmin,
                                    float ypmin, float xpmax, float ypmax, int32_t iskirt,
                                    int32_t imesh, int32_t ikeep, int32_t ibox, float zbase,
                                    int32_t itop, int32_t iedge, int32_t* ihor, float* corn);
/* Gridding scattered data (x, y, v) of npts points onto the nodes of a
 * grid z of idim rows: node (i, j), i = 1..nx, j = 1..ny, at
 * (xmin + (i-1)(xmax-xmin)/(nx-1), ymin + (j-1)(ymax-ymin)/(ny-1)) in the
 * data's units. A point belongs to its nearest node. On entry a node of
 * 9.0E34 or more is left out (unchanged, takes no points); every other
 * node is computed, whatever it holds (0.0 normally). Points off the grid,
 * at left-out nodes, or with a coordinate or value that is not finite or
 * above 9.0E34 are ignored. Nodes that cannot be computed become 1.0E35.
 *
 * BSPLINE: a minimum-curvature surface with tension tens (0 or below: a
 * membrane; larger: stiffer, towards a thin plate) over the nodes within
 * nfill nodes of a node with data. Needs 2 < nx <= idim and 2 < ny <= jdim, else
 * does nothing. With no node left to compute (nfill 0, or every node has
 * data), the nodes with data take the mean of their points. vw and next
 * are work arrays of npts elements. Threads: see ZELK_THREADS. */
/* 25 */ ZELKGRPH_API int32_t BSPLINE(float* z, int32_t idim, int32_t jdim, int32_t nx, int32_t ny,
                                      float xmin, float ymin, float xmax, float ymax,
                                      const float* x, const float* y, const float* v, int32_t npts,
                                      float tens, int32_t nfill, float* vw, int32_t* next);
/* IPGRID: each node the inverse-distance mean (weights distance^-power)
 * of the points attached to the square of 2 nring - 1 nodes centred on it
 * (nring below 1: the node alone); the mean of the points on the node
 * where any lie on it (distance^power 1.0E-5 or less). zw (a grid like z),
 * next and list (npts elements) are work arrays. ierr: 0 done; 42 when
 * nx > idim, ny > jdim or any of nx, ny, idim, jdim is below 2 (or an
 * array is missing, or there is no memory to work in); 43 when power is
 * not above 0. z is unchanged on error. */
/* 26 */ ZELKGRPH_API int32_t IPGRID(float* z, int32_t idim, int32_t jdim, int32_t nx, int32_t ny,
                                     float xmin, float ymin, float xmax, float ymax, const float* x,
                                     const float* y, const float* v, int32_t npts, float power,
                                     int32_t nring, float* zw, int32_t* next, int32_t* list,
                                     int32_t* ierr);
/* MCGRID: as BSPLINE, a minimum-curvature surface with tension tens (0: a
 * membrane; larger: stiffer, towards a thin plate, whose energy here takes
 * the mixed second differences too), over every node, solved coarse to
 * fine to convergence: each level stops once its error estimate (largest
 * change of a sweep over one minus its rate of decay) is at most tol times
 * the data range (tol below 2^-22 works as 2^-22, the rounding of the
 * values), or once its changes grow to 16 times their least (a mode its
 * data nodes feed, which the finer levels take out). Does nothing unless 2 < nx <= idim, 2 < ny <=
 * jdim, a point can be gridded, tens is finite and tol above 0. Threads: see ZELK_THREADS. */
/* 46 */ ZELKGRPH_API int32_t MCGRID(float* z, int32_t idim, int32_t jdim, int32_t nx, int32_t ny,
                                     float xmin, float ymin, float xmax, float ymax, const float* x,
                                     const float* y, const float* v, int32_t npts, float tens,
                                     float tol);
/* Smooths a grid in place by npass passes of Laplacian relaxation (each
 * node a sixteenth of the way along its second differences); missing
 * nodes (above 9.0E34, or not finite) stay, and count for no neighbour.
 * A pass that moves no node by more than one unit in the last place of its
 * value ends the run. When npass is more than the passes still needed to
 * settle (about 10 n^2 for n nodes across, estimated from how fast the
 * changes shrink), the grid is settled by over-relaxed passes (about 3 n)
 * and then by ordinary passes until one changes nothing beyond rounding. */
/* 27 */ ZELKGRPH_API int32_t GSMOOTH(float* z, int32_t idim, int32_t jdim, int32_t nx, int32_t ny,
                                      int32_t npass);

/* Contour lines of a grid z of idim rows (node (i, j) at z[(j-1)*idim + i-1];
 * values above 9.0E34 are missing), node (1, 1) at (xmin, ymin) and node
 * (nx, ny) at (xmax, ymax) on the page, for nlev levels clev, each with its
 * label decimals ndec (-1 whole numbers, -2 or less no labels) and pen code
 * ipen (pen x 100 + style; negative: dashed). Labels are hgt high; each
 * segment is drawn as nsmth smoothed pieces (0 or 1: straight). In 3-D mode
 * the map lies at the current height (mode 2 or more: each line at its
 * level). Grids, lines and smoothing of any size. */
/* 28 */ ZELKGRPH_API int32_t CONTOUR(const float* z, int32_t idim, int32_t jdim, int32_t nx,
                                      int32_t ny, float xmin, float ymin, float xmax, float ymax,
                                      const float* clev, const int32_t* ndec, const int32_t* ipen,
                                      int32_t nlev, float hgt, int32_t nsmth);
/* As CONTOUR on the grid refined ndiv times (1, 2, 4, 8 or 16) tile by
 * tile; -1 for any other ndiv. */
/* 29 */ ZELKGRPH_API int32_t CONTOURD(const float* z, int32_t idim, int32_t jdim, int32_t nx,
                                       int32_t ny, float xmin, float ymin, float xmax, float ymax,
                                       const float* clev, const int32_t* ndec, const int32_t* ipen,
                                       int32_t nlev, float hgt, int32_t ndiv, int32_t nsmth);

/* Filled contour maps, colour maps and the colour bar. These report what
 * they cannot use in the message window and draw nothing. */
/* Fills the bands of a grid laid out and placed as for CONTOUR (missing and
 * blanked nodes as there): band 0 below clev[0], band k from clev[k - 1] up
 * to clev[k], band nlev at or above clev[nlev - 1], band k in colour rgb[k]
 * (0xRRGGBB; negative: the band is left unfilled), so rgb holds nlev + 1
 * entries. The levels must ascend. A band's edges are CONTOUR's lines of its
 * levels and the edge of the valid part of the grid; holes are left open.
 * Each band is one FILL (its rings in one polygon), solid through palette
 * entry 255, which keeps the last band's colour; the fill pattern is hollow
 * afterwards. In 3-D mode the map lies at the current height. */
/* 30 */ ZELKGRPH_API int32_t CONTOURF(const float* z, int32_t idim, int32_t jdim, int32_t nx,
                                       int32_t ny, float xmin, float ymin, float xmax, float ymax,
                                       const float* clev, int32_t nlev, const int32_t* rgb);
/* n colours (0xRRGGBB) evenly along the named map into rgb: "SEQUENTIAL"
 * (dark blue-violet through teal and green to yellow), "DIVERGING" (blue
 * through white to red) or "GREYS" (dark to light), any case; equal steps
 * along a map are equal steps in lightness and hue as the eye sees them.
 * The name is nameLength characters (ZELK_COUNT_TO_ZERO: zero-terminated).
 * -1 (nothing written) for an unknown name or a negative n. */
/* 31 */ ZELKGRPH_API int32_t COLORMAP(const char* name, int32_t nameLength, int32_t n,
                                       int32_t* rgb);
/* A colour bar for a CONTOURF map of nlev levels: nlev + 1 cells of equal
 * length along a bar of length by width cm, in the colours rgb (negative:
 * outlined only), the open-ended first and last bands drawn as points;
 * a tick and the level's value at each cell border, then the title of
 * |count| characters, in the sizes and decimals of SETAXIS. vertical 0:
 * along x, else up the page. A positive count puts the bar, numbers and
 * title on the left of its direction from (x, y) (above a horizontal bar,
 * left of a vertical one), a negative one on the right. */
/* 32 */ ZELKGRPH_API int32_t COLORBAR(float x, float y, const char* title, int32_t count,
                                       float length, float width, int32_t vertical,
                                       const float* clev, const int32_t* rgb, int32_t nlev);
/* Legends, error bars, grid lines, markers and heights. These return 0
 * when done and -1 when their arguments cannot be used (nothing drawn or
 * set then). */
/* The marker height of LINE, LOGLINE and POST in plot units; 0 gives each
 * its own again (LINE and LOGLINE 0.3528, POST its label height hgt), so
 * that POST with hgt 0 draws markers of this height without labels. */
/* 40 */ ZELKGRPH_API int32_t MARKSIZE(float height);
/* SURFACE, SURF4 and SURFACED fit the height range to this fraction of the
 * longer grid side (0: the default, 1). A relief of r over a side of s is
 * drawn true to scale with r/s. */
/* 41 */ ZELKGRPH_API int32_t SURFZSCALE(float fraction);
/* Grid lines from the ticks of every AXIS and LGAXS drawn after it, length
 * plot units long across to the side away from the labels (0: none), in
 * pen code ipen (pen x 100 + style; negative: dashed); minor != 0 adds them
 * at LGAXS's ticks within the decades. None at the axis's start, where the
 * frame's other axis stands. Kept per window like the axis sizes. */
/* 42 */ ZELKGRPH_API int32_t AXISGRID(float length, int32_t ipen, int32_t minor);
/* A legend box with its lower left corner at (x, y): n entries (at most
 * 100) from the top, each a short line in pen code ipen[k] with LINE's line
 * type ltype[k] (0 the line, > 0 line and marker isym[k], < 0 the marker
 * alone) at the MARKSIZE height, and its label, hgt high. labels holds the
 * n labels one after another, count characters each (trailing blanks
 * dropped), as a Fortran character array. The box and labels take the pen
 * in force, which is current again afterwards. */
/* 43 */ ZELKGRPH_API int32_t LEGEND(float x, float y, float hgt, const char* labels, int32_t count,
                                     int32_t n, const int32_t* ipen, const int32_t* ltype,
                                     const int32_t* isym);
/* Error bars at n points (x, y) scaled as LINE scales them (the values
 * SCALE and SCALOG stored behind the data), logType as LOGLINE's (0 both
 * logarithmic, -1 x only, 1 y only, any other value neither): ERRBARY from
 * y - lower to y + upper, ERRBARX from x - lower to x + upper, laid out as
 * the data (every |increment|-th element); upper 0 (null): as lower. cap:
 * the width of the caps across each end (0: none). A point whose errors
 * are negative or not finite is skipped; an end at or below 0 on a
 * logarithmic scale is left out with its cap, the bar running from the
 * point. In the pen in force. */
/* 44 */ ZELKGRPH_API int32_t ERRBARY(const float* x, const float* y, const float* lower,
                                      const float* upper, int32_t n, int32_t increment, float cap,
                                      int32_t logType);
/* 45 */ ZELKGRPH_API int32_t ERRBARX(const float* x, const float* y, const float* lower,
                                      const float* upper, int32_t n, int32_t increment, float cap,
                                      int32_t logType);

#ifdef __cplusplus
}
#endif

#endif
