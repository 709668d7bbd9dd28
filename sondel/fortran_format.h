// The fixed formats Sondel writes its texts with, and the free-format
// reading of the user's replies, both with the rules of Fortran's formatted
// and list-directed input/output. Everything is independent of the C
// locale: a decimal comma in the user's settings changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sondel {

// Iw: the integer right-aligned in width characters. A value that does not
// fit, sign included, is width asterisks. Width below 1 gives "".
std::string formatI(int32_t value, int width);

// Fw.d: the value rounded to decimals places, right-aligned in width
// characters, with a decimal point always. The zero before the point is
// written when there is room and dropped when it alone would not fit
// (F4.3 of 0.5 is ".500"). A value too wide for the field, or decimals
// below 0, is width asterisks. A negative value that rounds to zero keeps
// its minus sign. NaN is "NaN", infinities "Infinity" or, when that does
// not fit, "Inf" (with "-" when negative), right-aligned.
std::string formatF(float value, int width, int decimals);

// A reply pre-filled with Fw.d must read back as the value it shows. A value
// that fits is formatF's text exactly; one too wide for the field is written
// with fewer decimals while that still reads back to the same float (1000 in
// F7.3 is "1000.00"), else as the shortest text that does ("1e+07"), either
// right-aligned in width or, when longer, as it is.
std::string formatFReadable(float value, int width, int decimals);

// Gw.d: with the value rounded to digits significant digits, a magnitude
// from 0.1 up to but not including 10^digits (and zero) is written in fixed
// form, F(width - 4) with digits - k decimals (k digits before the point)
// followed by 4 blanks; any other magnitude in exponent form Ew.d: sign or
// blank, "0.", the digits of the fraction, "E", the exponent's sign and two
// digits (" 0.12300000E-01"; the zero is dropped only when the field is too
// narrow for it). Asterisks, NaN and infinities as for formatF; digits
// below 1 is width asterisks.
std::string formatG(float value, int width, int digits);

// nX: n blanks ("" for n below 1).
std::string spaces(int n);

// The text in a field of exactly length characters: cut when longer, filled
// with blanks when shorter, as a Fortran character variable holds it.
std::string padded(std::string_view text, int length);

// List-directed reading of count values from one reply. Values are separated
// by blanks (tabs too), by a comma with or without blanks around it, or end
// at a slash, which ends the reply; values after the ones wanted are
// ignored, whatever they are. r*c stands for r copies of c. A NUL ends the
// reply text.
//
// Reals take the Fortran forms: optional sign, digits with an optional
// decimal point, an optional exponent (E, D or Q with optional sign, or a
// bare sign: "1.5+3" is 1500); an integer is a real too. Integers take only
// an optional sign and digits.
//
// The result is empty -- never a stand-in zero -- when the reply runs out
// before count values (blank reply, too few values, a slash), a wanted value
// is null (",," or a leading comma, "r*"), a wanted value is not a number of
// its kind (letters, a row of asterisks, "3.5" for an integer), or it does
// not fit its kind (an integer beyond 32 bits, a real beyond the float
// range). NaN and infinities are refused as well: no reply is meant to
// produce them. A real too small for a float reads as zero. A count of 0
// reads nothing and succeeds; a negative count gives an empty result.
std::optional<std::vector<float>> readReals(std::string_view reply, int count);
std::optional<std::vector<int32_t>> readIntegers(std::string_view reply, int count);

}  // namespace sondel
