// Answers the program's next input box as a user would: the text is typed
// into its field and OK is clicked. Called from Fortran before INPUTBOX.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdint>

#include "../support/asking.h"

extern "C" void zelk_test_type_answer(const char* text, int32_t length) {
  const QString typed = QString::fromUtf8(text, length);
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, typed] {
    QWidget* box = ::zelk::test::askingWidget();
    if (!box || box->objectName() != "inputBox") return;
    timer->stop();
    timer->deleteLater();
    auto* edit = box->findChild<QLineEdit*>("4090");
    auto* ok = box->findChild<QPushButton*>("1");
    if (!edit || !ok) return static_cast<void>(box->close());
    QTest::keyClicks(edit, typed);  // replaces the selected start text
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  timer->start(10);
}
