// The window table: one record per open window number 0-99, and the current
// record that every drawing routine acts on.
#pragma once

#include <cstdint>

#include "protocol/windowrecord.h"

namespace zelk {

constexpr int32_t kWindowCount = 100;

namespace detail {
// The current record (resetWindowTable clears it); read inline, as every
// drawing routine starts by asking for it.
extern WindowRecord* currentWindowRecord;
}  // namespace detail

inline WindowRecord* currentRecord() {
  return detail::currentWindowRecord;
}
void setCurrentRecord(WindowRecord* r);
bool validWindowNumber(int32_t n);
// The record of window n, or null (invalid, free or closed by the user).
WindowRecord* windowRecord(int32_t n);
// n valid: the table's entry.
void setWindowRecord(int32_t n, WindowRecord* r);
// Window n's record was freed by the shell before the client closed it.
bool windowGone(int32_t n);
void setWindowGone(int32_t n, bool gone);

// MakeLink: every entry becomes free.
void forgetAllWindows();
void resetWindowTable();

}  // namespace zelk
