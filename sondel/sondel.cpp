// Sondel's program flow: frequency range and model in, apparent resistivity
// and phase curves and the model drawn, repeated runs in new pens, export.
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "export_file.h"
#include "fortran_format.h"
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

// The export action: the file chosen, the overwrite question, the file.
void exportResults(const Model& m, const Results& r, char (&name)[kNameLength]) {
  if (m.count == 0) return warn("No results to export");
  STATUSMESSAGE("Export current MT data set", ZELK_ZERO_TERMINATED);
  for (;;) {
    SAVEFILE(name, kNameLength, ".", ZELK_ZERO_TERMINATED, "Data files|*.dat|All files|*.*",
             ZELK_ZERO_TERMINATED);
    std::string path = sondel::exportPath(std::string_view(name, kNameLength));
    if (path.empty()) break;
    if (sondel::exportFileExists(path)) {
      int32_t answer = 0;
      MESSBOX("File exists-Are you sure ?", ZELK_ZERO_TERMINATED, "Warning", ZELK_ZERO_TERMINATED,
              ZELK_MB_YES_NO | ZELK_MB_ICON_EXCLAMATION, &answer);
      if (answer == ZELK_ID_NO) continue;
    }
    std::string failed = sondel::writeExportFile(path, {r.periods, r.z, r.rhoa, r.phase});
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

  askFrequencies(reply, results, decades);
  int run = 1;
  for (bool running = true; running;) {
    SETHELPITEM(kHelpAsking);
    if (run == 1) askLayerCount(reply, model);
    askLayers(reply, model);
    compute(model, results);
    if (run == 1) WCLEAR(0);
    draw(model, results, decades, run == 1);
    SETHELPITEM(kHelpCurves);
    for (;;) {
      int32_t answer = 0;
      SELECTMENU("Repeat,Export Last Result,End", 29, &answer);
      if (answer == ZELK_MENU_NONE) continue;  // closed without a choice: shown again
      if (answer == 1) {
        if (++run > kMaxRuns) {
          warn("Maximum repetitions exceeded! Program will stop!");
          running = false;
        } else {
          NEWPEN(int32_t(kPens[run - 1]));
        }
        break;
      }
      if (answer == 2) exportResults(model, results, exportName);
      if (answer == 3) {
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
