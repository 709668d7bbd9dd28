/*
 * Turns a path pattern into one file path per window and drives the saving. saveWindows checks the
 * pattern, then expands it for every window to find clashes, and only then calls save, so a
 * refused pattern writes nothing.
 */
#include "output_pattern.h"

#include <set>

namespace zelk::menu {

std::string outputPatternError(std::string_view pattern) {
  if (pattern.empty()) return "the pattern is empty";
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 == pattern.size()) return "a % at the end (%n is the window number, %% a %)";
    // Steps past the pair, so in "%%n" the second % starts no new escape and the n is plain text.
    const char next = pattern[++i];
    if (next != 'n' && next != '%')
      return std::string("%") + next + " is not known (%n is the window number, %% a %)";
  }
  return {};
}

std::string outputPath(std::string_view pattern, int32_t n) {
  std::string path;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // With n = 7, "p%n%%.svg" gives "p7%.svg"; a lone % at the end is copied as it stands.
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      ++i;
      path += pattern[i] == 'n' ? std::to_string(n) : std::string(1, pattern[i]);
    } else {
      path += pattern[i];
    }
  }
  return path;
}

bool saveWindows(std::string_view pattern, std::span<const int32_t> windows, const SaveWindow& save,
                 const std::function<void(const std::string&)>& say) {
  const std::string quoted = "ZELK_OUTPUT=" + std::string(pattern);
  if (const std::string error = outputPatternError(pattern); !error.empty()) {
    say(quoted + ": " + error + "; no window saved");
    return false;
  }
  std::set<std::string> paths;
  for (int32_t n : windows) {
    // A pattern without %n passes for a single window but is refused for two, as is a number
    // listed twice.
    if (!paths.insert(outputPath(pattern, n)).second) {
      say(quoted + " gives two windows the same file (%n is the window number); no window saved");
      return false;
    }
  }
  bool all = true;
  for (int32_t n : windows) {
    const std::string path = outputPath(pattern, n);
    const std::string failed = save(n, path);
    if (failed.empty()) {
      say("window " + std::to_string(n) + " saved as " + path);
    } else {
      say("window " + std::to_string(n) + " not saved as " + path + ": " + failed);
      // A failed save does not stop the later windows; an empty list returns true.
      all = false;
    }
  }
  return all;
}

}  // namespace zelk::menu
