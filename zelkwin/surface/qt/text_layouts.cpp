#include "surface/qt/text_layouts.h"

#include <QCoreApplication>
#include <atomic>
#include <functional>

namespace zelk::surface {
namespace {

thread_local TextLayouts layouts;
std::atomic<bool> registered{false};

// The layouts hold on to Qt's fonts, which must be let go before the
// application takes its font engines down; a later application registers
// again.
void clearAtExit() {
  layouts.clear();
  registered = false;
}

}  // namespace

TextLayouts& TextLayouts::ofThisThread() {
  if (!registered.load(std::memory_order_relaxed) && !registered.exchange(true))
    qAddPostRoutine(clearAtExit);
  return layouts;
}

bool TextLayouts::keeps(const char* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return count > 0;
}

uint64_t TextLayouts::hashOf(size_t font, std::string_view bytes) {
  return uint64_t(std::hash<std::string_view>{}(bytes)) ^ (font * uint64_t(0x9E3779B97F4A7C15u));
}

// Most texts come in the font of the text before, often that very QFont
// (which compares at once); a repaint's surface has its own copy of it.
size_t TextLayouts::fontIndex(const QFont& font) {
  if (lastAsked_ && *lastAsked_ == font) return lastFont_;
  size_t i = 0;
  while (i < fonts_.size() && !(fonts_[i] == font)) ++i;
  if (i == fonts_.size()) {
    if (fonts_.size() >= kMaxFonts) {
      clear();
      i = 0;
    }
    fonts_.push_back(font);
  }
  lastAsked_ = font;
  return lastFont_ = i;
}

TextLayouts::Entry* TextLayouts::lookUp(size_t font, std::string_view bytes, uint64_t hash) {
  if (slots_.empty()) return nullptr;
  const uint32_t tag = uint32_t(hash >> 32);
  for (size_t i = size_t(hash) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
    const Slot& slot = slots_[i];
    if (slot.entry == 0) return nullptr;
    if (slot.tag == tag) {
      Entry& e = entries_[slot.entry - 1];
      if (e.font == font && e.bytes == bytes) return &e;
    }
  }
}

// A repaint draws its texts in the order they were first drawn: the entry
// after the last one found is tried before the table.
const QStaticText* TextLayouts::find(const QFont& font, std::string_view bytes) {
  const size_t f = fontIndex(font);
  const Entry* e = nullptr;
  if (next_ < entries_.size() && entries_[next_].font == f && entries_[next_].bytes == bytes)
    e = &entries_[next_];
  else
    e = lookUp(f, bytes, hashOf(f, bytes));
  if (e == nullptr) return nullptr;
  next_ = size_t(e - entries_.data()) + 1;
  return e->laid ? &*e->laid : nullptr;
}

const QStaticText* TextLayouts::make(const QFont& font, std::string_view bytes,
                                     const QString& text) {
  size_t f = fontIndex(font);
  uint64_t hash = hashOf(f, bytes);
  Entry* e = lookUp(f, bytes, hash);
  if (e != nullptr && e->laid) return &*e->laid;
  if (laid_ >= kMaxTexts || chars_ + bytes.size() > kMaxChars || entries_.size() >= kMaxTexts) {
    clear();
    f = fontIndex(font);
    hash = hashOf(f, bytes);
    e = nullptr;
  }
  if (e == nullptr) {
    if (slots_.empty()) slots_.resize(kSlots);
    size_t i = size_t(hash) & (kSlots - 1);
    while (slots_[i].entry != 0) i = (i + 1) & (kSlots - 1);
    entries_.push_back(Entry{f, std::string(bytes), std::nullopt});
    slots_[i] = Slot{uint32_t(hash >> 32), uint32_t(entries_.size())};
    return nullptr;
  }
  QStaticText& laid = e->laid.emplace(text);
  laid.setTextFormat(Qt::PlainText);
  laid.prepare(QTransform(), font);
  ++laid_;
  chars_ += bytes.size();
  return &laid;
}

void TextLayouts::clear() {
  entries_.clear();
  slots_.clear();
  fonts_.clear();
  lastAsked_.reset();
  lastFont_ = 0;
  next_ = 0;
  laid_ = 0;
  chars_ = 0;
}

}  // namespace zelk::surface
