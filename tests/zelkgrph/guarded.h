// Caller arrays exactly their size, ending at an inaccessible page: a read
// or write past the end faults. Guarded::run catches that fault and reports
// it as the element index touched, so a test fails instead of the process
// ending (the sanitizers let a handler of the test's own take the signal).
#pragma once

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>

namespace zelk::graph::test {

template <typename T>
class Guarded {
 public:
  explicit Guarded(size_t count, T fill = T{}) : count_(count) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t bytes = count * sizeof(T);
    span_ = (bytes + page - 1) / page * page + page;
    void* m = mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<char*>(m);
    guard_ = base_ + span_ - page;
    if (mprotect(guard_, page, PROT_NONE) != 0) throw std::runtime_error("mprotect");
    data_ = reinterpret_cast<T*>(guard_ - bytes);
    for (size_t i = 0; i < count; ++i) data_[i] = fill;
  }
  ~Guarded() { munmap(base_, span_); }
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  T* data() const { return data_; }
  size_t size() const { return count_; }
  T& operator[](size_t i) const { return data_[i]; }

  // Runs f; the element index of a fault on the guard page, if f touched it.
  std::optional<int64_t> run(const std::function<void()>& f) const {
    struct sigaction act {
    }, oldSegv{}, oldBus{};
    act.sa_sigaction = &Guarded::onFault;
    act.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&act.sa_mask);
    sigaction(SIGSEGV, &act, &oldSegv);
    sigaction(SIGBUS, &act, &oldBus);
    std::optional<int64_t> touched;
    faultAt() = nullptr;
    if (sigsetjmp(jump(), 1) == 0) {
      f();
    } else {
      touched =
          (static_cast<char*>(faultAt()) - reinterpret_cast<char*>(data_)) / int64_t(sizeof(T));
    }
    sigaction(SIGSEGV, &oldSegv, nullptr);
    sigaction(SIGBUS, &oldBus, nullptr);
    return touched;
  }

 private:
  static sigjmp_buf& jump() {
    static sigjmp_buf b;
    return b;
  }
  static void*& faultAt() {
    static void* at = nullptr;
    return at;
  }
  static void onFault(int, siginfo_t* info, void*) {
    faultAt() = info->si_addr;
    siglongjmp(jump(), 1);
  }

  size_t count_;
  size_t span_ = 0;
  char* base_ = nullptr;
  char* guard_ = nullptr;
  T* data_ = nullptr;
};

}  // namespace zelk::graph::test
