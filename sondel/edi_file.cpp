/*
 * Turns EDI text into checked impedances and observed data, and turns a model run into EDI text.
 * Reading is one pass over the lines: each '>' line closes the block before it and decides whether
 * the following lines are options, values or skipped, and the blocks are compared with each other
 * only once >END is met. The observed data are built on that result, so any reading error passes
 * through unchanged. Failures come back as a message beside an empty result, most of them opening
 * with the line number at fault. The writer lays out its blocks so that the reader here accepts
 * them.
 */
#include "edi_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

namespace sondel {

namespace {

std::string at(size_t line) {
  return "line " + std::to_string(line) + ": ";
}

// Changes ASCII letters only, whatever the locale; other bytes pass through, so block names and
// keys match in either case.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

// The carriage return counts as a blank so that lines ended by CR LF read like those ended by LF.
// The line feed needs no test, as the text is split at it first.
bool space(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The shortest text that reads back as the same double, at most 24 characters, so the buffer
// suffices. to_chars writes no terminator, hence the string is built from the two pointers.
std::string shown(double v) {
  char text[32];
  auto [end, failed] = std::to_chars(text, text + sizeof text, v);
  return failed == std::errc() ? std::string(text, end) : std::string("?");
}

// A data block Sondel reads: its values, the line of each, where it began.
struct Block {
  std::vector<double> values;
  // Grows in step with values, so lines[i] is where values[i] stands.
  std::vector<size_t> lines;
  size_t headerLine = 0;
  std::optional<size_t> declared;  // the "//n" count
};

// The blocks read, by name; every other block is skipped.
constexpr const char* kRead[] = {"FREQ", "ZXYR", "ZXYI", "ZXY.VAR"};

// Compares exactly, so the name must already be in upper case.
bool isRead(const std::string& name) {
  for (const char* n : kRead)
    if (name == n) return true;
  return false;
}

// KEY=value words of a header line; the value of key, if any.
std::optional<std::string> keyValue(std::string_view line, const std::string& key) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && space(line[i])) ++i;
    size_t end = i;
    while (end < line.size() && !space(line[end])) ++end;
    // Words are split at blanks, so KEY=value must be written without blanks around the '='. After
    // trailing blanks the word is empty and simply matches nothing.
    const std::string_view word = line.substr(i, end - i);
    const size_t eq = word.find('=');
    if (eq != std::string_view::npos && upper(word.substr(0, eq)) == key)
      return std::string(word.substr(eq + 1));
    i = end;
  }
  return std::nullopt;
}

// A value that stands for "none": the file's EMPTY, compared to its printed
// precision.
bool isEmpty(double v, std::optional<double> empty) {
  // The tolerance is relative: with EMPTY=1.0E+32 anything within 1E+26 of it counts as missing.
  // With EMPTY=0 only an exact zero does, and without an EMPTY nothing does.
  return empty && std::fabs(v - *empty) <= 1e-6 * std::fabs(*empty);
}

// One digit before the point and 7 after, right-aligned in 15 characters: 1.0000000E+32 takes 13
// and gets two blanks, a negative value gets one. A negative value with a three-digit exponent
// fills all 15 and still gets one blank, so neighbours never run together.
std::string value8(double v) {
  char text[40];
  auto [end, failed] = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 7);
  std::string s = failed == std::errc() ? std::string(text, end) : std::string("0.0000000e+00");
  for (char& c : s)
    if (c == 'e') c = 'E';
  return std::string(s.size() < 15 ? 15 - s.size() : 1, ' ') + s;
}

void block(std::string& out, const std::string& header, const std::vector<double>& values) {
  out += ">" + header + " //" + std::to_string(values.size()) + "\n";
  for (size_t i = 0; i < values.size(); ++i) {
    out += value8(values[i]);
    // Ends the line after every fifth value and after the last, as one condition so that a count
    // such as 10 gives no extra line break; 12 values give lines of 5, 5 and 2.
    if (i % 5 == 4 || i + 1 == values.size()) out += "\n";
  }
  out += "\n";
}

}  // namespace

