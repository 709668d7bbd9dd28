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
  if (!registered.exchange(true)) qAddPostRoutine(clearAtExit);
  return layouts;
}

bool TextLayouts::keeps(const char* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return count > 0;
}

size_t TextLayouts::KeyHash::operator()(const View& k) const {
  return std::hash<std::string_view>{}(k.bytes) ^ (k.font * size_t(0x9E3779B97F4A7C15u));
}

// Most texts come in the font of the text before.
size_t TextLayouts::fontIndex(const QFont& font) {
  if (lastFont_ < fonts_.size() && fonts_[lastFont_] == font) return lastFont_;
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i] == font) return lastFont_ = i;
  if (fonts_.size() >= kMaxFonts) clear();
  fonts_.push_back(font);
  return lastFont_ = fonts_.size() - 1;
}

const QStaticText* TextLayouts::find(const QFont& font, std::string_view bytes) {
  auto found = texts_.find(View{fontIndex(font), bytes});
  return found != texts_.end() ? &found->second : nullptr;
}

const QStaticText* TextLayouts::make(const QFont& font, std::string_view bytes,
                                     const QString& text) {
  if (const QStaticText* kept = find(font, bytes)) return kept;
  if (texts_.size() >= kMaxTexts || chars_ + bytes.size() > kMaxChars || seen_.size() >= kMaxTexts)
    clear();
  View key{fontIndex(font), bytes};
  if (seen_.insert(KeyHash{}(key)).second) return nullptr;
  QStaticText laid(text);
  laid.setTextFormat(Qt::PlainText);
  laid.prepare(QTransform(), font);
  chars_ += bytes.size();
  return &texts_.emplace(Key{key.font, std::string(bytes)}, std::move(laid)).first->second;
}

void TextLayouts::clear() {
  texts_.clear();
  seen_.clear();
  fonts_.clear();
  lastFont_ = 0;
  chars_ = 0;
}

}  // namespace zelk::surface
