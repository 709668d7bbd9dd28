/*
 * Keeps one static ShellState, handed out by reference and reset in place.
 */
#include "shell_state.h"

namespace zelk::menu {
namespace {
ShellState state;
}

ShellState& shellState() {
  return state;
}
void resetShellState() {
  state = ShellState{};
}

}  // namespace zelk::menu
