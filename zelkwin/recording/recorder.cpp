// Recording of a window's drawing calls: the records, their file and its
// buffer, PlayBegin and PlayEnd.
#include "recording/recorder.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/platform.h"
#include "recording/blocks.h"
#include "recording/leftovers.h"
#include "support/boundary.h"
#include "support/library.h"
#include "support/link.h"
#include "support/messages.h"
#include "support/textarg.h"
#include "window/kept_page.h"

namespace zelk {
namespace {

using detail::kWriteBuffer;
using detail::WriteBuffer;

struct RecorderState {
  std::string folder;      // made on first use
  std::string testFolder;  // set by tests
  bool folderTried = false;
  bool atExitSet = false;
  // Windows whose recording failure has been reported already.
  std::unordered_set<const WindowRecord*> reported;
  // Windows whose replays stop short, reported once until one plays whole.
  std::unordered_set<const WindowRecord*> cutReported;
  // Each recording window's buffer, from its first record to PlayEnd; the
  // last one looked up is kept at hand, as drawing goes to one window at a time.
  std::unordered_map<const WindowRecord*, std::unique_ptr<WriteBuffer>> buffers;
};
RecorderState state;

}  // namespace

const WindowRecord* detail::lastRecord = nullptr;
WriteBuffer* detail::lastBuffer = nullptr;

namespace {

void reportOnce(const WindowRecord* r, Msg message) {
  if (!state.reported.insert(r).second) return;
  report(numbered(text(message), r->number));
}

std::string recordingPath(const WindowRecord* r) {
  const std::string& folder = recordingFolder();
  if (folder.empty()) return {};
  return folder + "/" + r->recordFileName;
}

void removeFolderTree(const std::string& folder) {
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      unlink((folder + "/" + e->d_name).c_str());
    }
    closedir(dir);
  }
  rmdir(folder.c_str());
}

void removeAtExit() {
  removeRecordingFolder();
}

WriteBuffer& bufferOf(const WindowRecord* r) {
  if (r != detail::lastRecord) {
    std::unique_ptr<WriteBuffer>& b = state.buffers[r];
    if (!b) b = std::make_unique<WriteBuffer>();
    detail::lastRecord = r;
    detail::lastBuffer = b.get();
  }
  return *detail::lastBuffer;
}

WriteBuffer* existingBuffer(const WindowRecord* r) {
  if (r == detail::lastRecord) return detail::lastBuffer;
  auto it = state.buffers.find(r);
  return it == state.buffers.end() ? nullptr : it->second.get();
}

void dropBuffer(const WindowRecord* r) {
  state.buffers.erase(r);
  if (detail::lastRecord == r) {
    detail::lastRecord = nullptr;
    detail::lastBuffer = nullptr;
  }
}

// Keeps the recording whole up to the last complete record in its file; marks
// beyond it come back to it, so no clear cuts into a later record.
void writeFailed(WindowRecord* r, WriteBuffer& b) {
  std::clearerr(r->recordFile);
  b.used = 0;
  r->recordEnd = r->recordPos = b.start;
  for (size_t m = 0; m < std::size(r->clearMarks); ++m)
    if (r->clearMarks[m] > b.start) r->clearMarks[m] = b.start;
  reportOnce(r, Msg::RecordingNotWritten);
}

// The buffered bytes into the file at their place, whatever the stream's
// position was; the stream then stands at the recording's end.
bool writeOut(WindowRecord* r, WriteBuffer& b) {
  FILE* f = r->recordFile;
  if (std::fseek(f, b.start, SEEK_SET) != 0 ||
      (b.used && fwrite_unlocked(b.data.get(), 1, b.used, f) != b.used) ||
      fflush_unlocked(f) != 0 || ferror_unlocked(f)) {
    writeFailed(r, b);
    return false;
  }
  b.start += int32_t(b.used);
  b.used = 0;
  return true;
}

