// A started shell under the offscreen platform, for tests that drive real
// widgets, and a helper that answers the next modal dialog as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "../support/asking.h"
#include "frame.h"
#include "mdi_client.h"
#include "plot_window.h"
#include "shell_state.h"
#include "windowrecord.h"
#include "zelkmenu.h"
#include "zelkwin.h"

namespace zelk::menu::test {

// Polls for the next modal widget and hands it to answer once it shows. A
// modal already showing when the answer is set up (the dialog being answered,
// one that is closing) is not the one meant. When none shows within
// timeoutMs the test that set it up fails, unless no modal is expected: a
// watch for an unexpected box (noModalExpected) simply ends.
enum class Modal { expected, noneExpected };

// The answers still waiting for their modal, so a test's end can tell.
inline QList<QPointer<QTimer>>& pendingAnswers() {
  static QList<QPointer<QTimer>> pending;
  return pending;
}

inline void watchModal(std::function<void(QWidget*)> answer, int timeoutMs, Modal kind) {
  auto* timer = new QTimer;
  if (kind == Modal::expected) pendingAnswers() << timer;
  QPointer<QWidget> before = ::zelk::test::askingWidget();
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string where = test ? std::string(test->test_suite_name()) + "." + test->name() : "";
  // Real time, not ticks: on a loaded machine the ticks come late, and a
  // watcher counting them would outlive the test that set it up.
  auto waited = std::make_shared<QElapsedTimer>();
  waited->start();
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* modal = ::zelk::test::askingWidget();
    if (modal && modal != before.data()) {
      timer->stop();
      timer->deleteLater();
      answer(modal);
    } else if (waited->elapsed() > timeoutMs) {
      timer->stop();
      timer->deleteLater();
      if (kind == Modal::expected)
        ADD_FAILURE() << "no modal dialog showed within " << timeoutMs << " ms (answer set up in "
                      << where << ")";
    }
  });
  timer->start(10);
}

// At a test's end: an answer whose modal never showed fails the test, and no
// watch outlives it.
inline void endModalWatches() {
  for (QTimer* timer : pendingAnswers()) {
    if (!timer || !timer->isActive()) continue;
    ADD_FAILURE() << "a modal dialog the test answers never showed";
    timer->stop();
    timer->deleteLater();
  }
  pendingAnswers().clear();
}

inline void answerModal(std::function<void(QWidget*)> answer, int timeoutMs = 60000) {
  watchModal(std::move(answer), timeoutMs, Modal::expected);
}

// Hands a modal that should not show to noted for the next timeoutMs; none
// showing is the expected outcome.
inline void noModalExpected(std::function<void(QWidget*)> noted, int timeoutMs) {
  watchModal(std::move(noted), timeoutMs, Modal::noneExpected);
}

// Chooses a file in an open file dialog and presses OK, as a user would: the
// dialog takes its selection in over its own events, so wait for it first.
// A selection made while the dialog still reads the folder can be lost (and
// the name field is not filled while it has the focus): the path is then
// typed into the name field, as a user would type it.
inline void chooseFile(QFileDialog* dialog, const QString& path) {
  dialog->selectFile(path);
  QElapsedTimer waited, retry;
  waited.start();
  retry.start();
  const QString wanted = QFileInfo(path).absoluteFilePath();
  // A name without an extension takes the dialog's default one.
  const QString completed = wanted + '.' + dialog->defaultSuffix();
  while (waited.elapsed() < 20000) {
    const QStringList chosen = dialog->selectedFiles();
    const QString first =
        chosen.isEmpty() ? QString() : QFileInfo(chosen.first()).absoluteFilePath();
    if (first == wanted || (!dialog->defaultSuffix().isEmpty() && first == completed)) break;
    if (retry.elapsed() > 200) {
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(wanted);
      retry.restart();
    }
    QTest::qWait(10);
  }
  static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
}

// Chooses a menu bar item as a user does: its menu opens (which sets what is
// enabled), the item is triggered, the menu closes.
inline void chooseMenuItem(QAction* item) {
  QMenu* menu = nullptr;
  for (QObject* o : item->associatedObjects())
    if (auto* m = qobject_cast<QMenu*>(o)) menu = m;
  ASSERT_NE(menu, nullptr) << item->text().toStdString();
  menu->popup(QPoint(0, 0));
  for (int i = 0; i < 200 && !menu->isVisible(); ++i) QTest::qWait(10);
  ASSERT_TRUE(menu->isVisible());
  item->trigger();
  menu->hide();
  QApplication::processEvents();
}

// Keeps a picture of the frame as a user sees it, with windows of its own
// (a popup menu, the help) where they lie over it, among the build's
// artefacts.
inline void keepPicture(QWidget* frame, const QString& name, QList<QWidget*> over = {}) {
  QPixmap picture = frame->grab();
  QPainter painter(&picture);
  for (QWidget* w : over)
    painter.drawPixmap(w->geometry().topLeft() - frame->geometry().topLeft(), w->grab());
  painter.end();
  QDir().mkpath(ZELK_ARTEFACT_DIR);
  EXPECT_TRUE(picture.save(QString(ZELK_ARTEFACT_DIR) + '/' + name + ".png"));
}

// The packed record's fields by value (the test macros take references).
template <class T>
T field(T value) {
  return value;
}

// The shown help window, or null.
inline QWidget* helpWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "helpWindow" && w->isVisible()) return w;
  return nullptr;
}

// The shell's end as WAITTOQUIT takes it: the frame goes, the plot windows
// handing their records back on the way, and the window numbers are freed.
inline void closeShell() {
  delete shellState().frame;
  WAITTOQUIT();
  for (int32_t n = 0; n < 100; ++n) {
    int32_t free = 0;
    WISOPEN(n, &free);
    if (!free) WCLOSE(n);
  }
}

// Window w's recording damaged after all it holds: a record of a routine
// nobody knows. A replay stops there.
inline void damageRecording(TMyWindow* w) {
  w->repaintDrawing();  // a replay writes out what the recorder held
  WindowRecord* r = w->record();
  const unsigned char unknown[] = {99, 0, 0, 0, 0, 0, 0, 0};  // code, no cells, no items
  std::fseek(r->recordFile, r->recordEnd, SEEK_SET);
  std::fwrite(unknown, 1, sizeof unknown, r->recordFile);
  std::fflush(r->recordFile);
  r->recordEnd += int32_t(sizeof unknown);
  r->recordPos = r->recordEnd;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetShellState();
    STARTZELK("Test shell", -1);
    ASSERT_NE(shellState().frame, nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    endModalWatches();
    closeShell();
  }
  TMyFrame* frame() { return shellState().frame; }
  TMyMDIClient* client() { return shellState().client; }
  TMyWindow* plotWindow(int32_t n) {
    for (TMyWindow* w : client()->plotWindows())
      if (w->record() && w->record()->number == n) return w;
    return nullptr;
  }
};

}  // namespace zelk::menu::test
