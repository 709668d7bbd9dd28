// The drawing operators of a PDF file that Qt wrote: its content streams,
// inflated, and a count of one operator in them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QtEndian>

namespace zelk::menu::test {

// Every stream of the file, inflated when it is compressed, one after another.
inline QByteArray pdfContent(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = f.readAll();
  QByteArray out;
  static const QRegularExpression stream(R"(<<([^>]*)>>\s*stream\r?\n)");
  for (auto m = stream.globalMatch(QString::fromLatin1(data)); m.hasNext();) {
    const auto found = m.next();
    const qsizetype from = found.capturedEnd();
    const qsizetype to = data.indexOf("endstream", from);
    if (to < 0) break;
    QByteArray raw = data.mid(from, to - from);
    if (found.captured(1).contains("FlateDecode")) {
      // qUncompress wants the size ahead: a generous guess, which it checks.
      QByteArray sized(4, '\0');
      qToBigEndian<quint32>(quint32(std::min<qsizetype>(raw.size() * 64 + 4096, 1 << 28)),
                            sized.data());
      raw = qUncompress(sized + raw);
    }
    out += raw;
    out += '\n';
  }
  return out;
}

// How often an operator stands at the end of a line of a content stream.
inline int operatorCount(const QByteArray& content, const char* op) {
  const QRegularExpression line(QString(R"((^|\s)%1\s*$)").arg(QRegularExpression::escape(op)),
                                QRegularExpression::MultilineOption);
  int n = 0;
  for (auto m = line.globalMatch(QString::fromLatin1(content)); m.hasNext(); m.next()) ++n;
  return n;
}

}  // namespace zelk::menu::test
