/*
 * Replaces the global operator new and delete so that tests can refuse large requests and measure
 * held memory. The operators shown here all go through allocate and release, which share one size
 * limit, a refusal count and two byte counters. The two classes set or read that state: one lowers
 * the limit for its lifetime, the other restarts the peak and reports growth from its starting
 * point.
 */
#include "failing_memory.h"

#include <malloc.h>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

size_t limit = SIZE_MAX;  // allocations from this size on fail
int refusals = 0;
std::atomic<int64_t> heldNow{0}, heldMost{0};

// Subtracts the same malloc_usable_size that allocate added, so the count balances even where the
// block is larger than the request. The size must be read before the free.
void release(void* p) {
  if (p) heldNow -= int64_t(malloc_usable_size(p));
  std::free(p);
}

void* allocate(size_t size, size_t alignment) {
  if (size >= limit) {
    ++refusals;
    throw std::bad_alloc();
  }
  // A zero-byte new must still return a non-null pointer, which malloc(0) need not do.
  if (size == 0) size = 1;
  // aligned_alloc wants a multiple of the alignment: 100 bytes aligned to 64 become 128.
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size);
  if (!p) throw std::bad_alloc();
  const int64_t now = heldNow += int64_t(malloc_usable_size(p));
  // A failed exchange reloads most, so the loop ends once the peak is at least now, whichever
  // thread raised it.
  for (int64_t most = heldMost; now > most && !heldMost.compare_exchange_weak(most, now);) {
  }
  return p;
}

}  // namespace

namespace zelk::test {

LargeAllocationsFail::LargeAllocationsFail(size_t bytes) : before_(refusals) {
  limit = bytes;
}
LargeAllocationsFail::~LargeAllocationsFail() {
  limit = SIZE_MAX;
}
int LargeAllocationsFail::refused() const {
  return refusals - before_;
}

// The peak is shared, so it restarts here from what is held now.
HeldBytes::HeldBytes() : before_(heldNow) {
  heldMost = before_;
}
int64_t HeldBytes::most() const {
  return heldMost - before_;
}

}  // namespace zelk::test

void* operator new(size_t size) {
  return allocate(size, 0);
}
void* operator new[](size_t size) {
  return allocate(size, 0);
}
void* operator new(size_t size, std::align_val_t a) {
  return allocate(size, size_t(a));
}
void* operator new[](size_t size, std::align_val_t a) {
  return allocate(size, size_t(a));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, size_t) noexcept {
  release(p);
}
void operator delete[](void* p, size_t) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  release(p);
}
