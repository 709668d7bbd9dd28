// Kept recordings: a window's recording written out behind its header
// (recording/kept_format.h), and such a file loaded back as a plot window.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "client/windows.h"
#include "platform/platform.h"
#include "recording/kept_format.h"
#include "recording/recorder.h"
#include "support/boundary.h"
#include "support/link.h"
#include "support/textarg.h"
#include "surface/surface.h"
#include "surface/surface_handle.h"
#include "window/kept_page.h"
#include "window/window_table.h"
#include "zelkwin.h"

namespace zelk {
namespace {

// Moves recordings between windows and files, a file being a header followed by the raw recording
// bytes. KeepRecording copies them in chunks into a temporary, which is renamed over the target as
// the last step. LoadRecording checks header and file size before it opens a window, fills that
// window's recording, then replays it once without drawing to have it checked. Both answer through
// Reason, which fills the caller's buffer and passes the status back, while small owner classes
// release descriptors and the temporary on early returns.
constexpr size_t kChunk = 64 * 1024;

// The caller's error buffer: cleared at the start, one line of why on failure.
class Reason {
 public:
  Reason(char* error, int32_t size) : error_(error), size_(size) { put(""); }
  int32_t operator()(int32_t status, const std::string& why) {
    put(why);
    return status;
  }

