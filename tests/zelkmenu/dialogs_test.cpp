// The input box and the open-file dialog the library calls back: what they
// show and what they write into the client's buffer.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "dialogs.h"
#include "shell_fixture.h"

namespace zelk::menu::test {
namespace {

// The filter alternates descriptions and patterns between bars, and a description that already
// names its pattern is not given it twice: "Data files (*.dat)" stays as it is. That comparison
// minds case, so "DLL (*.DLL)" with *.dll gains a second bracket. Empty fields are passed over,
// semicolons between patterns become spaces, and a description with no pattern after it yields
// nothing, as a null filter does.
TEST(QtFilterTest, PairsBecomeQtFilters) {
  struct Case {
    const char* filter;
    const char* qt;
  } cases[] = {
      {"Data files|*.dat|All files|*.*", "Data files (*.dat);;All files (*.*)"},
      {"DLL (*.DLL)|*.dll|", "DLL (*.DLL) (*.dll)"},
      {"Data files (*.dat)|*.dat|", "Data files (*.dat)"},
      {"Texts|*.txt;*.lst||", "Texts (*.txt *.lst)"},
      {"|Data|*.dat||All|*|", "Data (*.dat);;All (*)"},
      {"Lonely description", ""},
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter ? c.filter : "null");
    EXPECT_EQ(qtFilter(c.filter), c.qt);
  }
}

// A buffer with guard bytes after the size the dialog is given.
struct Buffer {
  static constexpr int kGuard = 8;
  // strncpy fills the rest of size with zeros and stops there, so the '#' bytes from size onwards
  // stay as guards. A start as long as size or longer leaves no terminator inside it: "old" with
  // size 1 stores just the 'o'. Keep size + kGuard within the 320 bytes, that is size at most 312.
  explicit Buffer(const char* start, int32_t size) : size(size) {
    std::memset(bytes, '#', sizeof bytes);
    std::strncpy(bytes, start, size_t(size));
  }
  // Looks at the eight bytes from bytes[size] on. A terminator written one place too far is caught
  // too, since zero is not '#'.
  bool guardIntact() const {
    for (int i = size; i < size + kGuard; ++i)
      if (bytes[i] != '#') return false;
    return true;
  }
  char bytes[320];
  int32_t size;
};

using DialogsTest = ShellTest;

TEST_F(DialogsTest, InputBoxShowsItsTextsAndStartsWithTheBuffer) {
  Buffer buffer("start", 40);
  // The answer has to be arranged before inputBox is called, because the call returns only once
  // the dialog has closed.
  answerModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), "inputBox");
    EXPECT_EQ(dialog->windowTitle(), "The title");
    EXPECT_EQ(dialog->parentWidget(), shellState().frame);
    EXPECT_EQ(dialog->size(), QSize(270, 105));
    auto* prompt = dialog->findChild<QLabel*>("4091");
    auto* edit = dialog->findChild<QLineEdit*>("4090");
    auto* ok = dialog->findChild<QPushButton*>("1");
    auto* cancel = dialog->findChild<QPushButton*>("2");
    ASSERT_TRUE(prompt && edit && ok && cancel);
    EXPECT_EQ(prompt->text(), "Your answer:");
    EXPECT_EQ(edit->text(), "start");
    // One less than the buffer's 40 bytes, which leaves room for the terminating zero.
    EXPECT_EQ(edit->maxLength(), 39);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::keyClick(edit, Qt::Key_Return);  // the default button
  });
  EXPECT_EQ(inputBox("The title", "Your answer:", buffer.bytes, buffer.size), 0);
  EXPECT_STREQ(buffer.bytes, "start");
}

