// The dialog the program is asking the user in, as a user sees it: a modal
// dialog, or else the client's input box, which leaves the frame usable and
// so is not modal.
#pragma once

#include <QApplication>
#include <QWidget>

namespace zelk::test {

inline QWidget* askingWidget() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "inputBox" && w->isVisible()) return w;
  return nullptr;
}

}  // namespace zelk::test
