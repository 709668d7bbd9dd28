#include "support/boundary.h"

#include <cxxabi.h>

#include <cstdio>
#include <new>

#include "support/library.h"
#include "support/link.h"
#include "support/messages.h"

namespace zelk {
namespace {

struct BoundaryState {
  bool ending = false;
};
BoundaryState state;

}  // namespace

uint32_t detail::routineFailures = 0;

void routineFailed(const char* routine) {
  Msg reason = Msg::UnexpectedError;
  try {
    throw;
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (const std::bad_alloc&) {
    if (state.ending) throw;
    reason = Msg::OutOfMemory;
  } catch (...) {
    if (state.ending) throw;
  }
  ++detail::routineFailures;
  // Memory is short: the line is made on the stack, and a report that fails
  // too is dropped rather than thrown on.
  char line[160];
  std::snprintf(line, sizeof line, text(Msg::RoutineFailed), routine, text(reason));
  try {
    reportLine(line);
  } catch (...) {
  }
}

void processEnding() {
  state.ending = true;
}

bool processIsEnding() {
  return state.ending;
}

void resetBoundary() {
  state = BoundaryState{};
}

const RegisteredState registered{{resetBoundary}};

}  // namespace zelk
