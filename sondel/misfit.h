// How well a layered model fits observed data: its response at the data's
// own periods, and the RMS misfit
//
//   RMS = sqrt( 1/(2N) * sum over the N data points of
//               ((log10 rho_model - log10 rho_obs) / s_log)^2
//             + ((phi_model - phi_obs) / s_phi)^2 )
//
// with s_log = err_rho / (rho_obs ln 10), the error of log10 rho_obs, and
// s_phi the phase error in degrees: every value weighted by its error, so a
// model that fits to within the errors has an RMS near 1.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "observed_data.h"

namespace sondel {

struct Response {
  std::vector<double> rho;    // ohm.m
  std::vector<double> phase;  // degrees
};

// ZLAYER's response of the model (count layers with the half-space, h in km)
// at each period, the period taken in single precision as ZLAYER takes it.
Response responseAt(const float* rho, const float* h, int32_t count,
                    std::span<const double> periods);

// The RMS misfit of a response at the data's periods; 0 for no data.
double rmsMisfit(const Observed& data, const Response& model);

}  // namespace sondel
