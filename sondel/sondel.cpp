// Sondel's program flow: frequency range and model in, apparent resistivity
// and phase curves and the model drawn, repeated runs in new pens, export.
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "edi_file.h"
#include "export_file.h"
#include "fortran_format.h"
#include "lab_drawing.h"
#include "misfit.h"
#include "niblett_bostick.h"
#include "observed_data.h"
#include "periods.h"
#include "plotting.h"
#include "winmain.h"
#include "zelkmenu.h"
#include "zelkwin.h"
#include "zlayer.h"

namespace {

constexpr int kReplyLength = 40;
constexpr int kMaxLayers = 9;  // layers with the half-space
constexpr int kMaxRuns = 13;
// The pen of run k (run 1 keeps the window's first pen; 3 is left out).
constexpr float kPens[kMaxRuns] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr int kNameLength = 256;
// The popup after a run; the first three items keep their numbers.
constexpr char kMenu[] = "Repeat,Export Last Result,End,Load Observed Data,Depth Curve";
enum MenuItem { kRepeat = 1, kExport, kEnd, kLoad, kDepth };
// Observed data, the legend and the depth curves are drawn after this mark,
// and drawn again whenever they change.
constexpr int32_t kLabMark = 1;
constexpr size_t kLegendName = 28;  // characters of the data file's name in the legend

struct Model {
  int32_t count = 0;
  std::array<float, 15> rho{};
  std::array<float, 15> h{};  // km; the half-space's stays 0
};

struct Results {
  std::array<float, sondel::kPeriodCount> periods{};
  std::array<float, 2 * sondel::kPeriodCount> z{};
  std::array<float, sondel::kPeriodCount> rhoa{}, phase{};
};

// The reply buffer the input boxes show and fill, 40 characters, blank-filled.
struct Reply {
  char text[kReplyLength];
  Reply() { set(""); }
  void set(const std::string& s) {
    std::string p = sondel::padded(s, kReplyLength);
    for (int i = 0; i < kReplyLength; ++i) text[i] = p[size_t(i)];
  }
  std::string_view view() const { return {text, size_t(kReplyLength)}; }
  void ask(const char* prompt, const std::string& title) {
    INPUTBOX(prompt, ZELK_ZERO_TERMINATED, title.c_str(), ZELK_ZERO_TERMINATED, text, kReplyLength);
  }
};

// Help topics of sondel.html: asking for the model, the curves.
constexpr int32_t kHelpAsking = 1;
constexpr int32_t kHelpCurves = 2;

// Sondel's help page, beside the program.
std::string helpPage() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return "sondel.html";
  return (program.parent_path() / "sondel.html").string();
}

void warn(const char* text) {
  int32_t answer = 0;
  MESSBOX(text, ZELK_ZERO_TERMINATED, "Warning", ZELK_ZERO_TERMINATED,
          ZELK_MB_OK | ZELK_MB_ICON_STOP, &answer);
}

std::string layerTitle(int layer) {
  return "Layer " + sondel::formatI(layer, 2);
}

// Step 5-8: the frequency range, its period grid and decades.
void askFrequencies(Reply& reply, Results& r, sondel::Decades& decades) {
  for (;;) {
    reply.ask("Set Min and Max Frequencies", "Data Input");
    auto f = sondel::readReals(reply.view(), 2);
    if (!f || (*f)[0] <= 0 || (*f)[1] <= 0) continue;
    auto grid = sondel::periodGrid((*f)[0], (*f)[1]);
    if (!grid) continue;
    auto d = sondel::periodDecades((*grid)[0], (*grid)[sondel::kPeriodCount - 1]);
    if (!d) continue;
    r.periods = *grid;
    decades = *d;
    return;
  }
}

