// The Qt fonts that stand for the surface's font descriptions: a face at the
// asked cell height (ascent plus descent) in pixels of a given paint device,
// worked out once per description.
#pragma once

#include <QFont>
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

 private:
  const QPaintDevice* metrics_;
  std::unordered_map<std::string, CalibratedFont> fonts_;
};

}  // namespace zelk::surface
