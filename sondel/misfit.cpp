/*
 * Computes a layered model's response at given periods and condenses its distance from measured
 * values into one error-weighted number. The two steps are tied by position: entry i of the
 * response belongs to data point i.
 */
#include "misfit.h"

#include <cmath>
#include <numbers>

#include "zlayer.h"

namespace sondel {

Response responseAt(const float* rho, const float* h, int32_t count,
                    std::span<const double> periods) {
  Response r;
  for (double p : periods) {
    const float period = float(p);
    float z[2] = {0, 0}, rhoa = 0, phase = 0;
    ZLAYER(rho, h, &count, &period, z, &rhoa, &phase);
    r.rho.push_back(rhoa);
    r.phase.push_back(phase);
  }
  return r;
}

double rmsMisfit(const Observed& data, const Response& model) {
  const size_t n = data.size();
  // A response of another length also gives 0, so 0 alone does not prove a perfect fit.
  if (n == 0 || model.rho.size() != n || model.phase.size() != n) return 0;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    // With rho 100 and error 10 this is 0.0434; a model value of 110 then gives dLog = 0.0414 /
    // 0.0434, about 0.95.
    const double sLog = data.rhoError[i] / (data.rho[i] * std::numbers::ln10);
    const double dLog = (std::log10(model.rho[i]) - std::log10(data.rho[i])) / sLog;
    const double dPhase = (model.phase[i] - data.phase[i]) / data.phaseError[i];
    sum += dLog * dLog + dPhase * dPhase;
  }
  return std::sqrt(sum / double(2 * n));
}

}  // namespace sondel
