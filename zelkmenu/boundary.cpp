/*
 * Rethrows the exception in flight to sort it by type, then reports one line through DEBUGMESS.
 */
#include "boundary.h"

#include <cxxabi.h>

#include <cstdio>
#include <new>

#include "zelkwin.h"

namespace zelk::menu {

void routineFailed(const char* routine) {
  const char* reason = "an unexpected error";
  try {
    throw;
  } catch (const abi::__forced_unwind&) {
    // A swallowed forced unwind would make the C library abort the process.
    throw;
  } catch (const std::bad_alloc&) {
    reason = "there is not enough memory";
  } catch (...) {
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s could not finish: %s", routine, reason);
  try {
    DEBUGMESS(line, -1);
  } catch (...) {
  }
}

}  // namespace zelk::menu
