/* Zelk graph library: scaled linear and logarithmic axes and data lines,
 * drawn through the plot device library into the current plot window.
 * Link libZelkGrph.so beside libZelkWin.so.
 *
 * Conventions (as in zelkwin.h): integers are int32_t and reals float, by
 * value; arrays by the address of their first element; a text is its
 * address and a separate character count. Every routine returns 0 and
 * reports nothing: arguments it cannot use are skipped.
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
/* A logarithmic axis from (x, y): first value (a power of ten, normally),
 * decades per plot unit; the sign of count chooses the side of the labels. */
/* 17 */ ZELKGRPH_API int32_t LGAXS(float x, float y, const char* label, int32_t count,
                                    float length, float angle, float first, float decadesPerUnit);
/* A linear axis from (x, y): the value at the start and the step per plot
 * unit; a negative length puts the ticks on the other side. */
/* 18 */ ZELKGRPH_API int32_t AXIS(float x, float y, const char* label, int32_t count, float length,
                                   float angle, float first, float step);

#ifdef __cplusplus
}
#endif

#endif
