// The windowing platform on Qt Widgets.
#include <unistd.h>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdio>

#include "platform/platform.h"
#include "platform/qt/qt_platform.h"
#include "protocol/client_string.h"
#include "protocol/window_request_event.h"

namespace zelk {
namespace {

// Turns the library's platform calls into Qt events, dialogs and menus on opaque handles that are
// QObject pointers. A window request is served before its call returns, whereas a popup's choice
// is posted and arrives later. While the library pumps or waits, an EventWatch filters the
// application's events for the quit message and, in a wait, shows one window's events to the
// observer. Sizes and positions cross this boundary in device pixels and are scaled by the
// widget's pixel ratio. A static initialiser installs the platform as the default.
QWidget* widgetOf(ZelkWindowHandle h) {
  return h ? qobject_cast<QWidget*>(static_cast<QObject*>(h)) : nullptr;
}

// Several Qt keys may share a virtual code, as Return and Enter share 13, so the table can only be
// read from Qt to virtual.
struct KeyCode {
  int qtKey;
  int32_t virtualKey;
};
// Qt's keys to the classic virtual key codes; letters, digits, the keypad
// and the function keys go by ranges (virtualKeyOf).
constexpr KeyCode kKeys[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9}, {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},  {Qt::Key_Shift, 16},  {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},      {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},  {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},    {Qt::Key_Home, 36},   {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},  {Qt::Key_Down, 40},   {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
};

// Gives 0 for a key without a mapping. Digits split on the keypad modifier: Key_7 gives 55 from
// the main row and 103 from the keypad. Key_C gives 67 with or without shift, and F5 gives 116.
int32_t virtualKeyOf(const QKeyEvent* e) {
  const int key = e->key();
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return (e->modifiers() & Qt::KeypadModifier) ? 96 + (key - Qt::Key_0) : 48 + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 65 + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + (key - Qt::Key_F1);
  for (const KeyCode& k : kKeys)
    if (k.qtKey == key) return k.virtualKey;
  return 0;
}

// The pointer in a widget's client pixels (device pixels, as the record).
QPoint devicePoint(const QWidget* w, QPointF logical) {
  // Rounds to the nearest pixel: at ratio 1.5 the logical point (101, 33) becomes (152, 50).
  const qreal r = w->devicePixelRatioF();
  return QPoint(int(std::lround(logical.x() * r)), int(std::lround(logical.y() * r)));
}

// Watches the application's events while the library pumps or waits: the
// quit message, and the events of one window for a wait.
class EventWatch : public QObject {
 public:
  // A pump passes null for window and observe and then sees only the quit message. observe stays a
  // pointer to the caller's function, which must outlive the watch; onQuit is copied.
  EventWatch(QWidget* window, const std::function<WaitVerdict(const WaitEvent&)>* observe,
             const std::function<void()>& onQuit)
      : window_(window), observe_(observe), onQuit_(onQuit) {
    // A filter on the application object runs before the receiver gets its event, so the quit
    // message is caught whichever object it was posted to.
    qApp->installEventFilter(this);
  }
  ~EventWatch() override { qApp->removeEventFilter(this); }
  // One processEvents call may deliver more events after the ending one; with this set they pass
  // through unobserved.
  bool ended = false;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == kQuitEvent) {
      if (onQuit_) onQuit_();
      // Taking the message keeps it from its receiver and from an outer watch, since the filter
      // installed last runs first.
      return true;
    }
    // Events of child widgets do not count as the window's own. window_ turns null when a handler
    // deletes the widget.
    if (!observe_ || ended || !window_ || receiver != window_) return false;
    WaitEvent seen = describe(event);
    switch ((*observe_)(seen)) {
      case WaitVerdict::kHandOn:
        return false;
      case WaitVerdict::kDrop:
        return true;
      case WaitVerdict::kEnd:
        ended = true;
        return true;
    }
    return false;
  }

