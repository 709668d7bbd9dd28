// What can take a menu command: the active plot window, the MDI client and
// the frame, in that order (the first that handles a command runs it). Each
// target lists its commands in one table of {command, handler} rows, which
// says both whether it handles a command and what runs it.
#pragma once

#include <cstdint>
#include <span>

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

// One row of a target's table: a command, or the commands from command to
// last, and its handler.
template <class Target>
struct CommandRow {
  int32_t command;
  void (*handler)(Target& target, int32_t command);
  int32_t last = 0;  // 0: the one command
  bool covers(int32_t c) const { return c == command || (c > command && c <= last); }
};

// handles() and run() of a target from its table, Target::commands().
template <class Target>
class TableCommandTarget : public CommandTarget {
 public:
  bool handles(int32_t command) const override { return row(command) != nullptr; }
  void run(int32_t command) override {
    if (const CommandRow<Target>* r = row(command))
      r->handler(static_cast<Target&>(*this), command);
  }

 private:
  static const CommandRow<Target>* row(int32_t command) {
    for (const CommandRow<Target>& r : Target::commands())
      if (r.covers(command)) return &r;
    return nullptr;
  }
};

}  // namespace zelk::menu
