// zelk-render: a kept recording (.zrec) shown as a plot window, or written to
// a picture without a display.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "zelkmenu.h"
#include "zelkwin.h"

namespace {

// The exit statuses (the manual page below lists them).
enum Exit { kOk = 0, kNoDisplay = 1, kUsage = 2, kNotLoaded = 3, kNotWritten = 4 };

// The recording is loaded under this number and saved by it, so both calls must use the same one.
constexpr int32_t kWindow = 1;
// The manual text repeats this limit by hand; change both together.
constexpr int kMaxDpi = 10000;

// Printed as it stands by --help. Its exit statuses repeat the values of Exit and must follow any
// change there.
constexpr const char kManual[] = R"(NAME
    zelk-render - show or render a kept Zelk recording

SYNOPSIS
    zelk-render FILE.zrec
    zelk-render FILE.zrec OUT.png|OUT.pdf|OUT.svg|OUT.emf [--dpi N]
    zelk-render --help

DESCRIPTION
    A kept recording (.zrec) holds a plot window's drawing as the program
    drew it, with the page it was drawn on and its title.

    With FILE alone, zelk-render opens it in the Zelk shell as a plot window,
    which zooms, pans, prints and exports as any other, and ends when the
    window or the frame is closed. This needs a display.

    With an output file, no window is shown and no display is needed: the
    drawing is written to OUT as the program's own WSAVE writes it: the
    drawing's extent and a small margin, at actual size, its kind chosen by
    the suffix (case does not matter): a PNG picture, a PDF or SVG document,
    or an enhanced metafile. An existing OUT is replaced only by a complete
    file; when OUT cannot be written, the line before zelk-render's own says
    why.

    The file is checked before it is shown or written: a file that is not a
    kept recording, of an unknown version, with a header cut short or out of
    range, a recording shorter or longer than its header says, or a record
    the player refuses, is reported in one line on standard error.

OPTIONS
    --dpi N
        The picture's resolution in dots per inch, at which 1 plot cm is
        1 cm (1 to 10000; default: the screen's, as the window shows the
        drawing at zoom 1). Only with an output file.
    -h, --help
        This page.

EXIT STATUS
    0   shown and closed, or written
    1   no display to show the window on
    2   bad arguments
    3   FILE cannot be read or is not a sound kept recording
    4   OUT cannot be written

EXAMPLES
    zelk-render curves.zrec
        Opens the drawing in a plot window.
    zelk-render curves.zrec curves.png --dpi 150
        Writes a PNG picture at 150 dots per inch.
    zelk-render curves.zrec curves.pdf
        Writes a PDF document; no display is needed.
)";

// An empty out means that the recording is shown in a window. A dpi of 0 means none was given,
// which dpiOf cannot return, and leaves the resolution at the screen's.
struct Options {
  std::string file, out;
  int32_t dpi = 0;
  bool help = false;
};

// For errors found before the shell starts. Once STARTZELK has run, use end instead, so that the
// recordings are removed.
[[noreturn]] void fail(int status, const std::string& line) {
  std::fprintf(stderr, "zelk-render: %s\n", line.c_str());
  std::fflush(stderr);
  std::exit(status);
}

[[noreturn]] void usage(const std::string& line) {
  fail(kUsage, line + " (zelk-render --help tells more)");
}

int32_t dpiOf(const char* text) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an older error would look
  // like a bad number.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  // Refuses an empty text, anything left after the digits ("150x"), a number too large for long,
  // and values out of range. The limit also makes the cast to int32_t exact.
  if (!*text || *end || errno || v < 1 || v > kMaxDpi)
    usage(std::string("--dpi takes a whole number from 1 to ") + std::to_string(kMaxDpi) +
          ", not '" + text + "'");
  return int32_t(v);
}

