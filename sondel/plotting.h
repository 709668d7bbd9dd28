// Sondel's drawing routines: the log-log and semi-log frames, the curves in
// them, the resistivity-depth model, axis titles and the about panel. Like
// every Sondel routine they take their arguments by address; they draw
// through the plotting library into the current window, in plot units.
#pragma once

#include <cstdint>

// A frame with both axes logarithmic: border, ticks and decade labels.
// XD1/XD2 are the decade exponents at the left/right edge, YD1/YD2 at the
// bottom/top edge (YD1 > YD2 gives values falling upwards).
void LOGFRA(const float* x0, const float* y0, const float* xlen, const float* ylen,
            const float* xd1, const float* xd2, const float* yd1, const float* yd2);
// A frame with a logarithmic horizontal and a linear vertical axis from YMIN
// to YMAX in NDIV divisions (YUNUSED is ignored).
void LLGFRA(const float* x0, const float* y0, const float* xlen, const float* ylen,
            const float* xd1, const float* xd2, const float* ymin, const float* yunused,
            const float* ymax, const int32_t* ndiv);

// A data series into a LOGFRA (LOGPLT) or LLGFRA (LLGPLT) frame: a line for
// MODE >= 0, symbols ISYM for MODE < 0, error bars for IBAR < 0.
void LOGPLT(const float* x0, const float* y0, const float* xlen, const float* ylen,
            const float* xd1, const float* xd2, const float* yd1, const float* yd2, const float* xv,
            const float* yv, const float* ev, const int32_t* np, const int32_t* mode,
            const int32_t* ibar, const int32_t* isym);
void LLGPLT(const float* x0, const float* y0, const float* xlen, const float* ylen,
            const float* xd1, const float* xd2, const float* yd1, const float* yd2, const float* xv,
            const float* yv, const float* ev, const int32_t* np, const int32_t* mode,
            const int32_t* ibar, const int32_t* isym);

// The layered model as a staircase of resistivity against depth.
void GFMOD(const float* x0, const float* y0, const float* xlen, const float* ylen, const float* xd1,
           const float* xd2, const float* yd1, const float* yd2, const float* rho, const float* h,
           const int32_t* count);
// A title whose characters fill the box's width (or height at 90 degrees).
void CHRBOX(const char* text, int32_t textLength, const float* x, const float* y, const float* w,
            const float* hb, const int32_t* nc, const float* angle, const int32_t* box);
// The about panel shown while the first model is entered.
void AUTHOR();