// The buffer follows the record's own account, which a clear (WCLEAR) or a
// rewind moves back, and its stream: bytes beyond the end are dropped. False
// if bytes it had to write first could not be written.
bool follow(WindowRecord* r, WriteBuffer& b) {
  if (b.file != r->recordFile) {
    b.file = r->recordFile;
    b.used = 0;
    b.start = r->recordEnd;
  } else if (r->recordEnd < b.start) {
    b.used = 0;
    b.start = r->recordEnd;
  } else if (int64_t(r->recordEnd) <= int64_t(b.start) + b.used) {
    b.used = uint32_t(r->recordEnd - b.start);
  } else {
    // Bytes were added to the file behind the buffer (tests of damaged
    // recordings do this once the recording is flushed).
    if (!writeOut(r, b)) return false;
    b.start = r->recordEnd;
  }
  return true;
}

// The record's bytes in order, handed to put(data, n) piece by piece: the head
// together with the first item's header, then each item's data from where its
// pointer points, zero-padded to its length. False if put fails or an item's
// pointer is null.
template <class Put>
bool emitRecord(const RoutineInfo& info, const Cell* cells, const ItemSize* sizes, Put&& put) {
  // The head and an item's head.
  uint8_t head[record::kMaxHeadBytes + record::kMaxItemHeadBytes];
  uint8_t* p = record::emitHead(head, info.code, cells, info.cells, uint32_t(info.itemCount));
  static const uint8_t zeros[8] = {};
  for (int k = 0; k < info.itemCount; ++k) {
    p = record::emitItemHead(p, info.items[k].cell, sizes[k].total);
    if (!put(head, size_t(p - head))) return false;
    p = head;
    const void* data = cells[info.items[k].cell].p;
    if (sizes[k].copy && !(data && put(data, size_t(sizes[k].copy)))) return false;
    for (uint64_t pad = sizes[k].total - sizes[k].copy; pad;) {
      size_t n = size_t(std::min<uint64_t>(pad, sizeof zeros));
      if (!put(zeros, n)) return false;
      pad -= n;
    }
  }
  return p == head || put(head, size_t(p - head));
}

}  // namespace

const std::string& recordingFolder() {
  if (!state.testFolder.empty()) return state.testFolder;
  if (!state.folderTried) {
    state.folderTried = true;
    const std::string parent = temporaryFolder();
    removeAbandonedFolders(parent);
    std::string pattern = recordingFolderPattern(parent);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) {  // mode 0700
      state.folder = name.data();
      watchRecordingFolder(state.folder);
      if (!state.atExitSet) std::atexit(removeAtExit);
      state.atExitSet = true;
    }
  }
  return state.folder;
}

void removeRecordingFolder() {
  if (state.folder.empty()) return;
  forgetRecordingFolder();
  removeFolderTree(state.folder);
  state.folder.clear();
  state.folderTried = false;
}

void setRecordingFolderForTests(const std::string& folder) {
  state.testFolder = folder;
}

void resetRecorder() {
  state.reported.clear();
  state.cutReported.clear();
  resetBlocks();
}