// Options may stand before, between or after the file names, and a repeated --dpi replaces the
// earlier one. Errors in the options end the program during the loop, even beside --help; the file
// names are checked after it.
Options parse(int argc, char** argv) {
  Options o;
  std::vector<std::string> files;
  bool dpiGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "--dpi") {
      if (i + 1 >= argc) usage("--dpi needs a number");
      o.dpi = dpiOf(argv[++i]);
      dpiGiven = true;
    } else if (a.rfind("--dpi=", 0) == 0) {
      // Skips the six characters of "--dpi="; with nothing behind them, dpiOf gets an empty text
      // and refuses it.
      o.dpi = dpiOf(argv[i] + 6);
      dpiGiven = true;
    } else if (a == "--") {
      // Everything after "--" is a file name, even with a leading dash. The inner loop uses up the
      // arguments, so the outer one ends too.
      for (++i; i < argc; ++i) files.emplace_back(argv[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      usage("unknown option '" + a + "'");
    } else {
      // A lone "-" also lands here and is taken as a file name.
      files.push_back(a);
    }
  }
  if (o.help) return o;
  if (files.empty()) usage("no recording named");
  if (files.size() > 2) usage("one recording and at most one output file");
  o.file = files[0];
  if (files.size() == 2) o.out = files[1];
  if (o.out.empty() && dpiGiven) usage("--dpi goes with an output file");
  // A wrong suffix is refused here, before the shell starts or the recording is read.
  if (!o.out.empty() && PictureKindOf(o.out.c_str()) < 0)
    usage("'" + o.out + "': the output's suffix must be png, pdf, svg or emf");
  return o;
}

// After the shell has started: the status through EndProgram, which removes
// this process's recordings.
[[noreturn]] void end(int status, const std::string& line = {}) {
  if (!line.empty()) {
    std::fprintf(stderr, "zelk-render: %s\n", line.c_str());
    std::fflush(stderr);
  }
  EndProgram(status);
  std::_Exit(status);  // EndProgram does not come back
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  if (o.help) {
    std::fputs(kManual, stdout);
    return kOk;
  }
  // Written without a display: a batch run, which shows nothing and asks
  // nothing, its library lines (why a file cannot be written) on standard
  // error; the toolkit's warnings about the display it does not use are left
  // out, unless asked for.
  if (!o.out.empty()) {
    // The environment has to be ready before STARTZELK starts the shell.
    setenv("ZELK_BATCH", "1", 1);
    unsetenv("ZELK_ANSWERS");
    unsetenv("ZELK_OUTPUT");
    // The last argument of 0 keeps a value the user has already set, unlike the 1 for ZELK_BATCH
    // above.
    setenv("QT_LOGGING_RULES", "*.warning=false", 0);
  }
  STARTZELK("zelk-render", -1);

  char why[512];
  if (LoadRecording(kWindow, o.file.c_str(), why, sizeof why) != ZELK_LOAD_OK)
    end(kNotLoaded, o.file + ": " + why);
  if (o.out.empty()) {
    WAITTOQUIT();
    end(kOk);
  }
  // Indexed by WSAVE's status, so the order must match the ZELK_SAVE codes. Status 2, for example,
  // prints "nothing is drawn". Entry 0 has no text and is not read, since a known status is above
  // 0.
  static const char* const kFailures[] = {nullptr,
                                          "no window to save",
                                          "nothing is drawn",
                                          "not a kind of picture",
                                          "it cannot be written",
                                          "no file name",
                                          "the recording is damaged"};
  // Starts as a failure, so a call that left it unset would not pass for a written file.
  int32_t status = ZELK_SAVE_CANNOT_WRITE;
  WSAVE(kWindow, o.out.c_str(), -1, o.dpi, &status);
  if (status != ZELK_SAVE_OK) {
    // A status outside the table gets the general "not written" instead of reading past its end.
    const bool known = status > 0 && status < int32_t(std::size(kFailures));
    end(kNotWritten, o.out + ": " + (known ? kFailures[status] : "not written"));
  }
  end(kOk);
}