// The client's texts in the window title, the input box and the message
// box: valid UTF-8 as UTF-8, other bytes as Latin-1.
TEST_F(DialogsTest, ClientTextsShowAsUtf8WhenValidElseAsLatin1) {
  // The first literal is split after \x81 because the letter a behind it would be read as one more
  // hex digit. The last case starts with a valid two-byte character and ends in a lone \xe9: one
  // bad byte turns the whole text to Latin-1, not just that byte.
  struct Case {
    const char* bytes;
    QString shown;
  } cases[] = {
      {"\xcf\x81"
       "a (\xce\xa9\xc2\xb7m)",
       QString::fromUtf8("ρa (Ω·m)")},
      {"\xe9t\xe9", QString::fromUtf8("été")},
      {"\xcf\x81\xe9", QString::fromLatin1("\xcf\x81\xe9")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.toStdString());
    PLOTS(1, c.bytes, ZELK_ZERO_TERMINATED, 0, 0, 0.5f, 0.5f);
    ASSERT_NE(plotWindow(1), nullptr);
    EXPECT_EQ(plotWindow(1)->windowTitle(), c.shown);
    // The drawing is ended first, so that WCLOSE has no unfinished window to ask about and the
    // next pass can open window 1 again.
    WENDPLOT(1);
    WCLOSE(1);

    Buffer buffer(c.bytes, 40);
    answerModal([&c](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), c.shown);
      auto* prompt = dialog->findChild<QLabel*>("4091");
      auto* edit = dialog->findChild<QLineEdit*>("4090");
      ASSERT_TRUE(prompt && edit);
      EXPECT_EQ(prompt->text(), c.shown);
      EXPECT_EQ(edit->text(), c.shown);
      QTest::keyClick(edit, Qt::Key_Escape);
    });
    inputBox(c.bytes, c.bytes, buffer.bytes, buffer.size);

    answerModal([&c](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), c.shown);
      EXPECT_EQ(box->text(), c.shown);
      box->button(QMessageBox::Ok)->click();
    });
    int32_t result = 0;
    MESSBOX(c.bytes, ZELK_ZERO_TERMINATED, c.bytes, ZELK_ZERO_TERMINATED, ZELK_MB_OK, &result);
    EXPECT_EQ(result, ZELK_ID_OK);
  }
}

TEST_F(DialogsTest, InputBoxWritesWithinTheBuffer) {
  // Size 4 holds three bytes and the zero, hence "hel". In the last case the three Greek letters
  // take six bytes and five fit; the third letter would be split, so two letters, four bytes,
  // remain. Cancelling gives 1 and empties the buffer instead of leaving "old" in it.
  struct Case {
    const char* name;
    int32_t size;
    const char* typed;
    bool ok;
    int32_t result;
    const char* buffer;
  } cases[] = {
      {"typed", 10, "hello", true, 0, "hello"},
      {"typed beyond the size", 4, "hello", true, 0, "hel"},
      {"no character fits", 1, "hello", true, 0, ""},
      {"cancelled", 10, "hello", false, 1, ""},
      {"not cut inside a character", 6, "\xce\xb1\xce\xb2\xce\xb3", true, 0, "\xce\xb1\xce\xb2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer buffer("old", c.size);
    answerModal([&c](QWidget* dialog) {
      auto* edit = dialog->findChild<QLineEdit*>("4090");
      ASSERT_NE(edit, nullptr);
      // The edit opens with the buffer's old text, which would otherwise stay in front of what is
      // typed.
      edit->clear();
      edit->insert(QString::fromUtf8(c.typed));  // as typed: the length limit applies
      QTest::mouseClick(dialog->findChild<QPushButton*>(c.ok ? "1" : "2"), Qt::LeftButton);
    });
    EXPECT_EQ(inputBox("T", "P", buffer.bytes, c.size), c.result);
    EXPECT_STREQ(buffer.bytes, c.buffer);
    EXPECT_TRUE(buffer.guardIntact());
  }
}

TEST_F(DialogsTest, NoBufferNoDialog) {
  bool asked = false;
  // If a dialog did open, this callback would dismiss it, so that the test fails on asked instead
  // of hanging in the call.
  noModalExpected(
      [&asked](QWidget* dialog) {
        asked = true;
        static_cast<QDialog*>(dialog)->reject();
      },
      200);
  char one[1] = {'x'};
  // With no room for even a terminator the input box answers 1, the same as for Cancel, while
  // openFile answers 0. The last check shows that size 0 leaves the client's byte alone.
  EXPECT_EQ(inputBox("T", "P", one, 0), 1);
  EXPECT_EQ(inputBox("T", "P", nullptr, 10), 1);
  EXPECT_EQ(openFile(one, 0, "", ""), 0);
  EXPECT_EQ(openFile(nullptr, 10, "", ""), 0);
  // Longer than the 200 ms watch, whose callback refers to the local variable asked and must not
  // outlive it.
  QTest::qWait(300);  // the watch ends
  EXPECT_FALSE(asked);
  EXPECT_EQ(one[0], 'x');
}

TEST_F(DialogsTest, OpenFileStartsInTheFolderWithTheFiltersAndCopiesThePath) {
  QTemporaryDir dir;
  const QString path = dir.filePath("results.dat");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QByteArray full = QFile::encodeName(path);

  // Size 10 takes the first nine bytes of the path and a zero. A cancelled dialog empties the
  // buffer, yet openFile returns 0 in all three cases, so a caller learns of the cancel from the
  // empty buffer and not from the result.
  struct Case {
    const char* name;
    int32_t size;
    bool accept;
    QByteArray buffer;
  } cases[] = {
      {"chosen", 300, true, full},
      {"cut to the buffer", 10, true, full.left(9)},
      {"cancelled", 300, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer buffer("old", c.size);
    answerModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->objectName(), "openFileDialog");
      EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
      EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
      EXPECT_EQ(dialog->nameFilters(), QStringList({"Data files (*.dat)", "All files (*.*)"}));
      // Canonical paths on both sides, so that a temporary folder reached through a symbolic link
      // still compares equal.
      EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
      if (c.accept) {
        chooseFile(dialog, path);
      } else {
        dialog->reject();
      }
    });
    EXPECT_EQ(openFile(buffer.bytes, c.size, dir.path().toUtf8().constData(),
                       "Data files|*.dat|All files|*.*|"),
              0);
    EXPECT_EQ(QByteArray(buffer.bytes), c.buffer);
    EXPECT_TRUE(buffer.guardIntact());
  }
}

