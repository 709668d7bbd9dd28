/*
 * Checks the surface response of a layered earth at one period: complex impedance, apparent
 * resistivity and phase. Most tests call ZLAYER through the run helpers and compare the result
 * with a closed formula, with a double-precision recursion, or with another call that must give
 * the same earth. Further tests cover the accepted layer counts, null pointers and the complex
 * division. Thicknesses are in kilometres and impedances in milliohm, so the reference converts
 * both.
 */
#include "zlayer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace {

// The impedance parts are in milliohm, the apparent resistivity in ohm metres and the phase in
// degrees.
struct Response {
  float re, im, rhoa, phase;
};

// The outputs start at -1, which none of the earths here can produce, so a -1 afterwards shows
// that the routine returned without writing. The count is passed separately from the vector so
// that a test can make the two disagree.
Response run(const std::vector<float>& rho, const float* h, int32_t n, float t) {
  Response r{-1.0f, -1.0f, -1.0f, -1.0f};
  float z[2] = {-1.0f, -1.0f};
  ZLAYER(rho.data(), h, &n, &t, z, &r.rhoa, &r.phase);
  r.re = z[0];
  r.im = z[1];
  return r;
}

// Here the count follows from the resistivities, and h needs one element fewer because the
// half-space has no thickness.
Response run(const std::vector<float>& rho, const std::vector<float>& h, float t) {
  return run(rho, h.empty() ? nullptr : h.data(), int32_t(rho.size()), t);
}

bool finite(const Response& r) {
  return std::isfinite(r.re) && std::isfinite(r.im) && std::isfinite(r.rhoa) &&
         std::isfinite(r.phase);
}

// The same earth in double precision, by the other textbook form of the
// recursion: Z <- eta (Z + eta tanh(gamma h)) / (eta + Z tanh(gamma h)),
// with eta = sqrt(i omega mu0 rho) and gamma = sqrt(i omega mu0 / rho), SI
// units throughout.
struct Reference {
  std::complex<double> z;  // milliohm
  double rhoa, phase;
};

// Starts with the half-space and works upwards, so each pass turns the impedance at the bottom of
// a layer into that at its top.
Reference reference(const std::vector<float>& rho, const std::vector<float>& hKm, double t) {
  const double mu0 = 4e-7 * M_PI;
  const double omega = 2 * M_PI / t;
  auto eta = [&](double r) { return std::sqrt(std::complex<double>(0, omega * mu0 * r)); };
  auto gamma = [&](double r) { return std::sqrt(std::complex<double>(0, omega * mu0 / r)); };
  std::complex<double> z = eta(rho.back());
  for (int j = int(rho.size()) - 2; j >= 0; --j) {
    const std::complex<double> e = eta(rho[j]);
    // For a very thick layer this tends to 1 and the next line reduces to e, so whatever lies
    // below drops out.
    const std::complex<double> th = std::tanh(gamma(rho[j]) * (1000.0 * hKm[j]));
    z = e * (z + e * th) / (e + z * th);
  }
  // The apparent resistivity needs the impedance in ohm, so only the returned z is scaled to
  // milliohm.
  return {1000.0 * z, std::norm(z) / (omega * mu0), std::arg(z) * 180 / M_PI};
}

TEST(ZlayerTest, HalfSpaceOf100OhmMetresAtOneSecond) {
  const Response r = run({100.0f}, {}, 1.0f);
  // 2 pi / sqrt(10) is 1.98692, times sqrt(100 / 1) gives 19.869.
  EXPECT_NEAR(r.re, 19.869, 5e-4);
  EXPECT_EQ(r.re, r.im);
  // k = c2 sqrt(rho / T) with c2 = 8 atan(1) / sqrt(10), all in float.
  EXPECT_FLOAT_EQ(r.re, 8.0f * std::atan(1.0f) / std::sqrt(10.0f) * std::sqrt(100.0f));
  EXPECT_NEAR(r.rhoa, 100.0f, 1e-3);
  EXPECT_NEAR(r.phase, 45.0f, 1e-5);
}