EdiResult parseEdi(std::string_view text) {
  // Pointers to a map's entries stay valid while others are added, which lets reading point into
  // it.
  std::map<std::string, Block> blocks;
  std::string current;  // the block whose lines follow ("" before the first)
  Block* reading = nullptr;
  std::optional<double> empty;
  std::optional<size_t> nfreq;
  // Lines count from 1, so 0 in these means "not met".
  size_t nfreqLine = 0, headLine = 0, endLine = 0, number = 0;

  // Finds a block that ends short of its declared count; surplus values are refused as they are
  // read. It uses reading and current, so it must run before a new header changes them.
  auto close = [&]() -> std::string {
    if (reading && reading->declared && reading->values.size() != *reading->declared)
      return at(reading->headerLine) + ">" + current + " declares " +
             std::to_string(*reading->declared) + " values, " +
             std::to_string(reading->values.size()) + " follow";
    return {};
  };

  while (!text.empty() && endLine == 0) {
    const size_t eol = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, eol));
    // Without a line feed the rest of the text is the last line, and emptying text ends the loop
    // after it.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    ++number;
    if (line.starts_with('>')) {
      if (std::string failed = close(); !failed.empty()) return {{}, failed};
      // Until a header for a block in kRead sets it again, value lines have nowhere to go and are
      // passed over.
      reading = nullptr;
      std::string_view rest = line.substr(1);
      size_t nameEnd = 0;
      while (nameEnd < rest.size() && !space(rest[nameEnd])) ++nameEnd;
      current = upper(rest.substr(0, nameEnd));
      rest = rest.substr(nameEnd);
      // current now holds the comment's own name, so a comment line also ends the block before it.
      if (current.starts_with('!')) continue;  // a comment line
      if (current == "END") {
        endLine = number;
        break;
      }
      // Keeps the first >HEAD's line. The block is not in kRead, but current stays "HEAD", which
      // is what sends its lines to the EMPTY search below.
      if (current == "HEAD") headLine = headLine ? headLine : number;
      if (!isRead(current)) continue;
      if (blocks.contains(current))
        return {{},
                at(number) + "a second >" + current + " (the first is on line " +
                    std::to_string(blocks[current].headerLine) + ")"};
      Block& b = blocks[current];
      b.headerLine = number;
      // Words between the name and the "//", such as ROT=ZROT, are ignored.
      if (const size_t slashes = rest.find("//"); slashes != std::string_view::npos) {
        const std::string_view count = trimmed(rest.substr(slashes + 2));
        size_t n = 0;
        // Digits must start the count and may be followed only by a blank: "//12 x" gives 12,
        // while "//12x", "//-3" and a bare "//" are refused.
        auto [stop, failed] = std::from_chars(count.data(), count.data() + count.size(), n);
        if (failed != std::errc() || count.empty() ||
            (stop != count.data() + count.size() && !space(*stop)))
          return {{}, at(number) + "\"//\" is not followed by a count of values"};
        b.declared = n;
      }
      reading = &b;
      continue;
    }
    if (current == "HEAD") {
      if (auto v = keyValue(line, "EMPTY")) {
        auto n = numbersOf(*v, nullptr);
        if (!n || n->size() != 1) return {{}, at(number) + "EMPTY=" + *v + " is not a number"};
        empty = (*n)[0];
      }
    } else if (current == "=MTSECT") {
      if (auto v = keyValue(line, "NFREQ")) {
        auto n = numbersOf(*v, nullptr);
        if (!n || n->size() != 1 || (*n)[0] < 0 || (*n)[0] != std::floor((*n)[0]))
          return {{}, at(number) + "NFREQ=" + *v + " is not a count"};
        nfreq = size_t((*n)[0]), nfreqLine = number;
      }
    } else if (reading) {
      std::string bad;
      auto values = numbersOf(line, &bad);
      if (!values) return {{}, at(number) + "\"" + bad + "\" in >" + current + " is not a number"};
      for (double v : *values) {
        // Tested before each value is stored, so the message names the line of the first value too
        // many.
        if (reading->declared && reading->values.size() == *reading->declared)
          return {{},
                  at(number) + ">" + current + " holds more than the " +
                      std::to_string(*reading->declared) + " values it declares"};
        reading->values.push_back(v);
        reading->lines.push_back(number);
      }
    }
  }
  if (endLine == 0) return {{}, at(number) + "the file ends without >END"};
  if (std::string failed = close(); !failed.empty()) return {{}, failed};
  if (headLine == 0) return {{}, at(endLine) + "no >HEAD block before >END: not an EDI file"};
  for (const char* needed : {"FREQ", "ZXYR", "ZXYI"})
    if (!blocks.contains(needed)) return {{}, at(endLine) + "no >" + needed + " block before >END"};

  const Block& f = blocks["FREQ"];
  if (f.values.empty()) return {{}, at(f.headerLine) + ">FREQ holds no frequencies"};
  if (nfreq && *nfreq != f.values.size())
    return {{},
            at(nfreqLine) + "NFREQ=" + std::to_string(*nfreq) + ", but >FREQ holds " +
                std::to_string(f.values.size()) + " values"};
  const bool hasVariance = blocks.contains("ZXY.VAR");
  for (const char* other : {"ZXYR", "ZXYI", "ZXY.VAR"}) {
    // Asked first because blocks[other] would otherwise create an empty block for a variance the
    // file does not have.
    if (!blocks.contains(other)) continue;
    const Block& b = blocks[other];
    // Equal lengths are what allow one index to serve all the blocks in the loop below.
    if (b.values.size() != f.values.size())
      return {{},
              at(b.headerLine) + ">" + other + " holds " + std::to_string(b.values.size()) +
                  " values, >FREQ " + std::to_string(f.values.size())};
  }
  const Block &re = blocks["ZXYR"], &im = blocks["ZXYI"];
  const Block* var = hasVariance ? &blocks["ZXY.VAR"] : nullptr;
  EdiImpedance d;
  for (size_t i = 0; i < f.values.size(); ++i) {
    // One missing value drops the whole frequency, which keeps the result's vectors in step. This
    // comes before the sign test so that a frequency marked missing by a negative EMPTY, say -999,
    // is left out and not reported as an error.
    if (isEmpty(f.values[i], empty) || isEmpty(re.values[i], empty) ||
        isEmpty(im.values[i], empty) || (var && isEmpty(var->values[i], empty)))
      continue;
    // Written as a negation so that NaN is refused too; later steps divide by the frequency.
    if (!(f.values[i] > 0))
      return {{}, at(f.lines[i]) + "the frequency " + shown(f.values[i]) + " must be above 0"};
    d.frequency.push_back(f.values[i]);
    // The line is carried along because, once entries are dropped, an index here no longer matches
    // the one in the block.
    d.frequencyLine.push_back(f.lines[i]);
    d.zxy.emplace_back(re.values[i], im.values[i]);
    if (var) {
      d.variance.push_back(var->values[i]);
      d.varianceLine.push_back(var->lines[i]);
    }
  }
  if (d.frequency.empty())
    return {{}, at(f.headerLine) + "every frequency has an empty value (EMPTY=)"};
  return {std::move(d), {}};
}

