// Sondel from start to end, in-process on the offscreen platform: a scripted
// user answers every box, message, menu and file dialog as they come.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <complex>
#include <deque>
#include <fstream>
#include <functional>

#include "shell_fixture.h"
#include "winmain.h"

#ifndef ZELK_ARTEFACT_DIR
#define ZELK_ARTEFACT_DIR "."
#endif

namespace zelk::menu::test {
namespace {

// What the user expects to see next and how they answer.
struct Step {
  std::string expect;  // an input box's prompt, a message's text, "menu", "file", "frame"
  std::function<void(QWidget*)> answer;
};

class ScriptedUser : public QObject {
 public:
  std::deque<Step> steps;
  std::vector<std::string> seen;       // what showed, in order
  std::vector<std::string> prefilled;  // the input boxes' texts when shown

  void start() {
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(10);
  }

 private:
  void poll() {
    QWidget* shown = QApplication::activePopupWidget();
    if (!shown) shown = QApplication::activeModalWidget();
    if (!shown && steps.size() == 1 && steps.front().expect == "frame" && shellState().loopRunning)
      shown = shellState().frame;
    if (!shown || shown == last_ || steps.empty()) return;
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
    Step step = steps.front();
    steps.pop_front();
    EXPECT_EQ(what, step.expect);
    step.answer(shown);
  }
  QTimer timer_;
  QPointer<QWidget> last_;
};

std::function<void(QWidget*)> type(const char* text) {
  return [text](QWidget* box) {
    auto* edit = box->findChild<QLineEdit*>("4090");
    edit->setText(text);
    box->findChild<QPushButton*>("1")->click();
  };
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
std::function<void(QWidget*)> pick(const QString& path) {
  return [path](QWidget* w) { chooseFile(static_cast<QFileDialog*>(w), path); };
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

TEST(SondelFlow, AStudentsSessionFromStartToEnd) {
  resetShellState();
  QTemporaryDir dir;
  const QString file = dir.filePath("run.dat");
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
      {"file", pick(file)},
      {"menu", choose("Export Last Result")},
      {"file", pick(file)},
      {"File exists-Are you sure ?", press(B::No)},
      {"file", pick(file)},
      {"File exists-Are you sure ?", press(B::Yes)},
      {"menu", choose("End")},
      {"frame",
       [](QWidget* frame) {
         // The curves of both runs, kept for looking at, then the user quits.
         QList<TMyWindow*> windows = shellState().client->plotWindows();
         if (!windows.isEmpty()) {
           windows.first()->repaintDrawing();
           QDir().mkpath(ZELK_ARTEFACT_DIR);
           windows.first()->image().save(ZELK_ARTEFACT_DIR "/sondel.png");
         }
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

}  // namespace
}  // namespace zelk::menu::test
