// A real written with a fixed count of decimals, as printf's "%1.*f" writes
// the float widened to double: the exact binary value rounded to the nearest
// (ties to even), a minus sign whenever the sign bit is set (-0.00 too).
// The common case (finite, up to 9 decimals, modest size, rounding to
// nearest in force) is worked out in integers; the rest goes to snprintf.
#pragma once

#include <cstddef>

namespace zelk {

// Writes into buffer (size bytes, ended by a nul) what
// snprintf(buffer, size, "%1.*f", decimals, double(value)) writes, and
// returns what it returns.
int fixedPointText(char* buffer, size_t size, int decimals, float value);

}  // namespace zelk