// std::norm is the squared magnitude, so no root is taken: 0.1 Hz and Z = 3 + 4i give 0.2 / 0.1 *
// 25 = 50 ohm.m. The frequency must not be 0.
double ediRho(double frequency, std::complex<double> z) {
  return 0.2 / frequency * std::norm(z);
}

// atan2 keeps the quadrant, giving -180 to 180 degrees; observedFromEdi relies on this to
// recognise the third quadrant.
double ediPhase(std::complex<double> z) {
  return std::atan2(z.imag(), z.real()) * 180 / std::numbers::pi;
}

ObservedResult observedFromEdi(std::string_view text) {
  EdiResult edi = parseEdi(text);
  if (!edi.data) return {{}, edi.error};
  const EdiImpedance& d = *edi.data;
  if (d.variance.empty())
    return {{}, "no >ZXY.VAR block: observed data need the errors of their impedances"};
  if (d.frequency.size() > kMaxObserved)
    return {{}, "more than " + std::to_string(kMaxObserved) + " frequencies"};
  Observed o;
  for (size_t i = 0; i < d.frequency.size(); ++i) {
    std::complex<double> z = d.zxy[i];
    const double size = std::abs(z);
    // Both errors are divided by this magnitude, and a zero impedance has no phase.
    if (!(size > 0))
      return {{}, at(d.frequencyLine[i]) + "ZXY is 0 at " + shown(d.frequency[i]) + " Hz"};
    if (!(d.variance[i] > 0))
      return {{},
              at(d.varianceLine[i]) + "ZXY.VAR " + shown(d.variance[i]) +
                  " must be above 0 (observed data need their errors; a model's export has "
                  "none)"};
    // Turning the sign adds 180 degrees and leaves the magnitude alone: -3 - 4i at about -126.9
    // degrees becomes 3 + 4i at 53.1. It must precede the phase taken below; rho is the same
    // either way.
    if (ediPhase(z) < -90) z = -z;
    const double dz = std::sqrt(d.variance[i]);
    const double rho = ediRho(d.frequency[i], z);
    o.period.push_back(1 / d.frequency[i]);
    o.rho.push_back(rho);
    // rho goes with the square of |Z|, so its relative error is twice that of Z. With rho 50, |Z|
    // 5 and a variance of 0.01, dz is 0.1, the rho error 2 and the phase error 0.02 radians, about
    // 1.15 degrees.
    o.rhoError.push_back(2 * rho * dz / size);
    o.phase.push_back(ediPhase(z));
    o.phaseError.push_back(dz / size * 180 / std::numbers::pi);
  }
  return {std::move(o), {}};
}

