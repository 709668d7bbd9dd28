// Observed data: the apparent resistivity and phase of a sounding with their
// errors, read from a column text file or an EDI file. A file that cannot be
// read is refused whole, with one message naming its line and why.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sondel {

// One value per data point, in the file's order.
struct Observed {
  std::vector<double> period;    // s
  std::vector<double> rho;       // apparent resistivity, ohm.m
  std::vector<double> rhoError;  // its error, ohm.m
  std::vector<double> phase;     // degrees
  std::vector<double> phaseError;
  size_t size() const { return period.size(); }
};

// A file holds at most this many data points.
inline constexpr size_t kMaxObserved = 1000;
// ... and at most this many bytes.
inline constexpr size_t kMaxObservedBytes = 4 << 20;

// Either the data or the reason, as "line 7: ..." (or a reason for the whole
// file).
struct ObservedResult {
  std::optional<Observed> data;
  std::string error;
};

// A column text file: '#' starts a comment, blank lines are skipped; the
// first other line is the header, whose first word is "frequency" (Hz) or
// "period" (s); every line after it holds five numbers separated by blanks,
// tabs or commas: frequency or period, rho_a, its error, phase in degrees,
// its error. Frequencies and periods, rho_a and both errors are above 0; a
// phase lies from -180 to 180 degrees.
ObservedResult readColumnData(std::string_view text);

// A column file or an EDI file (one whose first line that is not blank
// starts with '>'), told apart by their text.
ObservedResult readObservedText(std::string_view text);

// The file at path read as readObservedText does; a file that cannot be
// opened, is not a plain file, or is larger than kMaxObservedBytes is
// refused with the reason.
ObservedResult loadObservedFile(const std::string& path);

// The numbers of a line: blanks, tabs and commas separate them. Empty when
// any word is not a finite number (bad then names it).
std::optional<std::vector<double>> numbersOf(std::string_view line, std::string* bad);

}  // namespace sondel