// Step 10: the layer count, first run only. A negative count is refused
// with the same message as one too large.
void askLayerCount(Reply& reply, Model& m) {
  for (;;) {
    reply.set(sondel::formatI(m.count, 3));
    reply.ask("Enter No of Layers", "Data Input");
    auto n = sondel::readIntegers(reply.view(), 1);
    if (!n || (*n)[0] == 0) continue;
    if ((*n)[0] > kMaxLayers || (*n)[0] < 0) {
      warn("There is a limit of 10 layers");
      continue;
    }
    m.count = (*n)[0];
    return;
  }
}

// Steps 11-12: the layers' values, pre-filled with the last run's in a form
// that reads back (a value too wide for its field is not a row of asterisks).
// A reply that cannot be read is asked again, without a message, as a value
// of 0 is.
void askLayers(Reply& reply, Model& m) {
  for (int i = 1; i < m.count; ++i) {
    for (;;) {
      reply.set(sondel::formatFReadable(m.rho[size_t(i - 1)], 7, 3) + sondel::spaces(2) +
                sondel::formatFReadable(1000 * m.h[size_t(i - 1)], 7, 2));
      reply.ask("Enter Rho and H in m", layerTitle(i));
      auto v = sondel::readReals(reply.view(), 2);
      if (!v || (*v)[0] == 0 || (*v)[1] == 0) continue;
      float rho = (*v)[0], h = (*v)[1];
      if (rho > 10000) {
        warn("Resistivity must be lower than 10000 Ohm.m");
      } else if (rho < 1) {
        warn("Resistivity must be higher than 1 Ohm.m");
      } else if (h < 10) {
        warn("Thicknesses must be greater than 10 m");
      } else {
        m.rho[size_t(i - 1)] = rho;
        m.h[size_t(i - 1)] = h / 1000;
        break;
      }
    }
  }
  for (;;) {
    reply.set(sondel::formatFReadable(m.rho[size_t(m.count - 1)], 7, 3));
    reply.ask("Enter Half-space Resistivity", layerTitle(m.count));
    auto v = sondel::readReals(reply.view(), 1);
    if (!v || (*v)[0] == 0) continue;
    float rho = (*v)[0];
    if (rho > 5000) {
      warn("Resistivity must be lower than 5000 Ohm.m");
    } else if (rho < 1) {
      warn("Resistivity must be higher than 1 Ohm.m");
    } else {
      m.rho[size_t(m.count - 1)] = rho;
      return;
    }
  }
}

void compute(const Model& m, Results& r) {
  for (int i = 0; i < sondel::kPeriodCount; ++i)
    ZLAYER(m.rho.data(), m.h.data(), &m.count, &r.periods[size_t(i)], &r.z[size_t(2 * i)],
           &r.rhoa[size_t(i)], &r.phase[size_t(i)]);
}

void title(const char* text, float x, float y, float angle) {
  float box = 6.5f;
  int32_t nc = int32_t(std::char_traits<char>::length(text)), none = 0;
  CHRBOX(text, ZELK_ZERO_TERMINATED, &x, &y, &box, &box, &nc, &angle, &none);
}

