// The input box and the file dialogs behind the library's InputBoxCallback,
// OpenFileCallback and save-file callback. All write the client's buffer
// within its size.
#include "dialogs.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <cstring>

#include "client_string.h"
#include "commands.h"
#include "frame.h"
#include "shell_state.h"

namespace zelk::menu {
namespace {

// Template 32514 measures 180 x 64 dialog units.
constexpr int kInputBoxWidth = 270;
constexpr int kInputBoxHeight = 105;

// bytes into buffer as a terminated text of at most size - 1 bytes, never
// ending inside a UTF-8 character.
void copyOut(const QByteArray& bytes, char* buffer, int32_t size) {
  qsizetype n = bytes.size();
  if (n > size - 1) {
    n = size - 1;
    qsizetype lead = n;
    while (lead > 0 && (static_cast<unsigned char>(bytes[lead]) & 0xC0) == 0x80) --lead;
    n = lead;
  }
  std::memcpy(buffer, bytes.constData(), size_t(n));
  buffer[n] = 0;
}

QString text(const char* s) {
  return clientString(s);
}

// Template 32514. Cancel and Escape answer the box; closing its window is
// the user leaving the program.
class InputBox : public QDialog {
 public:
  explicit InputBox(QWidget* owner) : QDialog(owner) {}
  bool windowClosed() const { return windowClosed_; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    windowClosed_ = true;
    QDialog::closeEvent(event);
  }

 private:
  bool windowClosed_ = false;
};

}  // namespace

QString qtFilter(const char* filter) {
  if (!filter) return {};
  QStringList parts;
  for (const QString& part : clientString(filter).split('|'))
    if (!part.trimmed().isEmpty()) parts << part;
  QStringList filters;
  // Description and pattern in pairs; a description without a pattern is left out.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    const QString list = QString("(%1)").arg(patterns.join(' '));
    // "Data files (*.dat)|*.dat" names its patterns already.
    filters << (parts[i].endsWith(list) ? parts[i] : parts[i] + ' ' + list);
  }
  return filters.join(";;");
}

bool canWrite(const QString& path, QString* reason) {
  QFile probe(path);
  const bool existed = probe.exists();
  if (!probe.open(QIODevice::ReadWrite)) {
    *reason = probe.errorString();
    return false;
  }
  probe.close();
  if (!existed) probe.remove();
  return true;
}

int32_t inputBox(const char* title, const char* prompt, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 1;
  InputBox dialog(shellState().frame);
  dialog.setObjectName("inputBox");
  dialog.setWindowTitle(text(title));
  dialog.setFixedSize(kInputBoxWidth, kInputBoxHeight);

  auto* label = new QLabel(text(prompt), &dialog);
  label->setObjectName("4091");
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName("4090");
  edit->setMaxLength(size - 1);  // a QLineEdit scrolls horizontally by itself
  edit->setText(clientString(buffer, qsizetype(strnlen(buffer, size_t(size)))));
  edit->selectAll();
  auto* ok = new QPushButton("OK", &dialog);
  ok->setObjectName("1");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", &dialog);
  cancel->setObjectName("2");
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addLayout(buttons);

  // Not modal: while the client waits for the answer, the frame's menus,
  // the plot window's zoom and scrolling and the position window work.
  dialog.setWindowModality(Qt::NonModal);
  QEventLoop answered;
  QObject::connect(&dialog, &QDialog::finished, &answered, &QEventLoop::quit);
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  answered.exec();
  if (dialog.result() != QDialog::Accepted) {
    buffer[0] = 0;
    // The box's window closed: File > Exit, whose close questions decide;
    // refused, the box counts as cancelled.
    if (dialog.windowClosed() && shellState().frame) shellState().frame->routeCommand(kCmdExit);
    return 1;
  }
  copyOut(edit->text().toUtf8(), buffer, size);
  return 0;
}

QString defaultSuffix(const QString& qtFilterEntry) {
  const qsizetype open = qtFilterEntry.lastIndexOf('('), close = qtFilterEntry.lastIndexOf(')');
  if (open < 0 || close < open) return {};
  const QStringList patterns =
      qtFilterEntry.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts);
  if (patterns.isEmpty() || !patterns.first().startsWith("*.")) return {};
  const QString suffix = patterns.first().mid(2);
  if (suffix.isEmpty() || suffix.contains('*') || suffix.contains('?')) return {};
  return suffix;
}

void setUpSaveDialog(QFileDialog& dialog, Replace replace) {
  // Qt's own dialog (tests answer it, and its replace question).
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, replace == Replace::kLeftToCaller);
  auto follow = [&dialog](const QString& chosen) {
    dialog.setDefaultSuffix(defaultSuffix(chosen));
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
  follow(dialog.selectedNameFilter());
}

namespace {

enum class FileUse { kRead, kWrite };

int32_t fileDialog(FileUse use, char* buffer, int32_t size, const char* folder,
                   const char* filter) {
  if (!buffer || size <= 0) return 0;
  QFileDialog dialog(shellState().frame, QString(), text(folder), qtFilter(filter));
  if (use == FileUse::kWrite) {
    dialog.setObjectName("saveFileDialog");
    // The client asks about an existing file itself.
    setUpSaveDialog(dialog, Replace::kLeftToCaller);
  } else {
    // Qt's own dialog (tests answer it); it has no read-only box to hide.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setObjectName("openFileDialog");
    // A name that does not exist yet is taken too: clients choose files to write.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
  }
  // The name the client holds is offered again.
  const QString offered =
      QString::fromLocal8Bit(buffer, qsizetype(strnlen(buffer, size_t(size)))).trimmed();
  if (!offered.isEmpty()) dialog.selectFile(offered);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    buffer[0] = 0;
    return 0;
  }
  copyOut(QFile::encodeName(dialog.selectedFiles().first()), buffer, size);
  return 0;
}

}  // namespace

int32_t openFile(char* buffer, int32_t size, const char* folder, const char* filter) {
  return fileDialog(FileUse::kRead, buffer, size, folder, filter);
}

int32_t saveFile(char* buffer, int32_t size, const char* folder, const char* filter) {
  return fileDialog(FileUse::kWrite, buffer, size, folder, filter);
}

}  // namespace zelk::menu