TEST(ZlayerTest, HalfSpaceGivesItsResistivityAndPhase45AtEveryPeriod) {
  for (float rho : {1.0f, 100.0f, 5000.0f}) {
    for (float t : {1e-3f, 0.1f, 1.0f, 17.0f, 1000.0f, 1e5f}) {
      SCOPED_TRACE(testing::Message() << "rho " << rho << " T " << t);
      const Response r = run({rho}, {}, t);
      EXPECT_EQ(r.re, r.im);
      // The modulus is sqrt(omega mu0 rho), and at 45 degrees each part is that over sqrt(2),
      // which leaves pi in place of 2 pi under the root.
      EXPECT_NEAR(r.re, 1000.0 * std::sqrt(M_PI * 4e-7 * M_PI * rho / t), 2e-6 * r.re);
      EXPECT_NEAR(r.rhoa, rho, 2e-6 * rho);
      EXPECT_NEAR(r.phase, 45.0f, 1e-5);
    }
  }
}

TEST(ZlayerTest, LayeredEarthsAgreeWithDoublePrecisionReference) {
  struct Case {
    std::vector<float> rho, h;
    float t;
  };
  // The cases run from a 10 m layer that a 1000 s period hardly notices to a 10 km conductor that
  // hides everything beneath it at 0.001 s.
  const Case cases[] = {
      {{100, 10}, {1.0f}, 1.0f},
      {{10, 1000}, {0.5f}, 0.01f},
      {{1000, 1}, {2.0f}, 100.0f},
      {{50, 500}, {0.01f}, 1000.0f},
      {{1, 10000}, {10.0f}, 0.001f},
      {{100, 1, 1000}, {1.0f, 2.0f}, 10.0f},
      {{10, 100, 1000, 5, 50, 500, 2, 20, 200}, {0.3f, 1, 0.05f, 2, 0.7f, 5, 0.02f, 3}, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layers " << c.rho.size() << " T " << c.t);
    const Response r = run(c.rho, c.h, c.t);
    const Reference ref = reference(c.rho, c.h, c.t);
    // Both parts are measured against the modulus, so a small part is not held to its own size.
    // The apparent resistivity goes with the square of the modulus, hence its doubled tolerance.
    const double size = std::abs(ref.z);
    EXPECT_NEAR(r.re, ref.z.real(), 1e-5 * size);
    EXPECT_NEAR(r.im, ref.z.imag(), 1e-5 * size);
    EXPECT_NEAR(r.rhoa, ref.rhoa, 2e-5 * ref.rhoa);
    EXPECT_NEAR(r.phase, ref.phase, 1e-5 * ref.phase);
  }
}

TEST(ZlayerTest, ThicknessBelowTheHalfSpaceIsNeverRead) {
  const std::vector<float> rho = {30, 300, 3};
  const std::vector<float> h = {0.4f, 1.5f};  // exactly N - 1 elements
  const Response base = run(rho, h, 2.0f);
  ASSERT_TRUE(finite(base));
  // A NaN would spread into the outputs if it entered the arithmetic, and the exact comparisons
  // below would then fail.
  for (float below : {0.0f, 1e30f, -5.0f, NAN}) {
    std::vector<float> longer = h;
    longer.push_back(below);
    const Response r = run(rho, longer, 2.0f);
    EXPECT_EQ(r.re, base.re);
    EXPECT_EQ(r.im, base.im);
    EXPECT_EQ(r.rhoa, base.rhoa);
    EXPECT_EQ(r.phase, base.phase);
  }
}

TEST(ZlayerTest, DeepTopLayerTendsToItsOwnHalfSpace) {
  const Response own = run({10.0f}, {}, 0.01f);
  // Converting FLT_MAX kilometres to metres in float would give infinity, so the results are
  // checked for being finite before they are compared.
  for (float h : {1000.0f, 1e30f, FLT_MAX}) {
    SCOPED_TRACE(testing::Message() << "h " << h << " km");
    const Response r = run({10.0f, 1000.0f}, {h}, 0.01f);
    ASSERT_TRUE(finite(r));
    EXPECT_FLOAT_EQ(r.re, own.re);
    EXPECT_FLOAT_EQ(r.im, own.im);
    EXPECT_FLOAT_EQ(r.rhoa, own.rhoa);
    EXPECT_FLOAT_EQ(r.phase, own.phase);
  }
}

// Without contrast between layers the recursion returns the impedance it was given, so even 49
// steps must leave exactly the half-space values.
TEST(ZlayerTest, FiftyLayersFillTheTablesAndAUniformStackIsAHalfSpace) {
  const std::vector<float> rho(50, 100.0f);
  const std::vector<float> h(49, 0.2f);  // exactly N - 1: the sanitizer sees any over-read
  const Response r = run(rho, h, 1.0f);
  const Response half = run({100.0f}, {}, 1.0f);
  EXPECT_EQ(r.re, half.re);
  EXPECT_EQ(r.im, half.im);
  EXPECT_EQ(r.rhoa, half.rhoa);
  EXPECT_EQ(r.phase, half.phase);
}

TEST(ZlayerTest, OutOfContractCallsLeaveTheOutputsUntouched) {
  // Sixty elements are more than a count of 51 needs, so that refusal concerns the count itself
  // and not short arrays.
  const std::vector<float> rho(60, 100.0f), h(60, 1.0f);
  for (int32_t n : {0, -1, 51, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(n);
    const Response r = run(rho, h.data(), n, 1.0f);
    EXPECT_EQ(r.re, -1.0f);
    EXPECT_EQ(r.im, -1.0f);
    EXPECT_EQ(r.rhoa, -1.0f);
    EXPECT_EQ(r.phase, -1.0f);
  }
  // Thicknesses are needed from two layers on; a half-space needs none.
  EXPECT_EQ(run(rho, nullptr, 2, 1.0f).rhoa, -1.0f);
  EXPECT_NEAR(run(rho, nullptr, 1, 1.0f).rhoa, 100.0f, 1e-3);
  int32_t n = 1;
  // z stays uninitialised and is not checked; the -1 marks in rhoa and phase show whether a call
  // wrote anything.
  float t = 1.0f, z[2], rhoa = -1.0f, phase = -1.0f;
  ZLAYER(nullptr, nullptr, &n, &t, z, &rhoa, &phase);
  ZLAYER(rho.data(), nullptr, nullptr, &t, z, &rhoa, &phase);
  ZLAYER(rho.data(), nullptr, &n, &t, nullptr, &rhoa, &phase);
  EXPECT_EQ(rhoa, -1.0f);
  EXPECT_EQ(phase, -1.0f);
}

TEST(ZlayerTest, ScaledDivision) {
  struct Case {
    sondel::Complex num, den, quotient;
  };
  // The first case is (1 + 2i)(3 - 4i) / 25 = (11 + 2i) / 25. The others include denominators with
  // either part zero.
  const Case cases[] = {
      {{1, 2}, {3, 4}, {0.44f, 0.08f}},
      {{4, 2}, {2, 0}, {2, 1}},
      {{1, 0}, {0, 1}, {0, -1}},
      {{-3, 1}, {1, -2}, {-1, -1}},
      // The square of the denominator would overflow or underflow here.
      {{1e30f, 1e30f}, {1e30f, 1e30f}, {1, 0}},
      {{2e30f, 0}, {1e30f, -1e30f}, {1, 1}},
      {{1e-30f, 0}, {1e-30f, 1e-30f}, {0.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.num.re << "," << c.num.im << ")/(" << c.den.re
                                    << "," << c.den.im << ")");
    const sondel::Complex q = sondel::divide(c.num, c.den);
    EXPECT_NEAR(q.re, c.quotient.re, 1e-6f);
    EXPECT_NEAR(q.im, c.quotient.im, 1e-6f);
  }
}

}  // namespace