// Steps 15-17: frames and titles in the first run, curves and model always.
void draw(const Model& m, const Results& r, const sondel::Decades& d, bool frames) {
  float rx = 11, ry = 8.5f, px = 11, py = 1, w = 10, hgt = 6.5f, mx = 2, my = 1, mw = 6;
  float xd1 = d.first, xd2 = d.last, r0 = 0, r4 = 4, p0 = 0, p45 = 45, p90 = 90, d5 = 5;
  int32_t ndiv = 10, np = sondel::kPeriodCount, line = 1, symbols = -1, noBars = 1, sym = 5;
  if (frames) LOGFRA(&rx, &ry, &w, &hgt, &xd1, &xd2, &r0, &r4);
  for (const int32_t* mode : {&line, &symbols})
    LOGPLT(&rx, &ry, &w, &hgt, &xd1, &xd2, &r0, &r4, r.periods.data(), r.rhoa.data(), r.rhoa.data(),
           &np, mode, &noBars, &sym);
  if (frames) {
    title("RESISTIVITY IN OHM.M", rx - 1, ry + 1, 90);
    title("PERIOD (SEC)", rx + 2.5f, ry - 1, 0);
    LLGFRA(&px, &py, &w, &hgt, &xd1, &xd2, &p0, &p45, &p90, &ndiv);
  }
  for (const int32_t* mode : {&line, &symbols})
    LLGPLT(&px, &py, &w, &hgt, &xd1, &xd2, &p0, &p90, r.periods.data(), r.phase.data(),
           r.phase.data(), &np, mode, &noBars, &sym);
  if (frames) {
    title("PHASE (DEGREES)", px - 1, py + 1, 90);
    title("PERIOD (SEC)", px + 2.5f, py - 1, 0);
    LOGFRA(&mx, &my, &mw, &hgt, &r0, &r4, &d5, &p0);
  }
  STYLE(2.0f, 1.0f, 0);
  GFMOD(&mx, &my, &mw, &hgt, &r0, &r4, &d5, &p0, m.rho.data(), m.h.data(), &m.count);
  STYLE(1.0f, 1.0f, 0);
  if (frames) {
    title("RESISTIVITY IN OHM.M", mx + 2.5f, my - 1, 0);
    title("DEPTH (M)", mx - 1, my + 1, 90);
  }
}

// The frames as draw() lays them out.
sondel::PlotFrame rhoFrame(const sondel::Decades& d) {
  return {11, 8.5f, 10, 6.5f, d.first, d.last, 0, 4};
}
sondel::PlotFrame phaseFrame(const sondel::Decades& d) {
  return {11, 1, 10, 6.5f, d.first, d.last, 0, 90};
}
constexpr sondel::PlotFrame kModelFrame = {2, 1, 6, 6.5f, 0, 4, 5, 0};
// The legend stands above the model plot.
constexpr float kLegendX = 1.0f, kLegendTop = 14.6f;

int32_t penOfRun(int run) {
  return int32_t(kPens[run - 1]);
}

std::string fixed(double v, int decimals) {
  char text[48];
  auto [end, failed] =
      std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
  return failed == std::errc() ? std::string(text, end) : std::string("?");
}

void message(const std::string& text) {
  DEBUGMESS(text.c_str(), int32_t(text.size()));
}

// Observed data, the runs' misfits, the depth curve: what the popup's later
// items add to the plot.
struct Lab {
  std::optional<sondel::Observed> data;
  std::string dataName;  // the file's name, for the legend
  bool depthCurve = false;
  bool drawn = false;       // something drawn after kLabMark
  std::vector<Model> runs;  // every run's model, run 1 first
  char file[kNameLength];   // the data file's name as the dialog offers it
  Lab() { std::fill(std::begin(file), std::end(file), ' '); }
};

double misfitOf(const Model& m, const sondel::Observed& data) {
  return sondel::rmsMisfit(data,
                           sondel::responseAt(m.rho.data(), m.h.data(), m.count, data.period));
}

void reportMisfit(int run, const Model& m, const sondel::Observed& data) {
  message("Run " + std::to_string(run) + ": RMS misfit " + fixed(misfitOf(m, data), 3) + " over " +
          std::to_string(data.size()) + " data points");
}

std::vector<double> doubles(std::span<const float> v) {
  return {v.begin(), v.end()};
}

