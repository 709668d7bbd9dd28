// Horizontal texts: 10^4 SYMBOL and 10^4 NUMBER calls (recording off) into a
// 1280 x 960 window, against the floor of QPainter drawText of the same
// strings in a font of the same pixel size at the same points, cases
// alternated in one process. Usage: text_bench [reps]
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_window.h"
#include "interleaved.h"

namespace {

using namespace zelk;
using namespace zelk::bench;

constexpr int kTexts = 10000;
constexpr float kTextCm = 0.3f;  // the texts' height

struct Texts {
  std::vector<float> x, y, value;  // plot units, and the NUMBER values
  std::vector<std::string> symbol, number;
  std::vector<QPoint> at;  // the same points in pixels
};

const Texts& texts() {
  static const Texts t = [] {
    Texts t;
    std::mt19937 random(777);
    std::uniform_real_distribution<float> px(0, kWidth - 100), py(20, kHeight - 20);
    std::uniform_real_distribution<float> v(-1000, 1000);
    const float ppcm = kWidth / 9.5f / 2.54f;
    for (int i = 0; i < kTexts; ++i) {
      const float x = px(random), y = py(random);
      t.x.push_back(x / ppcm);
      t.y.push_back((kHeight - y) / ppcm);
      t.at.emplace_back(int(x), int(y));
      t.value.push_back(v(random));
      t.symbol.push_back("Depth " + std::to_string(i % 997));
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.2f", double(t.value.back()));
      t.number.push_back(buffer);
    }
    return t;
  }();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  const Texts& t = texts();

  Window w;
  WREDRAW(0);
  const int pixels = int(kTextCm * w.r->pixelsPerCm);
  QImage rawImage(kWidth, kHeight, QImage::Format_RGB32);
  QFont font;
  font.setPixelSize(pixels);
  font.setStyleStrategy(QFont::NoAntialias);

  auto raw = [&](const std::vector<std::string>& strings) {
    QPainter p(&rawImage);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < kTexts; ++i)
      p.drawText(t.at[size_t(i)], QString::fromUtf8(strings[size_t(i)]));
  };
  std::vector<Case> cases{
      {"floor: drawText, SYMBOL's", [&] { rawImage.fill(Qt::white); }, [&] { raw(t.symbol); }, {}},
      {"SYMBOL",
       [&] { w.image.fill(Qt::white); },
       [&] {
         for (int i = 0; i < kTexts; ++i)
           SYMBOL(t.x[size_t(i)], t.y[size_t(i)], kTextCm, t.symbol[size_t(i)].c_str(), 0,
                  int32_t(t.symbol[size_t(i)].size()));
       },
       {}},
      {"floor: drawText, NUMBER's", [&] { rawImage.fill(Qt::white); }, [&] { raw(t.number); }, {}},
      {"NUMBER",
       [&] { w.image.fill(Qt::white); },
       [&] {
         for (int i = 0; i < kTexts; ++i)
           NUMBER(t.x[size_t(i)], t.y[size_t(i)], kTextCm, t.value[size_t(i)], 0, 2);
       },
       {}},
  };
  runInterleaved(cases, reps);
  const bool within = printFigures(cases, {{"SYMBOL", "floor: drawText, SYMBOL's", 1.5},
                                           {"NUMBER", "floor: drawText, NUMBER's", 1.5}});
  return within ? 0 : 1;
}
