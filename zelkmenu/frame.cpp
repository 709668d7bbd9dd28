#include "frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "mdi_client.h"
#include "plot_window.h"
#include "shell_state.h"
#include "zelkwin.h"

namespace zelk::menu {
namespace {

constexpr int kCoordinateChars = 10;
const char* const kCommandProperty = "zelkCommand";

// Side by side (columns) or one above the other (rows).
void tile(QMdiArea* area, bool columns) {
  QList<QMdiSubWindow*> windows = area->subWindowList();
  if (windows.isEmpty()) return;
  const QSize size = area->viewport()->size();
  const int n = int(windows.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* w = windows[i];
    w->showNormal();
    if (columns) {
      int x0 = size.width() * i / n, x1 = size.width() * (i + 1) / n;
      w->setGeometry(x0, 0, x1 - x0, size.height());
    } else {
      int y0 = size.height() * i / n, y1 = size.height() * (i + 1) / n;
      w->setGeometry(0, y0, size.width(), y1 - y0);
    }
  }
}

}  // namespace

TMyFrame::TMyFrame(const QString& title) : client_(new TMyMDIClient(this)) {
  setObjectName("frame");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(title);
  setCentralWidget(client_);
  coordinates_ = new QLabel(this);
  coordinates_->setObjectName("coordinatePane");
  coordinates_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  coordinates_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  coordinates_->setMinimumWidth(coordinates_->fontMetrics().averageCharWidth() * kCoordinateChars);
  statusBar()->addPermanentWidget(coordinates_);
}

TMyFrame::~TMyFrame() {
  if (shellState().frame == this) {
    shellState().frame = nullptr;
    shellState().client = nullptr;
  }
}

void TMyFrame::setMenu(std::span<const MenuItem> items) {
  menuBar()->clear();
  actions_.clear();
  windowMenu_ = nullptr;
  std::map<QString, QMenu*> popups;
  for (const MenuItem& item : items) {
    QAction* action = nullptr;
    if (item.popup) {
      QMenu*& popup = popups[item.popup];
      if (!popup) {
        popup = menuBar()->addMenu(item.popup);
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { updateItems(popup); });
        if (QString(item.popup) == "&Window") windowMenu_ = popup;
      }
      action = popup->addAction(item.text);
    } else {
      action = menuBar()->addAction(item.text);
    }
    action->setProperty(kCommandProperty, item.command);
    action->setCheckable(item.checkable);
    if (item.shortcut) {
      action->setShortcut(QKeySequence(item.shortcut));
      // Also while the client's input box has the keyboard.
      action->setShortcutContext(Qt::ApplicationShortcut);
    }
    action->setEnabled(commandEnabled(item.command));
    if (item.command == kCmdSmoothDrawing) action->setChecked(SmoothDrawingDefault() != 0);
    const int32_t command = item.command;
    // A checkable action flips its own mark before it triggers; the command
    // sets the mark from what it did, so it must see the mark as it was.
    connect(action, &QAction::triggered, this, [this, action, command] {
      if (action->isCheckable()) action->setChecked(!action->isChecked());
      routeCommand(command);
    });
    actions_[command] = action;
  }
}

QAction* TMyFrame::action(int32_t command) const {
  auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

void TMyFrame::setChecked(int32_t command, bool on) {
  if (QAction* a = action(command)) a->setChecked(on);
}

bool TMyFrame::isChecked(int32_t command) const {
  QAction* a = action(command);
  return a && a->isChecked();
}

void TMyFrame::routeCommand(int32_t command) {
  if (!commandEnabled(command)) return;
  if (TMyWindow* w = client_->activePlotWindow(); w && w->handles(command)) return w->run(command);
  if (client_->handles(command)) return client_->run(command);
  if (handles(command)) run(command);
}

bool TMyFrame::commandEnabled(int32_t command) const {
  if (TMyWindow* w = client_->activePlotWindow(); w && w->handles(command))
    return w->enabled(command);
  if (client_->handles(command)) return client_->enabled(command);
  return handles(command) && enabled(command);
}

void TMyFrame::showStatus(const QString& text) {
  statusBar()->showMessage(text);
}

void TMyFrame::showCoordinates(QObject* source, const QString& text) {
  coordinateSource_ = source;
  coordinates_->setText(text);  // the pane takes the width its text needs
}

std::span<const CommandRow<TMyFrame>> TMyFrame::commands() {
  static const CommandRow<TMyFrame> table[] = {
      {kCmdExit, [](TMyFrame& f, int32_t) { f.close(); }},
      {kCmdCascade, [](TMyFrame& f, int32_t) { f.client_->cascadeSubWindows(); }},
      {kCmdTileVertically, [](TMyFrame& f, int32_t) { tile(f.client_, true); }},
      {kCmdTileHorizontally, [](TMyFrame& f, int32_t) { tile(f.client_, false); }},
  };
  return table;
}

bool TMyFrame::enabled(int32_t command) const {
  if (command == kCmdExit) return true;
  return !client_->subWindowList().isEmpty();  // the Window commands need a child
}

void TMyFrame::closeEvent(QCloseEvent* event) {
  // A second close while the plot windows are being asked (the window
  // manager's close again) waits for the first one's answer.
  if (closing_) {
    event->ignore();
    return;
  }
  closing_ = true;
  // Every plot window is asked first; one that refuses keeps everything open.
  for (TMyWindow* w : client_->plotWindows()) {
    if (!w->queryClose()) {
      closing_ = false;
      event->ignore();
      return;
    }
  }
  closing_ = false;
  // Outside WAITTOQUIT the client program is running (in one of its dialogs
  // or waits) and cannot go on without its frame: the program ends here, its
  // recordings removed, as an agreed shut-down ends it.
  const ShellState& s = shellState();
  if (s.linked && !s.loopRunning) EndProgram(0);
  event->accept();
}

void TMyFrame::updateItems(QMenu* menu) {
  for (QAction* a : menu->actions()) {
    QVariant command = a->property(kCommandProperty);
    if (command.isValid()) a->setEnabled(commandEnabled(command.toInt()));
  }
  if (menu == windowMenu_) listWindows(menu);
}

// The Window menu lists the open children after its commands.
void TMyFrame::listWindows(QMenu* menu) {
  for (QAction* a : menu->actions())
    if (a->property("zelkChild").isValid() || a->isSeparator()) menu->removeAction(a);
  QList<QMdiSubWindow*> children = client_->subWindowList();
  if (children.isEmpty()) return;
  menu->addSeparator();
  int i = 1;
  for (QMdiSubWindow* child : children) {
    QAction* a = menu->addAction(QString("&%1 %2").arg(i++).arg(child->windowTitle()));
    a->setProperty("zelkChild", true);
    a->setCheckable(true);
    a->setChecked(child == client_->activeSubWindow());
    connect(a, &QAction::triggered, client_, [this, child] { client_->setActiveSubWindow(child); });
  }
}

}  // namespace zelk::menu
