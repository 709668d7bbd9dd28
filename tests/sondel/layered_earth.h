// The tests' own forward model, apart from Sondel's: a layered earth's
// impedance in double precision by the tanh form of the recursion (SI units:
// resistivities in ohm m, thicknesses in m, the period in s).
#pragma once

#include <complex>
#include <numbers>
#include <vector>

namespace sondel::test {

inline std::complex<double> layeredImpedance(const std::vector<double>& rho,
                                             const std::vector<double>& metres, double period) {
  constexpr double mu0 = 4e-7 * std::numbers::pi;
  const double omega = 2 * std::numbers::pi / period;
  auto eta = [&](double r) { return std::sqrt(std::complex<double>(0, omega * mu0 * r)); };
  auto gamma = [&](double r) { return std::sqrt(std::complex<double>(0, omega * mu0 / r)); };
  std::complex<double> z = eta(rho.back());
  for (int j = int(rho.size()) - 2; j >= 0; --j) {
    const std::complex<double> e = eta(rho[size_t(j)]);
    const std::complex<double> th = std::tanh(gamma(rho[size_t(j)]) * metres[size_t(j)]);
    z = e * (z + e * th) / (e + z * th);
  }
  return z;
}

}  // namespace sondel::test
