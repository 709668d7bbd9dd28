// Recording and replay of a window's drawing calls.
#include "recording/recorder.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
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

#include "client/pen_moves.h"
#include "platform/platform.h"
#include "recording/blocks.h"
#include "recording/leftovers.h"
#include "support/boundary.h"
#include "support/library.h"
#include "support/link.h"
#include "support/messages.h"
#include "support/textarg.h"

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

// The file's order is the machine's: cells are copied as their first 4
// bytes, and numbers are stored and read whole.
static_assert(std::endian::native == std::endian::little);

void put16(uint8_t*& p, uint32_t v) {
  const uint16_t u = uint16_t(v);
  std::memcpy(p, &u, 2);
  p += 2;
}
void put32(uint8_t*& p, uint32_t v) {
  std::memcpy(p, &v, 4);
  p += 4;
}
uint32_t get16(const uint8_t* p) {
  uint16_t u;
  std::memcpy(&u, p, 2);
  return u;
}
uint32_t get32(const uint8_t* p) {
  uint32_t u;
  std::memcpy(&u, p, 4);
  return u;
}

void reportOnce(const WindowRecord* r, Msg message) {
  if (!state.reported.insert(r).second) return;
  report(numbered(text(message), r->number));
}

// A replay that stopped short of the recording's end, or played it whole.
void replayEnded(const WindowRecord* r, bool whole, Msg why) {
  if (whole) {
    state.cutReported.erase(r);
  } else if (state.cutReported.insert(r).second) {
    report(numbered(text(why), r->number));
  }
}

// The record while a replay runs: nothing is recorded; on every way out the
// recording is as enabled again and its stream stands at the end.
class Replaying {
 public:
  Replaying(WindowRecord* r, FILE* f) : r_(r), f_(f) {
    r->recordPos = 0;
    r->recording = 0;
    r->callDepth = 0;
  }
  ~Replaying() {
    std::clearerr(f_);
    std::fseek(f_, r_->recordEnd, SEEK_SET);  // the writer seeks before it writes
    r_->recordPos = r_->recordEnd;
    r_->callDepth = 0;
    r_->recording = r_->recordEnabled;
  }
  Replaying(const Replaying&) = delete;
  Replaying& operator=(const Replaying&) = delete;

 private:
  WindowRecord* r_;
  FILE* f_;
};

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

// A record's code, L, cells and N from p on; where they end.
uint8_t* putHead(uint8_t* p, int32_t code, int32_t n, const Cell* cells, uint32_t items) {
  put32(p, uint32_t(code));
  put16(p, 4u * uint32_t(n));
  // A cell's first 4 bytes: the number, or the low half of a pointer.
  for (int i = 0; i < n; ++i, p += 4) std::memcpy(p, &cells[i], 4);
  put16(p, items);
  return p;
}

