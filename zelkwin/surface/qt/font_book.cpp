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

}  // namespace

size_t FontBook::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<std::string>{}(k.face);
  for (int32_t v : {k.height, k.width, k.weight}) h = h * 1000003u ^ std::hash<int32_t>{}(v);
  return h;
}

// The QFont whose ascent + descent comes closest to the asked cell height
// (the smaller size on a tie, so the text fits its box), worked out once per
// font description. Qt sizes fonts in whole pixels, and a pixel more can add
// two to the cell, so some heights come out one short.
const CalibratedFont& FontBook::fontFor(const FontSpec& wanted) {
  // Most lookups ask for the font asked for last: no key built then.
  if (lastFont_ != nullptr && wanted.height == lastKey_.height && wanted.width == lastKey_.width &&
      wanted.weight == lastKey_.weight && wanted.face == lastKey_.face)
    return *lastFont_;
  Key key{wanted.face, wanted.height, wanted.width, wanted.weight};
  auto found = fonts_.find(key);
  if (found != fonts_.end()) {
    lastKey_ = std::move(key);
    lastFont_ = &found->second;
    return found->second;
  }
  if (fonts_.size() >= kMaxCachedFonts) {
    fonts_.clear();
    measured_ = Measured{};
  }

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
  const CalibratedFont& made = fonts_.emplace(key, std::move(out)).first->second;
  lastKey_ = std::move(key);
  lastFont_ = &made;
  return made;
}

Size FontBook::textExtent(const FontSpec& wanted, const char* text, int32_t count) {
  const CalibratedFont& f = fontFor(wanted);
  const int32_t cell = f.ascent + f.descent;
  if (text == nullptr || count <= 0) return {0, cell};
  const int32_t n = std::min(count, kMaxTextBytes);
  return {advance(f, text, n, decodeText(text, n)), cell};
}

int FontBook::advance(const CalibratedFont& f, const char* bytes, int32_t count,
                      const QString& str) {
  if (measured_.font == &f && measured_.bytes.size() == size_t(count) &&
      std::equal(measured_.bytes.begin(), measured_.bytes.end(), bytes))
    return measured_.advance;
  measured_.font = &f;
  measured_.bytes.assign(bytes, size_t(count));
  measured_.advance = QFontMetrics(f.font, metrics_).horizontalAdvance(str);
  return measured_.advance;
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
