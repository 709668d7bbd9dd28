// The recorder: the records of a window's drawing calls (their layout in
// record_format.h), their buffer and file. The file lives in a private folder
// of this process and is deleted with its window.
#pragma once

#include <cxxabi.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "protocol/windowrecord.h"
#include "recording/blocks.h"
#include "recording/record_format.h"
#include "recording/routines.h"
#include "support/messages.h"
#include "window/window_table.h"

namespace zelk {

// Writes one record for the call if recording is in force and the call is
// not nested in another recorded routine. Records gather in the recorder's
// buffer and reach the file when it is full or flushed.
void writeRecord(WindowRecord* r, const RoutineInfo& info, const Cell* cells);

// Writes what the buffer holds of r's recording: the file then holds the
// whole recording, and its stream stands at the end. PlayBack does this
// first. False if the write failed (reported once; the recording is kept
// whole up to the last record in the file).
bool flushRecording(WindowRecord* r);

namespace detail {

constexpr uint32_t kWriteBuffer = 256 * 1024;

// A recording's tail that is not in its file yet, bytes [start, start + used)
// of the recording. It holds whole records only, so a failed write leaves the
// file whole up to start.
struct WriteBuffer {
  FILE* file = nullptr;  // the stream the bytes are for
  int32_t start = 0;
  uint32_t used = 0;
  std::unique_ptr<uint8_t[]> data{new uint8_t[kWriteBuffer]};
};
// The window last written to and its buffer (recorder.cpp keeps them).
extern const WindowRecord* lastRecord;
extern WriteBuffer* lastBuffer;

// The common record, one without data items for the window last written
// to, its cells as 4-byte words, put straight into its buffer while it goes
// on from the recording's end and has room; false (nothing done) otherwise.
// Inline, so a recorded call of n cells known when compiled stores its
// record in a few moves.
inline bool bufferPlainRecord(WindowRecord* r, int32_t code, const uint32_t* words, uint32_t n) {
  if (r != lastRecord) return false;
  WriteBuffer& b = *lastBuffer;
  // Read before the byte stores, which may alias anything.
  const int32_t end = r->recordEnd;
  FILE* const f = r->recordFile;
  const uint32_t bytes = record::headBytes(n), used = b.used;
  if (!f || b.file != f || int64_t(b.start) + used != end || bytes > kWriteBuffer - used ||
      bytes > uint32_t(INT32_MAX - end))
    return false;
  record::emitHead(b.data.get() + used, code, words, n, 0);
  b.used = used + bytes;
  r->recordEnd = end + int32_t(bytes);
  r->recordPos += int32_t(bytes);
  blockRecorded(r, end, int32_t(bytes), code);
  return true;
}

// The exceptions in flight on the library's one thread, read where the C++
// ABI keeps them: its per-thread globals hold the stack of caught exceptions,
// then this count. One load, where std::uncaught_exceptions() is a call into
// the runtime and its thread-local lookup, a fifth of a recorded PLOT.
inline unsigned exceptionsInFlight() {
  struct Globals {
    void* caught;
    unsigned int uncaught;
  };
  static const Globals* const globals = reinterpret_cast<const Globals*>(abi::__cxa_get_globals());
  return globals->uncaught;
}

}  // namespace detail

// The kind letter of an argument's type (routines.h).
template <class T>
constexpr char cellKind() {
  if constexpr (std::is_same_v<T, int32_t>) return 'i';
  if constexpr (std::is_same_v<T, float>) return 'f';
  if constexpr (std::is_same_v<T, const void*>) return 'p';
  return '?';
}

template <Code code, class... Args>
constexpr bool argumentsMatchRow() {
  const char kinds[] = {cellKind<Args>()..., 0};
  const char* row = routineRow(code).kinds;
  if (sizeof...(Args) != routineRow(code).cells) return false;
  for (size_t i = 0; i < sizeof...(Args); ++i)
    if (kinds[i] != row[i]) return false;
  return true;
}

// Takes back what a call began to record from start on: the recording ends
// there again (RecordedCall, when its routine fails).
void takeBackRecord(WindowRecord* r, int32_t start);

// The first step of every recorded routine: callDepth goes up, the call is
// written when it is the outermost one, and callDepth comes down on every way
// out. A call that ends by an exception takes its record back, so a routine
// that fails leaves nothing recorded. record() is the current record, or null
// when there is none (the routine then does nothing). The arguments are
// checked against the routine's row when compiled: as many as it has cells,
// each of its kind.
template <Code code>
class RecordedCall {
 public:
  template <class... Args>
  explicit RecordedCall(Args... args) : RecordedCall(Counted{}, currentRecord()) {
    static_assert(sizeof...(Args) == routineRow(code).cells,
                  "a recorded call passes one argument per cell of its routine's row");
    static_assert(argumentsMatchRow<code, Args...>(),
                  "each argument of a recorded call has its cell's kind (i int32, f float, "
                  "p const void*)");
    constexpr const RoutineInfo* info = &routineRow(code);
    if (!record_) return;
    if (record_->recording && record_->callDepth == 1) {
      // The object is whole from here: a write that throws is taken back too.
      start_ = record_->recordEnd;
      exceptions_ = detail::exceptionsInFlight();
      if constexpr (info->itemCount == 0 && ((sizeof(Args) == 4) && ...)) {
        const uint32_t words[] = {std::bit_cast<uint32_t>(args)...};
        if (detail::bufferPlainRecord(record_, code, words, info->cells)) return;
      }
      const Cell cells[] = {cellOf(args)...};
      writeRecord(record_, *info, cells);
    }
  }
  ~RecordedCall() {
    if (!record_) return;
    --record_->callDepth;
    if (start_ >= 0 && detail::exceptionsInFlight() > exceptions_) [[unlikely]]
      takeBackRecord(record_, start_);
  }
  RecordedCall(const RecordedCall&) = delete;
  RecordedCall& operator=(const RecordedCall&) = delete;

  WindowRecord* record() const { return record_; }

 private:
  struct Counted {};
  RecordedCall(Counted, WindowRecord* r) : record_(r) {
    if (r) ++r->callDepth;
  }
  WindowRecord* record_;
  int32_t start_ = -1;  // where its record begins, when it writes one
  unsigned exceptions_ = 0;
};

// The private folder of this process's recordings ("" if it cannot be made).
const std::string& recordingFolder();
// Removes the folder and every recording in it (every way out of the process).
void removeRecordingFolder();
// Tests: recordings go to this folder instead; "" restores the default.
void setRecordingFolderForTests(const std::string& folder);
// Tests: forget which windows' recording failures were reported.
void resetRecorder();
// A replay that stopped short of the recording's end (reported once, with
// why, until one plays whole), or played it whole.
void replayEnded(const WindowRecord* r, bool whole, Msg why);
// A replay of r that stops short says nothing until one plays it whole: its
// caller tells why itself (a kept recording checked as it is loaded).
void holdCutReport(const WindowRecord* r);

}  // namespace zelk