// Clears what was drawn after the mark and draws it again as it now is; the
// pen is left as the run had it.
void redrawLab(Lab& lab, int run, const Results& r, const sondel::Decades& d) {
  if (lab.drawn) WCLEAR(kLabMark);
  lab.drawn = false;
  if (!lab.data && !lab.depthCurve) return;
  WMARKTOCLEAR(kLabMark);
  lab.drawn = true;
  std::vector<sondel::LegendLine> legend;
  if (lab.data) {
    sondel::observedPen();
    sondel::drawObserved(*lab.data, rhoFrame(d), phaseFrame(d));
    legend.push_back({sondel::kLegendObserved, "Observed: " + lab.dataName});
    for (size_t k = 0; k < lab.runs.size(); ++k)
      legend.push_back({penOfRun(int(k) + 1), "Run " + std::to_string(k + 1) + "   RMS " +
                                                  fixed(misfitOf(lab.runs[k], *lab.data), 2)});
  }
  if (lab.depthCurve) {
    // The data's curve first: the run's stays visible where they meet.
    if (lab.data) {
      sondel::observedPen();
      sondel::drawDepthCurve(
          sondel::niblettBostick(lab.data->period, lab.data->rho, lab.data->phase), kModelFrame,
          true);
    }
    NEWPEN(penOfRun(run));
    sondel::drawDepthCurve(
        sondel::niblettBostick(doubles(r.periods), doubles(r.rhoa), doubles(r.phase)), kModelFrame,
        false);
    legend.push_back({sondel::kLegendDepth, "Depth curve (Niblett-Bostick), run " +
                                                std::to_string(run) +
                                                (lab.data ? " and data" : "")});
  }
  sondel::drawLegend(kLegendX, kLegendTop, legend);
  NEWPEN(penOfRun(run));
  STYLE(1.0f, 1.0f, 0);
}

// Load Observed Data: the file chosen, read whole or refused with its line.
void loadObserved(Lab& lab, int run, const Results& r, const sondel::Decades& d) {
  STATUSMESSAGE("Load observed data", ZELK_ZERO_TERMINATED);
  OPENFILE(lab.file, kNameLength, ".", ZELK_ZERO_TERMINATED,
           "Observed data|*.txt;*.dat;*.edi|EDI files|*.edi|All files|*.*", ZELK_ZERO_TERMINATED);
  const std::string path = sondel::exportPath(std::string_view(lab.file, kNameLength));
  STATUSMESSAGE(" ", 1);
  if (path.empty()) return;
  sondel::ObservedResult read = sondel::loadObservedFile(path);
  if (!read.data) return warn(("Cannot load \"" + path + "\": " + read.error).c_str());
  lab.data = std::move(read.data);
  std::string name = std::filesystem::path(path).filename().string();
  if (name.size() > kLegendName) name = name.substr(0, kLegendName - 3) + "...";
  lab.dataName = name;
  size_t outside = 0;
  for (double p : lab.data->period) {
    const double e = std::log10(p);
    if (e < std::min(d.first, d.last) || e > std::max(d.first, d.last)) ++outside;
  }
  message("Observed data: " + path + ", " + std::to_string(lab.data->size()) + " points" +
          (outside ? " (" + std::to_string(outside) + " outside the period axis, not drawn)" : ""));
  for (size_t k = 0; k < lab.runs.size(); ++k) reportMisfit(int(k) + 1, lab.runs[k], *lab.data);
  redrawLab(lab, run, r, d);
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  return std::strftime(text, sizeof text, "%m/%d/%y", &local) ? text : "01/01/70";
}

// The EDI file of the last run, its model in the file's notes.
std::string ediOf(const Model& m, const Results& r, int run) {
  std::vector<std::string> info = {"Sondel run " + std::to_string(run) + ": a layered earth"};
  for (int i = 0; i + 1 < m.count; ++i)
    info.push_back("Layer " + std::to_string(i + 1) + ": " + fixed(m.rho[size_t(i)], 3) +
                   " ohm.m, " + fixed(1000.0 * m.h[size_t(i)], 2) + " m");
  info.push_back("Half-space: " + fixed(m.rho[size_t(m.count - 1)], 3) + " ohm.m");
  info.push_back("Impedance in (mV/km)/nT: rho_a = 0.2 T |Z|^2");
  return sondel::ediText({r.periods, r.z, r.rhoa, r.phase}, "SONDEL RUN " + std::to_string(run),
                         today(), info);
}

bool isEdi(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ext == ".edi";
}

