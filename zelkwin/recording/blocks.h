// The parts of a recording a replay may leave out. While recording, runs of
// pen records (PLOT, LINEFROMTO, RECTANGLE1: they only move the pen and draw
// lines) are cut into blocks of the file, kept in memory beside it; the file
// itself is unchanged. A replay that plays a block whole learns what it does
// from the pen state it started in: the state it ends in, the box of the page
// points it draws between and the last one drawn to. A later replay that
// reaches the block in that same state, on a surface that can tell where
// lines can show (Surface::visibleArea), skips the block when its box, mapped
// and widened by the pen, lies wholly outside: the pen state is set to the
// block's end, the box's corners join the bounds (the mapping is then one
// axis per coordinate, so they give the bounds the points would), the
// surface's current point is put where the last line ended, and the reading
// goes on after the block. Anything else plays as before.
#pragma once

#include <cstdint>
#include <optional>

#include "protocol/windowrecord.h"
#include "recording/routines.h"
#include "window/point_map.h"

namespace zelk {

// A block is a run of at most this many pen records or bytes. Small blocks
// let a zoomed view leave out more: a block of 64 steps of a random walk of
// short steps covers a small part of a window (measured: bench/zoom_bench).
constexpr uint32_t kBlockRecords = 64;
constexpr int32_t kBlockBytes = 64 * 1024;

// The routines whose replay only moves the pen and draws lines, each through
// moveTo and drawTo (pen_moves.h), reading and changing nothing but the pen,
// the mapping and OFFSET.
constexpr bool isPenRecord(int32_t code) {
  return code == kPlot || code == kLineFromTo || code == kRectangle1;
}

// Where a recording's blocks stand while it is written.
struct PenRun {
  int32_t written = 0;  // the end of the last record written
  bool open = false;    // a run of pen records goes on at written
  int32_t runStart = 0;
  uint32_t runRecords = 0;
};

namespace detail {
extern const WindowRecord* penRunRecord;  // the record of the last lookup
extern PenRun* penRun;                    // and its run
void blockRecordedSlow(const WindowRecord* r, int32_t offset, int32_t bytes, int32_t code);
}  // namespace detail

// The recorder: a record of code was written at offset, bytes long. Inline
// for the common case, one more pen record of a run that stays short of a
// block, as every PLOT of a curve is.
inline void blockRecorded(const WindowRecord* r, int32_t offset, int32_t bytes, int32_t code) {
  PenRun* run = detail::penRun;
  if (r == detail::penRunRecord && run->open && offset == run->written && isPenRecord(code) &&
      run->runRecords + 1 < kBlockRecords && offset + bytes - run->runStart < kBlockBytes) {
    ++run->runRecords;
    run->written = offset + bytes;
    return;
  }
  detail::blockRecordedSlow(r, offset, bytes, code);
}
// The recording ended or starts afresh.
void forgetBlocks(const WindowRecord* r);

// The record whose replay is learning what a block draws, or null.
extern const WindowRecord* capturingRecord;
void captureSegment(XY from, XY to);

// drawTo: a line between these page points (from the last point reached).
inline void noteSegment(const WindowRecord& r, XY from, XY to) {
  if (capturingRecord == &r) captureSegment(from, to);
}

// One replay's walk through the blocks of its recording (PlayBack).
class BlockPlayer {
 public:
  BlockPlayer(WindowRecord* r, int32_t end);
  ~BlockPlayer();
  BlockPlayer(const BlockPlayer&) = delete;
  BlockPlayer& operator=(const BlockPlayer&) = delete;

  // The offset of the next block start or capture end, the only offsets at
  // which arrive() has anything to do.
  int64_t next() const { return next_; }
  // A record starts at pos: where reading goes on (pos, or the end of a block
  // skipped in one step).
  int32_t arrive(int32_t pos);
  // The replay stopped at pos (its end, or a record it refused).
  void done(int32_t pos);

 private:
  void finishCapture(int32_t pos);
  bool skip(size_t block);
  bool skipGroup(int32_t pos);
  void seeSurface();
  void updateNext();
  WindowRecord* r_;
  void* blocks_;  // the record's blocks (blocks.cpp), null when none apply
  int32_t end_;
  size_t index_ = 0;  // the next block
  int64_t next_;
  size_t captureIndex_ = 0;  // the block being learnt, up to captureEnd_
  int64_t captureEnd_ = -1;
  bool mapFits_ = false;               // the mapping lets a box stand for its points
  int64_t lastEnd_ = -1;               // the end of the last block met
  std::optional<surface::Area> seen_;  // the surface's visible area there
  float margin_ = 0;                   // and the pen's reach
};

// Tests and benchmarks.
struct BlockCounts {
  uint64_t skipped = 0;  // blocks left out by replays
  uint64_t played = 0;   // blocks replays played whole
};
BlockCounts blockCounts();
// Off: every replay plays every record (a full replay to compare with).
void setBlockSkipping(bool on);
void resetBlocks();

}  // namespace zelk
