// Kept recordings through the real shell: a window kept and loaded back
// replays the same pixels, a file that is not a sound one is refused before
// a window shows it, and zelk-render says so in one line and its status.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "shell_fixture.h"

namespace zelk::menu::test {
namespace {

// The header's fields where docs/zrec.md puts them.
constexpr int kVersionAt = 8, kPixelsPerCmAt = 12, kWidthAt = 16, kHeightAt = 20, kBodyAt = 24,
              kTitleLengthAt = 28, kTitleAt = 30;

// Draws a page that mixes a styled curve, a filled rectangle, text and a rotated number, so that a
// replay has several kinds of record to get right. The curve runs in 40 steps to x = 8 and swings
// between y = 1 and 3. WENDPLOT finishes the drawing, which the tests rely on when they read ended
// and close the window.
void drawPage(int32_t n, const char* title) {
  PLOTS(n, title, -1, 0, 0, 1, 1);
  SETORIG(1, 1, 0);
  NEWPEN(2);
  STYLE(2, 1, 0);
  PLOT(0, 0, 3);
  for (int i = 1; i <= 40; ++i) PLOT(0.2f * float(i), 2 + std::sin(0.4f * float(i)), 2);
  const float x[] = {1, 3, 3, 1}, y[] = {4, 4, 5.5f, 5.5f};
  SETFILLPAT(3, 4, -1);
  FILL(x, y, 4);
  NEWPEN(1);
  SYMBOL(4, 4.5f, 0.5f, "Kept", 0, 4);
  NUMBER(4, 3.5f, 0.4f, 3.25f, 30, 2);
  WENDPLOT(n);
}

// A file that can't be opened reads as empty, so callers that need content check the size or
// compare with known bytes.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Returns nothing because the ASSERT macros need a void function. A failure in here leaves only
// this function; the calling test is marked as failed but runs on.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}
// Overwrites sizeof(T) bytes in place, in the machine's own byte order, and doesn't grow the
// array: at + sizeof(T) must lie within it. The type decides how many bytes change, so callers
// name it where a plain literal would be an int. data() detaches a shared QByteArray, so a copy of
// good can be changed without touching good.
template <class T>
void put(QByteArray& b, int at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}
// Copies the bytes out rather than casting the pointer, so the offset needs no alignment. As with
// put, the field must lie within the array.
template <class T>
T get(const QByteArray& b, int at) {
  T v;
  std::memcpy(&v, b.constData() + at, sizeof v);
  return v;
}

// status is the exit code, or -1 when the program crashed, a value that matches none of the
// statuses the tests expect.
struct Ran {
  int status;
  QString out, err;
};
// Runs the program to its end and collects both streams. A run that opens a window and waits there
// would fail after 60 seconds.
Ran render(const QStringList& arguments) {
  QProcess p;
  p.start(ZELK_RENDER, arguments);
  EXPECT_TRUE(p.waitForFinished(60000)) << arguments.join(' ').toStdString();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}
// One line of the program's own on standard error, its last; written to a
// file, nothing else.
void expectOneLine(const Ran& run, const std::string& label, bool written = true) {
  // Empty parts are dropped, so the newline that ends the last line doesn't count as a line of its
  // own.
  const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty()) << label;
  EXPECT_TRUE(lines.last().startsWith("zelk-render: ")) << label << ": " << run.err.toStdString();
  EXPECT_EQ(lines.filter(QRegularExpression("^zelk-render: ")).size(), 1) << label;
  // With written false other lines may come before the program's own, such as the library's
  // message on a failed save.
  if (written) {
    EXPECT_EQ(lines.size(), 1) << label << ": " << run.err.toStdString();
  }
}

// Both windows over the whole area, so that their views are of one size.
void showBothMaximized(TMyWindow* a, TMyWindow* b) {
  // Both sizes are set before the events are processed, and the repaint comes last, so that each
  // picture is drawn at its final size.
  a->showMaximized();
  b->showMaximized();
  QApplication::processEvents();
  a->repaintDrawing();
  b->repaintDrawing();
}

// Each test starts with the finished page in window 1, its recording kept in page.zrec and that
// file's bytes in good. Tests make their variants from good and load them into window 2. The
// folder and all files in it go away with the fixture.
class KeptRecordingTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    drawPage(1, "Kept page");
    original = plotWindow(1);
    ASSERT_NE(original, nullptr);
    original->repaintDrawing();
    kept = folder.filePath("page.zrec");
    char why[256];
    ASSERT_EQ(
        KeepRecording(original->record(), QFile::encodeName(kept).constData(), why, sizeof why), 1)
        << why;
    good = readAll(kept);
    // The fixed fields end at byte 30, so past this check put and get may use any of their offsets
    // on good or a copy of it.
    ASSERT_GT(good.size(), kTitleAt);
  }
  // Loads path as window 2: the status, the reason in why.
  int32_t load(const QString& path, std::string* why = nullptr) {
    char text[512] = "untouched";
    const int32_t status = LoadRecording(2, QFile::encodeName(path).constData(), text, sizeof text);
    if (why) *why = text;
    return status;
  }

  QTemporaryDir folder;
  TMyWindow* original = nullptr;
  QString kept;
  QByteArray good;
};

