#include "zlayer.h"

#include <cmath>

namespace sondel {

Complex divide(Complex num, Complex den) {
  const float a = num.re, b = num.im, c = den.re, d = den.im;
  if (std::fabs(c) >= std::fabs(d)) {
    const float ratio = d / c;
    const float scale = c + d * ratio;
    return {(a + b * ratio) / scale, (b - a * ratio) / scale};
  }
  const float ratio = c / d;
  const float scale = c * ratio + d;
  return {(a * ratio + b) / scale, (b * ratio - a) / scale};
}

namespace {

Complex add(Complex x, Complex y) {
  return {x.re + y.re, x.im + y.im};
}
Complex sub(Complex x, Complex y) {
  return {x.re - y.re, x.im - y.im};
}
Complex mul(Complex x, Complex y) {
  return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
}
Complex conj(Complex x) {
  return {x.re, -x.im};
}

// exp(re) (cos im + i sin im). When exp(re) has underflowed to zero the
// product is zero whatever the angle, and the angle is not evaluated: a
// layer so thick that its attenuation term is infinite must not turn the
// zero into NaN through cos(infinity).
Complex cexp(Complex x) {
  const float magnitude = std::exp(x.re);
  if (magnitude == 0.0f) return {0.0f, 0.0f};
  return {magnitude * std::cos(x.im), magnitude * std::sin(x.im)};
}

}  // namespace
}  // namespace sondel

extern "C" void ZLAYER(const float* rho, const float* h, const int32_t* n, const float* t, float* z,
                       float* rhoa, float* phase) {
  using sondel::Complex;
  if (n == nullptr || rho == nullptr || t == nullptr || z == nullptr || rhoa == nullptr ||
      phase == nullptr)
    return;
  const int32_t layers = *n;
  if (layers < 1 || layers > ZLAYER_MAX_LAYERS) return;
  if (layers > 1 && h == nullptr) return;

  // pi/4 from the arctangent, so that every 2 pi below is 8 p4 of the same
  // float the phase is scaled back with.
  const float p4 = std::atan(1.0f);
  // Permeability of free space, H/m: the float nearest the decimal value,
  // not 4 pi 10^-7 formed from p4.
  const float mu0 = 1.2566371e-6f;
  // 2 pi / sqrt(10) = 1000 sqrt(pi 4 pi 10^-7): k in milliohm straight from
  // sqrt(rho / T).
  const float c2 = 8.0f * p4 / std::sqrt(10.0f);
  // 10^-6 / (2 pi mu0): |Z|^2 T c3 is |Z_ohm|^2 / (omega mu0), the 10^-6
  // taking milliohm squared back to ohm squared.
  const float c3 = 1.0e-6f / (mu0 * p4 * 8.0f);
  const Complex ci{1.0f, 1.0f};
  const Complex one{1.0f, 0.0f};

  const float period = *t;
  float k[ZLAYER_MAX_LAYERS];
  Complex zi[ZLAYER_MAX_LAYERS];
  for (int32_t i = 0; i < layers; ++i) {
    k[i] = c2 * std::sqrt(rho[i] / period);
    zi[i] = sondel::mul(ci, Complex{k[i], 0.0f});
  }

  // The running impedance, from the top of the half-space upwards.
  Complex zs = zi[layers - 1];
  for (int32_t j = layers - 2; j >= 0; --j) {
    const float w = h[j] * k[j] * 2.0f / rho[j];
    const Complex a{-(ci.re * w), -(ci.im * w)};
    const Complex r = sondel::divide(sondel::mul(sondel::sub(zs, zi[j]), sondel::cexp(a)),
                                     sondel::add(zs, zi[j]));
    zs = sondel::divide(sondel::mul(zi[j], sondel::add(one, r)), sondel::sub(one, r));
  }

  const float s = period * c3;
  z[0] = zs.re;
  z[1] = zs.im;
  *rhoa = sondel::mul(zs, sondel::conj(zs)).re * s;
  *phase = std::atan2(zs.im, zs.re) * 45.0f / p4;
}
