// The windowing platform on Qt Widgets.
#include <unistd.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <cmath>
#include <cstdio>

#include "platform.h"
#include "window_request_event.h"

namespace zelk {
namespace {

// Answers the library's platform calls with Qt widgets, and is itself the platform in force until
// another is set. Handles are QObject pointers cast back to widgets; one that is null or not a
// widget gives no size and makes focus and repaint calls do nothing. A window request returns
// after the shell's handler has run, and a message box returns once it is closed.
QWidget* widgetOf(ZelkWindowHandle h) {
  return h ? qobject_cast<QWidget*>(static_cast<QObject*>(h)) : nullptr;
}

// A zero result ends a row early, since the unused places of a row are zero-filled.
struct ButtonSet {
  QMessageBox::StandardButton button;
  int32_t result;
};

class QtPlatform final : public Platform {
 public:
  bool sendWindowRequest(ZelkWindowHandle shell, int32_t first, intptr_t second) override {
    if (!shell || !QCoreApplication::instance()) return false;
    // The event stays on this stack frame because sendEvent delivers it before returning; served
    // tells whether the shell took it.
    WindowRequestEvent event(first, second);
    QCoreApplication::sendEvent(static_cast<QObject*>(shell), &event);
    return event.served;
  }

  // Reads type in groups of four bits from the bottom: buttons, icon, default button. 0x135 gives
  // Retry and Cancel with the warning icon and Cancel as the default.
  int32_t messageBox(ZelkWindowHandle owner, const std::string& text, const std::string& caption,
                     int32_t type) override {
    // A core-only application cannot show widgets, so the message is printed and taken as answered
    // with OK.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
      return kIdOk;
    }
    static constexpr ButtonSet kSets[][3] = {
        {{QMessageBox::Ok, kIdOk}},
        {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}},
        {{QMessageBox::Abort, kIdAbort},
         {QMessageBox::Retry, kIdRetry},
         {QMessageBox::Ignore, kIdIgnore}},
        {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}},
        {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}},
        {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}},
    };
    int buttons = type & 0x0F;
    // Keeps the index inside the six rows of kSets.
    if (buttons > 5) buttons = 0;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type & 0xF0) {
      case kMbIconStop:
        icon = QMessageBox::Critical;
        break;
      case kMbIconQuestion:
        icon = QMessageBox::Question;
        break;
      case kMbIconExclamation:
        icon = QMessageBox::Warning;
        break;
      case kMbIconInformation:
        icon = QMessageBox::Information;
        break;
      default:
        break;
    }
    QMessageBox box(icon, QString::fromUtf8(caption.c_str()), QString::fromUtf8(text.c_str()),
                    QMessageBox::NoButton, widgetOf(owner));
    // Counts from 0; a number beyond the row sets no default button.
    int defaultIndex = (type >> 8) & 0x0F;
    int index = 0;
    for (const ButtonSet& b : kSets[buttons]) {
      if (b.result == 0) break;
      QPushButton* button = box.addButton(b.button);
      button->setProperty("zelkResult", b.result);
      if (index++ == defaultIndex) box.setDefaultButton(button);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Only the lone OK box answers OK when no button was clicked.
    if (!clicked) return buttons == 0 ? kIdOk : kIdCancel;  // closed with Escape
    return clicked->property("zelkResult").toInt();
  }

  void beep() override { QApplication::beep(); }

  std::optional<ClientSize> clientSize(ZelkWindowHandle window) override {
    QWidget* w = widgetOf(window);
    if (!w) return std::nullopt;
    // Device pixels: on a screen with a pixel ratio above 1 a view draws at
    // its full resolution.
    const qreal ratio = w->devicePixelRatioF();
    // A widget 500 by 301 at ratio 1.5 reports 750 by 452, as halves round up.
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
    // Falls back to an immediate repaint when the view does not handle the replay event.
    if (!QCoreApplication::sendEvent(w, &replay)) w->repaint();
  }

  ZelkWindowHandle activeWindow() override {
    QWidget* w = QApplication::focusWidget();
    return w;
  }

  void setFocus(ZelkWindowHandle window) override {
    if (QWidget* w = widgetOf(window)) w->setFocus(Qt::OtherFocusReason);
  }

  [[noreturn]] void exitProcess(int status) override {
    // Needed before _exit, which leaves stdio buffers unwritten.
    std::fflush(nullptr);
    _exit(status);
  }
};

QtPlatform theQtPlatform;
// Starts at the Qt object and is never null, so platform() can dereference it unchecked.
Platform* current = &theQtPlatform;

}  // namespace

Platform& platform() {
  return *current;
}
void setPlatform(Platform* p) {
  // Null puts the Qt platform back. The pointer is not owned, so p must outlive its use here.
  current = p ? p : &theQtPlatform;
}
Platform& qtPlatform() {
  return theQtPlatform;
}

}  // namespace zelk
