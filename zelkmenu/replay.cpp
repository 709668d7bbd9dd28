#include "replay.h"

#include <cstring>

#include "zelkwin.h"

namespace zelk::menu {

ReplayScope::ReplayScope(WindowRecord* r, Live live)
    : record_(r), current_(GetG()), paused_(live == Live::paused && r->dc) {
  std::memcpy(&saved_, r, sizeof saved_);
  if (saved_.dc) SaveSurface(saved_.dc);
  if (paused_) PauseSurface(saved_.dc);
}

ReplayScope::~ReplayScope() {
  if (paused_) ResumeSurface(saved_.dc);
  if (saved_.dc) RestoreSurface(saved_.dc, -1);
  SetG(current_);
  PutBackSurface(record_, &saved_);
}

void ReplayScope::setSurface(ZelkSurface* surface) {
  record_->dc = surface;
  SetG(record_);
}

bool ReplayScope::play(void (*init)(WindowRecord*), const std::function<void()>& played) {
  init(record_);
  SelectObjects(record_);
  // With recording off nothing is replayed, and nothing is missing.
  const bool recorded = record_->recording;
  const int32_t end = record_->recordEnd;
  const bool whole = PlayBack(record_) >= end || !recorded;
  if (played) played();
  DeleteObjects(record_);
  return whole;
}

}  // namespace zelk::menu
