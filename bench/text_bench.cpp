// Horizontal texts: 10^4 SYMBOL and 10^4 NUMBER calls into a 1280 x 960
// window, drawn live (recording off) and replayed from their recording,
// against the floor of QPainter drawStaticText of the same strings, each laid
// out once beforehand, in the very font the library draws them in and where
// it draws them (the same pixels, checked once). Beside it, the earlier
// floor: drawText of the strings at their points. Cases alternated in one
// process.
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bare_pen.h"
#include "bench_window.h"
#include "client/fonts.h"
#include "harness.h"
#include "recording/recorder.h"
#include "surface/qt/font_book.h"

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

// A recording's bytes, kept aside so each replay case can put its own back.
std::vector<char> recorded(Window& w, const std::function<void()>& draw) {
  WREDRAW(1);
  w.rewind();
  draw();
  flushRecording(w.r);
  std::vector<char> bytes(size_t(w.r->recordEnd));
  std::fseek(w.r->recordFile, 0, SEEK_SET);
  if (std::fread(bytes.data(), 1, bytes.size(), w.r->recordFile) != bytes.size()) std::exit(2);
  return bytes;
}

void putBack(Window& w, const std::vector<char>& bytes) {
  WREDRAW(1);
  w.rewind();
  flushRecording(w.r);  // the recorder's buffer drops what the rewind took back
  std::fwrite(bytes.data(), 1, bytes.size(), w.r->recordFile);
  std::fflush(w.r->recordFile);
  w.r->recordEnd = w.r->recordPos = int32_t(bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const Texts& t = texts();

  Window w;
  auto symbols = [&] {
    for (int i = 0; i < kTexts; ++i)
      SYMBOL(t.x[size_t(i)], t.y[size_t(i)], kTextCm, t.symbol[size_t(i)].c_str(), 0,
             int32_t(t.symbol[size_t(i)].size()));
  };
  auto numbers = [&] {
    for (int i = 0; i < kTexts; ++i)
      NUMBER(t.x[size_t(i)], t.y[size_t(i)], kTextCm, t.value[size_t(i)], 0, 2);
  };
  const std::vector<char> symbolRecording = recorded(w, symbols);
  const std::vector<char> numberRecording = recorded(w, numbers);
  WREDRAW(0);

  // The font the library picked for these texts (the one in its cache),
  // made by a font book of the floor's own image.
  QImage rawImage(kWidth, kHeight, QImage::Format_RGB32);
  const float height = kTextCm * w.r->factor * w.r->pixelsPerCm * w.r->scale;
  const surface::Object* chosen = surface::lookup(cachedFont(w.r->fontFace, height, 0));
  if (chosen == nullptr || chosen->kind != surface::Kind::Font) return 2;
  surface::FontBook book(&rawImage);
  const QFont font = book.fontFor(chosen->font).font;
  std::printf("font: %s, %d pixels\n", QFontInfo(font).family().toUtf8().constData(),
              font.pixelSize());

  // Each text laid out once, and placed as the library places it: its cell's
  // bottom centre on the mapped point (truncated), its advance measured as
  // the surface measures it, its baseline the font's descent above that.
  surface::CalibratedFont calibrated = book.fontFor(chosen->font);
  const BareMap map = BareMap::of(*w.r);
  struct Laid {
    std::vector<QStaticText> text;
    std::vector<QPointF> at;
  };
  auto layOut = [&](const std::vector<std::string>& strings) {
    Laid laid;
    for (int i = 0; i < kTexts; ++i) {
      const std::string& s = strings[size_t(i)];
      const QString str = QString::fromUtf8(s);
      const float advance = float(book.advance(calibrated, s.data(), int32_t(s.size()), &str));
      float px, py;
      map.surface(t.x[size_t(i)], t.y[size_t(i)], px, py);
      const int x = int(px + advance / 2) - int(advance) / 2;
      const int y = int(py - height / 2 + height / 2) - calibrated.descent;
      laid.text.emplace_back(str);
      laid.text.back().setPerformanceHint(QStaticText::AggressiveCaching);
      laid.text.back().prepare(QTransform(), font);
      laid.at.emplace_back(x, y - QFontMetricsF(font, &rawImage).ascent());
    }
    return laid;
  };
  const Laid laidSymbols = layOut(t.symbol), laidNumbers = layOut(t.number);
  QImage staticImage(kWidth, kHeight, QImage::Format_RGB32);
  auto kept = [&](const Laid& laid) {
    QPainter p(&staticImage);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < kTexts; ++i) p.drawStaticText(laid.at[size_t(i)], laid.text[size_t(i)]);
  };

  auto raw = [&](const std::vector<std::string>& strings) {
    QPainter p(&rawImage);
    p.setFont(font);
    p.setPen(Qt::black);
    for (int i = 0; i < kTexts; ++i)
      p.drawText(t.at[size_t(i)], QString::fromUtf8(strings[size_t(i)]));
  };
  auto replay = [&] { w.replay(); };
  auto live = [&] {
    WREDRAW(0);
    w.image.fill(Qt::white);
  };
  auto fill = [&] { rawImage.fill(Qt::white); };
  auto fillStatic = [&] { staticImage.fill(Qt::white); };
  Bench bench{.title = "10^4 horizontal SYMBOL and NUMBER texts", .warmUps = 0};
  bench.cases = {
      {.name = "floor: drawStaticText, SYMBOL's",
       .prepare = fillStatic,
       .run = [&] { kept(laidSymbols); }},
      {.name = "earlier floor: drawText, SYMBOL's", .prepare = fill, .run = [&] { raw(t.symbol); }},
      {.name = "SYMBOL", .prepare = live, .run = symbols},
      {.name = "SYMBOL replayed",
       .prepare =
           [&] {
             putBack(w, symbolRecording);
             w.image.fill(Qt::white);
           },
       .run = replay},
      {.name = "floor: drawStaticText, NUMBER's",
       .prepare = fillStatic,
       .run = [&] { kept(laidNumbers); }},
      {.name = "earlier floor: drawText, NUMBER's", .prepare = fill, .run = [&] { raw(t.number); }},
      {.name = "NUMBER", .prepare = live, .run = numbers},
      {.name = "NUMBER replayed",
       .prepare =
           [&] {
             putBack(w, numberRecording);
             w.image.fill(Qt::white);
           },
       .run = replay},
  };
  bench.ratios = {{"SYMBOL", "floor: drawStaticText, SYMBOL's", 1.3},
                  {"SYMBOL replayed", "floor: drawStaticText, SYMBOL's", 1.3},
                  {"NUMBER", "floor: drawStaticText, NUMBER's", 1.3},
                  {"NUMBER replayed", "floor: drawStaticText, NUMBER's", 1.3},
                  {"SYMBOL", "earlier floor: drawText, SYMBOL's", kShown},
                  {"SYMBOL replayed", "earlier floor: drawText, SYMBOL's", kShown},
                  {"NUMBER", "earlier floor: drawText, NUMBER's", kShown},
                  {"NUMBER replayed", "earlier floor: drawText, NUMBER's", kShown}};
  // Each replay must draw what its live drawing drew, and that not nothing;
  // the floor must draw it too.
  bench.check = [&]() -> std::string {
    QImage blank(kWidth, kHeight, QImage::Format_RGB32);
    blank.fill(Qt::white);
    std::vector<Case>& cases = bench.cases;
    for (size_t floor = 0; floor < cases.size(); floor += 4) {
      const Case &drawing = cases[floor + 2], &replayed = cases[floor + 3];
      drawing.prepare();
      drawing.run();
      const QImage drawn = w.image.copy();
      replayed.prepare();
      replayed.run();
      if (w.image != drawn || drawn == blank)
        return replayed.name + " does not draw what " + drawing.name + " drew";
      cases[floor].prepare();
      cases[floor].run();
      if (staticImage != drawn)
        return cases[floor].name + " does not draw what " + drawing.name + " drew";
    }
    return {};
  };
  return run(bench, argc, argv);
}
