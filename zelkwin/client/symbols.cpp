/*
 * Turns a symbol code from 0 to 15 into the pen strokes that draw it. Point arrays hold single
 * strokes, a second layer groups them by symbol, and a table indexed by code leads to the groups.
 * All of it is constant data, so the returned spans stay valid for the whole run and need no
 * release.
 */
#include "client/symbols.h"

#include <array>

namespace zelk {
namespace {

using S = std::span<const GridPoint>;

// Strokes, one array each.
constexpr GridPoint s0[] = {{0, 0},  {0, 2},   {1, 2},   {2, 1},  {2, -1}, {2, -1},
                            {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}, {0, 2}};
// A stroke that begins at {0, 0} also draws a line from the symbol's point to its outline, here up
// to the top edge. At height 0.4 a grid unit is 0.1, so {2, 2} lies 0.2 right of and above the
// point.
constexpr GridPoint s1[] = {{0, 0}, {0, 2}, {2, 2}, {2, -2}, {-2, -2}, {-2, 2}, {0, 2}};
constexpr GridPoint s2[] = {{0, 0}, {0, 2}, {2, -1}, {-2, -1}, {0, 2}};
constexpr GridPoint s3a[] = {{0, 2}, {0, -2}}, s3b[] = {{-2, 0}, {2, 0}};
constexpr GridPoint s4a[] = {{-2, 2}, {2, -2}}, s4b[] = {{-2, -2}, {2, 2}};
constexpr GridPoint s5[] = {{0, 0}, {0, 2}, {2, 0}, {0, -2}, {-2, 0}, {0, 2}};
constexpr GridPoint s6[] = {{0, -2}, {0, 2}, {2, 0}, {-2, 0}, {0, 2}};
constexpr GridPoint s7[] = {{2, -2}, {-2, 2}, {2, 2}, {-2, -2}};
constexpr GridPoint s8[] = {{-2, 2}, {2, 2}, {-2, -2}, {2, -2}};
constexpr GridPoint s9a[] = {{-2, 2}, {0, 0}, {0, -2}}, s9b[] = {{0, 0}, {2, 2}};
constexpr GridPoint s10a[] = {{-2, 2}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}, {-1, 1}},
                    s10b[] = {{0, 0}, {2, 2}}, s10c[] = {{1, -1}, {2, -2}},
                    s10d[] = {{-1, -1}, {-2, -2}};
constexpr GridPoint s11a[] = {{-2, 2}, {2, -2}}, s11b[] = {{0, 2}, {0, -2}},
                    s11c[] = {{2, 2}, {-2, -2}}, s11d[] = {{2, 0}, {-2, 0}};
constexpr GridPoint s12[] = {{-2, 2}, {2, 2}, {-2, -2}, {2, -2}, {-2, 2}};
constexpr GridPoint s13[] = {{0, 2}, {0, -2}};
constexpr GridPoint s14a[] = {{0, 0}, {0, 2}, {2, -1}, {-2, -1}, {0, 2}},
                    s14b[] = {{-2, 1}, {2, 1}, {0, -2}, {-2, 1}};
constexpr GridPoint s15a[] = {{0, 2}, {0, -2}}, s15b[] = {{-2, 0}, {2, 0}},
                    s15c[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}};

// Every stroke needs at least one point, since specialSymbol reads stroke[0] unchecked.
constexpr S k0[] = {s0}, k1[] = {s1}, k2[] = {s2}, k3[] = {s3a, s3b}, k4[] = {s4a, s4b},
            k5[] = {s5}, k6[] = {s6}, k7[] = {s7}, k8[] = {s8}, k9[] = {s9a, s9b},
            k10[] = {s10a, s10b, s10c, s10d}, k11[] = {s11a, s11b, s11c, s11d}, k12[] = {s12},
            k13[] = {s13}, k14[] = {s14a, s14b}, k15[] = {s15a, s15b, s15c};

constexpr std::array<std::span<const S>, kSpecialSymbolCount> kSymbols = {
    k0, k1, k2, k3, k4, k5, k6, k7, k8, k9, k10, k11, k12, k13, k14, k15};

}  // namespace

std::span<const std::span<const GridPoint>> symbolStrokes(int32_t code) {
  // Tested before the cast, which would turn a negative code into a huge index.
  if (code < 0 || code >= kSpecialSymbolCount) return {};
  return kSymbols[size_t(code)];
}

}  // namespace zelk
