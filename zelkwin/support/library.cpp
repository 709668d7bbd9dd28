#include "support/library.h"

#include <vector>

namespace zelk {
namespace {

// Made on first use: modules register from their own static initialisers.
std::vector<ModuleState>& modules() {
  static std::vector<ModuleState> list;
  return list;
}

}  // namespace

RegisteredState::RegisteredState(ModuleState state) {
  modules().push_back(state);
}

void emptyCaches() {
  for (const ModuleState& m : modules())
    if (m.onLoad) m.onLoad();
}

void resetLibraryState() {
  for (const ModuleState& m : modules()) m.reset();
}

void leaveModules() {
  for (const ModuleState& m : modules()) {
    if (!m.atEnd) continue;
    try {
      m.atEnd();
    } catch (...) {  // the process ends all the same
    }
  }
}

}  // namespace zelk
