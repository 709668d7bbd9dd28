// The MT data export file: one line per period with frequency (Hz),
// apparent resistivity (ohm.m), phase (degrees) and the real and imaginary
// part of the surface impedance (milliohm), each written G15.8 after two
// blanks, the line ended by CR LF. No header, nothing after the last line.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace sondel {

// The results of one run, one entry per period in grid order. impedances
// holds the real and the imaginary part of each period's impedance in turn,
// as ZLAYER writes them.
struct MtResults {
  std::span<const float> periods;
  std::span<const float> impedances;
  std::span<const float> rhoa;
  std::span<const float> phases;
};

inline constexpr int kExportLineLength = 85;  // without the CR LF

// One line of the file, CR LF included. The frequency is 1 / period in
// single precision.
std::string exportLine(float period, float impedanceRe, float impedanceIm, float rhoa, float phase);

// The whole file. Empty when there are no periods or the arrays' lengths
// disagree.
std::string exportText(const MtResults& results);

// The file name as the program holds it: up to a NUL, trailing blanks
// dropped.
std::string exportPath(std::string_view name);

// Whether something of that name exists already (the caller asks before
// replacing it).
bool exportFileExists(std::string_view name);

// Writes the export file. The text goes to a new file beside the target,
// which is flushed to disk and closed, and then renamed over the target:
// until then the old file, if any, stays as it was, and on any failure the
// new file is removed again. A target that is a symbolic link has the file
// it points to replaced; an existing file keeps its permissions, a new one
// gets the usual ones (0666 less the umask). Returns "" when the file is
// written, else a message naming the file and the reason.
std::string writeExportFile(std::string_view name, const MtResults& results);

// The same for any text: replaces the file's contents all at once.
std::string replaceFile(std::string_view name, std::string_view contents);

}  // namespace sondel
