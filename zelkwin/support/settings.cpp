/*
 * Finds, reads and rewrites single keys of a settings file made of "[section]" and "key=value"
 * lines. The stream functions do the parsing and can work on any text; readSetting and
 * writeSetting wrap them around the file at settingsPath. Reader and writer share trim and
 * sameName and both stop at the first matching key, so a value written is the one read back.
 * Nothing is cached: each call opens the file again.
 */
#include "support/settings.h"

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zelk {
namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts matter too: tolower is undefined for a negative char, as bytes above 0x7f may be.
bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
         });
}

}  // namespace

// A variable that is set but empty counts as unset. With neither variable the path is relative:
// "./.config/Zelk.ini".
std::string settingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config) return std::string(config) + "/Zelk.ini";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/Zelk.ini";
}

std::string readSetting(const std::string& section, const std::string& key,
                        const std::string& fallback, size_t maxLength) {
  std::ifstream in(settingsPath());
  return readSettingFrom(in, section, key, fallback, maxLength);
}

std::string readSettingFrom(std::istream& in, const std::string& section, const std::string& key,
                            const std::string& fallback, size_t maxLength) {
  std::string line, value = fallback;
  bool inSection = false;
  // A file that could not be opened fails this test at once, which leaves the fallback.
  while (in && std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    if (t.front() == '[') {
      size_t close = t.find(']');
      // "[ Pens ] x" names the section "Pens". A header without its "]" matches no section, so the
      // keys after it are passed over.
      inSection = close != std::string::npos && sameName(trim(t.substr(1, close - 1)), section);
      continue;
    }
    size_t eq = t.find('=');
    if (!inSection || eq == std::string::npos || !sameName(trim(t.substr(0, eq)), key)) continue;
    value = trim(t.substr(eq + 1));
    // One matching pair of quotes is taken off, and blanks inside it stay. The size test keeps a
    // lone quote from being taken for a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    break;
  }
  // The cut counts bytes and applies to the fallback as well.
  if (value.size() > maxLength) value.resize(maxLength);
  return value;
}

namespace {

// The name in a "[name]" line, if it is one.
bool sectionLine(const std::string& t, std::string& name) {
  if (t.empty() || t.front() != '[') return false;
  const size_t close = t.find(']');
  name = close == std::string::npos ? std::string() : trim(t.substr(1, close - 1));
  return true;
}

}  // namespace

void writeSettingTo(std::istream& in, std::ostream& out, const std::string& section,
                    const std::string& key, const std::string& value) {
  const std::string entry = key + "=" + value;
  std::string line, name;
  bool inSection = false, done = false;
  while (std::getline(in, line)) {
    const std::string t = trim(line);
    if (sectionLine(t, name)) {
      // The section ends here without the key, so the entry goes in just before the next header.
      // With y=2 for [A], the lines "[A]", "x=1", "[B]" become "[A]", "x=1", "y=2", "[B]".
      if (inSection && !done) {
        out << entry << '\n';
        done = true;
      }
      inSection = sameName(name, section);
    } else if (inSection && !done && !t.empty() && t[0] != ';' && t[0] != '#') {
      const size_t eq = t.find('=');
      if (eq != std::string::npos && sameName(trim(t.substr(0, eq)), key)) {
        out << entry << '\n';
        done = true;
        continue;
      }
    }
    out << line << '\n';
  }
  if (done) return;
  // A text that ended inside the section needs no new header; an empty one gets both lines.
  if (!inSection) out << '[' << section << "]\n";
  out << entry << '\n';
}

bool writeSetting(const std::string& section, const std::string& key, const std::string& value) {
  namespace fs = std::filesystem;
  const fs::path path = settingsPath();
  std::error_code error;
  // A failure here is not tested, as it shows when the temporary file cannot be opened.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  std::ostringstream text;
  {
    std::ifstream in(path);
    writeSettingTo(in, text, section, key, value);
  }
  // Placed beside the target so that the rename stays within one file system; the process number
  // keeps two running programs from sharing it.
  const fs::path temporary = path.string() + ".new" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.flush();
    // Without the flush a full disk might show only when out is destroyed, after this test.
    if (!out) {
      fs::remove(temporary, error);
      return false;
    }
  }
  // rename sets error afresh, so a failure left by create_directories does not count.
  fs::rename(temporary, path, error);
  if (!error) return true;
  fs::remove(temporary, error);
  return false;
}

}  // namespace zelk