// The export action: the file chosen, the overwrite question, the file
// (EDI for a name ending in .edi, else the data file).
void exportResults(const Model& m, const Results& r, int run, char (&name)[kNameLength]) {
  if (m.count == 0) return warn("No results to export");
  STATUSMESSAGE("Export current MT data set", ZELK_ZERO_TERMINATED);
  for (;;) {
    SAVEFILE(name, kNameLength, ".", ZELK_ZERO_TERMINATED,
             "Data files|*.dat|EDI files|*.edi|All files|*.*", ZELK_ZERO_TERMINATED);
    std::string path = sondel::exportPath(std::string_view(name, kNameLength));
    if (path.empty()) break;
    if (sondel::exportFileExists(path)) {
      int32_t answer = 0;
      MESSBOX("File exists-Are you sure ?", ZELK_ZERO_TERMINATED, "Warning", ZELK_ZERO_TERMINATED,
              ZELK_MB_YES_NO | ZELK_MB_ICON_EXCLAMATION, &answer);
      if (answer == ZELK_ID_NO) continue;
    }
    std::string failed = isEdi(path)
                             ? sondel::replaceFile(path, ediOf(m, r, run))
                             : sondel::writeExportFile(path, {r.periods, r.z, r.rhoa, r.phase});
    if (!failed.empty()) warn(failed.c_str());
    break;
  }
  STATUSMESSAGE(" ", 1);
}

}  // namespace

extern "C" int WinMain(void*, void*, char*, int) {
  STARTZELK("SONDEL 1", ZELK_ZERO_TERMINATED);
  SETHELPFILE(helpPage().c_str(), ZELK_ZERO_TERMINATED);
  PLOTS(0, "SONDEL PROGRAM 1", ZELK_ZERO_TERMINATED, 0, 0, 1.0f, 1.0f);
  SETFONT("Times New Roman", ZELK_ZERO_TERMINATED);
  WMARKTOCLEAR(0);
  AUTHOR();

  Reply reply;
  Model model;
  Results results;
  sondel::Decades decades{};
  char exportName[kNameLength];
  std::fill(std::begin(exportName), std::end(exportName), ' ');
  Lab lab;

  askFrequencies(reply, results, decades);
  int run = 1;
  for (bool running = true; running;) {
    SETHELPITEM(kHelpAsking);
    if (run == 1) askLayerCount(reply, model);
    askLayers(reply, model);
    compute(model, results);
    if (run == 1) WCLEAR(0);
    if (lab.drawn) {
      // The lab's drawing goes and comes back over the new run, which keeps
      // its pen.
      WCLEAR(kLabMark);
      lab.drawn = false;
      NEWPEN(penOfRun(run));
    }
    draw(model, results, decades, run == 1);
    lab.runs.push_back(model);
    if (lab.data) reportMisfit(run, model, *lab.data);
    if (lab.data || lab.depthCurve) redrawLab(lab, run, results, decades);
    SETHELPITEM(kHelpCurves);
    for (;;) {
      int32_t answer = 0;
      SELECTMENU(kMenu, int32_t(sizeof kMenu - 1), &answer);
      if (answer == ZELK_MENU_NONE) continue;  // closed without a choice: shown again
      if (answer == kRepeat) {
        if (++run > kMaxRuns) {
          warn("Maximum repetitions exceeded! Program will stop!");
          running = false;
        } else {
          NEWPEN(int32_t(kPens[run - 1]));
        }
        break;
      }
      if (answer == kExport) exportResults(model, results, run, exportName);
      if (answer == kLoad) loadObserved(lab, run, results, decades);
      if (answer == kDepth) {
        lab.depthCurve = !lab.depthCurve;
        redrawLab(lab, run, results, decades);
      }
      if (answer == kEnd) {
        running = false;
        break;
      }
    }
  }
  WENDPLOT(0);
  WAITTOQUIT();
  WCLOSE(0);
  return 0;
}