 private:
  // One byte is held back for the terminator. With size 4 and "abé" (four bytes), n starts at 3,
  // where the second byte of é stands, so it steps back to 2 and "ab" is stored.
  void put(const std::string& s) {
    if (!error_ || size_ <= 0) return;
    // Cut where a whole UTF-8 character ends.
    size_t n = std::min(s.size(), size_t(size_) - 1);
    while (n > 0 && n < s.size() && (uint8_t(s[n]) & 0xC0) == 0x80) --n;
    std::memcpy(error_, s.data(), n);
    error_[n] = '\0';
  }
  char* error_;
  int32_t size_;
};

// Reads errno as it stands, so call it before anything else that may set errno.
std::string systemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Sole owner of a descriptor: a copy would close the same number twice. A negative fd is accepted,
// so the result of open can be passed straight in and tested through get().
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes it now; false if the close reports a failed write.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// write may take fewer bytes than asked, so the loop goes on from where it stopped. A result of 0
// counts as failure, which keeps the loop from spinning; some bytes may already be written by
// then.
bool writeAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

// n bytes at offset, or false when the file ends sooner or cannot be read.
bool readAt(int fd, uint8_t* p, size_t n, off_t offset) {
  while (n > 0) {
    // pread leaves the descriptor's own position alone, so reading a live recording does not
    // disturb the stream that shares the descriptor.
    const ssize_t r = ::pread(fd, p, n, offset);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= size_t(r);
    offset += r;
  }
  return true;
}

// The temporary beside path: removed unless it was put in place.
class Temporary {
 public:
  // Made in the target's own directory so that the rename stays within one file system. mkstemp
  // replaces the X's inside name_, which from then on is the real name.
  explicit Temporary(const std::string& path) : name_(path + ".XXXXXX") {
    fd_ = ::mkstemp(name_.data());
    // Kept apart from fd_, which place() clears before the rename: the destructor must still
    // remove the file if closing or renaming fails.
    made_ = fd_ >= 0;
  }
  ~Temporary() {
    if (fd_ >= 0) ::close(fd_);
    if (made_ && !placed_) ::unlink(name_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  bool open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Its data on the disk, the usual mode, then renamed over path.
  bool place(const std::string& path) {
    // The mask can only be read by setting it, hence the second call. mkstemp creates the file for
    // its owner alone; with a mask of 022 the mode becomes 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const bool done = ::fchmod(fd_, 0666 & ~mask) == 0 && ::fsync(fd_) == 0;
    const int fd = fd_;
    fd_ = -1;
    // close comes first in the test so that the descriptor is released even when an earlier step
    // failed. Any failure here skips the rename and leaves the old file at path as it was.
    if (::close(fd) != 0 || !done) return false;
    placed_ = ::rename(name_.c_str(), path.c_str()) == 0;
    return placed_;
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool made_ = false;
  bool placed_ = false;
};

// A status not named here ends as ZELK_LOAD_BAD_HEADER, so one added to kept::Status needs its own
// case to be told apart.
int32_t loadStatus(kept::Status s) {
  switch (s) {
    case kept::Status::ok:
      return ZELK_LOAD_OK;
    case kept::Status::badMagic:
      return ZELK_LOAD_NOT_KEPT;
    case kept::Status::unknownVersion:
      return ZELK_LOAD_VERSION;
    default:
      return ZELK_LOAD_BAD_HEADER;
  }
}

// The body from the file at offset into r's recording, which holds nothing yet.
bool fillRecording(WindowRecord* r, int fd, off_t offset, uint32_t bytes) {
  FILE* f = r->recordFile;
  std::unique_ptr<uint8_t[]> chunk(new uint8_t[kChunk]);
  if (std::fseek(f, 0, SEEK_SET) != 0) return false;
  for (uint32_t done = 0; done < bytes;) {
    // The last chunk is the remainder: 150000 bytes go as 65536, 65536 and 18928.
    const size_t n = std::min<size_t>(kChunk, bytes - done);
    if (!readAt(fd, chunk.get(), n, offset + off_t(done)) || std::fwrite(chunk.get(), 1, n, f) != n)
      return false;
    done += uint32_t(n);
  }
  // Flushed before the length is set, so that a failed write is noticed and KeepRecording, which
  // reads through the descriptor, finds the bytes.
  if (std::fflush(f) != 0) return false;
  r->recordEnd = r->recordPos = int32_t(bytes);
  return true;
}

}  // namespace
}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API int32_t KeepRecording(WindowRecord* r, const char* path, char* error,
                               int32_t errorSize) try {
  Reason why(error, errorSize);
  if (!r) return why(0, "no window");
  if (!path || !*path) return why(0, "no file name");
  if (!r->recordFile) return why(0, "the window keeps no recording");
  // The body is read below through the descriptor, which does not see bytes still held in buffers.
  // recordEnd is read only after this flush.
  if (!flushRecording(r)) return why(0, "the window's recording could not be written out");
  kept::Header h;
  // The record is packed: its fields are read by value, never bound.
  const float screen = r->screenPixelsPerCm;
  const int32_t width = r->clientWidth, height = r->clientHeight, end = r->recordEnd;
  h.pixelsPerCm = keptPixelsPerCm(r).value_or(screen);
  // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
  if (!(h.pixelsPerCm >= kept::kMinPixelsPerCm && h.pixelsPerCm <= kept::kMaxPixelsPerCm))
    return why(0, "the window has no page to keep");
  h.width = std::clamp(width, 1, kept::kMaxPageSide);
  h.height = std::clamp(height, 1, kept::kMaxPageSide);
  h.bodyBytes = uint32_t(std::max(end, 0));
  // Takes at most kMaxTitle bytes, so a title that fills its field without a terminator is not
  // read past that limit.
  h.title.assign(r->title, strnlen(r->title, kept::kMaxTitle));

  const std::string target = path;
  Temporary out(target);
  if (!out.open()) return why(0, systemError("cannot write beside " + target));
  uint8_t head[kept::kMaxHeaderBytes];
  // emitHeader returns the position after its last byte, so the difference is the header's length.
  const size_t headBytes = size_t(kept::emitHeader(head, h) - head);
  if (!writeAll(out.fd(), head, headBytes)) return why(0, systemError("cannot write " + target));
  std::unique_ptr<uint8_t[]> chunk(new uint8_t[kChunk]);
  const int from = fileno(r->recordFile);
  // Exactly the bodyBytes promised in the header are copied; LoadRecording refuses a file whose
  // size differs from header plus body.
  for (uint32_t done = 0; done < h.bodyBytes;) {
    const size_t n = std::min<size_t>(kChunk, h.bodyBytes - done);
    if (!readAt(from, chunk.get(), n, off_t(done)))
      return why(0, "the window's recording could not be read");
    if (!writeAll(out.fd(), chunk.get(), n)) return why(0, systemError("cannot write " + target));
    done += uint32_t(n);
  }
  if (!out.place(target)) return why(0, systemError("cannot write " + target));
  return 1;
}
ZELK_BOUNDARY(0)

ZELK_API int32_t LoadRecording(int32_t n, const char* path, char* error, int32_t errorSize) try {
  Reason why(error, errorSize);
  if (!validWindowNumber(n) || windowRecord(n) || windowGone(n))
    return why(ZELK_LOAD_NO_WINDOW, numbered("window %i is not a free window number", n));
  if (!shellLink().shellWindow) return why(ZELK_LOAD_NO_WINDOW, "no shell to show the window in");
  if (!path || !*path) return why(ZELK_LOAD_UNREADABLE, "no file name");
  Descriptor in(::open(path, O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return why(ZELK_LOAD_UNREADABLE, systemError("cannot open it"));
  struct stat info {};
  if (::fstat(in.get(), &info) != 0)
    return why(ZELK_LOAD_UNREADABLE, systemError("cannot read it"));
  // A directory can be opened for reading as well, and the checks below rely on st_size, which
  // gives a content length for regular files.
  if (!S_ISREG(info.st_mode)) return why(ZELK_LOAD_UNREADABLE, "not a regular file");

  // The header, checked whole before anything is made from it.
  uint8_t head[kept::kMaxHeaderBytes];
  // A file shorter than the largest header is read only to its end, and the parser is told how
  // many bytes there are.
  const size_t headRead = size_t(std::min<off_t>(info.st_size, off_t(sizeof head)));
  if (!readAt(in.get(), head, headRead, 0))
    return why(ZELK_LOAD_UNREADABLE, systemError("cannot read it"));
  const kept::Parsed parsed = kept::parseHeader({head, headRead});
  if (parsed.status == kept::Status::unknownVersion)
    return why(ZELK_LOAD_VERSION,
               numbered("a kept recording of version %i, which this program does not read",
                        int32_t(parsed.version)));
  if (parsed.status != kept::Status::ok)
    return why(loadStatus(parsed.status), kept::reasonOf(parsed.status));
  const kept::Header& h = parsed.header;
  // Summed in 64 bits so that a large body cannot overflow. With a 40-byte header and a body of
  // 1000, a file of 940 reports 900 of 1000 bytes, and one of 1050 reports 10 bytes past the
  // recording.
  const int64_t expected = int64_t(h.bytes()) + h.bodyBytes;
  if (int64_t(info.st_size) != expected) {
    const int64_t has = int64_t(info.st_size) - h.bytes();
    return why(ZELK_LOAD_TRUNCATED, int64_t(info.st_size) < expected
                                        ? "the recording is cut short: " + std::to_string(has) +
                                              " of its " + std::to_string(h.bodyBytes) +
                                              " bytes are there"
                                        : "the file goes on " + std::to_string(has - h.bodyBytes) +
                                              " bytes past its recording");
  }

  WindowRecord* r = openWindow(n, h.title, 0, 0, 1, 1, h.pixelsPerCm);
  // Once this test is passed the window exists, so each failure below closes it with WCLOSE before
  // returning.
  if (!r) return why(ZELK_LOAD_NO_WINDOW, numbered("the shell did not open window %i", n));
  if (!r->recordFile) {
    WCLOSE(n);
    return why(ZELK_LOAD_UNREADABLE, "no recording could be made for the window");
  }
  if (!fillRecording(r, in.get(), off_t(h.bytes()), h.bodyBytes)) {
    WCLOSE(n);
    return why(ZELK_LOAD_UNREADABLE, systemError("cannot read its recording"));
  }
  WENDPLOT(n);

  // A replay onto a surface that draws nothing: the player checks every
  // record before the window shows any. A refusal is this routine's to tell.
  holdCutReport(r);
  surface::Surface blank;
  ZelkReplay replay{};
  replay.mode = ZELK_REPLAY_METAFILE;
  replay.surface = surface::toHandle(&blank);
  // ReplayWindow gives 1 only if playback reached recordEnd, 0 if it stopped sooner and -1 if it
  // could not run.
  if (ReplayWindow(r, &replay) != 1) {
    // reached counts from the start of the recording; adding the header gives the offset in the
    // file, as 40 + 1200 = 1240.
    const int64_t at = int64_t(h.bytes()) + replay.reached;
    WCLOSE(n);
    return why(
        ZELK_LOAD_DAMAGED,
        "the recording is damaged: the player refuses the record at byte " + std::to_string(at));
  }
  platform().repaintNow(r->hwnd);
  return ZELK_LOAD_OK;
}
ZELK_BOUNDARY(ZELK_LOAD_UNREADABLE)

}  // extern "C"
