// The one file that reaches the plot device library: its routines behind
// the plotter interface, and the wrappers that remember the pen and style.
#include "calls.h"

#include "state.h"
#include "zelkwin.h"

namespace zelk::graph {
namespace {

class DevicePlotter final : public Plotter {
 public:
  void plot(float x, float y, int32_t pen) override { PLOT(x, y, pen); }
  PlotRoutine plotRoutine() override { return &PLOT; }
  void where(float& x, float& y, float& factor) override { WHERE(&x, &y, &factor); }
  std::string numberText(float value, int32_t decimals) override {
    char buffer[48] = {};  // NUM2TEXT writes at most 40 bytes
    int32_t length = 0;
    NUM2TEXT(value, decimals, buffer, &length);
    if (length < 0) length = 0;
    if (length > 40) length = 40;
    return std::string(buffer, size_t(length));
  }
  void number(float x, float y, float height, float value, float angle, int32_t decimals) override {
    NUMBER(x, y, height, value, angle, decimals);
  }
  float textWidth(float height, const char* text, int32_t count) override {
    float width = 0;
    TEXTWIDTH(height, text, count, &width);
    return width;
  }
  void symbol(float x, float y, float height, const char* text, float angle,
              int32_t count) override {
    SYMBOL(x, y, height, text, angle, count);
  }
  void newPen(int32_t pen) override { NEWPEN(pen); }
  void style(float width, float style, float unused) override { STYLE(width, style, unused); }
  void fill(const float* x, const float* y, int32_t n) override { FILL(x, y, n); }
  void frameAxis(float x, float y, float length, float angle, float first, float step,
                 int32_t logarithmic) override {
    FRAMEAXIS(x, y, length, angle, first, step, logarithmic);
  }
  // The colour goes through one palette entry. The brush cache knows a
  // brush by its pattern and indexes, not by the colour it was made in, so
  // the pattern number carries the colour: a pattern above 7 fills solid.
  void fillColour(int32_t rgb) override {
    if (rgb < 0) return SETFILLPAT(0, 0, -1);
    PALETTE(kFillEntry, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
    SETFILLPAT(kColourPatterns + (rgb & 0xFFFFFF), kFillEntry, -1);
  }
  void report(const std::string& text) override { DEBUGMESS(text.data(), int32_t(text.size())); }

 private:
  static constexpr int32_t kFillEntry = 255, kColourPatterns = 0x1000000;
};

DevicePlotter device;
// Never null: it starts at the device and setPlotter falls back to it.
Plotter* current = &device;

}  // namespace

Plotter& plotter() {
  return *current;
}
// The plotter is not owned, so it must outlive its use; null restores the device.
void setPlotter(Plotter* p) {
  current = p ? p : &device;
}

// Goes straight to the device library, whichever plotter is set.
void attachWindowHook(void (*hook)(int32_t window, int32_t code)) {
  ATTACHVIDU88(hook);
}

namespace calls {

void newPen(int32_t pen) {
  library().state.pen = pen;
  plotter().newPen(pen);
}

// Style 1 is stored as 0 but sent as width 1.
void style(int32_t n) {
  library().state.styleMinusOne = n - 1;
  plotter().style(float(n), 1.0f, 0.0f);
}

}  // namespace calls
}  // namespace zelk::graph
