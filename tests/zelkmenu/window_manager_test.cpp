// Under a real window manager (openbox on an X server of its own, run by
// with_window_manager.sh), which decorates a window only once it shows: the
// help window's frame leaves the frame's caption and menu bar row free.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>

#include "commands.h"
#include "shell_fixture.h"
#include "x_display_main.h"

namespace zelk::menu::test {
namespace {

// Whether a window manager runs: it names its check window on the root.
bool windowManagerRuns() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t* c = x11->connection();
  const char name[] = "_NET_SUPPORTING_WM_CHECK";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr);
  if (!atom) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_property_reply_t* property = xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
  const bool runs = property && xcb_get_property_value_length(property) > 0;
  std::free(property);
  std::free(atom);
  return runs;
}

bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < ms) QTest::qWait(20);
  return done();
}

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(waitFor(windowManagerRuns, 10000)) << "no window manager";
    resetShellState();
    STARTZELK("Window manager", -1);
    ASSERT_NE(shellState().frame, nullptr);
  }
  void TearDown() override {
    if (QWidget* help = helpWindow()) delete help;
    closeShell();
  }
};

TEST_F(WindowManagerTest, HelpLeavesTheFramesCaptionAndMenuRowFree) {
  TMyFrame* frame = shellState().frame;
  struct Case {
    const char* name;
    bool maximized;    // the frame, as the shell starts it; else a smaller one
    float x, y, w, h;  // the plot window
  } cases[] = {
      {"maximized frame, maximized plot window", true, 0, 0, 1, 1},
      {"maximized frame, plot window at the left", true, 0, 0, 0.5f, 0.6f},
      {"smaller frame, maximized plot window", false, 0, 0, 1, 1},
      {"smaller frame, plot window at the right", false, 0.5f, 0, 0.5f, 0.6f},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.maximized && frame->isMaximized()) {
      frame->showNormal();
      frame->setGeometry(150, 120, 760, 560);
    }
    PLOTS(n, "Plot", -1, c.x, c.y, c.w, c.h);
    PLOT(1, 1, 3);
    PLOT(6, 4, 2);
    WENDPLOT(n);
    QTest::qWait(300);  // the window manager has placed the frame
    frame->action(kCmdHelp)->trigger();
    QWidget* help = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
          help = helpWindow();
          return help && help->windowHandle() && !help->windowHandle()->frameMargins().isNull();
        },
        5000))
        << "the help window was not decorated";
    QTest::qWait(1200);  // its place settles with its decoration
    const QRect shown = help->frameGeometry();
    const QRect outer = frame->frameGeometry();
    const QRect menuBar(frame->menuBar()->mapToGlobal(QPoint(0, 0)), frame->menuBar()->size());
    const QRect row(outer.topLeft(), QPoint(outer.right(), menuBar.bottom()));
    EXPECT_FALSE(shown.intersects(row))
        << "help " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
        << " over the row " << row.x() << "," << row.y() << " " << row.width() << "x"
        << row.height();
    EXPECT_TRUE(frame->screen()->geometry().contains(shown));
    QDir().mkpath(ZELK_ARTEFACT_DIR);
    frame->screen()->grabWindow(0).save(
        QString(ZELK_ARTEFACT_DIR "/window_manager_help_%1.png").arg(n));
    delete help;
    WCLOSE(n);
    ++n;
  }
}

}  // namespace
}  // namespace zelk::menu::test

// The X server of with_window_manager.sh, C locale, a private configuration folder.
int main(int argc, char** argv) {
  return zelk::menu::test::runOnXDisplay(argc, argv);
}