void writeRecord(WindowRecord* r, const RoutineInfo& info, const Cell* cells) {
  FILE* f = r->recordFile;
  if (!f) return;
  ItemSize sizes[record::kMaxItems];
  uint64_t bytes = record::headBytes(info.cells);
  for (int k = 0; k < info.itemCount; ++k) {
    sizes[k] = info.items[k].size(cells);
    bytes += record::itemBytes(sizes[k].total);
  }
  if (bytes > uint64_t(INT32_MAX - r->recordEnd)) {
    reportOnce(r, Msg::RecordingNotWritten);
    return;
  }

  WriteBuffer& b = bufferOf(r);
  if ((b.file != f || int64_t(b.start) + b.used != r->recordEnd) && !follow(r, b)) return;
  if (bytes > kWriteBuffer - b.used && !writeOut(r, b)) return;
  if (bytes <= kWriteBuffer) {
    // Into the buffer, taken only when the whole record is there.
    uint8_t* to = b.data.get() + b.used;
    auto copy = [&to](const void* p, size_t n) {
      std::memcpy(to, p, n);
      to += n;
      return true;
    };
    if (!emitRecord(info, cells, sizes, copy)) {
      reportOnce(r, Msg::RecordingNotWritten);
      return;
    }
    b.used += uint32_t(bytes);
  } else {
    // Larger than the buffer: straight to the file after what it holds.
    // The recording belongs to this thread alone: no stream locking.
    auto write = [f](const void* p, size_t n) { return fwrite_unlocked(p, 1, n, f) == n; };
    if (std::fseek(f, b.start, SEEK_SET) != 0 || !emitRecord(info, cells, sizes, write) ||
        fflush_unlocked(f) != 0 || ferror_unlocked(f)) {
      writeFailed(r, b);
      return;
    }
    b.start += int32_t(bytes);
  }
  blockRecorded(r, r->recordEnd, int32_t(bytes), info.code);
  r->recordEnd += int32_t(bytes);
  r->recordPos += int32_t(bytes);
}

void takeBackRecord(WindowRecord* r, int32_t start) {
  if (r->recordEnd <= start) return;
  // As a clear to a mark at start: the buffer and the blocks follow the end.
  r->recordEnd = r->recordPos = start;
  for (size_t m = 0; m < std::size(r->clearMarks); ++m)
    if (r->clearMarks[m] > start) r->clearMarks[m] = start;
}

bool flushRecording(WindowRecord* r) {
  if (!r || !r->recordFile) return true;
  WriteBuffer* b = existingBuffer(r);
  return !b || (follow(r, *b) && writeOut(r, *b));
}

// A replay that stopped short of the recording's end, or played it whole.
void replayEnded(const WindowRecord* r, bool whole, Msg why) {
  if (whole) {
    state.cutReported.erase(r);
  } else if (state.cutReported.insert(r).second) {
    report(numbered(text(why), r->number));
  }
}

void holdCutReport(const WindowRecord* r) {
  state.cutReported.insert(r);
}

const RegisteredState registered{{resetRecorder, nullptr, removeRecordingFolder}};

}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API FILE* PlayBegin(WindowRecord* r) try {
  if (!r) return nullptr;
  r->recordEnabled = 1;
  r->recording = 1;
  r->callDepth = 0;
  r->recordEnd = 0;
  r->recordPos = 0;
  char name[32];
  std::snprintf(name, sizeof name, "Zelk%d.dat", int(r->number));
  copyTruncated(r->recordFileName, sizeof r->recordFileName, name);
  state.reported.erase(r);
  state.cutReported.erase(r);
  dropBuffer(r);
  forgetBlocks(r);
  forgetPage(r);
  if (r->recordFile) std::fclose(r->recordFile);
  std::string path = recordingPath(r);
  r->recordFile = path.empty() ? nullptr : std::fopen(path.c_str(), "w+b");
  if (!r->recordFile) {
    forgetRecording(r);
    reportOnce(r, Msg::RecordingNotCreated);
  } else {
    watchRecording(r, path);
    // Records are small and many: the recorder's own buffer saves most
    // system calls, and the stream adds no second copy.
    std::setvbuf(r->recordFile, nullptr, _IONBF, 0);
  }
  return r->recordFile;
}
ZELK_BOUNDARY(nullptr)

ZELK_API void PlayEnd(WindowRecord* r) try {
  if (!r) return;
  r->recording = 0;
  r->callDepth = 0;
  dropBuffer(r);  // the file goes with the window: nothing to write
  if (r->recordFile) {
    std::fclose(r->recordFile);
    r->recordFile = nullptr;
    forgetRecording(r);
    std::string path = recordingPath(r);
    if (!path.empty()) std::remove(path.c_str());
  }
  forgetBlocks(r);
  state.reported.erase(r);
  state.cutReported.erase(r);
}
ZELK_BOUNDARY()

}  // extern "C"