// Only a first pattern of the form *.ext with no wildcard in ext gives a suffix; "*.*" and "*.d?t"
// give none. With two brackets the last one counts, so "DLL (*.DLL) (*.so)" gives "so".
TEST(DefaultSuffixTest, TheFirstPatternsExtension) {
  struct Case {
    const char* filter;
    const char* suffix;
  } cases[] = {
      {"Data files (*.dat)", "dat"},
      {"Texts (*.txt *.lst)", "txt"},
      {"All files (*.*)", ""},
      {"All (*)", ""},
      {"Runs (run*.d?t)", ""},
      {"DLL (*.DLL) (*.so)", "so"},
      {"No pattern", ""},
      {"Odd (*.d?t)", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(defaultSuffix(c.filter), c.suffix) << c.filter;
}

// A file to write: a save dialog, the chosen type's extension added to a
// bare name, and an existing file taken without a question of the dialog's
// own (the client asks).
TEST_F(DialogsTest, SaveFileAsksInASaveDialogAndAddsTheTypesExtension) {
  QTemporaryDir dir;
  const QString existing = dir.filePath("old.dat");
  QFile f(existing);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // The first filter makes "run" into "run.dat", but "run.txt" keeps the extension it has,
  // although it is not the filter's. Under "All files (*.*)" there is no suffix to add, so "plain"
  // stays bare.
  struct Case {
    const char* name;
    QString typed;
    const char* type;  // the file type chosen, or null for the first
    QString chosen;
  } cases[] = {
      {"a bare name", dir.filePath("run"), nullptr, dir.filePath("run.dat")},
      {"a name with its extension", dir.filePath("run.txt"), nullptr, dir.filePath("run.txt")},
      {"all files", dir.filePath("plain"), "All files (*.*)", dir.filePath("plain")},
      {"an existing file", existing, nullptr, existing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer buffer("", 300);
    bool questioned = false;
    answerModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->objectName(), "saveFileDialog");
      EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
      EXPECT_EQ(dialog->windowTitle(), "Save As");
      auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save)->text()
                                                    : QString(),
                "&Save");
      EXPECT_EQ(dialog->defaultSuffix(), "dat");
      if (c.type) dialog->selectNameFilter(c.type);
      // selectNameFilter alone does not emit this signal. The suffix is dat at the start, and
      // unless it follows the new type "plain" would come back as "plain.dat".
      if (c.type) emit dialog->filterSelected(c.type);  // as choosing it in the list does
      // Set before the file is chosen, since a question about overwriting would open during that
      // choice. Rejecting it lets the dialog go on, and the test then fails on questioned.
      noModalExpected(
          [&](QWidget* question) {
            questioned = true;
            static_cast<QDialog*>(question)->reject();
          },
          300);
      chooseFile(dialog, c.typed);
    });
    EXPECT_EQ(saveFile(buffer.bytes, buffer.size, dir.path().toUtf8().constData(),
                       "Data files|*.dat|All files|*.*"),
              0);
    EXPECT_EQ(QString::fromLocal8Bit(buffer.bytes), c.chosen);
    EXPECT_FALSE(questioned);
    // Must outlast the 300 ms watch: it refers to this pass's questioned and would otherwise take
    // the next pass's save dialog for a question.
    QTest::qWait(350);  // the question's watch ends
  }
}

}  // namespace
}  // namespace zelk::menu::test