std::string ediText(const MtResults& r, const std::string& dataId, const std::string& date,
                    const std::vector<std::string>& info) {
  const size_t n = r.periods.size();
  // An empty string tells the caller there is nothing to write: no periods, or impedances that are
  // not one pair per period.
  if (n == 0 || r.impedances.size() != 2 * n) return {};
  std::vector<double> freq, zero(n, 0.0), zr, zi, mzr, mzi;
  for (size_t i = 0; i < n; ++i) {
    freq.push_back(1.0 / double(r.periods[i]));
    // Real and imaginary parts alternate, so period i has its pair at 2i and 2i + 1. One milliohm
    // becomes about 0.796 field units.
    zr.push_back(double(r.impedances[2 * i]) * kFieldPerMilliohm);
    zi.push_back(double(r.impedances[2 * i + 1]) * kFieldPerMilliohm);
    mzr.push_back(-zr.back());
    mzi.push_back(-zi.back());
  }
  const std::string count = std::to_string(n);
  std::string out;
  out += ">HEAD\n";
  out += "    DATAID=\"" + dataId + "\"\n";
  out += "    ACQBY=\"SONDEL\"\n";
  out += "    FILEBY=\"SONDEL\"\n";
  out += "    ACQDATE=" + date + "\n";
  out += "    FILEDATE=" + date + "\n";
  out += "    PROSPECT=\"LAYERED EARTH MODEL\"\n";
  out += "    LOC=\"SYNTHETIC\"\n";
  out += "    LAT=+00:00:00\n";
  out += "    LONG=+000:00:00\n";
  out += "    ELEV=0\n";
  out += "    STDVERS=\"SEG 1.0\"\n";
  out += "    PROGVERS=\"SONDEL 1\"\n";
  out += "    PROGDATE=" + date + "\n";
  out += "    MAXSECT=999\n";
  out += "    EMPTY=1.0E+32\n\n";
  out += ">INFO\n    MAXINFO=999\n";
  for (const std::string& line : info) out += "    " + line + "\n";
  out += "\n>=DEFINEMEAS\n";
  out += "    MAXCHAN=4\n    MAXRUN=999\n    MAXMEAS=9999\n    UNITS=M\n    REFTYPE=CART\n";
  out += "    REFLAT=+00:00:00\n    REFLONG=+000:00:00\n    REFELEV=0\n\n";
  out += ">HMEAS ID=1001.001 CHTYPE=HX X=0.0 Y=0.0 Z=0.0 AZM=0.0\n";
  out += ">HMEAS ID=1002.001 CHTYPE=HY X=0.0 Y=0.0 Z=0.0 AZM=90.0\n";
  out += ">EMEAS ID=1003.001 CHTYPE=EX X=-50.0 Y=0.0 Z=0.0 X2=50.0 Y2=0.0 Z2=0.0\n";
  out += ">EMEAS ID=1004.001 CHTYPE=EY X=0.0 Y=-50.0 Z=0.0 X2=0.0 Y2=50.0 Z2=0.0\n\n";
  // The same count goes into NFREQ and, through block, into each "//n", as parseEdi requires them
  // to agree.
  out += ">=MTSECT\n    SECTID=\"" + dataId + "\"\n    NFREQ=" + count + "\n";
  out += "    HX=1001.001\n    HY=1002.001\n    EX=1003.001\n    EY=1004.001\n\n";
  out += ">!****FREQUENCIES****!\n";
  block(out, "FREQ", freq);
  out += ">!****IMPEDANCE ROTATION ANGLES****!\n";
  block(out, "ZROT", zero);
  out += ">!****IMPEDANCES (MV/KM)/NT****!\n";
  struct Part {
    const char* name;
    const std::vector<double>* values;
  };
  // The zero vector serves every component and variance a layered model leaves at 0. With ZXY.VAR
  // at 0, parseEdi reads the file back but observedFromEdi refuses it.
  const Part parts[] = {{"ZXXR", &zero}, {"ZXXI", &zero}, {"ZXX.VAR", &zero},
                        {"ZXYR", &zr},   {"ZXYI", &zi},   {"ZXY.VAR", &zero},
                        {"ZYXR", &mzr},  {"ZYXI", &mzi},  {"ZYX.VAR", &zero},
                        {"ZYYR", &zero}, {"ZYYI", &zero}, {"ZYY.VAR", &zero}};
  // The blank before ROT=ZROT matters: parseEdi takes the block's name up to the first blank.
  for (const Part& p : parts) block(out, std::string(p.name) + " ROT=ZROT", *p.values);
  out += ">END\n";
  return out;
}

}  // namespace sondel