TEST_F(KeptRecordingTest, AKeptWindowLoadedBackReplaysTheSamePixelsUnderItsTitle) {
  // Each window alone over the whole area, so that both views are of one size.
  original->showMaximized();
  QApplication::processEvents();
  original->repaintDrawing();
  // A copy of its own, because WCLOSE takes the window away before the comparison.
  const QImage shown = original->image().copy();
  WCLOSE(1);
  QApplication::processEvents();
  ASSERT_EQ(load(kept), ZELK_LOAD_OK);
  TMyWindow* loaded = plotWindow(2);
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->record()->title, "Kept page");
  EXPECT_EQ(field(loaded->record()->ended), 1);  // a finished drawing: it closes without a question
  loaded->showMaximized();
  QApplication::processEvents();
  loaded->repaintDrawing();
  ASSERT_EQ(loaded->image().size(), shown.size());
  EXPECT_TRUE(loaded->image() == shown);
  // Kept again, the file is the same.
  const QString again = folder.filePath("again.zrec");
  // The reason is optional: a null buffer of size 0 is accepted here.
  ASSERT_EQ(KeepRecording(loaded->record(), QFile::encodeName(again).constData(), nullptr, 0), 1);
  EXPECT_EQ(readAll(again), good);
}

TEST_F(KeptRecordingTest, TheKeptPageDecidesTheCentimetreWhateverTheScreen) {
  QByteArray doubled = good;
  const float ppcm = get<float>(good, kPixelsPerCmAt);
  EXPECT_EQ(ppcm, field(original->record()->screenPixelsPerCm));
  // Only this field changes; the records stay as they were. Any shift of the picture therefore
  // comes from the kept scale and not from the drawing or the screen.
  put(doubled, kPixelsPerCmAt, 2 * ppcm);
  writeAll(folder.filePath("doubled.zrec"), doubled);
  ASSERT_EQ(load(folder.filePath("doubled.zrec")), ZELK_LOAD_OK);
  TMyWindow* loaded = plotWindow(2);
  ASSERT_NE(loaded, nullptr);
  showBothMaximized(original, loaded);  // every replay measures in the kept page
  EXPECT_EQ(field(loaded->record()->pixelsPerCm), 2 * ppcm);
  // The drawing starts twice as far from the left edge.
  const auto leftmostInk = [](const QImage& image) {
    // Goes column by column from the left, so the first pixel that isn't white gives the smallest
    // x. A blank picture gives -1.
    for (int x = 0; x < image.width(); ++x)
      for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != qRgb(255, 255, 255)) return x;
    return -1;
  };
  const int before = leftmostInk(original->image()), after = leftmostInk(loaded->image());
  // Rules out a blank picture (-1) and ink at the very edge, where twice 0 would prove nothing.
  ASSERT_GT(before, 0);
  // Two pixels of play for rounding: with ink at 38 before, 74 to 78 passes.
  EXPECT_NEAR(after, 2 * before, 2);
}

// Each way a file can be unsound, from the good one: the status, and no
// window left behind.
struct Damage {
  // Serves as the file's name in the temporary folder as well as the label in messages, so it must
  // be unique and fit for a file name.
  const char* name;
  int32_t status;
  // Takes the bytes by value, so each damage starts from the sound file and none adds to the one
  // before.
  std::function<QByteArray(QByteArray)> make;
};

// The body length in the header grows by the same eight bytes, say from 400 to 408. Without that
// the file would be refused as ZELK_LOAD_TRUNCATED, like bytes_past_the_body, and the unknown code
// would never be reached.
QByteArray withUnknownRecord(QByteArray b) {
  const char unknown[] = {99, 0, 0, 0, 0, 0, 0, 0};  // code 99, no cells, no items
  b.append(unknown, sizeof unknown);
  put<uint32_t>(b, kBodyAt, get<uint32_t>(b, kBodyAt) + sizeof unknown);
  return b;
}

