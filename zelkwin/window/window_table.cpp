/*
 * Keeps records and gone flags in parallel arrays indexed by window number, beside a separate
 * current pointer; each setter changes just one of them and frees nothing.
 */
#include "window/window_table.h"

#include <array>

#include "support/library.h"

namespace zelk {
namespace {

struct Table {
  std::array<WindowRecord*, kWindowCount> records{};
  // Windows whose record the shell has freed before the client closed them.
  std::array<bool, kWindowCount> gone{};
};
Table table;

}  // namespace

namespace detail {
WindowRecord* currentWindowRecord = nullptr;
}

void setCurrentRecord(WindowRecord* r) {
  detail::currentWindowRecord = r;
}

bool validWindowNumber(int32_t n) {
  return n >= 0 && n < kWindowCount;
}

WindowRecord* windowRecord(int32_t n) {
  return validWindowNumber(n) ? table.records[size_t(n)] : nullptr;
}

// Unlike windowRecord, this does not check n: 100 would write past the array, so callers test
// validWindowNumber first.
void setWindowRecord(int32_t n, WindowRecord* r) {
  table.records[size_t(n)] = r;
}

bool windowGone(int32_t n) {
  return validWindowNumber(n) && table.gone[size_t(n)];
}

void setWindowGone(int32_t n, bool gone) {
  table.gone[size_t(n)] = gone;
}

// Leaves the current record pointer as it was, unlike resetWindowTable.
void forgetAllWindows() {
  table.records.fill(nullptr);
  table.gone.fill(false);
}

void resetWindowTable() {
  table = Table{};
  detail::currentWindowRecord = nullptr;
}

const RegisteredState registered{{resetWindowTable}};

}  // namespace zelk
