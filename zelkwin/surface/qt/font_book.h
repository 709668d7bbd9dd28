// The Qt fonts that stand for the surface's font descriptions: a face at the
// asked cell height (ascent plus descent) in pixels of a given paint device,
// worked out once per description.
#pragma once

#include <QFont>
#include <QPoint>
#include <string>
#include <unordered_map>

#include "surface/objects.h"

class QPaintDevice;

namespace zelk::surface {

struct CalibratedFont {
  QFont font;
  int ascent = 0;
  int descent = 0;
};

class FontBook {
 public:
  // Sizes are measured on metrics, which must outlive the book.
  explicit FontBook(const QPaintDevice* metrics) : metrics_(metrics) {}
  const CalibratedFont& fontFor(const FontSpec& wanted);
  const QPaintDevice* metrics() const { return metrics_; }
  // A text's advance and cell height in the font standing for wanted; the
  // text bytes are decoded and limited as the surfaces draw them.
  Size textExtent(const FontSpec& wanted, const char* text, int32_t count);
  // The advance of str (the decoded text bytes) in f; the last text measured
  // is not measured again, since a text is measured and then drawn.
  int advance(const CalibratedFont& f, const char* bytes, int32_t count, const QString& str);

 private:
  struct Key {
    std::string face;
    int32_t height, width, weight;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  const QPaintDevice* metrics_;
  std::unordered_map<Key, CalibratedFont, KeyHash> fonts_;
  // The last font asked for, and the last text measured (in font).
  const CalibratedFont* lastFont_ = nullptr;
  Key lastKey_;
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
