#include "surface/qt/font_book.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QRawFont>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "surface/qt/qt_shapes.h"
#include "surface/surface.h"

namespace zelk::surface {
namespace {

constexpr size_t kMaxCachedFonts = 256;

constexpr char32_t kFirstAscii = 0x20, kLastAscii = 0x7E;

// A font whose shaping cannot depend on neighbours gets its ASCII advances,
// each measured as Qt shapes a text of that one character.
void takeAsciiAdvances(CalibratedFont& f, const QPaintDevice* metrics) {
  const QRawFont raw = QRawFont::fromFont(f.font);
  f.plain = raw.isValid();
  for (const char* table : {"GSUB", "GPOS", "kern", "morx", "mort", "kerx"})
    if (f.plain && !raw.fontTable(table).isEmpty()) f.plain = false;
  if (!f.plain) return;
  const QFontMetricsF fm(f.font, metrics);
  for (char32_t c = kFirstAscii; c <= kLastAscii; ++c) {
    int32_t& a = f.asciiAdvance[c - kFirstAscii];
    a = raw.supportsCharacter(c)
            ? int32_t(std::lround(fm.horizontalAdvance(QString(QChar(char16_t(c)))) * 64))
            : -1;
  }
}

// The sum of a plain font's ASCII advances, rounded as Qt rounds a text's
// width; -1 when a byte is not printable ASCII or the font lacks it.
int asciiWidth(const CalibratedFont& f, const char* bytes, int32_t count) {
  if (!f.plain) return -1;
  int64_t sum = 0;
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < kFirstAscii || c > kLastAscii) return -1;
    const int32_t a = f.asciiAdvance[c - kFirstAscii];
    if (a < 0) return -1;
    sum += a;
  }
  return int((sum + 32) >> 6);
}

// The calibrations made on this thread, shared by its books: a repaint's
// new surface finds its fonts worked out. Qt's font metrics take only the
// device's logical vertical resolution from it, which the key holds. Let go
// when the application ends, before Qt takes its fonts down.
thread_local std::unordered_map<std::string, CalibratedFont> calibrations;
std::atomic<bool> registered{false};

void forgetCalibrations() {
  calibrations.clear();
  registered = false;
}

std::unordered_map<std::string, CalibratedFont>& threadCalibrations() {
  if (!registered.load(std::memory_order_relaxed) && !registered.exchange(true))
    qAddPostRoutine(forgetCalibrations);
  return calibrations;
}

}  // namespace

void FontBook::forgetSharedCalibrations() {
  calibrations.clear();
}

std::string FontBook::sharedKey(const Key& k, const QPaintDevice* metrics) {
  std::string key = k.face;
  key += '\0';
  for (int32_t v : {k.height, k.width, k.weight, int32_t(k.smooth),
                    metrics != nullptr ? metrics->logicalDpiY() : -1})
    key += std::to_string(v) + ' ';
  return key;
}

size_t FontBook::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<std::string>{}(k.face);
  for (int32_t v : {k.height, k.width, k.weight, int32_t(k.smooth)})
    h = h * 1000003u ^ std::hash<int32_t>{}(v);
  return h;
}

// The QFont whose ascent + descent comes closest to the asked cell height
// (the smaller size on a tie, so the text fits its box), worked out once per
// font description. Qt sizes fonts in whole pixels, and a pixel more can add
// two to the cell, so some heights come out one short.
const CalibratedFont& FontBook::fontFor(const FontSpec& wanted, bool smooth) {
  // Most lookups ask for one of the last two fonts asked for (a text's font
  // and the one it displaced, in turn): no key built then.
  for (size_t i = 0; i < recent_.size(); ++i) {
    const Recent& r = recent_[i];
    if (r.font != nullptr && wanted.height == r.key.height && wanted.width == r.key.width &&
        wanted.weight == r.key.weight && smooth == r.key.smooth && wanted.face == r.key.face) {
      older_ = 1 - i;
      return *r.font;
    }
  }
  Key key{wanted.face, wanted.height, wanted.width, wanted.weight, smooth};
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return remember(std::move(key), found->second);
  if (fonts_.size() >= kMaxCachedFonts) {
    fonts_.clear();
    recent_ = {};
    measured_ = Measured{};
  }
  // Worked out before on this thread for a device that measures alike.
  const std::string shared = sharedKey(key, metrics_);
  std::unordered_map<std::string, CalibratedFont>& store = threadCalibrations();
  if (auto s = store.find(shared); s != store.end()) {
    CalibratedFont copy = s->second;
    copy.serial = ++serials_;
    const CalibratedFont& made = fonts_.emplace(key, std::move(copy)).first->second;
    return remember(std::move(key), made);
  }

  QFont base(QString::fromStdString(wanted.face));
  if (smooth) {
    // Smoothed glyphs with the face's own hinting, as a desktop shows text.
    base.setStyleStrategy(QFont::PreferAntialias);
    base.setHintingPreference(QFont::PreferDefaultHinting);
  } else {
    base.setStyleStrategy(QFont::NoAntialias);
    // Unsmoothed glyphs are hinted whole: laid out by unhinted advances they
    // would stand off their neighbours by a pixel or two. Hinted advances keep
    // each glyph in the width it was hinted for.
    base.setHintingPreference(QFont::PreferFullHinting);
  }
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
  out.exactAscent = QFontMetricsF(out.font, metrics_).ascent();
  takeAsciiAdvances(out, metrics_);
  if (store.size() >= kMaxCachedFonts) store.clear();
  store.emplace(shared, out);
  out.serial = ++serials_;
  const CalibratedFont& made = fonts_.emplace(key, std::move(out)).first->second;
  return remember(std::move(key), made);
}

const CalibratedFont& FontBook::remember(Key key, const CalibratedFont& font) {
  recent_[older_] = Recent{std::move(key), &font};
  older_ = 1 - older_;
  return font;
}

Size FontBook::textExtent(const FontSpec& wanted, const char* text, int32_t count, bool smooth) {
  const CalibratedFont& f = fontFor(wanted, smooth);
  const int32_t cell = f.ascent + f.descent;
  if (text == nullptr || count <= 0) return {0, cell};
  const int32_t n = std::min(count, kMaxTextBytes);
  return {advance(f, text, n), cell};
}

int FontBook::advance(const CalibratedFont& f, const char* bytes, int32_t count,
                      const QString* str) {
  if (const int w = asciiWidth(f, bytes, count); w >= 0) return w;
  if (measured_.font == &f && measured_.bytes.size() == size_t(count) &&
      std::equal(measured_.bytes.begin(), measured_.bytes.end(), bytes))
    return measured_.advance;
  measured_.font = &f;
  measured_.bytes.assign(bytes, size_t(count));
  const QFontMetrics fm(f.font, metrics_);
  measured_.advance = fm.horizontalAdvance(str ? *str : decodeText(bytes, count));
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
