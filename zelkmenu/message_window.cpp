// The message window: an MDI child in the client's lower right corner whose
// edit collects the library's reports line by line.
#include "message_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextCursor>

#include "client_string.h"
#include "commands.h"
#include "frame.h"
#include "mdi_client.h"
#include "shell_state.h"

namespace zelk::menu {
namespace {

constexpr int kTextLimit = 30720;  // characters the edit holds
constexpr int kLineLength = 253;   // characters of one message written

// A plain-text edit that holds at most kTextLimit characters, typed, pasted
// or appended.
class LimitedEdit : public QPlainTextEdit {
 public:
  explicit LimitedEdit(QWidget* parent) : QPlainTextEdit(parent) {}

  // The text added at the end, or nothing when it would not fit.
  bool append(const QString& text) {
    if (!fits(text, 0)) return false;
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::End);
    setTextCursor(c);
    insertPlainText(text);
    return true;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    QString typed = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) typed = "\n";
    const bool inserts =
        !typed.isEmpty() && (typed.at(0).isPrint() || typed == "\n" || typed == "\t");
    if (inserts && !fits(typed, textCursor().selectedText().size())) return;
    QPlainTextEdit::keyPressEvent(event);
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (source->hasText() && !fits(source->text(), textCursor().selectedText().size())) return;
    QPlainTextEdit::insertFromMimeData(source);
  }

 private:
  // Whether text fits in place of `replaced` characters.
  bool fits(const QString& text, qsizetype replaced) const {
    // characterCount() counts the document's closing paragraph too.
    const qsizetype held = document()->characterCount() - 1;
    return held - replaced + text.size() <= kTextLimit;
  }
};

}  // namespace

class TMyList : public QMdiSubWindow {
 public:
  explicit TMyList(TMyMDIClient* client);
  ~TMyList() override;

  LimitedEdit* edit() const { return edit_; }

 protected:
  // Always agrees; from now on messages are dropped and the item unchecked,
  // even before the window is gone.
  void closeEvent(QCloseEvent* event) override {
    QMdiSubWindow::closeEvent(event);
    event->accept();
    forget();
  }

 private:
  void forget();

  LimitedEdit* edit_;
};

TMyList::TMyList(TMyMDIClient* client) : QMdiSubWindow(nullptr), edit_(new LimitedEdit(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Message Window");
  edit_->setObjectName("20000");
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  setWidget(edit_);  // the edit fills the window, resized with it
  client->addSubWindow(this);

  // The client's lower right corner, above the status bar's height.
  const QSize area = client->viewport()->size();
  const int statusHeight = shellState().frame ? shellState().frame->statusBar()->height() : 0;
  setGeometry(area.width() - 200, area.height() - 160, 199, 159 - statusHeight);
}

TMyList::~TMyList() {
  forget();
}

void TMyList::forget() {
  ShellState& s = shellState();
  if (s.messageWindow != this) return;
  s.messageWindow = nullptr;
  if (s.frame) s.frame->setChecked(kCmdMessages, false);
}

namespace {

void openMessageWindow() {
  ShellState& s = shellState();
  if (!s.frame || !s.client) return;
  s.frame->setChecked(kCmdMessages, true);
  if (s.messageWindow) return;
  s.messageWindow = new TMyList(s.client);
  s.messageWindow->show();
}

// Its destruction takes the check mark away.
void closeMessageWindow() {
  ShellState& s = shellState();
  if (s.frame) s.frame->setChecked(kCmdMessages, false);
  delete s.messageWindow;
}

}  // namespace

void toggleMessageWindow() {
  TMyFrame* frame = shellState().frame;
  if (!frame) return;
  if (frame->isChecked(kCmdMessages)) {
    closeMessageWindow();
  } else {
    openMessageWindow();
  }
}

int32_t messageCallback(const char* text) {
  if (!text) return 0;
  const QString message = clientString(text);
  TMyList* window = shellState().messageWindow;
  if (!window) {
    if (message == "OPEN") openMessageWindow();
    return 0;
  }
  if (message == "CLOSE") {
    closeMessageWindow();
    return 0;
  }
  window->edit()->append(message.left(kLineLength) + '\n');
  return 0;
}

}  // namespace zelk::menu
