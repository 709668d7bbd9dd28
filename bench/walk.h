// The drawing the PLOT benchmarks share: 10^6 short segments, a random walk of
// steps up to 8 pixels inside a 1280 x 960 window.
#pragma once

#include <QImage>
#include <QPoint>
#include <algorithm>
#include <random>
#include <vector>

namespace zelk::bench {

constexpr int kWidth = 1280, kHeight = 960;
constexpr int kSegments = 1000000;

struct Walk {
  std::vector<QPoint> pixels;  // kSegments + 1 points
  std::vector<float> x, y;     // the same in plot units
};

inline const Walk& walk() {
  static const Walk w = [] {
    Walk w;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> step(-8, 8);
    const float ppcm = kWidth / 9.5f / 2.54f;
    int px = kWidth / 2, py = kHeight / 2;
    for (int i = 0; i <= kSegments; ++i) {
      w.pixels.emplace_back(px, py);
      // Plot units whose mapping truncates to exactly this pixel.
      w.x.push_back((float(px) + 0.5f) / ppcm);
      w.y.push_back((float(kHeight - py) - 0.5f) / ppcm);
      px = std::clamp(px + step(random), 0, kWidth - 1);
      py = std::clamp(py + step(random), 0, kHeight - 1);
    }
    return w;
  }();
  return w;
}

}  // namespace zelk::bench
