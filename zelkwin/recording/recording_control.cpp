// What the client does to its own recording: marks, clearing back to a mark,
// and switching recording off and on.
#include <algorithm>

#include "platform/platform.h"
#include "recording/recorder.h"
#include "support/boundary.h"
#include "support/link.h"
#include "support/messages.h"
#include "support/numeric.h"
#include "support/textarg.h"

using namespace zelk;

namespace {
constexpr int32_t kMarkCount = 10;
}

extern "C" {

ZELK_API void WMARKTOCLEAR(int32_t i) try {
  WindowRecord* r = currentRecord();
  if (!r) return;
  if (i < 0 || i >= kMarkCount) return report(numbered(text(Msg::MarkInvalid), i));
  r->clearMarks[i] = r->recordEnd;
}
ZELK_BOUNDARY()

ZELK_API void WCLEAR(int32_t i) try {
  WindowRecord* r = currentRecord();
  if (!r) return;
  if (i < 0 || i >= kMarkCount) return report(numbered(text(Msg::ClearInvalid), i));
  if (!r->recordEnabled) return;
  // A mark beyond the end lies in drawing cleared before: it cuts nothing, and
  // marks left beyond the new end come back to it, so that no later clear
  // can cut into the middle of a record.
  r->recordEnd = lesser(greater(r->clearMarks[i], 0), r->recordEnd);
  for (int m = 0; m < kMarkCount; ++m) r->clearMarks[m] = lesser(r->clearMarks[m], r->recordEnd);
  r->recordPos = r->recordEnd;  // the recorder drops what it buffered beyond
  platform().repaintNow(r->hwnd);
}
ZELK_BOUNDARY()

ZELK_API void WREDRAW(int32_t v) try {
  WindowRecord* r = currentRecord();
  if (!r) return;
  r->recordEnabled = r->recording = v;
}
ZELK_BOUNDARY()

}  // extern "C"
