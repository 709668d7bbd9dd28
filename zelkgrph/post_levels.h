// The pure parts of the post plot, polygon test and contour levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelk::graph {

// A value written with a label format: Fortran edit descriptors Fw.d,
// Ew.d, Gw.d and Iw (parentheses, blanks and case as the user likes); a
// value too wide for w gives w asterisks; any other format writes the value
// in its general form. Blanks around the text are dropped; at most 30
// characters.
std::string formatLabel(float value, const std::string& format);

// The polygon's edges crossed by the vertical line at x: the y of each
// edge whose x range holds x (left end open, right end closed).
void polygonCrossings(float x, const float* xs, const float* ys, int32_t n,
                      std::vector<float>& out);

}  // namespace zelk::graph
