// Help files are HTML shown in one small help window; a bare file name is
// looked for beside the shell library first, where the build puts its own.
#include "help.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "frame.h"
#include "mdi_client.h"
#include "shell_state.h"

namespace zelk::menu {
namespace {

constexpr size_t kHelpFileLength = 255;
const char* const kShellHelpFile = "zelkhelp.html";
const char* const kHelpWindowName = "helpWindow";

// A name cut short must not end inside a UTF-8 character.
void dropBrokenTail(std::string& text) {
  size_t lead = text.size();
  while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return;
  const auto first = static_cast<unsigned char>(text[lead - 1]);
  const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  if (lead - 1 + length > text.size()) text.resize(lead - 1);
}

// The folder of the library this code is in.
QString libraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&setHelpFile), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

QString helpPath(const QString& name) {
  if (!name.contains('/')) {
    const QString folder = libraryFolder();
    if (!folder.isEmpty()) {
      const QString beside = folder + '/' + name;
      if (QFileInfo(beside).isFile()) return beside;
    }
  }
  return QFileInfo(name).absoluteFilePath();
}

QRect globalRect(const QWidget* w) {
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The decoration a window manager puts round a window: the window's own once
// it is known, else the frame's, which the same window manager decorates.
QMargins decoration(const QWidget* w) {
  auto margins = [](const QWidget* of) {
    const QWindow* window = of ? of->windowHandle() : nullptr;
    return window ? window->frameMargins() : QMargins();
  };
  const QMargins own = margins(w);
  return own.isNull() ? margins(shellState().frame) : own;
}

// The frame's caption and menu bar row, which the help window leaves free.
QRect captionAndMenuRow(const TMyFrame* frame) {
  const QRect outer = frame->frameGeometry();
  const QRect menuBar = globalRect(frame->menuBar());
  return QRect(QPoint(outer.left(), outer.top()), QPoint(outer.right(), menuBar.bottom()));
}

// Where a help window of the outer size goes (screen coordinates, its
// frame's top left corner): beside the active window (the frame's active
// child, else the frame) on a side with room on the screen; without room, at
// the top right of the frame's client area. It never covers the frame's
// caption or menu bar.
QPoint helpPlace(QSize size) {
  const TMyFrame* frame = shellState().frame;
  if (!frame) return {};
  const QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
  const QRect free = screen ? screen->availableGeometry() : frame->frameGeometry();
  const QRect area = globalRect(frame->client()->viewport());
  QList<QRect> beside;
  if (const QMdiSubWindow* child = frame->client()->activeSubWindow();
      child && child->isVisible() && !child->isMaximized())
    beside << globalRect(child);
  beside << frame->frameGeometry();
  QPoint place(area.right() + 1 - size.width(), area.top());
  for (const QRect& r : beside) {
    const int right = r.right() + 1, left = r.left() - size.width();
    if (right + size.width() <= free.right() + 1) {
      place = QPoint(right, r.top());
      break;
    }
    if (left >= free.left()) {
      place = QPoint(left, r.top());
      break;
    }
  }
  place.setX(
      std::clamp(place.x(), free.left(), std::max(free.left(), free.right() + 1 - size.width())));
  place.setY(
      std::clamp(place.y(), free.top(), std::max(free.top(), free.bottom() + 1 - size.height())));
  const QRect row = captionAndMenuRow(frame);
  if (QRect(place, size).intersects(row)) place.setY(row.bottom() + 1);
  return place;
}

// The help window: Escape closes it, as it does a dialog. It is placed by
// its outer frame, which a window manager adds only once it shows: until
// the frame is known the place is kept up with it.
class HelpWindow : public QWidget {
 public:
  explicit HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}

  // Before it is shown: the place for the frame it will have. Moved before
  // the native window exists, the window manager puts the frame there.
  void place() {
    move(helpPlace(size().grownBy(decoration(this))));
    settle_.start();
    settleTimer_.start(kSettleStep, this);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      close();
      return;
    }
    QWidget::keyPressEvent(event);
  }
  // While the decoration comes: the window goes where its real frame fits.
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != settleTimer_.timerId()) return QWidget::timerEvent(event);
    if (!isVisible()) return;
    const QPoint wanted = helpPlace(frameGeometry().size());
    if (wanted != frameGeometry().topLeft()) move(wanted);
    if (settle_.elapsed() > kSettleTime) settleTimer_.stop();
  }

 private:
  static constexpr int kSettleStep = 50;    // ms
  static constexpr int kSettleTime = 1000;  // ms: a window manager decorates by then
  QBasicTimer settleTimer_;
  QElapsedTimer settle_;
};

// The help window there is, or a new one (found again by its name), with a
// fresh browser: one that showed a missing file's text must not keep it.
HelpWindow* openHelpWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == kHelpWindowName) return static_cast<HelpWindow*>(w);
  return nullptr;
}

// The file the open help window shows, or none.
QString shownPage() {
  const HelpWindow* window = openHelpWindow();
  const QTextBrowser* browser = window ? window->findChild<QTextBrowser*>() : nullptr;
  return browser ? browser->source().toLocalFile() : QString();
}

QTextBrowser* helpBrowser(QWidget* owner) {
  HelpWindow* window = openHelpWindow();
  if (!window) {
    window = new HelpWindow(owner ? owner->window() : shellState().frame);
    window->setObjectName(kHelpWindowName);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(480, 360);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    window->place();
  }
  delete window->findChild<QTextBrowser*>();
  auto* browser = new QTextBrowser(window);
  browser->setOpenExternalLinks(true);
  window->layout()->addWidget(browser);
  return browser;
}

// A page opens at its top, where it says what it is about and lists its
// topics; asked again while it shows, Help goes to the topic (an empty
// anchor is the top).
void showHelp(QWidget* owner, const QString& name, const QString& anchor) {
  const QString path = helpPath(name);
  const bool shownAlready = shownPage() == path;
  QTextBrowser* browser = helpBrowser(owner);
  QWidget* window = browser->window();
  if (QFileInfo(path).isFile()) {
    QUrl url = QUrl::fromLocalFile(path);
    if (shownAlready && !anchor.isEmpty()) url.setFragment(anchor);
    browser->setSource(url, QTextDocument::HtmlResource);
    window->setWindowTitle(browser->documentTitle().isEmpty() ? "Help" : browser->documentTitle());
  } else {
    browser->setHtml(
        QString("<p>The help file <b>%1</b> was not found.</p>").arg(path.toHtmlEscaped()));
    window->setWindowTitle("Help");
  }
  window->show();
  window->raise();
  window->activateWindow();  // the keys go to it: Escape closes it at once
}

}  // namespace

void setHelpFile(const char* name) {
  if (!name) return;
  const size_t length = strnlen(name, kHelpFileLength + 1);
  std::string file(name, length > kHelpFileLength ? kHelpFileLength : length);
  if (length > kHelpFileLength) dropBrokenTail(file);
  shellState().helpFile = std::move(file);
}

void setHelpContext(int32_t topic) {
  shellState().helpContext = topic;
}

void showClientHelp(QWidget* owner) {
  const ShellState& s = shellState();
  // Topic 0 is the page itself.
  const QString topic = s.helpContext ? QString("topic-%1").arg(s.helpContext) : QString();
  showHelp(owner, QString::fromStdString(s.helpFile), topic);
}

void showShellHelp() {
  showHelp(nullptr, kShellHelpFile, {});
}

}  // namespace zelk::menu
