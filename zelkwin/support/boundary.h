// The C boundary of the library: no exception leaves an exported routine into
// its caller's frames, which may be C or Fortran. Each export is a function
// try block closed by ZELK_BOUNDARY, with the routine's result on failure
// when it has one:
//
//   ZELK_API void PLOT(float x, float y, int32_t code) try {
//     ...
//   } ZELK_BOUNDARY()
//
//   ZELK_API int32_t SaveSurface(ZelkSurface* s) try {
//     ...
//   } ZELK_BOUNDARY(0)
//
// A failure inside (in practice memory that could not be had) becomes the
// routine's report in the message window; the record it began is taken back
// (RecordedCall), and the routine returns its fallback.
#pragma once

#include <cstdint>

namespace zelk {

// Inside a handler: reports that routine could not finish. What is thrown
// while the process ends (a test platform's way out) or by a thread's
// cancellation goes on.
void routineFailed(const char* routine);

template <class T>
T routineFailed(const char* routine, T fallback) {
  routineFailed(routine);
  return fallback;
}

namespace detail {
extern uint32_t routineFailures;
}
// How many routines failed so far: a replay stops at a routine that failed.
inline uint32_t routineFailures() {
  return detail::routineFailures;
}

// The process ends now: the platform's exit may throw instead (tests).
void processEnding();
bool processIsEnding();
void resetBoundary();

}  // namespace zelk

#define ZELK_BOUNDARY(...)                                             \
  catch (...) {                                                        \
    return ::zelk::routineFailed(__func__ __VA_OPT__(, ) __VA_ARGS__); \
  }
