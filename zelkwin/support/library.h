// The library's module state as a whole: each module that keeps state
// registers its reset, and what loading and the process's end do to it. The
// list is filled once, at start-up, and never changes after.
#pragma once

namespace zelk {

struct ModuleState {
  void (*reset)();             // tests: as loaded
  void (*onLoad)() = nullptr;  // loading the library
  void (*atEnd)() = nullptr;   // the process ends (endProcess)
};

// A module's entry, one per module at namespace scope:
//   const RegisteredState registered{{resetPens, emptyBrushCache}};
struct RegisteredState {
  explicit RegisteredState(ModuleState state);
};

// On load: the font and brush caches forget their entries (their objects are
// not deleted).
void emptyCaches();
// Tests: window table, link, palette, caches, objects and recorder as loaded.
void resetLibraryState();
// Before the process ends: the recorder's files go. A module that fails does
// not keep the others from theirs.
void leaveModules();

}  // namespace zelk
