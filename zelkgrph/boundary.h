// The C boundary of the graph library: no exception leaves an exported
// routine into its caller's frames, which may be C or Fortran. Each export
// is a function try block closed by ZELKGRPH_BOUNDARY with its result:
//
//   ZELKGRPH_API int32_t CONTOUR(...) try {
//     ...
//   } ZELKGRPH_BOUNDARY(0)
//
// A failure inside (in practice memory for a work store that cannot be had)
// drops what the call left half done (the stroke the buffered plotter holds,
// IOSIDE's kept crossings) and returns the result; like every other trouble
// with a call, it is reported to nobody.
#pragma once

#include <cstdint>

namespace zelk::graph {

// Inside a handler: forgets the call that failed. A thread's cancellation
// goes on.
void routineFailed();

template <class T>
T routineFailed(T result) {
  routineFailed();
  return result;
}

}  // namespace zelk::graph

#define ZELKGRPH_BOUNDARY(result)                \
  catch (...) {                                  \
    return ::zelk::graph::routineFailed(result); \
  }
