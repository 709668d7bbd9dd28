// Memory that cannot be had, for tests of what the libraries do then. The
// test program that links failing_memory.cpp replaces the global operator
// new: while a LargeAllocationsFail lives, every allocation of at least its
// size throws std::bad_alloc, in the program and in the libraries it loads;
// smaller ones (a report's text) still succeed, as they would on a machine
// that is short of memory for a large array. A HeldBytes counts the most
// memory held from operator new while it lives, over what was held before.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelk::test {

class LargeAllocationsFail {
 public:
  explicit LargeAllocationsFail(size_t bytes = size_t(1) << 20);
  ~LargeAllocationsFail();
  LargeAllocationsFail(const LargeAllocationsFail&) = delete;
  LargeAllocationsFail& operator=(const LargeAllocationsFail&) = delete;
  // Allocations refused while this lives.
  int refused() const;

 private:
  int before_;
};

class HeldBytes {
 public:
  HeldBytes();
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;
  // The most held at once since this was made, less what was held then.
  int64_t most() const;

 private:
  int64_t before_;
};

}  // namespace zelk::test