 private:
  // Starts from the live pointer and keyboard state, so that an event with no position or
  // modifiers of its own, such as a paint, still carries both. Mouse and key events then put in
  // what they recorded themselves, which may differ from the live state by the time they are
  // delivered.
  WaitEvent describe(QEvent* event) const {
    WaitEvent seen;
    QPoint at = devicePoint(window_, window_->mapFromGlobal(QCursor::pos()));
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(event);
        at = devicePoint(window_, m->position());
        const bool left = m->button() == Qt::LeftButton, right = m->button() == Qt::RightButton;
        if (event->type() == QEvent::MouseButtonPress) {
          // A button other than left or right leaves the kind at kOther, but its position and
          // modifiers are still filled in.
          seen.kind = left ? WaitEvent::kLeftPress : right ? WaitEvent::kRightPress : seen.kind;
        } else if (event->type() == QEvent::MouseButtonRelease) {
          seen.kind = left ? WaitEvent::kLeftRelease : right ? WaitEvent::kRightRelease : seen.kind;
        } else {
          // Qt sends the double click in place of the second press, so the observer sees press,
          // release, double, release.
          seen.kind = left ? WaitEvent::kLeftDouble : right ? WaitEvent::kRightDouble : seen.kind;
        }
        mods = m->modifiers();
        break;
      }
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        seen.kind = WaitEvent::kKeyPress;
        seen.key = virtualKeyOf(k);
        const QString text = k->text();
        // Only the first UTF-16 unit is looked at, and only below 256: é gives 233, while € (8364)
        // leaves character at 0.
        if (!text.isEmpty() && text.at(0).unicode() < 256) seen.character = text.at(0).unicode();
        // Both Enter keys report 13, whatever text came with the event.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) seen.character = 13;
        mods = k->modifiers();
        break;
      }
      default:
        break;
    }
    seen.ctrl = mods & Qt::ControlModifier;
    seen.shift = mods & Qt::ShiftModifier;
    seen.x = at.x();
    seen.y = at.y();
    return seen;
  }

  QPointer<QWidget> window_;
  const std::function<WaitVerdict(const WaitEvent&)>* observe_;
  std::function<void()> onQuit_;
};

void addItems(QMenu* menu, const std::vector<MenuNode>& items, int32_t* chosen) {
  for (const MenuNode& item : items) {
    if (item.submenu) {
      addItems(menu->addMenu(clientString(item.text.c_str())), item.children, chosen);
    } else {
      const int32_t command = item.command;
      QObject::connect(menu->addAction(clientString(item.text.c_str())), &QAction::triggered,
                       [chosen, command] { *chosen = command; });
    }
  }
}

// Where a client popup opens: at the pointer while it is over the plot
// window, else centred on that window, so that it never opens far from the
// drawing it belongs to.
QPoint popupPlace(const QWidget* window, QSize menu) {
  const QPoint pointer = QCursor::pos();
  if (!window || !window->isVisible()) return pointer;
  if (window->rect().contains(window->mapFromGlobal(pointer))) {
    // Over it and not under another window (a dialog, the help).
    const QWidget* under = QApplication::widgetAt(pointer);
    // A null result means no widget of this application is at the pointer. Child widgets of the
    // window count as the window itself.
    if (!under || under == window || window->isAncestorOf(under)) return pointer;
  }
  // A 400 by 300 window at global (100, 100) has its centre at (299, 249), so a 120 by 80 menu
  // opens at (239, 209).
  return window->mapToGlobal(window->rect().center()) - QPoint(menu.width() / 2, menu.height() / 2);
}

// The status text while a client popup waits set aside.
const char* const kPopupAsideText = "Right-click the plot window for its menu";

// Watches the application while a client popup is up or set aside. The user
// may leave the popup for the rest of the program (a press outside it, a
// menu bar's key); the question stands, and the popup comes back once what
// was started in the program's own windows (the frame, its menus, its tool
// windows such as the position window) is done: no button held, no menu or
// dialog open. A window of its own, such as the help, is for reading and
// brings nothing back; a click on the plot window does.
class PopupWatch : public QObject {
 public:
  PopupWatch(QWidget* program, const std::function<void()>& onQuit)
      : program_(program), onQuit_(onQuit) {
    qApp->installEventFilter(this);
  }
  ~PopupWatch() override { qApp->removeEventFilter(this); }