// Each entry spoils one thing, so the status shows which check caught it. The six bytes of
// text_file are too few for a header and still count as not kept, so the opening bytes are judged
// before the length; an empty file counts as a bad header. An impossible body length is a header
// fault, while one that merely disagrees with the file's size is ZELK_LOAD_TRUNCATED.
const Damage kDamages[] = {
    {"empty", ZELK_LOAD_BAD_HEADER, [](QByteArray) { return QByteArray(); }},
    {"bad_magic", ZELK_LOAD_NOT_KEPT,
     [](QByteArray b) {
       b[3] = 'x';
       return b;
     }},
    {"text_file", ZELK_LOAD_NOT_KEPT, [](QByteArray) { return QByteArray("hello\n"); }},
    {"unknown_version", ZELK_LOAD_VERSION,
     [](QByteArray b) {
       put<uint32_t>(b, kVersionAt, 2);
       return b;
     }},
    {"header_cut_in_fixed_part", ZELK_LOAD_BAD_HEADER, [](QByteArray b) { return b.left(20); }},
    {"header_cut_in_title", ZELK_LOAD_BAD_HEADER,
     [](QByteArray b) { return b.left(kTitleAt + 3); }},
    {"page_width_absurd", ZELK_LOAD_BAD_HEADER,
     [](QByteArray b) {
       put<int32_t>(b, kWidthAt, 1 << 30);
       return b;
     }},
    {"page_height_zero", ZELK_LOAD_BAD_HEADER,
     [](QByteArray b) {
       put<int32_t>(b, kHeightAt, 0);
       return b;
     }},
    {"pixels_per_cm_nan", ZELK_LOAD_BAD_HEADER,
     [](QByteArray b) {
       put(b, kPixelsPerCmAt, std::numeric_limits<float>::quiet_NaN());
       return b;
     }},
    {"title_length_absurd", ZELK_LOAD_BAD_HEADER,
     [](QByteArray b) {
       put<uint16_t>(b, kTitleLengthAt, 60000);
       return b;
     }},
    {"title_with_zero", ZELK_LOAD_BAD_HEADER,
     [](QByteArray b) {
       // The second letter of the title becomes zero while the length field still counts all nine,
       // so as a C string the title would end early.
       b[kTitleAt + 1] = 0;
       return b;
     }},
    {"body_length_absurd", ZELK_LOAD_BAD_HEADER,
     [](QByteArray b) {
       // The top bit alone, a length that would turn negative in a signed 32-bit integer.
       put<uint32_t>(b, kBodyAt, 0x80000000u);
       return b;
     }},
    {"body_cut_short", ZELK_LOAD_TRUNCATED, [](QByteArray b) { return b.left(b.size() - 5); }},
    {"bytes_past_the_body", ZELK_LOAD_TRUNCATED, [](QByteArray b) { return b + "tail"; }},
    {"record_the_player_refuses", ZELK_LOAD_DAMAGED, withUnknownRecord},
};

TEST_F(KeptRecordingTest, AnUnsoundFileIsRefusedWithOneLineAndNoWindowStays) {
  for (const Damage& d : kDamages) {
    const QString path = folder.filePath(QString(d.name) + ".zrec");
    writeAll(path, d.make(good));
    std::string why;
    EXPECT_EQ(load(path, &why), d.status) << d.name << ": " << why;
    EXPECT_FALSE(why.empty()) << d.name;
    EXPECT_EQ(why.find('\n'), std::string::npos) << d.name;
    // Lets pending events run first, so that the checks below see what is left once the refused
    // load has settled.
    QApplication::processEvents();
    EXPECT_EQ(plotWindow(2), nullptr) << d.name;
    int32_t free = 0;
    WISOPEN(2, &free);
    EXPECT_EQ(free, 1) << d.name;
  }
  std::string why;
  EXPECT_EQ(load(folder.filePath("missing.zrec"), &why), ZELK_LOAD_UNREADABLE) << why;
  EXPECT_EQ(load(folder.path(), &why), ZELK_LOAD_UNREADABLE) << why;
  // The file is sound in both calls, so the window number is what is refused: 1 is held by the
  // original, and 100 gets the same status.
  EXPECT_EQ(LoadRecording(1, QFile::encodeName(kept).constData(), nullptr, 0), ZELK_LOAD_NO_WINDOW);
  EXPECT_EQ(LoadRecording(100, QFile::encodeName(kept).constData(), nullptr, 0),
            ZELK_LOAD_NO_WINDOW);
}

TEST_F(KeptRecordingTest, AKeepThatFailsLeavesWhatWasThereAndNoTemporary) {
  char why[256] = "";
  // A folder stands where the file should go, so the keep can't put its result in place; the
  // folder must survive that.
  const QString dir = folder.filePath("a_folder");
  ASSERT_TRUE(QDir().mkdir(dir));
  EXPECT_EQ(KeepRecording(original->record(), QFile::encodeName(dir).constData(), why, sizeof why),
            0);
  EXPECT_NE(why[0], 0);
  EXPECT_TRUE(QFileInfo(dir).isDir());
  EXPECT_EQ(KeepRecording(original->record(),
                          QFile::encodeName(folder.filePath("no/such/folder.zrec")).constData(),
                          why, sizeof why),
            0);
  // After two failed keeps page.zrec is still the only file here, so no partly written one was
  // left beside it.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"page.zrec"});
  // A keep over an older file replaces it whole.
  writeAll(kept, "old");
  ASSERT_EQ(KeepRecording(original->record(), QFile::encodeName(kept).constData(), why, sizeof why),
            1);
  EXPECT_EQ(readAll(kept), good);
}

