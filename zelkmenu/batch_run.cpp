#include "batch_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mdi_client.h"
#include "output_pattern.h"
#include "plot_window.h"
#include "shell_state.h"
#include "windowrecord.h"
#include "zelkwin.h"

namespace zelk::menu {
namespace {

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

void say(const std::string& line) {
  std::fprintf(stderr, "zelk: %s\n", line.c_str());
  std::fflush(stderr);
}

// A window drew something when its recording holds a drawing that reached
// the page.
bool drew(const WindowRecord* r) {
  return r && r->recordEnd > 0 && r->boundsMinX <= r->boundsMaxX;
}

// The saver of one window: WSAVE, which has told the message window (and so
// standard error) what went wrong; its status in a word or two here.
std::string saveWindow(int32_t n, const std::string& path) {
  static const char* const kFailures[] = {
      nullptr,        "no such window", "nothing drawn",           "unknown kind of file",
      "cannot write", "no file name",   "the recording is damaged"};
  int32_t status = ZELK_SAVE_CANNOT_WRITE;
  WSAVE(n, path.c_str(), -1, 0, &status);
  if (status == ZELK_SAVE_OK) return {};
  if (status > 0 && status < int32_t(std::size(kFailures))) return kFailures[status];
  return "status " + std::to_string(status);
}

// The library's end of the run: the windows saved, then the program ends
// with the library's status.
void endRun(int32_t status) {
  saveBatchOutputs();
  EndProgram(status);
}

}  // namespace

bool batchRequested() {
  const char* value = variable("ZELK_BATCH");
  return value && std::strcmp(value, "0") != 0;
}

std::optional<std::string> readBatchAnswers() {
  const char* name = variable("ZELK_ANSWERS");
  if (!name) return std::nullopt;
  std::string text;
  std::FILE* file = std::fopen(name, "rb");
  int error = file ? 0 : errno;
  if (file) {
    char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, n);
    if (std::ferror(file)) error = errno ? errno : EIO;
    std::fclose(file);
  }
  if (error) {
    say(std::string("ZELK_ANSWERS=") + name + " cannot be read: " + std::strerror(error) +
        "; the run ends with status " + std::to_string(ZELK_BATCH_NO_ANSWERS_FILE));
    EndProgram(ZELK_BATCH_NO_ANSWERS_FILE);
  }
  return text;
}

void startBatchRun(const std::optional<std::string>& answers) {
  SetBatchAnswers(answers ? answers->data() : nullptr,
                  answers ? int32_t(std::min<size_t>(answers->size(), INT32_MAX)) : 0, endRun);
}

bool saveBatchOutputs() {
  const char* pattern = variable("ZELK_OUTPUT");
  TMyMDIClient* client = shellState().client;
  if (!pattern || !client) return true;
  std::vector<int32_t> windows;
  for (TMyWindow* w : client->plotWindows()) {
    if (!drew(w->record())) continue;
    const int32_t n = w->record()->number;  // a packed field: read, never bound
    windows.push_back(n);
  }
  std::sort(windows.begin(), windows.end());
  return saveWindows(pattern, windows, saveWindow, say);
}

}  // namespace zelk::menu
