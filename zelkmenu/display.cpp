// Opening the display. Without one the toolkit aborts with a message of its
// own (and a core dump); a user rather needs to hear what is missing.
#include "display.h"

#include <errno.h>  // program_invocation_name

#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zelkwin.h"

namespace zelk::menu {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// What is missing, as the user can check it.
std::string missing() {
  const std::string display = variable("DISPLAY"), wayland = variable("WAYLAND_DISPLAY");
  std::string reason;
  if (display.empty() && wayland.empty()) {
    reason = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
  } else {
    reason = "the display could not be opened (";
    if (!display.empty()) reason += "DISPLAY=" + display;
    if (!display.empty() && !wayland.empty()) reason += ", ";
    if (!wayland.empty()) reason += "WAYLAND_DISPLAY=" + wayland;
    reason += ")";
  }
  const std::string platform = variable("QT_QPA_PLATFORM");
  if (!platform.empty()) reason += " for QT_QPA_PLATFORM=" + platform;
  return reason;
}

[[noreturn]] void noDisplay() {
  std::fprintf(stderr,
               "%s: cannot show its windows: %s; run it on a desktop, under a virtual "
               "display (xvfb-run -a %s), or unattended with ZELK_BATCH=1\n",
               program_invocation_short_name, missing().c_str(), program_invocation_name);
  std::fflush(stderr);
  EndProgram(1);
  std::_Exit(1);  // EndProgram does not come back
}

// The toolkit's messages while it opens the display: kept back, and given
// out only when the display opened; its fatal message becomes ours.
struct Opening {
  QtMessageHandler previous = nullptr;
  QStringList kept;
};
Opening* opening = nullptr;

void whileOpening(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) noDisplay();
  if (opening) opening->kept << qFormatLogMessage(type, context, text);
}

// What the offscreen platform says that tells nothing about a batch run, and
// would only come between the lines of its transcript.
constexpr const char* kBatchNoise[] = {
    "This plugin does not support",
    "QStandardPaths: XDG_RUNTIME_DIR not set",
};

QtMessageHandler beforeBatch = nullptr;

bool noise(const QString& text) {
  for (const char* start : kBatchNoise)
    if (text.startsWith(QLatin1String(start))) return true;
  return false;
}

void inBatch(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && noise(text)) return;
  if (beforeBatch)
    beforeBatch(type, context, text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

QApplication* openApplication(int& argc, char** argv, bool batch) {
  if (batch) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The toolkit's own choice of platform needs a display to connect to;
  // a platform named explicitly (offscreen, vnc ...) may need none.
  if (!batch && variable("QT_QPA_PLATFORM").empty() && variable("DISPLAY").empty() &&
      variable("WAYLAND_DISPLAY").empty())
    noDisplay();
  Opening state;
  opening = &state;
  state.previous = qInstallMessageHandler(whileOpening);
  auto* app = new QApplication(argc, argv);
  qInstallMessageHandler(state.previous);
  opening = nullptr;
  if (batch) {
    state.kept.removeIf(noise);
    beforeBatch = qInstallMessageHandler(inBatch);
  }
  for (const QString& line : state.kept) std::fprintf(stderr, "%s\n", qPrintable(line));
  return app;
}

}  // namespace zelk::menu
