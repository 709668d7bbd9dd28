#include "surface/qt/font_book.h"

#include <QFontMetrics>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "surface/qt/qt_shapes.h"
#include "surface/surface.h"

namespace zelk::surface {
namespace {

constexpr size_t kMaxCachedFonts = 256;

std::string fontKey(const FontSpec& f) {
  return f.face + '\x1f' + std::to_string(f.height) + ',' + std::to_string(f.width) + ',' +
         std::to_string(f.weight);
}

}  // namespace

// The QFont whose ascent + descent comes closest to the asked cell height
// (the smaller size on a tie, so the text fits its box), worked out once per
// font description. Qt sizes fonts in whole pixels, and a pixel more can add
// two to the cell, so some heights come out one short.
const CalibratedFont& FontBook::fontFor(const FontSpec& wanted) {
  const std::string key = fontKey(wanted);
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  if (fonts_.size() >= kMaxCachedFonts) fonts_.clear();

  QFont base(QString::fromStdString(wanted.face));
  base.setStyleStrategy(QFont::NoAntialias);
  base.setWeight(QFont::Weight(std::clamp(wanted.weight, 1, 1000)));
  auto sized = [&](int pixels) {
    QFont f = base;
    f.setPixelSize(pixels);
    return f;
  };
  auto cellOf = [&](int pixels) {
    QFontMetrics fm(sized(pixels), metrics_);
    return fm.ascent() + fm.descent();
  };
  const int target = std::max(1, wanted.height);
  // The cell grows about in proportion to the size: guess, then look around.
  int guess = target;
  if (const int cell = cellOf(target); cell > 0) {
    guess = std::max(1, int(std::lround(double(target) * target / cell)));
  }
  int best = guess, bestError = INT32_MAX;
  for (int px = std::max(1, guess - 2); px <= guess + 2; ++px) {
    const int error = std::abs(cellOf(px) - target);
    if (error < bestError) {
      best = px;
      bestError = error;
    }
  }

  CalibratedFont out;
  out.font = sized(best);
  if (wanted.width > 0) {
    QFontMetrics fm(out.font, metrics_);
    const int average = fm.averageCharWidth();
    if (average > 0) {
      out.font.setStretch(std::clamp(int(std::lround(100.0 * wanted.width / average)), 1, 4000));
    }
  }
  QFontMetrics fm(out.font, metrics_);
  out.ascent = fm.ascent();
  out.descent = fm.descent();
  return fonts_.emplace(key, std::move(out)).first->second;
}

Size FontBook::textExtent(const FontSpec& wanted, const char* text, int32_t count) {
  const CalibratedFont& f = fontFor(wanted);
  const int32_t cell = f.ascent + f.descent;
  if (text == nullptr || count <= 0) return {0, cell};
  QFontMetrics fm(f.font, metrics_);
  return {fm.horizontalAdvance(decodeText(text, std::min(count, kMaxTextBytes))), cell};
}

QPoint cellOffset(int32_t align, int width, const CalibratedFont& f) {
  QPoint at;
  if ((align & kAlignCentre) == kAlignCentre)
    at.setX(-(width / 2));
  else if ((align & kAlignCentre) == kAlignRight)
    at.setX(-width);
  if ((align & kAlignBaseline) == kAlignBaseline)
    at.setY(-f.ascent);
  else if ((align & kAlignBaseline) == kAlignBottom)
    at.setY(-(f.ascent + f.descent));
  return at;
}

}  // namespace zelk::surface
