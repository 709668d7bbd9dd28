// Blocks of pen records, what they draw, and replays that leave out the
// blocks that cannot be seen.
#include "recording/blocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "recording/routines.h"
#include "support/link.h"
#include "surface/surface.h"
#include "window/window_table.h"

namespace zelk {
namespace {

// Shorter runs than this are not kept (not worth their memory).
constexpr uint32_t kMinRecords = 16;

// What pen records change.
struct PenEnd {
  float penX, penY, penOriginX, penOriginY, lastX, lastY;
  int32_t penDown;
};

// And what they read: the mapping to page pixels, OFFSET and the pen.
struct PenStart {
  float viewMap[6];
  float factor, pixelsPerCm, plotOriginX, plotOriginY, windowX0, windowY0;
  float offsetX, offsetY, offsetScaleX, offsetScaleY;
  PenEnd pen;
};
static_assert(sizeof(PenStart) == 23 * 4, "compared byte for byte: no padding");

PenEnd penOf(const WindowRecord& r) {
  return {r.penX, r.penY, r.penOriginX, r.penOriginY, r.lastX, r.lastY, r.penDown};
}

void setPen(WindowRecord& r, const PenEnd& p) {
  r.penX = p.penX;
  r.penY = p.penY;
  r.penOriginX = p.penOriginX;
  r.penOriginY = p.penOriginY;
  r.lastX = p.lastX;
  r.lastY = p.lastY;
  r.penDown = p.penDown;
}

PenStart startOf(const WindowRecord& r) {
  PenStart s{};
  for (int i = 0; i < 6; ++i) s.viewMap[i] = r.viewMap[i];
  s.factor = r.factor;
  s.pixelsPerCm = r.pixelsPerCm;
  s.plotOriginX = r.plotOriginX;
  s.plotOriginY = r.plotOriginY;
  s.windowX0 = r.windowX0;
  s.windowY0 = r.windowY0;
  s.offsetX = r.offsetX;
  s.offsetY = r.offsetY;
  s.offsetScaleX = r.offsetScaleX;
  s.offsetScaleY = r.offsetScaleY;
  s.pen = penOf(r);
  return s;
}

// What a block did when played whole from start.
struct Summary {
  bool known = false;
  bool drew = false;  // at least one line
  bool finite = true;
  PenStart start{};
  PenEnd end{};
  XY low{}, high{};  // the box of the page points lines were drawn between
  XY lastTo{};       // the end of the last line
};

struct Block {
  int32_t start, end;  // file offsets, end excluded
  Summary summary;
};

// Runs of kGroupBlocks blocks, from a multiple of it on, that a zoomed view
// may leave out in one step: when each block follows the one before in the
// file and starts in the state it ended in, leaving out each in turn sets the
// pen to the last one's end, joins their boxes' corners to the bounds and
// moves to the last line's end, as leaving out the run's box at once does.
constexpr size_t kGroupBlocks = 16;

// What a group's skip reads is all here, so a replay that leaves out most of
// a recording reads little more than its groups.
struct Group {
  bool ready = false;    // worked out from its blocks' summaries as they are
  bool chained = false;  // every block known, each going on from the one before
  bool drew = false;
  int32_t start = 0, end = 0;  // file offsets: the first block's start, the last one's end
  int32_t firstEnd = 0;        // the first block's end
  PenStart penStart{};         // the first block's
  PenEnd penEnd{};             // the last block's
  XY low{}, high{};            // the blocks' boxes' box
  XY lastTo{};                 // the end of the last line
};

struct Blocks : PenRun {
  std::vector<Block> list;
  std::vector<Group> groups;  // of the whole runs in list

