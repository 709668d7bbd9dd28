// Texts laid out once and kept, so a text drawn again in the same font is
// not shaped again: the painter surfaces' upright texts on an image. Kept
// per thread (a layout is drawn only on the thread that made it) and shared
// by that thread's surfaces, so a repaint on a new surface finds them.
//
// Only printable ASCII texts are kept, which lay out as one line, left to
// right, exactly as drawText lays them out. A text is laid out the second
// time it is seen, so texts drawn only once cost no more than drawText.
// Bounded: at the count or character limit everything kept is let go.
#pragma once

#include <QFont>
#include <QStaticText>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zelk::surface {

class TextLayouts {
 public:
  static constexpr size_t kMaxTexts = 16384;
  static constexpr size_t kMaxChars = size_t(1) << 20;
  static constexpr size_t kMaxFonts = 256;

  // This thread's layouts; let go when the application ends.
  static TextLayouts& ofThisThread();
  // Whether bytes are a text kept here (printable ASCII only).
  static bool keeps(const char* bytes, int32_t count);
  // The layout of text in font, or null the first time it is asked for
  // (draw it with drawText then).
  const QStaticText* layout(const QFont& font, const QString& text);
  size_t size() const { return texts_.size(); }
  void clear();

 private:
  struct Key {
    size_t font;  // index in fonts_
    QString text;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  size_t fontIndex(const QFont& font);
  std::vector<QFont> fonts_;
  size_t lastFont_ = 0;
  std::unordered_map<Key, QStaticText, KeyHash> texts_;
  std::unordered_set<size_t> seen_;  // hashes of the keys asked for once
  size_t chars_ = 0;
};

}  // namespace zelk::surface
