/*
 * Reads measured sounding data from a file or from text and returns either the complete data set
 * or a message saying what is wrong. The file loader checks kind and size, then hands the bytes to
 * a dispatcher that sends text starting with '>' to the EDI reader and the rest to the column
 * reader. The column reader wants one header line, which settles whether the first column is
 * frequency or period, and then rows of five numbers. The first bad line ends the reading, and no
 * partial data are returned.
 */
#include "observed_data.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include "edi_file.h"

namespace sondel {

namespace {

std::string lineText(size_t line) {
  return "line " + std::to_string(line) + ": ";
}

// Gives the shortest text that reads back to the same double, so a message shows 0.1 as 0.1.
std::string shown(double v) {
  char text[32];
  auto [end, failed] = std::to_chars(text, text + sizeof text, v);
  return failed == std::errc() ? std::string(text, end) : std::string("?");
}

// The carriage return counts as a separator so that lines ending in CR LF read like those ending
// in LF alone.
bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '\r';
}

// The line without its comment.
std::string_view uncommented(std::string_view line) {
  // Without a '#', find gives npos and substr keeps the whole line.
  return line.substr(0, line.find('#'));
}

bool blank(std::string_view line) {
  for (char c : line)
    if (!isSeparator(c)) return false;
  return true;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string_view firstWord(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && isSeparator(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !isSeparator(line[end])) ++end;
  return line.substr(start, end - start);
}

struct Column {
  const char* name;
  bool positive;  // above 0; else a phase, -180 to 180
};
// In the order of the numbers on a data line; the checks and the messages in readColumnData index
// this table by column.
constexpr Column kColumns[] = {
    {"", true},  // frequency or period, named by the header
    {"rho_a", true},      {"the error of rho_a", true},
    {"the phase", false}, {"the error of the phase", true},
};
constexpr size_t kColumnCount = std::size(kColumns);

}  // namespace

// Runs of separators count as one, so "1,,2" gives two values and an empty field shows only in the
// count. On failure bad, if given, receives the offending word.
std::optional<std::vector<double>> numbersOf(std::string_view line, std::string* bad) {
  std::vector<double> values;
  size_t i = 0;
  while (i < line.size()) {
    if (isSeparator(line[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !isSeparator(line[end])) ++end;
    std::string_view word = line.substr(i, end - i);
    // from_chars does not accept a leading plus, so one is taken off here.
    std::string_view digits = word.starts_with('+') ? word.substr(1) : word;
    double v = 0;
    auto [stop, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Refuses a lone "+", a double sign such as "+-5", and a word with anything left after the
    // number, such as "1.5x". from_chars reads "inf" and "nan" as numbers, hence the isfinite
    // test.
    if (digits.empty() || (digits.size() < word.size() && digits.starts_with('-')) ||
        failed != std::errc() || stop != digits.data() + digits.size() || !std::isfinite(v)) {
      if (bad) *bad = std::string(word);
      return std::nullopt;
    }
    values.push_back(v);
    i = end;
  }
  return values;
}

ObservedResult readColumnData(std::string_view text) {
  Observed data;
  bool frequencies = false, header = false;
  size_t number = 0;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    const std::string_view raw = text.substr(0, eol);
    // A last line without a newline is still read, as the text becomes empty only after raw has
    // been taken.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    // Counted before blank and comment lines are skipped, so the number in a message matches the
    // line in the user's editor.
    ++number;
    const std::string_view line = uncommented(raw);
    if (blank(line)) continue;
    if (!header) {
      const std::string word = lower(firstWord(line));
      if (word != "frequency" && word != "period")
        return {{},
                lineText(number) +
                    "the header line starts with \"frequency\" (Hz) or \"period\" "
                    "(s), not \"" +
                    std::string(firstWord(line)) + "\""};
      frequencies = word == "frequency";
      header = true;
      continue;
    }
    std::string bad;
    const auto values = numbersOf(line, &bad);
    if (!values) return {{}, lineText(number) + "\"" + bad + "\" is not a number"};
    if (values->size() != kColumnCount)
      return {{},
              lineText(number) + std::to_string(values->size()) + " numbers, 5 expected (" +
                  (frequencies ? "frequency" : "period") + ", rho_a, its error, phase, its error)"};
    for (size_t c = 0; c < kColumnCount; ++c) {
      const double v = (*values)[c];
      const std::string name =
          c == 0 ? (frequencies ? "the frequency" : "the period") : std::string(kColumns[c].name);
      if (kColumns[c].positive && !(v > 0))
        return {{}, lineText(number) + name + " must be above 0, not " + shown(v)};
      if (!kColumns[c].positive && !(v >= -180 && v <= 180))
        return {{}, lineText(number) + name + " " + shown(v) + " lies outside -180 to 180 degrees"};
    }
    // Tested before the row is stored, so exactly kMaxObserved rows pass and one more refuses the
    // whole text instead of cutting it short.
    if (data.size() == kMaxObserved)
      return {{}, lineText(number) + "more than " + std::to_string(kMaxObserved) + " data lines"};
    const double first = (*values)[0];
    const double period = frequencies ? 1 / first : first;
    // A tiny positive frequency passes the check above, yet its reciprocal can overflow to
    // infinity.
    if (!std::isfinite(period) || !(period > 0))
      return {{}, lineText(number) + "the frequency " + shown(first) + " has no period"};
    data.period.push_back(period);
    data.rho.push_back((*values)[1]);
    data.rhoError.push_back((*values)[2]);
    data.phase.push_back((*values)[3]);
    data.phaseError.push_back((*values)[4]);
  }
  if (!header) return {{}, "no header line (\"frequency ...\" or \"period ...\") and no data"};
  if (data.size() == 0) return {{}, lineText(number) + "the file ends before any data line"};
  return {std::move(data), {}};
}

ObservedResult readObservedText(std::string_view text) {
  // Only the first character that is not white space decides. Empty text falls through to the
  // column reader, which reports the missing header.
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '>') return observedFromEdi(text);
    break;
  }
  return readColumnData(text);
}

ObservedResult loadObservedFile(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return {{}, std::generic_category().message(errno)};
  // Checked before opening, because opening a named pipe could wait for a writer without end.
  if (!S_ISREG(info.st_mode)) return {{}, "not a plain file"};
  if (size_t(info.st_size) > kMaxObservedBytes)
    return {{}, "larger than " + std::to_string(kMaxObservedBytes >> 20) + " MB"};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, std::generic_category().message(errno ? errno : EACCES)};
  // One byte more than the limit, so that a file that has grown since stat shows up as too large
  // rather than being cut unnoticed.
  std::string text(kMaxObservedBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  // Reaching the end of the file early sets eofbit and failbit, which is the normal case here;
  // only badbit means a read error.
  if (in.bad()) return {{}, "it cannot be read"};
  if (text.size() > kMaxObservedBytes)
    return {{}, "larger than " + std::to_string(kMaxObservedBytes >> 20) + " MB"};
  return readObservedText(text);
}

}  // namespace sondel