  void watch(QMenu* menu) {
    menu_ = menu;
    left = false;
    acted = false;
    barMenu = nullptr;
  }
  bool done() const {
    return acted && held_ == Qt::NoButton && !QApplication::activePopupWidget() &&
           !QApplication::activeModalWidget();
  }

  bool left = false;          // the user went elsewhere without choosing
  bool acted = false;         // a press or key in the program's own windows since
  QPointer<QAction> barMenu;  // a menu bar menu asked for by its key

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() == kQuitEvent) {
      if (onQuit_) onQuit_();
      return true;
    }
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (ours(w)) {
          if (event->type() == QEvent::MouseButtonRelease || overOurs(m->globalPosition()))
            return false;
          left = true;
          passOn(m);
          return true;
        }
        held_ = m->buttons();
        if (event->type() != QEvent::MouseButtonRelease && inProgram(w)) acted = true;
        return false;
      }
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (ours(w)) {
          // Alt alone would close the popup; with a letter it may ask for a
          // menu of the menu bar.
          if (k->key() == Qt::Key_Alt) return true;
          // Alt and a letter of the menu bar, which the popup does not
          // answer itself: the menu bar's menu opens in its place.
          if (QAction* bar = barAction(k)) {
            barMenu = bar;
            left = true;
            if (menu_) menu_->close();
            return true;
          }
          return false;
        }
        if (inProgram(w)) acted = true;
        return false;
      }
      default:
        return false;
    }
  }

 private:
  QList<QMenu*> menus() const {
    QList<QMenu*> all;
    if (!menu_) return all;
    all << menu_ << menu_->findChildren<QMenu*>();
    return all;
  }
  bool ours(const QWidget* w) const {
    for (QMenu* m : menus())
      if (w == m || m->isAncestorOf(w)) return true;
    return false;
  }
  bool overOurs(QPointF global) const {
    for (QMenu* m : menus())
      if (m->isVisible() && m->geometry().contains(global.toPoint())) return true;
    return false;
  }
  bool inProgram(const QWidget* w) const {
    const QWidget* top = w->window();
    return top == program_ || qobject_cast<const QMenu*>(top) || top->windowType() == Qt::Tool;
  }
  // A press outside the popup: the popup closes and the press goes to the
  // window under it at once, so that its release, a drag and a click reach
  // that window as they would have with no popup open.
  void passOn(const QMouseEvent* m) {
    if (menu_) menu_->setAttribute(Qt::WA_NoMouseReplay);  // not also Qt's replay
    while (QWidget* popup = QApplication::activePopupWidget()) {
      if (!ours(popup)) break;
      popup->close();
    }
    const QPointF global = m->globalPosition();
    QWidget* under = QApplication::widgetAt(global.toPoint());
    if (!under || QApplication::activeModalWidget()) return;
    QWindow* window = under->window()->windowHandle();
    if (!window) return;
    const QPointF local = window->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, m->button(), m->buttons(),
                      m->modifiers(), m->pointingDevice());
    QCoreApplication::sendEvent(window, &press);
  }
  static bool mnemonicOf(const QAction* a, const QKeySequence& key) {
    return a->isVisible() && a->isEnabled() && !a->text().isEmpty() &&
           QKeySequence::mnemonic(a->text()) == key;
  }
  QAction* barAction(const QKeyEvent* k) const {
    if (!(k->modifiers() & Qt::AltModifier) || !program_) return nullptr;
    const QKeySequence key(QKeyCombination(Qt::AltModifier, Qt::Key(k->key())));
    for (QMenu* m : menus())
      if (m->isVisible())
        for (const QAction* a : m->actions())
          if (mnemonicOf(a, key)) return nullptr;  // the popup's own item
    QMenuBar* bar = program_->findChild<QMenuBar*>();
    if (!bar) return nullptr;
    for (QAction* a : bar->actions())
      if (mnemonicOf(a, key)) return a;
    return nullptr;
  }

  QPointer<QWidget> program_;
  std::function<void()> onQuit_;
  QPointer<QMenu> menu_;
  Qt::MouseButtons held_ = Qt::NoButton;
};

