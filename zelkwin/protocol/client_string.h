// A client's text bytes as the library and the shell show them: valid UTF-8
// is taken as UTF-8, anything else as Latin-1 byte for byte, so a program
// written for the older single-byte texts shows them as it always did (plain
// ASCII reads the same either way).
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <cstring>

namespace zelk {

inline QString clientString(const char* bytes, qsizetype count) {
  if (bytes == nullptr || count <= 0) return {};
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8(QByteArrayView(bytes, count));
  if (utf8.hasError()) return QString::fromLatin1(bytes, count);
  return s;
}

// A zero-terminated text; null is the empty text.
inline QString clientString(const char* text) {
  return text ? clientString(text, qsizetype(std::strlen(text))) : QString();
}

}  // namespace zelk
