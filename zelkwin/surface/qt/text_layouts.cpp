#include "surface/qt/text_layouts.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <mutex>

namespace zelk::surface {
namespace {

thread_local TextLayouts layouts;

// The layouts hold on to Qt's fonts, which must be let go before the
// application takes its font engines down.
void clearAtExit() {
  layouts.clear();
}

}  // namespace

TextLayouts& TextLayouts::ofThisThread() {
  static std::once_flag registered;
  std::call_once(registered, [] { qAddPostRoutine(clearAtExit); });
  return layouts;
}

bool TextLayouts::keeps(const char* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return count > 0;
}

size_t TextLayouts::KeyHash::operator()(const Key& k) const {
  return size_t(qHash(k.text)) ^ (k.font * size_t(0x9E3779B97F4A7C15u));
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

const QStaticText* TextLayouts::layout(const QFont& font, const QString& text) {
  Key key{fontIndex(font), text};
  if (auto found = texts_.find(key); found != texts_.end()) return &found->second;
  if (texts_.size() >= kMaxTexts || chars_ + size_t(text.size()) > kMaxChars ||
      seen_.size() >= kMaxTexts) {
    clear();
    key.font = fontIndex(font);
  }
  if (seen_.insert(KeyHash{}(key)).second) return nullptr;
  QStaticText laid(text);
  laid.setTextFormat(Qt::PlainText);
  laid.prepare(QTransform(), font);
  chars_ += size_t(text.size());
  return &texts_.emplace(std::move(key), std::move(laid)).first->second;
}

void TextLayouts::clear() {
  texts_.clear();
  seen_.clear();
  fonts_.clear();
  lastFont_ = 0;
  chars_ = 0;
}

}  // namespace zelk::surface
