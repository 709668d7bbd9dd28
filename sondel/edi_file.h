// EDI files: the plain-text exchange format of MT soundings. Sondel writes
// the impedance of its last run (a 1-D earth: ZXX = ZYY = 0, ZYX = -ZXY) and
// reads the frequencies and the ZXY impedance with its variance of any EDI
// file.
//
// Units: impedance in field units, mV/km per nT, so that
//   rho_a = 0.2 T |Z|^2  (ohm.m, T in s)
// A Sondel impedance in milliohm is kFieldPerMilliohm times that many field
// units (Z_ohm / mu0 in V/m per T, divided by 1000: mV/km per nT).
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export_file.h"
#include "observed_data.h"

namespace sondel {

inline constexpr double kMu0 = 4e-7 * 3.14159265358979323846;
inline constexpr double kFieldPerMilliohm = 1e-6 / kMu0;

// The part of an EDI file Sondel reads, one entry per frequency in the
// file's order, each with the line its frequency stands on. The variance is
// empty when the file has no >ZXY.VAR block.
struct EdiImpedance {
  std::vector<double> frequency;  // Hz
  std::vector<std::complex<double>> zxy;
  std::vector<double> variance;
  std::vector<size_t> frequencyLine, varianceLine;
};

struct EdiResult {
  std::optional<EdiImpedance> data;
  std::string error;  // "line 12: ..."
};

// Reads the blocks that matter, in any order: >HEAD (its EMPTY value marks
// missing values; those frequencies are left out), >=MTSECT (its NFREQ, when
// given, must match), >FREQ, >ZXYR, >ZXYI, optionally >ZXY.VAR, up to >END.
// A data block's values may run over any number of lines; its "//n" count,
// when given, must match what follows; every block Sondel does not read is
// skipped. >HEAD, >FREQ, >ZXYR, >ZXYI and >END are required.
EdiResult parseEdi(std::string_view text);

// The observed data an EDI file gives: rho_a = 0.2 T |Z|^2 and phase =
// atan2(Im Z, Re Z) of ZXY (a ZXY in the third quadrant, as the other sign
// convention gives, is taken as -ZXY), their errors from dZ = sqrt(ZXY.VAR):
// rho error 2 rho_a dZ / |Z|, phase error dZ / |Z| radians in degrees.
// >ZXY.VAR is required, its values above 0.
ObservedResult observedFromEdi(std::string_view text);

// The run's apparent resistivity and phase from an impedance in field
// units.
double ediRho(double frequency, std::complex<double> z);
double ediPhase(std::complex<double> z);

// The EDI file of a run: a standard header (dataId names the run, date as
// MM/DD/YY), the model in >INFO, four channels, one MT section with the
// frequencies 1 / period, ZROT 0, the four impedances (ZXY from the run,
// ZYX = -ZXY, ZXX = ZYY = 0; variances 0, a model has no error), then >END.
// Values are written 8 significant digits, five to a line.
std::string ediText(const MtResults& results, const std::string& dataId, const std::string& date,
                    const std::vector<std::string>& info);

}  // namespace sondel
