// zelk-render's one output step: window n's drawing written to path, its
// kind by the suffix (png, pdf, svg, emf), pictures at dpi (0: the screen's).
#pragma once

#include <cstdint>
#include <string>

namespace zelk::render {

// The kinds of file the step writes, by suffix (lower case).
bool knownOutput(const std::string& path);
// False with one line of why when no file was written.
bool writeOutput(int32_t n, const std::string& path, int32_t dpi, std::string* why);

}  // namespace zelk::render