  void seal() {
    if (open && runRecords >= kMinRecords) {
      list.push_back({runStart, written, {}});
      changed(list.size() - 1);
    }
    open = false;
  }
  void truncate(int32_t offset) {
    while (!list.empty() && list.back().end > offset) list.pop_back();
    groups.resize(list.size() / kGroupBlocks);
    open = false;
    written = offset;
  }
  // Block k's summary changed, or it was added.
  void changed(size_t k) {
    groups.resize(list.size() / kGroupBlocks);
    if (k / kGroupBlocks < groups.size()) groups[k / kGroupBlocks].ready = false;
  }
  const Group& group(size_t g);
};

const Group& Blocks::group(size_t g) {
  Group& out = groups[g];
  if (out.ready) return out;
  const size_t first = g * kGroupBlocks;
  out = Group{};
  out.ready = true;
  out.start = list[first].start;
  out.firstEnd = list[first].end;
  out.end = list[first + kGroupBlocks - 1].end;
  for (size_t k = first; k < first + kGroupBlocks; ++k) {
    const Summary& s = list[k].summary;
    if (!s.known) return out;
    if (k > first) {
      const Summary& before = list[k - 1].summary;
      PenStart after = before.start;
      after.pen = before.end;
      if (list[k].start != list[k - 1].end || std::memcmp(&after, &s.start, sizeof after) != 0)
        return out;
    }
    if (!s.drew) continue;
    out.low = out.drew ? XY{std::min(out.low.x, s.low.x), std::min(out.low.y, s.low.y)} : s.low;
    out.high =
        out.drew ? XY{std::max(out.high.x, s.high.x), std::max(out.high.y, s.high.y)} : s.high;
    out.lastTo = s.lastTo;
    out.drew = true;
  }
  out.chained = true;
  out.penStart = list[first].summary.start;
  out.penEnd = list[first + kGroupBlocks - 1].summary.end;
  return out;
}

struct BlockState {
  std::unordered_map<const WindowRecord*, std::unique_ptr<Blocks>> table;
  const WindowRecord* last = nullptr;  // the record of the last lookup
  Blocks* lastBlocks = nullptr;
  BlockCounts counts;
  bool skipping = true;
  Summary capture;  // of the block being learnt
};
BlockState state;

Blocks& blocksOf(const WindowRecord* r) {
  if (r == state.last) return *state.lastBlocks;
  std::unique_ptr<Blocks>& slot = state.table[r];
  if (!slot) slot = std::make_unique<Blocks>();
  state.last = r;
  state.lastBlocks = slot.get();
  detail::penRunRecord = r;
  detail::penRun = slot.get();
  return *slot;
}

Blocks* existingBlocks(const WindowRecord* r) {
  if (r == state.last) return state.lastBlocks;
  auto it = state.table.find(r);
  return it == state.table.end() ? nullptr : it->second.get();
}

}  // namespace

const WindowRecord* capturingRecord = nullptr;
const WindowRecord* detail::penRunRecord = nullptr;
PenRun* detail::penRun = nullptr;

void detail::blockRecordedSlow(const WindowRecord* r, int32_t offset, int32_t bytes, int32_t code) {
  Blocks& b = blocksOf(r);
  if (offset > b.written) {
    // Bytes came in that are no record of ours: the run ends before them.
    b.seal();
    b.written = offset;
  } else if (offset < b.written) {
    b.truncate(offset);  // the recording was cut back
  }
  if (!isPenRecord(code)) {
    b.seal();
    b.written = offset + bytes;
    return;
  }
  if (!b.open) {
    b.open = true;
    b.runStart = offset;
    b.runRecords = 0;
  }
  ++b.runRecords;
  b.written = offset + bytes;
  if (b.runRecords >= kBlockRecords || b.written - b.runStart >= kBlockBytes) b.seal();
}

void forgetBlocks(const WindowRecord* r) {
  if (r == state.last) state.last = nullptr, state.lastBlocks = nullptr;
  if (r == detail::penRunRecord) detail::penRunRecord = nullptr, detail::penRun = nullptr;
  state.table.erase(r);
}

void captureSegment(XY from, XY to) {
  Summary& s = state.capture;
  for (XY p : {from, to}) {
    s.finite = s.finite && std::isfinite(p.x) && std::isfinite(p.y);
    if (!s.drew) {
      s.low = s.high = p;
      s.drew = true;
    }
    s.low = {std::min(s.low.x, p.x), std::min(s.low.y, p.y)};
    s.high = {std::max(s.high.x, p.x), std::max(s.high.y, p.y)};
  }
  s.lastTo = to;
}

BlockPlayer::BlockPlayer(WindowRecord* r, int32_t end) : r_(r), next_(INT64_MAX) {
  // The surface mapping stays as it is through a replay. Each surface
  // coordinate must come from one page coordinate, all finite: a box's low and
  // high corners then reach exactly as far as its points did.
  const float map[] = {r->deviceMap[0], r->deviceMap[1], r->deviceMap[2],
                       r->deviceMap[3], r->shiftX,       r->shiftY,
                       r->scale,        r->originX,      r->originY};
  mapFits_ = (map[0] == 0 || map[1] == 0) && (map[2] == 0 || map[3] == 0) && r->scale != 0;
  for (float v : map) mapFits_ = mapFits_ && std::isfinite(v);
  // Every line's end is marked in the position window.
  const ZelkOverviewLink* link = shellLink().overviewLink;
  if (link && link->surface) mapFits_ = false;
  Blocks* b = existingBlocks(r);
  // The run being recorded is a block as far as it goes.
  if (b && b->open && b->written <= end) b->seal();
  // One replay at a time learns, and only of the record its routines draw on.
  blocks_ = (b && !capturingRecord && r == currentRecord()) ? b : nullptr;
  end_ = end;
  updateNext();
}

BlockPlayer::~BlockPlayer() {
  if (captureEnd_ >= 0) capturingRecord = nullptr;
}

void BlockPlayer::updateNext() {
  next_ = captureEnd_ >= 0 ? captureEnd_ : INT64_MAX;
  if (!blocks_) return;
  const Blocks& blocks = *static_cast<Blocks*>(blocks_);
  // A group's first block, as its group has it.
  const size_t g = index_ / kGroupBlocks;
  if (index_ % kGroupBlocks == 0 && g < blocks.groups.size() && blocks.groups[g].ready) {
    if (blocks.groups[g].firstEnd <= end_) next_ = std::min<int64_t>(next_, blocks.groups[g].start);
    return;
  }
  const std::vector<Block>& list = blocks.list;
  if (index_ < list.size() && list[index_].end <= end_)
    next_ = std::min<int64_t>(next_, list[index_].start);
}

void BlockPlayer::finishCapture(int32_t pos) {
  Summary& s = state.capture;
  s.end = penOf(*r_);
  s.known = s.finite;
  std::vector<Block>& list = static_cast<Blocks*>(blocks_)->list;
  if (captureIndex_ < list.size() && list[captureIndex_].end == pos) {
    list[captureIndex_].summary = s;
    static_cast<Blocks*>(blocks_)->changed(captureIndex_);
  }
  capturingRecord = nullptr;
  captureEnd_ = -1;
}

int32_t BlockPlayer::arrive(int32_t pos) {
  if (pos == captureEnd_) finishCapture(pos);
  if (blocks_) {
    if (skipGroup(pos)) {
      state.counts.skipped += kGroupBlocks;
      updateNext();
      return int32_t(lastEnd_);
    }
    std::vector<Block>& list = static_cast<Blocks*>(blocks_)->list;
    while (index_ < list.size() && list[index_].start < pos) ++index_;
    if (index_ < list.size() && list[index_].start == pos && list[index_].end <= end_) {
      const size_t k = index_++;
      // Records between blocks may have changed the clip or the pen; the pen
      // records of a block change neither, but may start a dash pattern
      // afresh.
      if (list[k].start != lastEnd_ || !seen_) seeSurface();
      const bool skipped = skip(k);
      lastEnd_ = list[k].end;
      if (skipped) {
        ++state.counts.skipped;
        updateNext();
        return list[k].end;
      }
      ++state.counts.played;
      // Played from the state it was learnt in, it does what it did then.
      const Summary& known = list[k].summary;
      const PenStart now = startOf(*r_);
      const bool same = known.known && std::memcmp(&now, &known.start, sizeof now) == 0;
      if (!same && captureEnd_ < 0) {
        state.capture = Summary{};
        state.capture.start = now;
        capturingRecord = r_;
        captureIndex_ = k;
        captureEnd_ = list[k].end;
      }
    }
  }
  updateNext();
  return pos;
}

void BlockPlayer::done(int32_t pos) {
  if (pos == captureEnd_) finishCapture(pos);
  if (captureEnd_ >= 0) {  // stopped inside the block: it taught nothing
    capturingRecord = nullptr;
    captureEnd_ = -1;
  }
}

void BlockPlayer::seeSurface() {
  const surface::Surface& surface = surfaceOf(*r_);
  seen_ = surface.visibleArea();
  margin_ = float(std::max(surface.state().pen.width, 1)) + 3;
}

// The group of blocks starting at pos, when the next block begins one, left
// out at once where each of its blocks would be in turn.
bool BlockPlayer::skipGroup(int32_t pos) {
  Blocks& blocks = *static_cast<Blocks*>(blocks_);
  const size_t g = index_ / kGroupBlocks;
  if (index_ % kGroupBlocks != 0 || g >= blocks.groups.size() || !state.skipping || !mapFits_)
    return false;
  const Group& group = blocks.group(g);
  if (!group.chained || group.start != pos || group.end > end_) return false;
  if (group.start != lastEnd_ || !seen_) seeSurface();
  WindowRecord& r = *r_;
  const PenStart now = startOf(r);
  if (std::memcmp(&now, &group.penStart, sizeof now) != 0) return false;
  if (group.drew) {
    if (!seen_) return false;
    const XY low = pageToSurface(r, group.low), high = pageToSurface(r, group.high);
    const float x0 = std::min(low.x, high.x), x1 = std::max(low.x, high.x);
    const float y0 = std::min(low.y, high.y), y1 = std::max(low.y, high.y);
    if (x1 + margin_ >= float(seen_->left) && x0 - margin_ < float(seen_->right) &&
        y1 + margin_ >= float(seen_->top) && y0 - margin_ < float(seen_->bottom))
      return false;
    // The bounds take the least and greatest of the blocks' corners, in any
    // order, unless that is a zero, whose sign would depend on the order.
    if (x0 == 0 || x1 == 0 || y0 == 0 || y1 == 0) return false;
    addToBounds(r, low);
    addToBounds(r, high);
    surfaceOf(r).Surface::moveTo(truncated(pageToSurface(r, group.lastTo)));
  }
  setPen(r, group.penEnd);
  index_ += kGroupBlocks;
  lastEnd_ = group.end;
  return true;
}

bool BlockPlayer::skip(size_t k) {
  const Block& b = static_cast<Blocks*>(blocks_)->list[k];
  const Summary& s = b.summary;
  if (!state.skipping || !s.known || !mapFits_) return false;
  WindowRecord& r = *r_;
  const PenStart now = startOf(r);
  if (std::memcmp(&now, &s.start, sizeof now) != 0) return false;
  if (s.drew) {
    surface::Surface& surface = surfaceOf(r);
    if (!seen_) return false;
    const XY low = pageToSurface(r, s.low), high = pageToSurface(r, s.high);
    const float x0 = std::min(low.x, high.x), x1 = std::max(low.x, high.x);
    const float y0 = std::min(low.y, high.y), y1 = std::max(low.y, high.y);
    // Ends truncate toward zero, wide pens reach half their width and more.
    if (x1 + margin_ >= float(seen_->left) && x0 - margin_ < float(seen_->right) &&
        y1 + margin_ >= float(seen_->top) && y0 - margin_ < float(seen_->bottom))
      return false;
    addToBounds(r, low);
    addToBounds(r, high);
    // Where the last line left the surface's current point (nothing else of
    // the surface moves on for such a pen).
    surface.Surface::moveTo(truncated(pageToSurface(r, s.lastTo)));
  }
  setPen(r, s.end);
  return true;
}

BlockCounts blockCounts() {
  return state.counts;
}

void setBlockSkipping(bool on) {
  state.skipping = on;
}

void resetBlocks() {
  state.table.clear();
  state.last = nullptr;
  state.lastBlocks = nullptr;
  detail::penRunRecord = nullptr;
  detail::penRun = nullptr;
  state.counts = {};
  state.skipping = true;
  state.capture = {};
  capturingRecord = nullptr;
}

}  // namespace zelk
