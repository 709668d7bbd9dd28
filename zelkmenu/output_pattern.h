// Where a batch run saves its windows: the path pattern of ZELK_OUTPUT, its
// "%n" the window number and "%%" a "%", and the saving of each window that
// drew, told line by line. Plain text work, no Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zelk::menu {

// Why the pattern cannot name the windows' files ("" when it can): a "%"
// followed by anything but "n" or "%", a "%" at the end, an empty pattern.
std::string outputPatternError(std::string_view pattern);
// The path of window n under a pattern without error.
std::string outputPath(std::string_view pattern, int32_t n);

// Saves each of windows through save(n, path), which returns "" or why the
// window could not be saved, and tells say a line for each (and one line
// for a pattern that cannot name them, or that gives two windows one path).
// False when any window was not saved.
using SaveWindow = std::function<std::string(int32_t n, const std::string& path)>;
bool saveWindows(std::string_view pattern, std::span<const int32_t> windows, const SaveWindow& save,
                 const std::function<void(const std::string&)>& say);

}  // namespace zelk::menu