// The record's bytes in order, handed to put(data, n) piece by piece: the head
// together with the first item's header, then each item's data from where its
// pointer points, zero-padded to its length. False if put fails or an item's
// pointer is null.
template <class Put>
bool emitRecord(const RoutineInfo& info, const Cell* cells, const ItemSize* sizes, Put&& put) {
  // code, L, cells, N and an item header: at most 4+2+28+2+8 bytes.
  uint8_t head[64];
  uint8_t* p = putHead(head, info.code, info.cells, cells, uint32_t(info.itemCount));
  static const uint8_t zeros[8] = {};
  for (int k = 0; k < info.itemCount; ++k) {
    put16(p, 4u * info.items[k].cell);
    if (sizes[k].total >= kLongItem) {
      put16(p, kLongItem);
      put32(p, uint32_t(sizes[k].total));
    } else {
      put16(p, uint32_t(sizes[k].total));
    }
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

// Reads a recording in large blocks: a record's head is parsed where it lies
// in the buffer, data items are copied out. A file is read at offsets, past
// the stream's own buffer (the stream has written everything out by then);
// after a jump the reads start small and grow, so what a replay leaves out is
// mostly not read at all. A stream that is no file is read through.
class RecordReader {
 public:
  explicit RecordReader(FILE* f) : f_(f), fd_(fileno(f)), buffer_(new uint8_t[kBlock + kHead]) {}
  // The next n bytes (n <= kHead) in one piece, not yet taken; null when the
  // recording ends sooner.
  const uint8_t* peek(size_t n) {
    if (filled_ - next_ >= n) return buffer_.get() + next_;
    return gather(n);
  }
  void take(size_t n) { next_ += n; }
  // What peek(n) gives for the largest n that needs no read, and that n.
  const uint8_t* ready() const { return buffer_.get() + next_; }
  size_t readyBytes() const { return filled_ - next_; }
  bool read(void* into, size_t n) {
    auto* out = static_cast<uint8_t*>(into);
    while (n > 0) {
      if (next_ == filled_ && !gather(1)) return false;
      size_t take = std::min(n, filled_ - next_);
      std::memcpy(out, buffer_.get() + next_, take);
      next_ += take;
      out += take;
      n -= take;
    }
    return true;
  }
  // Reading goes on at this offset.
  void moveTo(int64_t offset) {
    if (offset >= base_ && offset <= base_ + int64_t(filled_)) {
      next_ = size_t(offset - base_);
      return;
    }
    if (fd_ < 0) std::fseek(f_, long(offset), SEEK_SET);
    base_ = offset;
    next_ = filled_ = 0;
    chunk_ = kFirstChunk;
  }

  // The longest head: code, L, 255 cells and N.
  static constexpr size_t kHead = 4 + 2 + 255 * 4 + 2;

 private:
  static constexpr size_t kBlock = 64 * 1024;
  static constexpr size_t kFirstChunk = 4 * 1024;
  // The bytes not taken move to the front and the next chunk follows them.
  const uint8_t* gather(size_t n) {
    const size_t rest = filled_ - next_;
    std::memmove(buffer_.get(), buffer_.get() + next_, rest);
    base_ += int64_t(next_);
    next_ = 0;
    filled_ = rest;
    while (filled_ < n) {
      const size_t room = std::min(chunk_, kBlock + kHead - filled_);
      chunk_ = std::min(2 * chunk_, kBlock);
      size_t got = 0;
      if (fd_ >= 0) {
        const ssize_t r =
            pread(fd_, buffer_.get() + filled_, room, off_t(base_ + int64_t(filled_)));
        got = r > 0 ? size_t(r) : 0;
      } else {
        got = fread_unlocked(buffer_.get() + filled_, 1, room, f_);
      }
      if (got == 0) return nullptr;
      filled_ += got;
    }
    return buffer_.get();
  }
  FILE* f_;
  int fd_;  // the file's descriptor, or -1
  std::unique_ptr<uint8_t[]> buffer_;
  int64_t base_ = 0;  // the offset of buffer_[0]
  size_t next_ = 0, filled_ = 0;
  size_t chunk_ = kFirstChunk;
};

// Room for a data item of size bytes and one more, always zero, so a text
// item can be measured safely; false (reported) when memory for it cannot be
// had: the replay stops at its record.
bool holdItem(std::vector<uint8_t>& item, uint32_t size) {
  try {
    item.resize(size_t(size) + 1);
  } catch (const std::bad_alloc&) {
    routineFailed("PlayBack");
    return false;
  }
  item[size] = 0;
  return true;
}

// The routine row last looked up: records come in runs of one routine.
struct LastRoutine {
  uint32_t code = 0;
  const RoutineInfo* info = routineInfo(0);
  const RoutineInfo* of(uint32_t c) {
    if (c != code) {
      code = c;
      info = routineInfo(int32_t(c));
    }
    return info;
  }
};

// The longest head of a record without data items: code, L, 8 cells and N.
constexpr size_t kPlainHead = 8 + 4 * 8;
// A PLOT record: code, L, x, y, the pen code and N.
constexpr size_t kPlotRecord = 8 + 4 * 3;

// Plays the records from pos on that carry no data items (most drawing
// records), parsed where they lie in what has been read, while they end by
// stop; the position after the last one played. It leaves every other record,
// and one whose head is not all read yet, to PlayBack's full reading, which
// refuses a record exactly when this would. Its state stays in locals, which
// the replayed routines cannot reach. A routine that could not finish stops
// the replay at its record: failed is set, and its start returned.
[[gnu::noinline]] int64_t playPlainRecords(RecordReader& in, int64_t pos, int64_t stop,
                                           LastRoutine& last, bool& failed) {
  const uint32_t failures = routineFailures();
  const uint8_t* const from = in.ready();
  const uint8_t* p = from;
  const uint8_t* const limit = from + in.readyBytes();
  LastRoutine routine = last;
  // Only the low 4 bytes of a cell are filled: a pointer's high half stays 0.
  Cell cells[8] = {};
  while (pos < stop && size_t(limit - p) >= kPlainHead) {
    const RoutineInfo* info = routine.of(get32(p));
    if (!info || info->itemCount != 0) break;
    if (routine.code == kPlot) {
      // A curve's pen-down PLOTs in a row go to the pen in one step.
      float xy[2 * kPlotRun];
      int32_t n = 0;
      while (n < kPlotRun && size_t(limit - p) >= kPlotRecord &&
             pos + int64_t(kPlotRecord) <= stop && get32(p) == kPlot && get16(p + 4) == 12 &&
             get32(p + 14) == 2 && get16(p + 18) == 0) {
        std::memcpy(xy + 2 * n, p + 6, 8);
        p += kPlotRecord;
        pos += int64_t(kPlotRecord);
        ++n;
      }
      if (n > 0) {
        replayPlotsDown(xy, n);
        if (routineFailures() != failures) [[unlikely]] {
          failed = true;
          pos -= int64_t(kPlotRecord) * n;
          break;
        }
        continue;
      }
    }
    const uint32_t length = get16(p + 4);
    const uint32_t cellCount = info->cells;  // read once: the cells' stores may alias it
    if (length != 4u * cellCount || get16(p + 6 + length) != 0) break;
    const int64_t after = pos + 8 + length;
    if (after > stop) break;
    for (uint32_t i = 0; i < cellCount; ++i) std::memcpy(&cells[i], p + 6 + 4 * i, 4);
    p += 8 + length;
    info->replay(cells);
    if (routineFailures() != failures) [[unlikely]] {
      failed = true;
      break;
    }
    pos = after;
  }
  in.take(size_t(p - from));
  last = routine;
  return pos;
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
  ItemSize sizes[2];
  uint64_t bytes = 8 + 4u * info.cells;
  for (int k = 0; k < info.itemCount; ++k) {
    sizes[k] = info.items[k].size(cells);
    bytes += 4 + (sizes[k].total >= kLongItem ? 4 : 0) + sizes[k].total;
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

ZELK_API int32_t PlayBack(WindowRecord* r) try {
  if (!r || !r->recording) return 0;
  // A failed write is reported where it happens; the replay then plays what
  // the file holds, and the end it reaches lies before the one it was asked for.
  flushRecording(r);
  FILE* f = r->recordFile;
  if (!f) return 0;
  Replaying replaying(r, f);
  r->centreText = 0;  // as every recording starts; its JUSTIFYCENTER records follow
  if (std::fseek(f, 0, SEEK_SET) != 0) {
    replayEnded(r, r->recordEnd == 0, Msg::RecordingNotRead);
    return 0;
  }

  const int32_t end = r->recordEnd;
  const uint32_t failures = routineFailures();
  RecordReader in(f);
  BlockPlayer blocks(r, end);
  std::vector<uint8_t> data[kMaxReplayItems];
  LastRoutine last;
  // The loop's own state stays in locals: the replayed routines cannot reach
  // it, so it need not be read again after each of them. No replayed routine
  // reads recordPos; it is set when the replay ends.
  int64_t pos = 0;
  int64_t nextBlock = blocks.next();  // changes only in arrive()
  while (pos < end) {
    if (pos >= nextBlock) {
      const int32_t from = blocks.arrive(int32_t(pos));
      nextBlock = blocks.next();
      if (from != pos) {
        in.moveTo(from);  // a block left out
        pos = from;
        continue;
      }
    }
    bool failed = false;
    const int64_t played =
        playPlainRecords(in, pos, std::min<int64_t>(end, nextBlock), last, failed);
    if (failed) {
      pos = played;
      break;
    }
    if (played != pos) {
      pos = played;
      continue;
    }
    // code and L, then the cells and N, parsed in place.
    const uint8_t* head = in.peek(6);
    if (!head) break;
    const RoutineInfo* info = last.of(get32(head));
    const uint32_t length = get16(head + 4);
    if (!info) break;
    const uint32_t cellCount = info->cells;
    if (length != 4u * cellCount) break;
    head = in.peek(8 + length);
    if (!head) break;
    const uint32_t items = get16(head + 6 + length);
    if (items > uint32_t(kMaxReplayItems)) break;
    int64_t after = pos + 8 + length;  // the record's end, item by item

    Cell cells[8] = {};
    for (uint32_t i = 0; i < cellCount; ++i) std::memcpy(&cells[i], head + 6 + 4 * i, 4);
    in.take(8 + length);
    if (items == 0 && info->itemCount == 0) {
      // Most drawing records carry no data: nothing more to read or check.
      if (after > end) break;
      info->replay(cells);
      if (routineFailures() != failures) [[unlikely]]
        break;
      pos = after;
      continue;
    }
    bool good = true;
    uint32_t filled = 0;  // the item rules whose pointer cell got its data
    for (uint32_t k = 0; k < items && good; ++k) {
      uint8_t itemHead[8];
      good = in.read(itemHead, 4);
      uint32_t offset = good ? get16(itemHead) : 0;
      uint32_t size = good ? get16(itemHead + 2) : 0;
      if (good && size == kLongItem) {
        good = in.read(itemHead + 4, 4);
        size = get32(itemHead + 4);
        after += 4;
      }
      after += 4 + int64_t(size);
      // Only a pointer cell of this routine takes an item, only one, and only
      // with the length the recorder gave it: a second item for one cell
      // would leave another holding the recorded pointer bits.
      const ItemRule* rule = nullptr;
      for (int j = 0; j < info->itemCount; ++j)
        if (4u * info->items[j].cell == offset && !(filled & 1u << j)) {
          rule = &info->items[j];
          filled |= 1u << j;
        }
      good = good && rule && after <= end;
      if (!good) break;
      good = holdItem(data[k], size) && in.read(data[k].data(), size);
      if (!good) break;
      cells[rule->cell].p = data[k].data();
      ItemSize expect = rule->size(cells);
      good = good && size == expect.total;
    }
    // Every pointer cell must have got its data.
    good =
        good && items == info->itemCount && filled == (1u << info->itemCount) - 1 && after <= end;
    if (!good) break;
    info->replay(cells);
    if (routineFailures() != failures) [[unlikely]]
      break;
    pos = after;
  }
  // Where the replay stopped: the end, or the start of the record refused or
  // of the one whose routine could not finish (reported by the routine).
  blocks.done(int32_t(pos));
  if (routineFailures() == failures) replayEnded(r, pos >= end, Msg::RecordingDamaged);
  return int32_t(pos);
}
ZELK_BOUNDARY(0)

}  // extern "C"
