// The Qt fonts that stand for the surface's font descriptions: a face at the
// asked cell height (ascent plus descent) in pixels of a given paint device,
// worked out once per description.
#pragma once

#include <QFont>
#include <QPoint>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "surface/objects.h"

class QPaintDevice;

namespace zelk::surface {

struct CalibratedFont {
  QFont font;
  int ascent = 0;
  int descent = 0;
  qreal exactAscent = 0;  // ascent unrounded: a laid-out text's baseline below its top
  uint64_t serial = 0;    // which font of the book this is, never reused
  // The advances of the printable ASCII characters in 1/64 pixel, when the
  // font has no tables that make a glyph depend on its neighbours (no
  // kerning, ligatures or contextual forms): a text of those characters is
  // then as wide as their sum. -1: a character the font lacks.
  bool plain = false;
  std::array<int32_t, 95> asciiAdvance{};
};

class FontBook {
 public:
  // Sizes are measured on metrics, which must outlive the book.
  explicit FontBook(const QPaintDevice* metrics) : metrics_(metrics) {}
  // smooth: the face anti-aliased with its own hinting (the default: whole
  // pixels, fully hinted); the two are calibrated apart.
  const CalibratedFont& fontFor(const FontSpec& wanted, bool smooth = false);
  const QPaintDevice* metrics() const { return metrics_; }
  // A text's advance and cell height in the font standing for wanted; the
  // text bytes are decoded and limited as the surfaces draw them.
  Size textExtent(const FontSpec& wanted, const char* text, int32_t count, bool smooth = false);
  // The advance of the text bytes in f, str their decoded text (decoded here
  // when null and needed). Printable ASCII in a plain font is summed; else
  // the text is shaped, and the last text shaped is not shaped again, since a
  // text is measured and then drawn.
  int advance(const CalibratedFont& f, const char* bytes, int32_t count,
              const QString* str = nullptr);
  // Tests: this thread's books forget the calibrations they share (each
  // book keeps its own).
  static void forgetSharedCalibrations();

 private:
  struct Key {
    std::string face;
    int32_t height, width, weight;
    bool smooth;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  const QPaintDevice* metrics_;
  std::unordered_map<Key, CalibratedFont, KeyHash> fonts_;
  const CalibratedFont& remember(Key key, const CalibratedFont& font);
  static std::string sharedKey(const Key& k, const QPaintDevice* metrics);
  // The last two fonts asked for, and the last text measured (in font).
  uint64_t serials_ = 0;
  struct Recent {
    Key key;
    const CalibratedFont* font = nullptr;
  };
  std::array<Recent, 2> recent_{};
  size_t older_ = 0;  // the one of them to give up next
  struct Measured {
    const CalibratedFont* font = nullptr;
    std::string bytes;
    int advance = 0;
  } measured_;
};

// Where a text's cell box (width wide, the font's cell high) starts, from
// the reference point, for a text alignment.
QPoint cellOffset(int32_t align, int width, const CalibratedFont& f);

}  // namespace zelk::surface
