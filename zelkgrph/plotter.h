// The plotting interface the graph library draws through: the routines of
// the plot device library it uses, by value. calls.cpp gives the real one;
// a test puts a recording fake in its place.
#pragma once

#include <cstdint>
#include <string>

namespace zelk::graph {

class Plotter {
 public:
  virtual ~Plotter() = default;
  virtual void plot(float x, float y, int32_t pen) = 0;
  // The routine plot calls and nothing more, for a caller that makes many
  // plots in a row; nullptr where plot does more.
  using PlotRoutine = void (*)(float x, float y, int32_t pen);
  virtual PlotRoutine plotRoutine() { return nullptr; }
  virtual void where(float& x, float& y, float& factor) = 0;
  virtual std::string numberText(float value, int32_t decimals) = 0;
  virtual void number(float x, float y, float height, float value, float angle,
                      int32_t decimals) = 0;
  virtual float textWidth(float height, const char* text, int32_t count) = 0;
  // count < 0: special symbol text[0] (-1 pen up, -2 a line to it first).
  virtual void symbol(float x, float y, float height, const char* text, float angle,
                      int32_t count) = 0;
  virtual void newPen(int32_t pen) = 0;
  virtual void style(float width, float style, float unused) = 0;
  // The polygon of n points filled with the fill pattern and colour the
  // caller has set.
  virtual void fill(const float* x, const float* y, int32_t n) = 0;
  // An axis kept for the readout in data units: recorded, draws nothing, so
  // a plotter that only draws may leave it out.
  virtual void frameAxis(float /*x*/, float /*y*/, float /*length*/, float /*angle*/,
                         float /*first*/, float /*step*/, int32_t /*logarithmic*/) {}
  // The fills that follow are solid in colour 0xRRGGBB; a negative colour
  // puts the hollow pattern back.
  virtual void fillColour(int32_t rgb) = 0;
  // A report for the user, shown in the message window.
  virtual void report(const std::string& text) = 0;
};

// The plotter in use: the plot device library unless a test set another.
Plotter& plotter();
// nullptr puts the plot device library back.
void setPlotter(Plotter* p);

// Registers hook with the plot device library as its window hook, called
// with the ZELK_GRAPH_* codes.
void attachWindowHook(void (*hook)(int32_t window, int32_t code));

}  // namespace zelk::graph
