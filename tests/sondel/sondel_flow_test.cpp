// Sondel from start to end, in-process on the offscreen platform: a scripted
// user answers every box, message, menu and file dialog as they come.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "batch_run.h"
#include "edi_file.h"
#include "shell_fixture.h"
#include "winmain.h"

#ifndef ZELK_ARTEFACT_DIR
#define ZELK_ARTEFACT_DIR "."
#endif

namespace zelk::menu::test {
namespace {

// What the user expects to see next and how they answer.
struct Step {
  // An input box's prompt, a message's text (ending in "..." for its
  // beginning), "menu", "file", "frame".
  std::string expect;
  std::function<void(QWidget*)> answer;
};

bool matches(const std::string& what, const std::string& expect) {
  if (expect.ends_with("...")) return what.starts_with(expect.substr(0, expect.size() - 3));
  return what == expect;
}

// Each kind of dialog once, for looking at.
void keepPicture(QWidget* shown, const std::string& what) {
  static std::set<std::string> kept;
  const std::string name = what == "file" ? "file-dialog" : what == "menu" ? "" : "input-box";
  if (name.empty() || !shown->findChild<QWidget*>() || !kept.insert(name).second) return;
  QDir().mkpath(ZELK_ARTEFACT_DIR);
  shown->grab().save(QString::fromStdString(ZELK_ARTEFACT_DIR "/sondel-" + name + ".png"));
}

class ScriptedUser : public QObject {
 public:
  std::deque<Step> steps;
  std::vector<std::string> seen;       // what showed, in order
  std::vector<std::string> prefilled;  // the input boxes' texts when shown

  void start() {
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(10);
    sinceLastStep_.start();
  }

