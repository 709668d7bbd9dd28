/* ZLAYER: the magnetotelluric response of a layered earth at one period.
 *
 * The earth is a stack of N - 1 horizontal layers (resistivity rho_i in
 * ohm.m, thickness h_i in km) on a uniform half-space (rho_N). For a plane
 * wave of period T seconds each layer has the intrinsic impedance
 *
 *   z_i = (1 + i) k_i,   k_i = 1000 sqrt(pi mu0 rho_i / T)
 *
 * (milliohm: 1000 times ohms). The impedance at the top of the half-space is
 * z_N; climbing through layer j it becomes
 *
 *   r   = (Z - z_j) exp(-(1 + i) 2 h_j / delta_j) / (Z + z_j)
 *   Z  <- z_j (1 + r) / (1 - r)
 *
 * with delta_j = sqrt(rho_j T / (pi mu0)) the skin depth: the classic
 * reflection-coefficient recursion for a vertically incident plane wave
 * over horizontal layers (the impedance form of the transmission-line
 * method). At the surface
 *
 *   RHOA  = |Z|^2 T 10^-6 / (2 pi mu0)    ohm.m  (= |Z_ohm|^2 / (omega mu0))
 *   PHASE = atan2(Im Z, Re Z)              degrees
 *
 * Everything is single precision and in the order of operations written in
 * zlayer.cpp; the build keeps the compiler from fusing or reordering them.
 *
 * Arguments, all by address: RHO[N] resistivities (element N the
 * half-space), H[N - 1] thicknesses in km (element N, if present, is never
 * read; H may be null when N is 1), N the layer count including the
 * half-space, T the period in s; out: Z[2] the surface impedance (real,
 * imaginary part, milliohm), RHOA and PHASE. The caller keeps
 * 1 <= N <= ZLAYER_MAX_LAYERS, resistivities >= 1, thicknesses >= 0.010 km
 * and T > 0. A count outside 1..ZLAYER_MAX_LAYERS, or a null pointer the
 * computation needs, leaves Z, RHOA and PHASE untouched: the per-layer
 * tables have room for ZLAYER_MAX_LAYERS layers and nothing is read or
 * written beyond them. Nothing survives from one call to the next. */
#ifndef SONDEL_ZLAYER_H
#define SONDEL_ZLAYER_H

#include <stdint.h>

#define ZLAYER_MAX_LAYERS 50

#ifdef __cplusplus
extern "C" {
#endif

void ZLAYER(const float* rho, const float* h, const int32_t* n, const float* t, float* z,
            float* rhoa, float* phase);

#ifdef __cplusplus
}

namespace sondel {

// The small complex arithmetic ZLAYER is written in: two floats, with the
// operations spelled out so that every rounding step is the one intended.
struct Complex {
  float re;
  float im;
};

// (a + ib) / (c + id) by the scaled method: divides by the larger of |c|
// and |d| first, so no square of the denominator is formed and quotients
// of large or small numbers neither overflow nor underflow on the way.
Complex divide(Complex num, Complex den);

}  // namespace sondel
#endif

#endif
