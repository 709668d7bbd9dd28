// The text arguments of the client interface: an address and a length n.
// n > 0: exactly n characters, not zero-terminated, trailing blanks removed;
// n < 0: a zero-terminated text used unchanged; n = 0: the empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelk {

std::string clientText(const char* text, int32_t length);

// Writes s back into a client's text of length n: at most |n| characters;
// n > 0 pads the rest with blanks and writes no terminator; n < 0 makes the
// last of the |n| bytes (or the byte after s) zero.
void writeClientText(char* buffer, int32_t length, std::string_view s);

// A report text with its "%i" replaced by the number. The text is never used
// as a format.
std::string numbered(std::string_view text, int32_t number);

// Copies s into a fixed char array as a zero-terminated text of at most
// size - 1 characters.
void copyTruncated(char* dest, size_t size, std::string_view s);

}  // namespace zelk
