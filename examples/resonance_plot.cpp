/* A Zelk client in C++: the response of a driven, damped oscillator for
 * three damping ratios, its amplitude on log-log axes and its phase on a
 * logarithmic frequency axis, drawn by the graph library. Every routine has
 * C linkage, so C++ calls it as it is; std::vector and std::string hand it
 * their arrays and texts. Build it against the installed package (see
 * examples/package/CMakeLists.txt), or with pkg-config:
 *
 *   c++ resonance_plot.cpp $(pkg-config --cflags --libs zelkgrph zelkmenu) \
 *     -Wl,-rpath,$(pkg-config --variable=libdir zelkwin) -o resonance_plot
 *
 * Close the frame to end the program. */
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "zelkgrph.h"
#include "zelkmenu.h"
#include "zelkwin.h"

namespace {

constexpr int kPoints = 121;
constexpr float kPi = 3.14159265f;

// A data array with room for the two scale values kept after the data.
struct Series {
  std::vector<float> values = std::vector<float>(kPoints + 2);
  float* data() { return values.data(); }
  float& first() { return values[kPoints]; }
  float& step() { return values[kPoints + 1]; }
};

struct Damping {
  float zeta;
  int32_t pen;
  std::string label;
};

void text(float x, float y, float height, const std::string& s) {
  SYMBOL(x, y, height, s.data(), 0, static_cast<int32_t>(s.size()));
}

// An axis with its title below a horizontal axis and left of a vertical one.
void axis(float x, float y, const std::string& title, float length, float angle, float first,
          float perUnit, bool logarithmic) {
  const auto n = static_cast<int32_t>(title.size());
  const int32_t count = angle == 0 ? -n : n;
  if (logarithmic)
    LGAXS(x, y, title.data(), count, length, angle, first, perUnit);
  else
    AXIS(x, y, title.data(), count, length, angle, first, perUnit);
}

}  // namespace

int main() {
  // Frequency over the natural frequency, 0.1 to 10 evenly in its logarithm.
  Series ratio;
  for (int i = 0; i < kPoints; ++i)
    ratio.values[i] = std::pow(10.0f, -1.0f + 2.0f * i / (kPoints - 1));
  const std::vector<Damping> dampings = {
      {0.05f, 4, "damping 0.05"}, {0.2f, 1, "damping 0.2"}, {0.7f, 2, "damping 0.7"}};

  STARTZELK("Resonance", -1);
  const std::string title = "Driven oscillator";
  PLOTS(1, title.data(), static_cast<int32_t>(title.size()), 0, 0, 1, 1);
  SETAXIS(0.35f, 0.45f, 0.25f, 0.25f, -1);  // whole numbers

  // Two decades of frequency over 10 units; amplitude 0.01 to 10 over 9,
  // phase 0 to 180 degrees over 9.
  SCALOG(ratio.data(), 10, kPoints, 1);
  const float amplitudeFirst = 0.01f, amplitudeDecades = 3.0f / 9;
  const float phaseFirst = 0, phaseStep = 20;

  PLOT(2.5f, 3, -3);
  NEWPEN(0);
  axis(0, 0, "Frequency / natural frequency", 10, 0, ratio.first(), ratio.step(), true);
  axis(0, 0, "Amplitude / static", 9, 90, amplitudeFirst, amplitudeDecades, true);
  PLOT(14, 0, -3);
  axis(0, 0, "Frequency / natural frequency", 10, 0, ratio.first(), ratio.step(), true);
  axis(0, 0, "Phase lag (degrees)", 9, 90, phaseFirst, phaseStep, false);
  PLOT(-14, 0, -3);

  for (const Damping& d : dampings) {
    Series amplitude, phase;
    for (int i = 0; i < kPoints; ++i) {
      const float r = ratio.values[i];
      const std::complex<float> response = 1.0f / std::complex<float>(1 - r * r, 2 * d.zeta * r);
      amplitude.values[i] = std::abs(response);
      phase.values[i] = -std::arg(response) * 180 / kPi;
    }
    amplitude.first() = amplitudeFirst;
    amplitude.step() = amplitudeDecades;
    phase.first() = phaseFirst;
    phase.step() = phaseStep;

    NEWPEN(d.pen);
    LOGLINE(ratio.data(), amplitude.data(), kPoints, 1, 0, 0, 0);
    PLOT(14, 0, -3);
    LOGLINE(ratio.data(), phase.data(), kPoints, 1, 0, 0, -1);  // x logarithmic only
    PLOT(-14, 0, -3);
  }
  PLOT(-2.5f, -3, -3);

  // Title and a legend: a short line in each pen with its damping.
  NEWPEN(0);
  text(2.5f, 14.6f, 0.6f, "Resonance of a driven, damped oscillator");
  float x = 2.5f;
  for (const Damping& d : dampings) {
    NEWPEN(d.pen);
    PLOT(x, 13.4f, 3);
    PLOT(x + 1.2f, 13.4f, 2);
    NEWPEN(0);
    text(x + 1.5f, 13.2f, 0.4f, d.label);
    x += 7;
  }

  WENDPLOT(1);
  WVIEWWHOLEPAGE(1);
  WAITTOQUIT();
  WCLOSE(1);
  return 0;
}