TEST_F(KeptRecordingTest, ZelkRenderWritesThePixelsWsaveWrites) {
  const QString png = folder.filePath("page.png");
  // The same 150 dpi as the WSAVE below, without which the two pictures could not match in size.
  const Ran run = render({kept, png, "--dpi", "150"});
  ASSERT_EQ(run.status, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  const QImage written(png);
  // The program's own WSAVE of the window the recording was kept from.
  const QString saved = folder.filePath("saved.png");
  int32_t status = -1;
  WSAVE(1, saved.toUtf8().constData(), -1, 150, &status);
  ASSERT_EQ(status, ZELK_SAVE_OK);
  const QImage wanted(saved);
  QDir().mkpath(ZELK_ARTEFACT_DIR);
  // Stored before the checks, so that the picture can be looked at when one of them fails.
  written.save(QString(ZELK_ARTEFACT_DIR) + "/zelk_render_page.png");
  ASSERT_FALSE(written.isNull());
  ASSERT_EQ(written.size(), wanted.size());
  if (written != wanted) {
    wanted.save(QString(ZELK_ARTEFACT_DIR) + "/zelk_render_wsave.png");
    ADD_FAILURE() << "zelk-render's picture differs from WSAVE's (both kept in artefacts)";
  }
  // The suffix in any case.
  for (const char* kind : {"PDF", "svg", "Emf"}) {
    const QString out = folder.filePath(QString("page.") + kind);
    const Ran r = render({kept, out});
    EXPECT_EQ(r.status, 0) << kind << ": " << r.err.toStdString();
    EXPECT_GT(QFileInfo(out).size(), 0) << kind;
  }
}

TEST_F(KeptRecordingTest, ZelkRenderRefusesAnUnsoundFileInOneLine) {
  // The same damages as for LoadRecording, but the program folds their different statuses into
  // exit status 3 and must leave no picture behind.
  for (const Damage& d : kDamages) {
    const QString path = folder.filePath(QString(d.name) + ".zrec");
    writeAll(path, d.make(good));
    const QString png = folder.filePath(QString(d.name) + ".png");
    const Ran run = render({path, png});
    EXPECT_EQ(run.status, 3) << d.name;
    expectOneLine(run, d.name);
    EXPECT_FALSE(QFileInfo::exists(png)) << d.name;
  }
  // Shown rather than written: refused before the window would wait.
  writeAll(folder.filePath("bad.zrec"), withUnknownRecord(good));
  const Ran shown = render({folder.filePath("bad.zrec")});
  EXPECT_EQ(shown.status, 3);
  expectOneLine(shown, "shown", false);
  // The library's line says why, zelk-render's own ends the run.
  const Ran unwritable = render({kept, folder.filePath("no/such/folder/page.png")});
  EXPECT_EQ(unwritable.status, 4);
  expectOneLine(unwritable, "unwritable", false);
  EXPECT_TRUE(unwritable.err.contains("WSAVE could not write")) << unwritable.err.toStdString();
}

TEST(ZelkRenderArguments, BadArgumentsGiveOneLineAndStatusTwo) {
  // Nothing here creates a.zrec, and the status is still 2 and not the 3 of a refused recording:
  // the arguments are judged before the file is. "--dpi" is refused without an output file,
  // without a value, with 0 and with trailing letters as in "12x".
  const QStringList cases[] = {
      {},
      {"--frobnicate", "a.zrec"},
      {"a.zrec", "b.png", "c.png"},
      {"a.zrec", "b.gif"},
      {"a.zrec", "--dpi", "150"},
      {"a.zrec", "b.png", "--dpi", "0"},
      {"a.zrec", "b.png", "--dpi", "12x"},
      {"a.zrec", "b.png", "--dpi"},
  };
  for (const QStringList& arguments : cases) {
    const Ran run = render(arguments);
    EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
    expectOneLine(run, arguments.join(' ').toStdString());
  }
  const Ran help = render({"--help"});
  EXPECT_EQ(help.status, 0);
  // A heading counts only on a line of its own or at the very start of the output, so the same
  // word inside a sentence doesn't pass.
  for (const char* section :
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES"})
    EXPECT_TRUE(help.out.contains(QString("\n") + section + "\n") || help.out.startsWith(section))
        << section;
}

}  // namespace
}  // namespace zelk::menu::test
