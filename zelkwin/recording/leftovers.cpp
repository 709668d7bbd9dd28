// Removing recordings after a signal, and those of killed earlier runs.
#include "recording/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "window/window_table.h"

namespace zelk {
namespace {

constexpr std::string_view kFolderPrefix = "zelk-";
constexpr size_t kUniqueLength = 6;  // the XXXXXX of mkdtemp
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A path the handler may unlink: written whole before live is set, and
// never changed while live.
struct Slot {
  std::atomic<const void*> owner{nullptr};
  std::atomic<bool> live{false};
  char path[PATH_MAX] = {};
};

// Slots for every window and the shell's copies of records while they
// replay; a recording beyond them is still removed at a normal end.
Slot recordings[2 * kWindowCount];
Slot folderSlot;
std::atomic<pid_t> ownerPid{0};
bool handlersTried = false;
bool swept = false;

void fill(Slot& slot, const std::string& path) {
  slot.live = false;
  size_t n = std::min(path.size(), sizeof slot.path - 1);
  std::memcpy(slot.path, path.data(), n);
  slot.path[n] = '\0';
  slot.live = path.size() < sizeof slot.path;
}

// Only async-signal-safe calls: unlink, rmdir, getpid, raise.
void onSignal(int signal) {
  int saved = errno;
  if (getpid() == ownerPid.load()) {  // not in a forked child
    for (Slot& slot : recordings)
      if (slot.live.load()) unlink(slot.path);
    if (folderSlot.live.load()) rmdir(folderSlot.path);
  }
  // SA_RESETHAND has put the default action back and SA_NODEFER lets the
  // signal through at once: the program ends as the signal would end it.
  raise(signal);
  errno = saved;
}

void installHandlers() {
  if (handlersTried) return;
  handlersTried = true;
  ownerPid = getpid();
  for (int signal : kSignals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0) continue;
    // A program's own handler, or a signal it ignores (nohup), stays so.
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(signal, &action, nullptr);
  }
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// "zelk-<pid>-XXXXXX": the pid, or 0 for any other name.
pid_t ownerOf(std::string_view name) {
  if (!name.starts_with(kFolderPrefix)) return 0;
  name.remove_prefix(kFolderPrefix.size());
  size_t dash = name.find('-');
  if (dash == std::string_view::npos || dash > 9) return 0;
  std::string_view pid = name.substr(0, dash), unique = name.substr(dash + 1);
  if (!allDigits(pid) || unique.size() != kUniqueLength) return 0;
  for (char c : unique)
    if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
  long value = 0;
  for (char c : pid) value = value * 10 + (c - '0');
  return value > 0 && value <= INT_MAX ? pid_t(value) : 0;
}

// "Zelk<n>.dat", the only files a recording folder holds.
bool isRecordingName(std::string_view name) {
  if (name.size() <= 8 || !name.starts_with("Zelk") || !name.ends_with(".dat")) return false;
  return allDigits(name.substr(4, name.size() - 8));
}

bool processGone(pid_t pid) {
  return kill(pid, 0) != 0 && errno == ESRCH;
}

void removeFolder(int parent, const char* name) {
  int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  // Checked again on the folder opened, not on its name.
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) {
    close(fd);
    return;
  }
  if (DIR* dir = fdopendir(fd)) {
    while (dirent* e = readdir(dir))
      if (isRecordingName(e->d_name)) unlinkat(fd, e->d_name, 0);
    closedir(dir);  // closes fd
  } else {
    close(fd);
  }
  unlinkat(parent, name, AT_REMOVEDIR);  // fails, and keeps it, if anything else is inside
}

}  // namespace

std::string temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

std::string recordingFolderPattern(const std::string& parent) {
  return parent + "/" + std::string(kFolderPrefix) + std::to_string(getpid()) + "-XXXXXX";
}

void watchRecordingFolder(const std::string& folder) {
  fill(folderSlot, folder);
  installHandlers();
}

void forgetRecordingFolder() {
  folderSlot.live = false;
}

void watchRecording(const void* owner, const std::string& path) {
  Slot* free = nullptr;
  for (Slot& slot : recordings) {
    if (slot.owner.load() == owner) {
      free = &slot;
      break;
    }
    if (!free && !slot.owner.load()) free = &slot;
  }
  if (!free) return;
  free->owner = owner;
  fill(*free, path);
  installHandlers();
}

void forgetRecording(const void* owner) {
  for (Slot& slot : recordings)
    if (slot.owner.load() == owner) {
      slot.live = false;
      slot.owner = nullptr;
    }
}

void removeAbandonedFolders(const std::string& parent) {
  if (swept) return;
  swept = true;
  removeAbandonedFoldersNow(parent);
}

void removeAbandonedFoldersNow(const std::string& parent) {
  int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  const uid_t me = geteuid();
  const pid_t self = getpid();
  while (dirent* e = readdir(dir)) {
    pid_t pid = ownerOf(e->d_name);
    if (pid == 0 || pid == self) continue;
    struct stat st {};
    if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode) || st.st_uid != me || !processGone(pid)) continue;
    removeFolder(fd, e->d_name);
  }
  closedir(dir);
}

}  // namespace zelk
