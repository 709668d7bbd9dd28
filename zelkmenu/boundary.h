// The C boundary of the shell: no exception leaves STARTZELK or WAITTOQUIT
// into the client's frames, which may be C or Fortran. Each is a function
// try block closed by ZELK_MENU_BOUNDARY(): a failure inside (memory that
// cannot be had) is reported through the library (the message window once
// the shell is linked, standard error before) and the routine returns.
#pragma once

namespace zelk::menu {

// Inside a handler: reports that routine could not finish. A thread's
// cancellation goes on.
void routineFailed(const char* routine);

}  // namespace zelk::menu

#define ZELK_MENU_BOUNDARY()               \
  catch (...) {                            \
    ::zelk::menu::routineFailed(__func__); \
  }