// The status bar of the program's main window, when it has one.
QStatusBar* statusBarOf(QWidget* program) {
  auto* main = qobject_cast<QMainWindow*>(program);
  return main ? main->findChild<QStatusBar*>() : nullptr;
}

// A MESSBOX result's button.
QMessageBox::StandardButton standardButton(int32_t result) {
  static constexpr QMessageBox::StandardButton kButtons[] = {
      QMessageBox::NoButton, QMessageBox::Ok,     QMessageBox::Cancel, QMessageBox::Abort,
      QMessageBox::Retry,    QMessageBox::Ignore, QMessageBox::Yes,    QMessageBox::No,
  };
  return result > 0 && result < int32_t(std::size(kButtons)) ? kButtons[result] : QMessageBox::Ok;
}

class QtPlatform final : public Platform {
 public:
  bool sendWindowRequest(ZelkWindowHandle shell, int32_t first, intptr_t second) override {
    if (!shell || !QCoreApplication::instance()) return false;
    // sendEvent neither keeps nor deletes the event, so it can live on the stack. served stays
    // false when the receiver did not take the request.
    WindowRequestEvent event(first, second);
    QCoreApplication::sendEvent(static_cast<QObject*>(shell), &event);
    return event.served;
  }

  int32_t messageBox(ZelkWindowHandle owner, const std::string& text, const std::string& caption,
                     int32_t type) override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
      return ZELK_ID_OK;
    }
    const std::span<const int32_t> buttons = messageBoxButtons(type);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type & 0xF0) {
      case ZELK_MB_ICON_STOP:
        icon = QMessageBox::Critical;
        break;
      case ZELK_MB_ICON_QUESTION:
        icon = QMessageBox::Question;
        break;
      case ZELK_MB_ICON_EXCLAMATION:
        icon = QMessageBox::Warning;
        break;
      case ZELK_MB_ICON_INFORMATION:
        icon = QMessageBox::Information;
        break;
      default:
        break;
    }
    QMessageBox box(icon, clientString(caption.c_str()), clientString(text.c_str()),
                    QMessageBox::NoButton, widgetOf(owner));
    int defaultIndex = (type >> 8) & 0x0F;
    int index = 0;
    for (int32_t result : buttons) {
      QPushButton* button = box.addButton(standardButton(result));
      button->setProperty("zelkResult", result);
      if (index++ == defaultIndex) box.setDefaultButton(button);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return buttons.size() == 1 ? ZELK_ID_OK : ZELK_ID_CANCEL;  // closed with Escape
    return clicked->property("zelkResult").toInt();
  }

  void beep() override { QApplication::beep(); }

  std::optional<ClientSize> clientSize(ZelkWindowHandle window) override {
    QWidget* w = widgetOf(window);
    if (!w) return std::nullopt;
    // Device pixels: on a screen with a pixel ratio above 1 a view draws at
    // its full resolution.
    const qreal ratio = w->devicePixelRatioF();
    // At ratio 1.25 a widget 801 wide reports 1001.
    return ClientSize{int(std::lround(w->width() * ratio)), int(std::lround(w->height() * ratio))};
  }

  void validate(ZelkWindowHandle window) override {
    // A new plot window starts blank; the shell paints it from the recording
    // when it is exposed, so there is nothing to hold off here.
    (void)window;
  }

  void repaintNow(ZelkWindowHandle window) override {
    QWidget* w = widgetOf(window);
    if (!w) return;
    QEvent replay(kRepaintDrawingEvent);
    // The view's handler returns true when it replayed the drawing. Otherwise repaint() paints at
    // once, where update() would only schedule it.
    if (!QCoreApplication::sendEvent(w, &replay)) w->repaint();
  }

  ZelkWindowHandle activeWindow() override {
    // This is the widget with the keyboard focus, which may be a child inside a window, or null
    // when none has it.
    QWidget* w = QApplication::focusWidget();
    return w;
  }

  void setFocus(ZelkWindowHandle window) override {
    if (QWidget* w = widgetOf(window)) w->setFocus(Qt::OtherFocusReason);
  }

  void pumpPending(const std::function<void()>& onQuit) override {
    if (!QCoreApplication::instance()) return;
    // Lives only for this one round of processing, which does not sleep when nothing is pending.
    EventWatch watch(nullptr, nullptr, onQuit);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

  void wait(ZelkWindowHandle window, const std::function<WaitVerdict(const WaitEvent&)>& observe,
            const std::function<void()>& onQuit) override {
    QWidget* w = widgetOf(window);
    if (!w || !QCoreApplication::instance()) return;
    // A handler may delete the widget during processEvents; this pointer then turns null and the
    // loop stops instead of sleeping on. The quit message only runs onQuit and does not itself end
    // the wait.
    QPointer<QWidget> alive = w;
    EventWatch watch(w, &observe, onQuit);
    // Sleeps until the next event; a window that goes away ends the wait.
    while (!watch.ended && alive) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }

  void popupMenu(ZelkWindowHandle shell, ZelkWindowHandle window,
                 const std::vector<MenuNode>& items, const std::function<void()>& onQuit) override {
    QWidget* w = widgetOf(window);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QPointer<QWidget> alive = w;
    QWidget* shellWidget = widgetOf(shell);
    QPointer<QWidget> program = w ? w->window() : shellWidget ? shellWidget->window() : nullptr;
    PopupWatch watch(program, onQuit);
    int32_t chosen = -1;
    for (;;) {
      QMenu menu(w);
      menu.setObjectName("clientPopup");
      addItems(&menu, items, &chosen);
      watch.watch(&menu);
      menu.exec(popupPlace(w, menu.sizeHint()));
      if (chosen >= 0 || !watch.left || (w && !alive)) break;
      // Set aside: the program works while the question stands.
      if (QAction* bar = watch.barMenu.data())
        if (auto* menuBar = program ? program->findChild<QMenuBar*>() : nullptr)
          menuBar->setActiveAction(bar);
      QStatusBar* status = program ? statusBarOf(program) : nullptr;
      if (status) status->showMessage(kPopupAsideText);
      while (!watch.done() && (!w || alive) && program)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (status && program && status->currentMessage() == kPopupAsideText) status->clearMessage();
      if ((w && !alive) || !program) break;
    }
    if (chosen >= 0 && shell)
      QCoreApplication::postEvent(static_cast<QObject*>(shell), new CommandEvent(chosen));
  }

  void setPointer(ZelkWindowHandle window, int32_t x, int32_t y) override {
    QWidget* w = widgetOf(window);
    if (!w) return;
    const qreal r = w->devicePixelRatioF();
    // Reverses devicePoint: at ratio 1.5 device x 152 becomes logical 101.
    QCursor::setPos(w->mapToGlobal(QPoint(int(std::lround(x / r)), int(std::lround(y / r)))));
  }

  [[noreturn]] void exitProcess(int status) override {
    // _exit would drop buffered stdio output.
    std::fflush(nullptr);
    _exit(status);
  }
};

// Must stay above installed: objects in one file are initialised in order, so this one exists
// before its address is handed out.
QtPlatform theQtPlatform;
// Linked in, the Qt platform is the default.
[[maybe_unused]] const bool installed = (setDefaultPlatform(&theQtPlatform), true);

}  // namespace

// Gives the Qt object whatever setPlatform() has put in force.
Platform& qtPlatform() {
  return theQtPlatform;
}

}  // namespace zelk
