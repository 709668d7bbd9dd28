// Load DLL (command 202): a library with "THEMAIN" is linked in place of the
// client, one without it is refused with a message; either way the plot
// windows go first.
#include <dlfcn.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include "commands.h"
#include "load_dll.h"
#include "message_window.h"
#include "shell_fixture.h"

namespace zelk::menu::test {
namespace {

// Whether the library at path is loaded in this process now.
bool isLoaded(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

class LoadDllTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    client()->loadDllEnabled = 1;
    PLOTS(1, "Before", 6, 0, 0, 0.5f, 0.5f);
    WENDPLOT(1);
    ASSERT_NE(plotWindow(1), nullptr);
    messageCallback("OPEN");
    shellState().loopStopRequested = false;
  }
  void TearDown() override {
    releaseLoadedLibrary();
    ShellTest::TearDown();
  }
  // Chooses path in the file dialog (null: cancels it); the message box
  // expected after it is answered with OK and its caption and text kept.
  void load(const char* path, bool refused) {
    answerModal([this, path, refused](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->objectName(), "loadDllDialog");
      EXPECT_EQ(dialog->parentWidget(), client());
      EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
      EXPECT_EQ(dialog->nameFilters(), QStringList({"Shared libraries (*.so)", "DLL (*.dll)"}));
      if (!path) return dialog->reject();
      chooseFile(dialog, QFile::decodeName(path));
      // The message box comes once the file dialog has gone.
      if (refused)
        answerModal([this](QWidget* box) {
          auto* message = qobject_cast<QMessageBox*>(box);
          ASSERT_NE(message, nullptr);
          EXPECT_EQ(message->parentWidget(), client());
          caption = message->windowTitle();
          text = message->text();
          message->button(QMessageBox::Ok)->click();
        });
    });
    loadDll();
  }
  QString caption, text;
};

TEST_F(LoadDllTest, ALibraryWithThemainIsLinked) {
  load(ZELK_CLIENT_WITH_MAIN, false);
  EXPECT_TRUE(text.isEmpty()) << text.toStdString();
  ShellState& s = shellState();
  EXPECT_TRUE(s.linked);
  void* handle = dlopen(ZELK_CLIENT_WITH_MAIN, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(s.theMain, dlsym(handle, "THEMAIN"));
  dlclose(handle);
  EXPECT_NE(s.theMain, nullptr);
  EXPECT_TRUE(s.loopStopRequested);
  EXPECT_TRUE(client()->plotWindows().isEmpty());
  // The working menu again, the message window kept and its item checked.
  EXPECT_NE(frame()->action(kCmdPrint), nullptr);
  EXPECT_NE(s.messageWindow, nullptr);
  EXPECT_TRUE(frame()->isChecked(kCmdMessages));
  EXPECT_FALSE(frame()->isChecked(kCmdPositionWindow));

  // A second library replaces the first, which is released.
  load(ZELK_CLIENT_WITHOUT_MAIN, true);
  EXPECT_FALSE(isLoaded(ZELK_CLIENT_WITH_MAIN));
  EXPECT_EQ(s.theMain, nullptr);
}

TEST_F(LoadDllTest, WhatCannotBeLinkedIsReportedAndUnlinks) {
  QTemporaryDir dir;
  const QString notALibrary = dir.filePath("text.so");
  QFile f(notALibrary);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a library");
  f.close();
  const QByteArray textPath = QFile::encodeName(notALibrary);
  struct Case {
    const char* name;
    const char* path;
    bool staysLoaded;
  } cases[] = {{"not a library", textPath.constData(), false},
               {"no THEMAIN", ZELK_CLIENT_WITHOUT_MAIN, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text.clear();
    shellState().linked = true;
    load(c.path, true);
    ShellState& s = shellState();
    EXPECT_EQ(caption, "Test shell");
    EXPECT_EQ(text, QString::fromUtf8("Δεν μπορω να ανοιξω το Αρχειο!"));
    EXPECT_FALSE(s.linked);
    EXPECT_EQ(s.theMain, nullptr);
    EXPECT_FALSE(s.loopStopRequested);
    EXPECT_TRUE(client()->plotWindows().isEmpty());
    EXPECT_EQ(isLoaded(c.path), c.staysLoaded);
  }
  releaseLoadedLibrary();  // as the MDI client's end does
  EXPECT_FALSE(isLoaded(ZELK_CLIENT_WITHOUT_MAIN));
}

TEST_F(LoadDllTest, CancellingChangesNothing) {
  load(nullptr, false);
  EXPECT_TRUE(shellState().linked);
  EXPECT_EQ(shellState().theMain, nullptr);
  EXPECT_FALSE(shellState().loopStopRequested);
  EXPECT_NE(plotWindow(1), nullptr);
}

}  // namespace
}  // namespace zelk::menu::test
