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
#include <optional>
#include <string>
#include <string_view>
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
  // The layout of the text bytes in font, when kept; valid until the next
  // make or clear.
  const QStaticText* find(const QFont& font, std::string_view bytes);
  // The same, made from text (the bytes decoded) when they were asked for
  // before; null the first time (draw them with drawText then).
  const QStaticText* make(const QFont& font, std::string_view bytes, const QString& text);
  size_t size() const { return laid_; }
  void clear();

 private:
  struct Entry {
    size_t font;  // index in fonts_
    std::string bytes;
    std::optional<QStaticText> laid;  // none while asked for only once
  };
  // An open-addressed table of the entries: linear probing, never more than
  // half full, the hash's high bits beside each index so that most probes
  // end without reaching an entry.
  struct Slot {
    uint32_t tag = 0;
    uint32_t entry = 0;  // index in entries_ plus one; 0: empty
  };
  static constexpr size_t kSlots = 2 * kMaxTexts;
  size_t fontIndex(const QFont& font);
  static uint64_t hashOf(size_t font, std::string_view bytes);
  Entry* lookUp(size_t font, std::string_view bytes, uint64_t hash);
  std::vector<QFont> fonts_;
  std::optional<QFont> lastAsked_;  // the font last asked for, fonts_[lastFont_]
  size_t lastFont_ = 0;
  std::vector<Slot> slots_;     // kSlots of them once anything is kept
  std::vector<Entry> entries_;  // in the order they were first asked for
  size_t next_ = 0;             // the entry after the last one found
  size_t laid_ = 0;
  size_t chars_ = 0;
};

}  // namespace zelk::surface
