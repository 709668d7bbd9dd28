// What can take a menu command: the active plot window, the MDI client and
// the frame, in that order (the first that handles a command runs it).
#pragma once

#include <cstdint>

namespace zelk::menu {

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // Whether this target handles the command at all (items nobody handles are
  // disabled).
  virtual bool handles(int32_t command) const = 0;
  // An enable rule of its own for a command it handles.
  virtual bool enabled(int32_t command) const {
    (void)command;
    return true;
  }
  virtual void run(int32_t command) = 0;
};

}  // namespace zelk::menu
