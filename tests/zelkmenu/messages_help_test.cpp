// The message window (command 220, MessageCallback) and the help window
// (command 211, WindowCallback 4 and 6).
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <string>

#include "commands.h"
#include "help.h"
#include "message_window.h"
#include "shell_fixture.h"

namespace zelk::menu::test {
namespace {

// The state is read in four independent places: the shell's pointer, the menu's check mark, the
// subwindow list and the edit. The tests compare them, so a close that updates only some of them
// fails. Nothing is cached, since closing may remove the widgets.
class MessageWindowTest : public ShellTest {
 protected:
  QPlainTextEdit* edit() { return client()->findChild<QPlainTextEdit*>("20000"); }
  QMdiSubWindow* window() {
    for (QMdiSubWindow* w : client()->subWindowList())
      if (w->windowTitle() == "Message Window") return w;
    return nullptr;
  }
  bool shown() const { return shellState().messageWindow != nullptr; }
  bool checked() { return frame()->isChecked(kCmdMessages); }
  // Gives an empty string without an edit too, so a closed window and an empty one look alike
  // here; shown() tells them apart.
  QString text() { return edit() ? edit()->toPlainText() : QString(); }
};

TEST_F(MessageWindowTest, OpenAndCloseAreCommandsAndOtherTextsAreLines) {
  // The steps run in order on one window, so each expected text builds on the lines before it.
  // Commands match by exact case: "open" is dropped while closed, and "close" becomes a line while
  // shown.
  struct Step {
    const char* message;
    bool shown;
    const char* text;  // the edit's contents afterwards while shown
  } steps[] = {
      {"open", false, ""},
      {"CLOSE", false, ""},
      {"dropped", false, ""},
      {"OPEN", true, ""},
      {"one", true, "one\n"},
      {"two", true, "one\ntwo\n"},
      {"three", true, "one\ntwo\nthree\n"},
      {"OPEN", true, "one\ntwo\nthree\nOPEN\n"},  // shown: only CLOSE is a command
      {"close", true, "one\ntwo\nthree\nOPEN\nclose\n"},
      {"CLOSE", false, ""},
      {"after", false, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.message);
    // The result is 0 whether the text opened the window, was added, or was dropped.
    EXPECT_EQ(messageCallback(s.message), 0);
    EXPECT_EQ(shown(), s.shown);
    EXPECT_EQ(checked(), s.shown);
    EXPECT_EQ(window() != nullptr, s.shown);
    if (s.shown) {
      EXPECT_EQ(text(), s.text);
    }
  }
  EXPECT_EQ(messageCallback(nullptr), 0);
}

TEST_F(MessageWindowTest, SitsInTheLowerRightCornerAndTheEditFillsIt) {
  frame()->routeCommand(kCmdMessages);
  QMdiSubWindow* w = window();
  ASSERT_NE(w, nullptr);
  const QSize area = client()->viewport()->size();
  // With an area of 800 x 600 and a status bar 20 high, this is a window at (600, 440) of 199 x
  // 139. It ends one pixel short of the right edge, and the bar's height plus one short of the
  // bottom.
  EXPECT_EQ(w->geometry(), QRect(area.width() - 200, area.height() - 160, 199,
                                 159 - frame()->statusBar()->height()));
  ASSERT_NE(edit(), nullptr);
  EXPECT_TRUE(edit()->toPlainText().isEmpty());
  EXPECT_EQ(w->widget(), edit());
  const QSize before = edit()->size();
  w->resize(w->width() + 100, w->height() + 50);
  // Growth is compared rather than size, because the room the subwindow's frame takes depends on
  // the style.
  EXPECT_EQ(edit()->size(), before + QSize(100, 50));
}

TEST_F(MessageWindowTest, TheCommandAndTheCloseBoxKeepTheCheckMarkTrue) {
  frame()->routeCommand(kCmdMessages);
  EXPECT_TRUE(shown() && checked());
  frame()->routeCommand(kCmdMessages);
  EXPECT_FALSE(shown() || checked());
  EXPECT_EQ(window(), nullptr);

  frame()->routeCommand(kCmdMessages);
  ASSERT_NE(window(), nullptr);
  EXPECT_TRUE(window()->close());  // always agrees
  // Lets whatever closing leaves to the event loop finish before the state is read.
  QApplication::processEvents();
  EXPECT_FALSE(shown() || checked());
  EXPECT_EQ(window(), nullptr);
  EXPECT_EQ(messageCallback("after"), 0);  // hidden again: dropped, no crash
}

TEST_F(MessageWindowTest, LinesAreCutAndTheEditHoldsAtMost30720Characters) {
  messageCallback("OPEN");
  const std::string longLine(300, 'x');
  messageCallback(longLine.c_str());
  // 300 characters are cut to 253, and the line break makes 254.
  EXPECT_EQ(text(), QString(253, 'x') + '\n');

  // Empties the edit so that the count starts at zero. With the first line still there, 121 x 254
  // = 30734 would already pass the limit.
  edit()->clear();
  for (int i = 0; i < 120; ++i) messageCallback(longLine.c_str());  // 120 x 254
  ASSERT_EQ(text().size(), 30480);
  messageCallback(longLine.c_str());  // would make 30734: refused whole
  EXPECT_EQ(text().size(), 30480);
  // 239 characters and a line break are 240, and 30480 + 240 = 30720: the limit itself is still
  // allowed.
  messageCallback(std::string(239, 'y').c_str());  // exactly to the limit
  EXPECT_EQ(text().size(), 30720);
  EXPECT_TRUE(text().endsWith(QString(239, 'y') + '\n'));
  messageCallback("");  // even a line break is too much now
  EXPECT_EQ(text().size(), 30720);
}

// Client help and shell help share one top-level window, which is looked up anew by object name
// each time, because Escape may have removed it.
class HelpTest : public ShellTest {
 protected:
  // The window may still be open when a test ends. It goes before the shell does, so the next test
  // starts without one; deleting null does nothing.
  void TearDown() override {
    delete helpWindow();
    ShellTest::TearDown();
  }
  QWidget* helpWindow() const {
    QWidget* found = nullptr;
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "helpWindow") {
        found = w;
        ++count;
      }
    // A second help window fails the test, even though one of the two is still returned.
    EXPECT_LE(count, 1);
    return found;
  }
  QTextBrowser* browser() const {
    QWidget* w = helpWindow();
    return w ? w->findChild<QTextBrowser*>() : nullptr;
  }
  // A help file whose topics are far apart, so that each has its own place.
  QString writeTopics(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QString html = "<html><body>";
    for (int i = 0; i < 4; ++i) {
      // The anchors carry the names the topic numbers lead to: context 2 goes to "topic-2". The
      // paragraphs after the last heading give the page room to scroll as far as topic 3.
      html += QString("<a name=\"topic-%1\"></a><h1>Topic %1</h1>").arg(i);
      for (int line = 0; line < 80; ++line) html += "<p>text</p>";
    }
    f.write((html + "</body></html>").toUtf8());
    return path;
  }
};

TEST_F(HelpTest, TheHelpFileNameIsKeptUpTo255Characters) {
  EXPECT_EQ(shellState().helpFile, "zelk.html");
  const std::string longName(300, 'a');
  setHelpFile(longName.c_str());
  EXPECT_EQ(shellState().helpFile, std::string(255, 'a'));
  // Null leaves the name as it was.
  setHelpFile(nullptr);
  EXPECT_EQ(shellState().helpFile, std::string(255, 'a'));
  setHelpFile("mine.html");
  EXPECT_EQ(shellState().helpFile, "mine.html");
  setHelpContext(7);
  EXPECT_EQ(shellState().helpContext, 7);
}

// A page opens at its top; Help again while it shows goes to the client's
// topic, and topic 0 is the top. A window opened anew starts at the top again.
TEST_F(HelpTest, ClientHelpOpensThePageAtItsTopThenGoesToTheTopic) {
  QTemporaryDir dir;
  const QString file = writeTopics(dir.filePath("client.html"));
  setHelpFile(file.toUtf8().constData());
  struct Step {
    const char* what;
    int32_t topic;
    bool closeFirst;  // Escape closes the help window before
    const char* fragment;
    bool atTop;
  } steps[] = {
      {"first opening", 2, false, "", true},    {"again: the topic", 2, false, "topic-2", false},
      {"topic 0: the top", 0, false, "", true}, {"another topic", 3, false, "topic-3", false},
      {"opened anew", 3, true, "", true},
  };
  // Holds the scroll position of the last topic reached. From 0, the first check only asks that
  // the page moved; topic 3 must then lie further down than topic 2 did.
  int atTwo = 0;
  for (const Step& c : steps) {
    SCOPED_TRACE(c.what);
    if (c.closeFirst) {
      QTest::keyClick(browser(), Qt::Key_Escape);
      QApplication::processEvents();
      ASSERT_EQ(helpWindow(), nullptr);
    }
    // Set before the call, which takes the topic from the shell's state. Topic 0 gives an empty
    // fragment, not "topic-0".
    setHelpContext(c.topic);
    showClientHelp(frame());
    QApplication::processEvents();
    ASSERT_NE(browser(), nullptr);
    EXPECT_TRUE(helpWindow()->isVisible());
    EXPECT_EQ(browser()->source().toLocalFile(), file);
    EXPECT_EQ(browser()->source().fragment(), c.fragment);
    const int shown = browser()->verticalScrollBar()->value();
    if (c.atTop) {
      EXPECT_EQ(shown, 0);
    } else {
      EXPECT_GT(shown, atTwo);  // topic 3 lies below topic 2
      atTwo = shown;
    }
  }
}

TEST_F(HelpTest, AMissingFileIsReportedInTheHelpWindow) {
  QTemporaryDir dir;
  setHelpFile(dir.filePath("none.html").toUtf8().constData());
  showClientHelp(frame());
  ASSERT_NE(browser(), nullptr);
  // The report is a page in the browser, so no message box may wait for an answer.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(browser()->toPlainText().contains("The help file"));
  EXPECT_TRUE(browser()->toPlainText().contains("none.html was not found."));

  // A file that is there afterwards shows in place of the report.
  const QString file = writeTopics(dir.filePath("some.html"));
  setHelpFile(file.toUtf8().constData());
  // The window with the report is still open, so this also checks that an open window changes to
  // another file.
  showClientHelp(frame());
  EXPECT_FALSE(browser()->toPlainText().contains("was not found"));
  EXPECT_TRUE(browser()->toPlainText().contains("Topic 0"));
}

TEST_F(HelpTest, BareNamesAreFoundBesideTheShellThenInTheWorkingFolder) {
  showShellHelp();
  ASSERT_NE(browser(), nullptr);
  EXPECT_TRUE(browser()->toPlainText().contains("Zelk window shell"));
  EXPECT_TRUE(browser()->toPlainText().contains("Load DLL"));

  setHelpFile("zelk.html");
  setHelpContext(4);
  showClientHelp(frame());
  EXPECT_TRUE(browser()->toPlainText().contains("The position window"));
  EXPECT_EQ(browser()->source().fileName(), "zelk.html");
  EXPECT_EQ(browser()->source().fragment(), "");  // another page: at its top

  QTemporaryDir dir;
  writeTopics(dir.filePath("working.html"));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  setHelpFile("working.html");
  showClientHelp(frame());
  // The working folder belongs to the whole process, so it is put back before the check. The page
  // has been loaded by then.
  QDir::setCurrent(before);
  EXPECT_TRUE(browser()->toPlainText().contains("Topic 1"));
}

TEST_F(HelpTest, TheHelpNamesTheItemsAndThePrintLayoutsAsTheyShow) {
  // Every item of the working menu, as the menu bar shows it.
  showShellHelp();
  // Copied now, because the same browser shows the other page further down.
  const QString shell = browser()->toPlainText();
  int items = 0;
  for (QAction* top : frame()->menuBar()->actions()) {
    // An entry without a menu of its own stands for itself.
    QList<QAction*> actions = top->menu() ? top->menu()->actions() : QList<QAction*>{top};
    for (QAction* a : actions) {
      // The ampersand marks the access key and is not part of the name the help shows.
      const QString text = a->text().remove('&');
      if (a->isSeparator() || text.isEmpty()) continue;
      ++items;
      EXPECT_TRUE(shell.contains(text)) << text.toStdString();
    }
  }
  // Keeps the loop from passing on an empty menu. The number has to follow when items are added to
  // or taken from the working menu.
  EXPECT_EQ(items, 15);
  // The layouts of the "Print" dialog, in both pages.
  PLOTS(1, "Print", 5, 0, 0, 0.5f, 0.5f);
  WENDPLOT(1);
  client()->setActiveSubWindow(plotWindow(1));
  QStringList layouts;
  // Set up before the command, because it has to act while the dialog is open. Escape then leaves
  // without printing.
  answerModal([&layouts](QWidget* dialog) {
    for (QRadioButton* b : dialog->findChildren<QRadioButton*>()) layouts << b->text();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  frame()->routeCommand(kCmdPrint);
  ASSERT_EQ(layouts.size(), 3);
  setHelpFile("zelk.html");
  showClientHelp(frame());
  const QString plot = browser()->toPlainText();
  for (const QString& layout : layouts) {
    EXPECT_TRUE(shell.contains(layout)) << layout.toStdString();
    EXPECT_TRUE(plot.contains(layout)) << layout.toStdString();
  }
  EXPECT_FALSE(plot.contains("scaled to the page"));
}

// In global coordinates. For a top-level window this leaves out the system's frame, but a plot's
// subwindow draws its own frame, which is included.
QRect onScreen(const QWidget* w) {
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

TEST_F(HelpTest, HelpOpensBesideTheActiveWindowBelowTheMenuBarAndEscapeClosesIt) {
  frame()->show();
  QApplication::processEvents();
  // The frame's caption and menu bar row stay free.
  const QRect menuBar = onScreen(frame()->menuBar());
  const QRect row(frame()->frameGeometry().topLeft(),
                  QPoint(frame()->frameGeometry().right(), menuBar.bottom()));
  const QRect area = onScreen(client()->viewport());
  const QRect free = frame()->screen()->availableGeometry();
  // The right side is used if there is room, then the left, else a place inside the client area. A
  // plot at 0.65 with width 0.3 leaves only 0.05 on its right, so the help goes left.
  enum Side { kRight, kLeft, kInArea };
  struct Case {
    const char* where;
    float x, y, w, h;  // the plot window; none with a zero width
    Side side;
  } cases[] = {
      {"a narrow window at the left", 0, 0.1f, 0.3f, 0.5f, kRight},
      {"a narrow window at the right", 0.65f, 0.2f, 0.3f, 0.5f, kLeft},
      {"a maximized window", 0, 0, 1, 1, kInArea},
      {"no window: the shell's help", 0, 0, 0, 0, kInArea},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TMyWindow* plot = nullptr;
    if (c.w > 0) {
      PLOTS(n, "Help", 4, c.x, c.y, c.w, c.h);
      WENDPLOT(n);
      plot = plotWindow(n);
      client()->setActiveSubWindow(plot);
      QApplication::processEvents();
    }
    frame()->action(kCmdHelp)->trigger();  // Help on the menu bar
    QApplication::processEvents();
    // Becomes null by itself if closing deletes the window, so the check after Escape accepts a
    // deleted window as well as a hidden one.
    QPointer<QWidget> help = helpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    EXPECT_TRUE(
        browser()->toPlainText().contains(plot ? "Zelk plot windows" : "Zelk window shell"));
    const QRect shown = help->frameGeometry();
    EXPECT_FALSE(shown.intersects(row));
    EXPECT_TRUE(free.contains(shown));
    switch (c.side) {
      case kRight:
        // QRect::right() is the last column inside: a plot at 100 with width 300 ends at 399, and
        // the help starts at 400.
        EXPECT_EQ(shown.left(), onScreen(plot).right() + 1);
        EXPECT_EQ(shown.top(), onScreen(plot).top());
        break;
      case kLeft:
        EXPECT_EQ(shown.right() + 1, onScreen(plot).left());
        EXPECT_EQ(shown.top(), onScreen(plot).top());
        break;
      case kInArea:
        // Beside a maximized plot there is no room, so the help may cover it; overlap is checked
        // only for the other two sides.
        EXPECT_TRUE(area.contains(shown));
        break;
    }
    if (c.side != kInArea) {
      EXPECT_FALSE(shown.intersects(onScreen(plot)));
    }
    keepPicture(frame(), QString("help_%1").arg(n), {help});
    QTest::keyClick(browser(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(help.isNull() || !help->isVisible());
    // Closed before the next case, so that the last one has no plot window and gets the shell's
    // help.
    if (plot) WCLOSE(n);
    ++n;
  }
}

}  // namespace
}  // namespace zelk::menu::test
