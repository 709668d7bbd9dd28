// Colour maps. Each map is a polyline through Oklab (lightness L, and a, b
// the green-red and blue-yellow axes) whose legs are about equally long and
// stay inside the sRGB gamut; a colour t lies at the fraction t of the
// polyline's length, so neighbouring colours of an evenly sampled map are
// equally far apart. The sequential map climbs in lightness from a dark
// blue-violet through teal and green to yellow; the diverging one runs
// from blue at lightness 0.48 through white to red at the same lightness
// and chroma; the greys climb from dark grey to near white.
#include "colour_maps.h"
#include "boundary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "calls.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

struct ColourMap {
  const char* name;
  std::span<const Lab> path;
};

constexpr Lab kSequential[] = {{0.28f, 0.100f, -0.090f},
                               {0.44f, -0.005f, -0.100f},
                               {0.60f, -0.090f, -0.020f},
                               {0.76f, -0.135f, 0.100f},
                               {0.92f, -0.040f, 0.180f}};
constexpr Lab kDiverging[] = {{0.48f, -0.035f, -0.150f}, {0.97f, 0, 0}, {0.48f, 0.140f, 0.065f}};
constexpr Lab kGreys[] = {{0.25f, 0, 0}, {0.98f, 0, 0}};

constexpr ColourMap kMaps[] = {
    {"SEQUENTIAL", kSequential},
    {"DIVERGING", kDiverging},
    {"GREYS", kGreys},
};

float distance(const Lab& p, const Lab& q) {
  return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) +
                   (p.b - q.b) * (p.b - q.b));
}

float encode(float linear) {
  const float c = std::clamp(linear, 0.0f, 1.0f);
  return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}
float decode(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

int32_t colourMapNamed(std::string_view name) {
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
    name.remove_prefix(1);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
    name.remove_suffix(1);
  for (size_t m = 0; m < std::size(kMaps); ++m) {
    const std::string_view n = kMaps[m].name;
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return a == std::toupper(static_cast<unsigned char>(b));
        }))
      return int32_t(m);
  }
  return -1;
}

Lab colourMapLab(int32_t m, float t) {
  const std::span<const Lab> path = kMaps[size_t(m)].path;
  float total = 0;
  for (size_t k = 0; k + 1 < path.size(); ++k) total += distance(path[k], path[k + 1]);
  float s = std::clamp(std::isnan(t) ? 0.0f : t, 0.0f, 1.0f) * total;
  size_t k = 0;
  while (k + 2 < path.size() && s > distance(path[k], path[k + 1]))
    s -= distance(path[k], path[k + 1]), ++k;
  const float u = std::min(1.0f, s / distance(path[k], path[k + 1]));
  const Lab &p = path[k], &q = path[k + 1];
  return {p.L + u * (q.L - p.L), p.a + u * (q.a - p.a), p.b + u * (q.b - p.b)};
}

int32_t colourMapRgb(int32_t m, float t) {
  const Lab c = colourMapLab(m, t);
  const float l = std::pow(c.L + 0.3963377774f * c.a + 0.2158037573f * c.b, 3.0f);
  const float md = std::pow(c.L - 0.1055613458f * c.a - 0.0638541728f * c.b, 3.0f);
  const float s = std::pow(c.L - 0.0894841775f * c.a - 1.2914855480f * c.b, 3.0f);
  const float rgb[3] = {4.0767416621f * l - 3.3077115913f * md + 0.2309699292f * s,
                        -1.2684380046f * l + 2.6097574011f * md - 0.3413193965f * s,
                        -0.0041960863f * l - 0.7034186147f * md + 1.7076147010f * s};
  int32_t out = 0;
  for (float v : rgb) out = out << 8 | int32_t(std::lround(encode(v) * 255));
  return out;
}

Lab oklabOf(int32_t rgb) {
  const float r = decode(float((rgb >> 16) & 255) / 255), g = decode(float((rgb >> 8) & 255) / 255),
              b = decode(float(rgb & 255) / 255);
  const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t COLORMAP(const char* name, int32_t nameLength, int32_t n, int32_t* rgb) try {
  const size_t length = !name               ? 0
                        : nameLength == 999 ? strnlen(name, 64)
                                            : size_t(std::clamp(nameLength, 0, 64));
  const int32_t m = colourMapNamed(std::string_view(name ? name : "", length));
  if (m < 0) {
    calls::report("COLORMAP: \"" + std::string(name ? name : "", std::min<size_t>(length, 64)) +
                  "\" is not a colour map (SEQUENTIAL, DIVERGING or GREYS); nothing written");
    return -1;
  }
  if (n < 0 || (n > 0 && !rgb)) {
    calls::report(n < 0 ? "COLORMAP: the number of colours is negative; nothing written"
                        : "COLORMAP: the colour array is missing; nothing written");
    return -1;
  }
  for (int32_t k = 0; k < n; ++k)
    rgb[k] = colourMapRgb(m, n == 1 ? 0.5f : float(double(k) / double(n - 1)));
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
