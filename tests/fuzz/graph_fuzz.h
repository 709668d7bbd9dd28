// What the graph library's fuzz targets share: a plotter that stops the run
// at any point drawn that is not finite and reads every text it is handed,
// and the reading of a fuzz input into the values a hostile caller passes.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plotter.h"
#include "state.h"

namespace zelk::graph::fuzz {

class CheckingPlotter : public Plotter {
 public:
  void plot(float x, float y, int32_t) override { at(x, y); }
  void where(float& x, float& y, float& factor) override { x = penX, y = penY, factor = 1; }
  std::string numberText(float value, int32_t decimals) override {
    char b[64];
    std::snprintf(b, sizeof b, "%.*g", decimals < 0 ? 1 : int(std::min(decimals, 20)) + 1,
                  double(value));
    return b;
  }
  void number(float x, float y, float, float, float, int32_t) override { at(x, y); }
  float textWidth(float height, const char* text, int32_t count) override {
    read(text, count);
    return float(count) * height * 0.5f;
  }
  void symbol(float x, float y, float, const char* text, float, int32_t count) override {
    at(x, y);
    read(text, count < 0 ? 1 : count);
  }
  void newPen(int32_t) override {}
  void style(float, float, float) override {}
  void fill(const float* x, const float* y, int32_t n) override {
    for (int32_t k = 0; k < n; ++k) at(x[k], y[k]);
  }
  void fillColour(int32_t) override {}
  void report(const std::string& text) override { read(text.data(), int32_t(text.size())); }

 private:
  void at(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) __builtin_trap();  // drawn nowhere
    penX = x, penY = y;
  }
  // Every character the library says a text has must be there.
  static void read(const char* text, int32_t count) {
    if (count <= 0) return;
    if (!text) __builtin_trap();
    volatile char sink = 0;
    for (int32_t k = 0; k < count; ++k) sink = char(sink ^ text[k]);
  }
  float penX = 0, penY = 0;
};

// The library as loaded, drawing into the checking plotter for one input.
class Run {
 public:
  Run() {
    library().reset();
    setPlotter(&plotter_);
  }
  ~Run() { setPlotter(nullptr); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

 private:
  CheckingPlotter plotter_;
};

// Values as a hostile caller passes them: any bit pattern, the markers and
// the extremes, or small ordinary numbers.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : in_(data, size) {}
  bool more() { return in_.remaining_bytes() > 0; }
  uint8_t byte() { return in_.ConsumeIntegral<uint8_t>(); }
  float real() {
    static const float kSpecial[] = {0,      1,     -1,  1e35f,    1.1e35f,   9e34f,  3e38f, -3e38f,
                                     1e-45f, -0.0f, NAN, INFINITY, -INFINITY, 1e-38f, 1e30f, 0.5f};
    switch (byte() % 4) {
      case 0: {
        uint32_t bits = in_.ConsumeIntegral<uint32_t>();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
      }
      case 1:
        return kSpecial[byte() % (sizeof kSpecial / sizeof kSpecial[0])];
      default:
        return float(int8_t(byte())) / 8;
    }
  }
  // An integer argument that is not a size: any value, often a small one.
  int32_t code(int32_t lo, int32_t hi) {
    switch (byte() % 4) {
      case 0:
        return in_.ConsumeIntegral<int32_t>();
      case 1:
        return byte() % 2 ? INT32_MIN : INT32_MAX;
      default:
        return in_.ConsumeIntegralInRange<int32_t>(lo, hi);
    }
  }
  int32_t size(int32_t lo, int32_t hi) { return in_.ConsumeIntegralInRange<int32_t>(lo, hi); }
  std::vector<float> reals(size_t n) {
    std::vector<float> v(n);
    for (float& f : v) f = real();
    return v;
  }
  std::string text(size_t most) { return in_.ConsumeRandomLengthString(most); }

 private:
  FuzzedDataProvider in_;
};

inline bool allFinite(const std::vector<float>& v) {
  for (float f : v)
    if (!std::isfinite(f)) return false;
  return true;
}

}  // namespace zelk::graph::fuzz
