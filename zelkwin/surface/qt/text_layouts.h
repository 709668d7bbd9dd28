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
#include <string>
#include <string_view>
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
  // The layout of the text bytes in font, when kept.
  const QStaticText* find(const QFont& font, std::string_view bytes);
  // The same, made from text (the bytes decoded) when they were asked for
  // before; null the first time (draw them with drawText then).
  const QStaticText* make(const QFont& font, std::string_view bytes, const QString& text);
  size_t size() const { return texts_.size(); }
  void clear();

 private:
  struct Key {
    size_t font;  // index in fonts_
    std::string bytes;
  };
  struct View {
    size_t font;
    std::string_view bytes;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const View& k) const;
    size_t operator()(const Key& k) const { return (*this)(View{k.font, k.bytes}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static View view(const Key& k) { return {k.font, k.bytes}; }
    static View view(const View& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return view(a).font == view(b).font && view(a).bytes == view(b).bytes;
    }
  };
  size_t fontIndex(const QFont& font);
  std::vector<QFont> fonts_;
  size_t lastFont_ = 0;
  std::unordered_map<Key, QStaticText, KeyHash, KeyEqual> texts_;
  std::unordered_set<size_t> seen_;  // hashes of the texts asked for once
  size_t chars_ = 0;
};

}  // namespace zelk::surface
