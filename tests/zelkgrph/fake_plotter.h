// A plotter that records what the graph library draws, with a fixed text
// width (half the height per character) and the pen position kept as the
// plot device library keeps it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "plotter.h"
#include "state.h"

namespace zelk::graph::test {

struct Call {
  std::string op;  // "plot", "number", "symbol", "newpen", "style", "fill", "frame", "fillcolour",
                   // "report"
  float x = 0, y = 0;
  int32_t pen = 0;  // plot: pen; number: decimals; symbol: count; newpen: pen; fillcolour: colour
  float height = 0, angle = 0, value = 0;
  std::string text;  // symbol: the text, or the special symbol's code as a number; report: the text
  std::vector<Point> points;  // fill: the polygon
};

class FakePlotter : public Plotter {
 public:
  static constexpr float kAdvance = 0.5f;  // text width per character and unit of height

  void plot(float x, float y, int32_t pen) override {
    calls.push_back({"plot", x, y, pen, 0, 0, 0, {}, {}});
    penX = x, penY = y;
  }
  void where(float& x, float& y, float& factor) override { x = penX, y = penY, factor = 1; }
  std::string numberText(float value, int32_t decimals) override {
    char buffer[64];
    if (decimals < 0)
      std::snprintf(buffer, sizeof buffer, "%.0f", std::floor(value));
    else
      std::snprintf(buffer, sizeof buffer, decimals == 0 ? "%.*f." : "%.*f", int(decimals),
                    double(value));
    return buffer;
  }
  void number(float x, float y, float height, float value, float angle, int32_t decimals) override {
    calls.push_back(
        {"number", x, y, decimals, height, angle, value, numberText(value, decimals), {}});
  }
  float textWidth(float height, const char*, int32_t count) override {
    return float(count) * height * kAdvance;
  }
  void symbol(float x, float y, float height, const char* text, float angle,
              int32_t count) override {
    std::string t = count < 0 ? std::to_string(int(text[0])) : std::string(text, size_t(count));
    calls.push_back({"symbol", x, y, count, height, angle, 0, t, {}});
    if (count < 0) penX = x, penY = y;
  }
  void newPen(int32_t pen) override { calls.push_back({"newpen", 0, 0, pen, 0, 0, 0, {}, {}}); }
  void style(float width, float style, float unused) override {
    calls.push_back({"style", width, style, int32_t(unused), 0, 0, 0, {}, {}});
  }

  void fill(const float* x, const float* y, int32_t n) override {
    Call c{"fill", 0, 0, n, 0, 0, 0, {}, {}};
    for (int32_t i = 0; i < n; ++i) c.points.push_back({x[i], y[i]});
    calls.push_back(c);
  }
  void fillColour(int32_t rgb) override {
    calls.push_back({"fillcolour", 0, 0, rgb, 0, 0, 0, {}, {}});
  }
  void report(const std::string& text) override {
    calls.push_back({"report", 0, 0, 0, 0, 0, 0, text, {}});
  }

  // "frame": x, y, angle; height the length, value the first value, pen
  // whether logarithmic, text the step.
  void frameAxis(float x, float y, float length, float angle, float first, float step,
                 int32_t logarithmic) override {
    calls.push_back({"frame", x, y, logarithmic, length, angle, first, std::to_string(step), {}});
  }

  std::vector<Call> of(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  std::vector<Call> calls;
  float penX = 0, penY = 0;
};

// Graph routines drawing into the fake, from the library as loaded.
class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library().reset();
    setPlotter(&fake);
  }
  void TearDown() override {
    setPlotter(nullptr);
    library().reset();
  }
  GraphState& state() { return library().state; }
  FakePlotter fake;
};

}  // namespace zelk::graph::test
