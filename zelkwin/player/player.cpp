// The replay of a recording: PlayBack calls the recorded routines again, the
// records that carry no data in runs, the pen-down PLOTs of a curve in one step.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "client/pen_moves.h"
#include "recording/blocks.h"
#include "recording/record_format.h"
#include "recording/recorder.h"
#include "recording/routines.h"
#include "support/boundary.h"
#include "support/messages.h"

namespace zelk {
namespace {

using record::get16;
using record::get32;
using record::headBytes;
using record::itemCountAt;
using record::kCellsAt;
using record::kLengthAt;
using record::kMaxCells;
using record::kMaxItems;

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

  // The longest head a recorded routine has.
  static constexpr size_t kHead = record::kMaxHeadBytes;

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

// The longest head of a record without data items.
constexpr size_t kPlainHead = record::kMaxHeadBytes;
// A PLOT record: code, L, x, y, the pen code and N.
constexpr uint32_t kPlotCells = routineRow(kPlot).cells;
constexpr size_t kPlotRecord = headBytes(kPlotCells);
constexpr uint32_t kPlotLength = record::kCellBytes * kPlotCells;
static_assert(kPlotCells == 3 && routineRow(kPlot).itemCount == 0);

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
  Cell cells[kMaxCells] = {};
  while (pos < stop && size_t(limit - p) >= kPlainHead) {
    const RoutineInfo* info = routine.of(get32(p));
    if (!info || info->itemCount != 0) break;
    if (routine.code == kPlot) {
      // A curve's pen-down PLOTs in a row go to the pen in one step.
      float xy[2 * kPlotRun];
      int32_t n = 0;
      while (n < kPlotRun && size_t(limit - p) >= kPlotRecord &&
             pos + int64_t(kPlotRecord) <= stop && get32(p) == kPlot &&
             get16(p + kLengthAt) == kPlotLength && get32(p + kCellsAt + 8) == 2 &&
             get16(p + itemCountAt(kPlotLength)) == 0) {
        std::memcpy(xy + 2 * n, p + kCellsAt, 8);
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
    const uint32_t length = get16(p + kLengthAt);
    const uint32_t cellCount = info->cells;  // read once: the cells' stores may alias it
    if (length != record::kCellBytes * cellCount || get16(p + itemCountAt(length)) != 0) break;
    const int64_t after = pos + headBytes(cellCount);
    if (after > stop) break;
    for (uint32_t i = 0; i < cellCount; ++i)
      std::memcpy(&cells[i], p + kCellsAt + record::kCellBytes * i, record::kCellBytes);
    p += headBytes(cellCount);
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
}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API int32_t PlayBack(WindowRecord* r) try {
  if (!r || !r->recording) return 0;
  // A failed write is reported where it happens; the replay then plays what
  // the file holds, and the end it reaches lies before the one it was asked for.
  flushRecording(r);
  FILE* f = r->recordFile;
  if (!f) return 0;
  Replaying replaying(r, f);
  r->centreText = 0;  // as every recording starts; its JUSTIFYCENTER records follow
  r->frameAxes[0].kind = r->frameAxes[1].kind = ZELK_FRAME_NONE;  // and its FRAMEAXIS records
  if (std::fseek(f, 0, SEEK_SET) != 0) {
    replayEnded(r, r->recordEnd == 0, Msg::RecordingNotRead);
    return 0;
  }

  const int32_t end = r->recordEnd;
  const uint32_t failures = routineFailures();
  RecordReader in(f);
  BlockPlayer blocks(r, end);
  std::vector<uint8_t> data[kMaxItems];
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
    const uint8_t* head = in.peek(kCellsAt);
    if (!head) break;
    const RoutineInfo* info = last.of(get32(head));
    if (!info) break;
    const uint32_t cellCount = info->cells;
    if (get16(head + kLengthAt) != record::kCellBytes * cellCount) break;
    head = in.peek(headBytes(cellCount));
    if (!head) break;
    const std::optional<record::Head> h = record::parseHead({head, size_t(headBytes(cellCount))});
    if (!h || h->items > kMaxItems) break;
    const uint32_t items = h->items;
    int64_t after = pos + h->bytes;  // the record's end, item by item

    Cell cells[kMaxCells] = {};
    for (uint32_t i = 0; i < cellCount; ++i) cells[i].i = int32_t(h->cell(head, i));
    in.take(h->bytes);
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
      uint8_t itemHead[record::kMaxItemHeadBytes];
      good = in.read(itemHead, record::kItemHeadBytes);
      std::optional<record::ItemHead> ih;
      if (good) ih = record::parseItemHead({itemHead, record::kItemHeadBytes});
      if (good && !ih) {
        good = in.read(itemHead + record::kItemHeadBytes, record::kLongLengthBytes);
        if (good) ih = record::parseItemHead(itemHead);
      }
      const uint32_t offset = good ? ih->offset : 0;
      const uint32_t size = good ? ih->size : 0;
      after += good ? ih->bytes + int64_t(size) : record::kItemHeadBytes;
      // Only a pointer cell of this routine takes an item, only one, and only
      // with the length the recorder gave it: a second item for one cell
      // would leave another holding the recorded pointer bits.
      const ItemRule* rule = nullptr;
      for (int j = 0; j < info->itemCount; ++j)
        if (record::kCellBytes * info->items[j].cell == offset && !(filled & 1u << j)) {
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