 private:
  void poll() {
    QWidget* shown = QApplication::activePopupWidget();
    if (!shown) shown = ::zelk::test::askingWidget();
    if (!shown && steps.size() == 1 && steps.front().expect == "frame" && shellState().loopRunning)
      shown = shellState().frame;
    if (!shown || shown == last_) {
      // Nothing new for long: the program waits for something the script
      // does not do.
      if (!steps.empty() && sinceLastStep_.elapsed() > kPatienceMs) {
        std::fprintf(stderr, "scripted user: waited in vain for \"%s\"\n",
                     steps.front().expect.c_str());
        std::fflush(stderr);
        std::_Exit(3);
      }
      return;
    }
    sinceLastStep_.restart();
    last_ = shown;
    std::string what;
    if (auto* box = qobject_cast<QMessageBox*>(shown))
      what = box->text().toStdString();
    else if (qobject_cast<QMenu*>(shown))
      what = "menu";
    else if (qobject_cast<QFileDialog*>(shown))
      what = "file";
    else if (auto* label = shown->findChild<QLabel*>("4091")) {
      what = label->text().toStdString();
      prefilled.push_back(shown->findChild<QLineEdit*>("4090")->text().toStdString());
    } else if (shown == shellState().frame)
      what = "frame";
    seen.push_back(what);
    if (what == "file" || shown->findChild<QLabel*>("4091")) keepPicture(shown, what);
    // A user out of step with the program would answer the wrong thing and
    // leave the program waiting: the run stops here.
    if (steps.empty() || !matches(what, steps.front().expect)) {
      std::fprintf(stderr, "scripted user: saw \"%s\", expected \"%s\"\n", what.c_str(),
                   steps.empty() ? "nothing more" : steps.front().expect.c_str());
      std::fflush(stderr);
      std::_Exit(3);
    }
    Step step = steps.front();
    steps.pop_front();
    step.answer(shown);
  }
  static constexpr qint64 kPatienceMs = 30000;
  QTimer timer_;
  QElapsedTimer sinceLastStep_;
  QPointer<QWidget> last_;
};

std::function<void(QWidget*)> type(const char* text) {
  return [text](QWidget* box) {
    auto* edit = box->findChild<QLineEdit*>("4090");
    edit->setText(text);
    box->findChild<QPushButton*>("1")->click();
  };
}
// OK on what the box shows.
std::function<void(QWidget*)> ok() {
  return [](QWidget* box) { box->findChild<QPushButton*>("1")->click(); };
}
std::function<void(QWidget*)> cancel() {
  return [](QWidget* box) { box->findChild<QPushButton*>("2")->click(); };
}
std::function<void(QWidget*)> escape() {
  return [](QWidget* box) { QTest::keyClick(box->findChild<QLineEdit*>("4090"), Qt::Key_Escape); };
}
// The close of the box's own window (its title bar, Alt+F4).
std::function<void(QWidget*)> closeWindow() {
  return [](QWidget* box) { box->windowHandle()->close(); };
}
// The frame closed while the box is open, as the shell closes it on the
// window manager's close (Qt itself holds that back from a window under a
// modal box; wm_close_test sends the real one on an X display).
// The close runs after the answer (its questions are answered by the
// user's next turns, which cannot run inside this one).
std::function<void(QWidget*)> closeFrame() {
  return [](QWidget*) { QTimer::singleShot(0, [] { shellState().frame->close(); }); };
}
std::function<void(QWidget*)> press(QMessageBox::StandardButton button) {
  return [button](QWidget* w) { static_cast<QMessageBox*>(w)->button(button)->click(); };
}
std::function<void(QWidget*)> choose(const char* item) {
  return [item](QWidget* w) {
    auto* menu = static_cast<QMenu*>(w);
    for (QAction* a : menu->actions())
      if (a->text() == item) a->trigger();
    menu->close();
  };
}
// A file chosen for writing: the export asks in a save dialog.
std::function<void(QWidget*)> pick(const QString& path) {
  return [path](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_NE(dialog->windowTitle(), "Open");
    EXPECT_EQ(dialog->defaultSuffix(), "dat");
    chooseFile(dialog, path);
  };
}

// A file chosen for reading.
std::function<void(QWidget*)> open(const QString& path) {
  return [path](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    chooseFile(dialog, path);
  };
}

// The plot window's drawing as it paints now.
QImage plotImage() {
  QList<TMyWindow*> windows = shellState().client->plotWindows();
  if (windows.isEmpty()) return {};
  windows.first()->repaintDrawing();
  return windows.first()->image().copy();
}

// The impedance of a layered earth, in double precision (milliohm as the
// program has it), for checking the exported values.
std::complex<double> impedance(const std::vector<double>& rho, const std::vector<double>& km,
                               double period) {
  const double mu0 = 4e-7 * M_PI, omega = 2 * M_PI / period;
  const std::complex<double> i(0, 1);
  auto intrinsic = [&](double r) { return std::sqrt(i * omega * mu0 * r); };
  std::complex<double> z = intrinsic(rho.back());
  for (int j = int(rho.size()) - 2; j >= 0; --j) {
    std::complex<double> zj = intrinsic(rho[size_t(j)]);
    std::complex<double> k = std::sqrt(i * omega * mu0 / rho[size_t(j)]);
    std::complex<double> t = std::tanh(k * km[size_t(j)] * 1000.0);
    z = zj * (z + zj * t) / (zj + z * t);
  }
  return z * 1000.0;
}

// Help on the plot window (the menu bar's Help) shows Sondel's own page from
// its top.
void checkHelp() {
  QAction* help = shellState().frame->action(kCmdHelp);
  ASSERT_NE(help, nullptr);
  help->trigger();
  QWidget* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "helpWindow" && w->isVisible()) window = w;
  ASSERT_NE(window, nullptr);
  auto* browser = window->findChild<QTextBrowser*>();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(window->windowTitle(), "Sondel");
  EXPECT_EQ(browser->source().fileName(), "sondel.html");
  EXPECT_EQ(browser->source().fragment(), "");
  EXPECT_EQ(browser->verticalScrollBar()->value(), 0);
  const QString text = browser->toPlainText();
  for (const char* shown :
       {"1 to 9", "1 to 10000 ohm.m", "10 m or more", "1 to 5000 ohm.m", "asked again", "milliohm"})
    EXPECT_TRUE(text.contains(shown)) << shown;
  window->grab().save(ZELK_ARTEFACT_DIR "/sondel-help.png");
  window->close();
}

TEST(SondelFlow, AStudentsSessionFromStartToEnd) {
  resetShellState();
  QTemporaryDir dir;
  const QString file = dir.filePath("run.dat");
  const QString bare = dir.filePath("run");  // the file type's extension is added
  ScriptedUser user;
  using B = QMessageBox::StandardButton;
  user.steps = {
      {"Set Min and Max Frequencies", type("0 10")},  // refused without a word
      {"Set Min and Max Frequencies", type("0.001 1000")},
      {"Enter No of Layers", type("3")},
      {"Enter Rho and H in m", type("20000 500")},
      {"Resistivity must be lower than 10000 Ohm.m", press(B::Ok)},
      {"Enter Rho and H in m", type("100 1000")},
      {"Enter Rho and H in m", type("10 2000")},
      {"Enter Half-space Resistivity", type("500")},
      {"menu", choose("Repeat")},
      {"Enter Rho and H in m", type("50 1000")},
      {"Enter Rho and H in m", type("10 2000")},
      {"Enter Half-space Resistivity", type("1000")},
      {"menu", choose("Export Last Result")},
      {"file", pick(bare)},
      {"menu", choose("Export Last Result")},
      {"file", pick(file)},
      {"File exists-Are you sure ?", press(B::No)},
      {"file", pick(file)},
      {"File exists-Are you sure ?", press(B::Yes)},
      {"menu", choose("End")},
      {"frame",
       [](QWidget* frame) {
         // The curves of both runs, kept for looking at, Sondel's help page
         // at its curves, then the user quits.
         QList<TMyWindow*> windows = shellState().client->plotWindows();
         if (!windows.isEmpty()) {
           windows.first()->repaintDrawing();
           QDir().mkpath(ZELK_ARTEFACT_DIR);
           windows.first()->image().save(ZELK_ARTEFACT_DIR "/sondel.png");
         }
         checkHelp();
         frame->close();
       }},
  };
  user.start();
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(user.steps.empty()) << user.steps.size() << " steps left";
  // The second run's boxes start with the first run's values.
  ASSERT_GE(user.prefilled.size(), 10u);
  EXPECT_EQ(user.prefilled[1], "0 10");  // a refused reply stays in the box
  EXPECT_EQ(user.prefilled[2], "  0");
  EXPECT_EQ(user.prefilled[3], "  0.000     0.00");
  EXPECT_EQ(user.prefilled[7], "100.000  1000.00");
  EXPECT_EQ(user.prefilled[9], "500.000");

  std::ifstream in(file.toStdString(), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(text.size(), 25u * 87u);
  for (int line = 0; line < 25; ++line) {
    std::string l = text.substr(size_t(line) * 87, 87);
    EXPECT_EQ(l.substr(85), "\r\n");
    double f = std::stod(l.substr(0, 17)), rhoa = std::stod(l.substr(17, 17)),
           phase = std::stod(l.substr(34, 17)), re = std::stod(l.substr(51, 17)),
           im = std::stod(l.substr(68, 17));
    std::complex<double> z = impedance({50, 10, 1000}, {1, 2}, 1 / f);
    double omegaMu = 2 * M_PI * f * 4e-7 * M_PI;
    EXPECT_NEAR(re / z.real(), 1, 1e-4) << line;
    EXPECT_NEAR(im / z.imag(), 1, 1e-4) << line;
    EXPECT_NEAR(rhoa / (std::norm(z / 1000.0) / omegaMu), 1, 2e-4) << line;
    EXPECT_NEAR(phase, std::arg(z) * 180 / M_PI, 1e-3) << line;
  }
}

// A student fits a sounding: a damaged file refused without a change to the
// plot, the example data loaded, a second model, the depth curve on, off and
// on again, the last model exported as EDI.
TEST(SondelFlow, ALabSessionWithObservedData) {
  resetShellState();
  QTemporaryDir dir;
  const QString damaged = dir.filePath("damaged.txt"), edi = dir.filePath("fit.edi");
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("frequency rho err phase err\n100 50 2.5 45 1\n10 50 2.5 forty 1\n");
  }
  QImage beforeRefusal, beforeDepth, depthOn;
  ScriptedUser user;
  using B = QMessageBox::StandardButton;
  auto then = [](std::function<void()> look, std::function<void(QWidget*)> answer) {
    return [look, answer](QWidget* w) {
      look();
      answer(w);
    };
  };
  user.steps = {
      {"Set Min and Max Frequencies", type("0.001 1000")},
      {"Enter No of Layers", type("3")},
      {"Enter Rho and H in m", type("200 1000")},
      {"Enter Rho and H in m", type("20 2000")},
      {"Enter Half-space Resistivity", type("500")},
      {"menu", then([&] { beforeRefusal = plotImage(); }, choose("Load Observed Data"))},
      {"file", open(damaged)},
      {"Cannot load \"" + damaged.toStdString() + "\": line 3: \"forty\" is not a number",
       press(B::Ok)},
      {"menu",
       then([&] { EXPECT_EQ(plotImage(), beforeRefusal) << "a refused file changed the plot"; },
            choose("Load Observed Data"))},
      {"file", open(ZELK_SONDEL_EXAMPLES "/three_layer_data.txt")},
      {"menu", then([&] { EXPECT_NE(plotImage(), beforeRefusal) << "the data are not drawn"; },
                    choose("Repeat"))},
      {"Enter Rho and H in m", type("100 1000")},
      {"Enter Rho and H in m", type("10 2000")},
      {"Enter Half-space Resistivity", type("500")},
      {"menu", then([&] { beforeDepth = plotImage(); }, choose("Depth Curve"))},
      {"menu", then([&] { depthOn = plotImage(); }, choose("Depth Curve"))},
      {"menu", then(
                   [&] {
                     EXPECT_NE(depthOn, beforeDepth) << "no depth curve drawn";
                     EXPECT_EQ(plotImage(), beforeDepth) << "the depth curve did not go";
                   },
                   choose("Depth Curve"))},
      {"menu", then([&] { EXPECT_EQ(plotImage(), depthOn); }, choose("Export Last Result"))},
      {"file", pick(edi)},
      {"menu", choose("End")},
      {"frame",
       [](QWidget* frame) {
         QDir().mkpath(ZELK_ARTEFACT_DIR);
         plotImage().save(ZELK_ARTEFACT_DIR "/sondel-lab.png");
         frame->close();
       }},
  };
  user.start();
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(user.steps.empty()) << user.steps.size() << " steps left";
  const sondel::EdiResult back = sondel::parseEdi(sondel::test::contents(edi.toStdString()));
  ASSERT_TRUE(back.data) << back.error;
  EXPECT_EQ(back.data->frequency.size(), 25u);
}

void closeFrameWhenShown(QWidget* frame) {
  frame->close();
}

// The same model through the dialogs and from the shipped answers file of a
// batch run (Sondel as a program of its own, no display in its
// environment): the two export files are the same bytes.
TEST(SondelFlow, TheBatchExportIsTheInteractiveOne) {
  resetShellState();
  QTemporaryDir interactive, batch, tmp;
  const QString file = interactive.filePath("three_layers.dat");
  ScriptedUser user;
  user.steps = {
      {"Set Min and Max Frequencies", type("0.001 1000")},
      {"Enter No of Layers", type("3")},
      {"Enter Rho and H in m", type("100 1000")},
      {"Enter Rho and H in m", type("10 2000")},
      {"Enter Half-space Resistivity", type("500")},
      {"menu", choose("Export Last Result")},
      {"file", pick(file)},
      {"menu", choose("End")},
      {"frame", closeFrameWhenShown},
  };
  user.start();
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(user.steps.empty()) << user.steps.size() << " steps left";
  const std::string typed = sondel::test::contents(file.toStdString());
  ASSERT_EQ(typed.size(), 25u * 87u);

  const sondel::test::Finished run =
      sondel::test::runBatch(ZELK_SONDEL, batch.path().toStdString(), tmp.path().toStdString(),
                             {"ZELK_BATCH=1", std::string("ZELK_ANSWERS=") + ZELK_SONDEL_EXAMPLE});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(sondel::test::contents(batch.filePath("three_layers.dat").toStdString()), typed);
}

// A value too wide for its field is pre-filled so that OK takes it back.
TEST(SondelFlow, ARepeatTakesThePrefilledValuesBack) {
  resetShellState();
  ScriptedUser user;
  user.steps = {
      {"Set Min and Max Frequencies", type("0.001 1000")},
      {"Enter No of Layers", type("2")},
      {"Enter Rho and H in m", type("2000 100000")},
      {"Enter Half-space Resistivity", type("1000")},
      {"menu", choose("Repeat")},
      {"Enter Rho and H in m", ok()},
      {"Enter Half-space Resistivity", ok()},
      {"menu", choose("End")},
      {"frame", closeFrameWhenShown},
  };
  user.start();
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(user.steps.empty()) << user.steps.size() << " steps left";
  ASSERT_EQ(user.prefilled.size(), 6u);
  EXPECT_EQ(user.prefilled[4], "2000.00  100000.");
  EXPECT_EQ(user.prefilled[5], "1000.00");
}

// Quitting from an open input box ends the program as File > Exit does,
// in a process of its own: the recordings it made are gone afterwards.
// Cancel and Escape only ask again.
class SondelQuitTest : public ::testing::TestWithParam<const char*> {};

// The scripted user's last answer: the recordings there are, on standard
// error for the test to see, then the answer.
std::function<void(QWidget*)> reportRecordingsThen(std::function<void(QWidget*)> answer) {
  return [answer](QWidget* w) {
    for (const QFileInfo& folder : QDir(qEnvironmentVariable("TMPDIR")).entryInfoList({"zelk-*"}))
      for (const QString& name : QDir(folder.filePath()).entryList({"Zelk*.dat"}))
        std::fprintf(stderr, "recording %s/%s\n", qPrintable(folder.filePath()), qPrintable(name));
    std::fflush(stderr);
    answer(w);
  };
}

// Sondel with a user who quits from an input box: the process ends.
void quitFromAnInputBox(const std::string& how) {
  const char* const query = "Window SONDEL PROGRAM 1 can not be closed...";
  using B = QMessageBox::StandardButton;
  resetShellState();
  ScriptedUser user;
  if (how == "box") {
    user.steps = {
        {"Set Min and Max Frequencies", cancel()},
        {"Set Min and Max Frequencies", escape()},
        {"Set Min and Max Frequencies", closeWindow()},
        {query, press(B::No)},  // the box asks again
        {"Set Min and Max Frequencies", closeWindow()},
        {query, reportRecordingsThen(press(B::Yes))},
    };
  } else {
    user.steps = {
        {"Set Min and Max Frequencies", type("0.001 1000")},
        {"Enter No of Layers", closeFrame()},
        {query, press(B::No)},
        {"Enter No of Layers", closeFrame()},
        {query, reportRecordingsThen(press(B::Yes))},
    };
  }
  user.start();
  WinMain(nullptr, nullptr, nullptr, 0);
  std::fprintf(stderr, "WinMain returned\n");
  std::_Exit(4);
}

TEST_P(SondelQuitTest, EndsTheProgramWithItsRecordings) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The test runs again in the child process, which finds the parent's
  // folder in its environment and keeps its recordings there.
  std::optional<QTemporaryDir> made;
  QString folder = qEnvironmentVariable("SONDEL_QUIT_TEST_TMPDIR");
  if (folder.isEmpty()) {
    made.emplace();
    folder = made->path();
    qputenv("SONDEL_QUIT_TEST_TMPDIR", folder.toLocal8Bit());
  }
  const QByteArray tmpdir = qgetenv("TMPDIR");
  qputenv("TMPDIR", folder.toLocal8Bit());
  EXPECT_EXIT(quitFromAnInputBox(GetParam()), ::testing::ExitedWithCode(0),
              "recording [^\n]*/zelk-[^\n]*/Zelk0\\.dat");
  if (tmpdir.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", tmpdir);
  qunsetenv("SONDEL_QUIT_TEST_TMPDIR");
  EXPECT_TRUE(QDir(folder).entryList({"zelk-*"}).isEmpty())
      << QDir(folder).entryList({"zelk-*"}).join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(ClosingWhileABoxIsOpen, SondelQuitTest, ::testing::Values("box", "frame"),
                         [](const auto& info) {
                           return std::string(info.param) == "box" ? "TheBoxWindow" : "TheFrame";
                         });

}  // namespace
}  // namespace zelk::menu::test
