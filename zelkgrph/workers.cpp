// The workers: threads made at the first job that wants them and kept,
// asleep between jobs, until a reset or the end of the process.
#include "workers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zelk::graph {
namespace {

// Beyond any machine's cores: a typing slip in ZELK_THREADS stays harmless.
constexpr int32_t kMostWorkers = 1024;
// How long a thread watches for the next job before it sleeps: after a job,
// and after being roused for one.
constexpr auto kWatch = std::chrono::microseconds(300);
constexpr auto kRousedWatch = std::chrono::milliseconds(3);

int32_t coresHere() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : int32_t(std::min<unsigned>(n, kMostWorkers));
}

int32_t fromEnvironment() {
  const int32_t cores = coresHere();
  const char* text = std::getenv("ZELK_THREADS");
  if (!text || !*text) return cores;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < 1) return cores;
  return int32_t(std::min<long>(n, cores));
}

using Member = std::function<void(int32_t)>;

class Pool {
 public:
  ~Pool() { stop(); }

  int32_t count() {
    std::lock_guard lock(mutex_);
    if (wanted_ == 0) wanted_ = fromEnvironment();
    return wanted_;
  }

  void reset(int32_t count) {
    stop();
    std::lock_guard lock(mutex_);
    wanted_ = count > 0 ? std::min(count, kMostWorkers) : 0;
  }

  // Claims the pool for one job; false while another job has it.
  bool claim() {
    bool expected = false;
    return busy_.compare_exchange_strong(expected, true, std::memory_order_acquire);
  }
  void release() { busy_.store(false, std::memory_order_release); }

  // The threads for a job of n expected soon: made, and woken to watch.
  void rouse(int32_t n) {
    if (n <= 1 || !claim()) return;
    grow(n - 1);
    {
      std::lock_guard lock(mutex_);
      ++rousing_;
      wake_.notify_all();
    }
    release();
  }

  // With the pool claimed: the members a job of n can have (fewer when
  // threads cannot be made).
  int32_t ready(int32_t n) { return std::min(n, 1 + grow(n - 1)); }

  // member(0) here and member(1..n-1) on the threads, n from ready; each
  // member catches its own exceptions.
  void run(int32_t n, const Member& member) {
    if (n > 1) {
      std::lock_guard lock(mutex_);
      job_ = &member;
      members_ = n;
      finished_ = 1;  // the caller's own member
      ++generation_;
      published_.store(generation_, std::memory_order_release);
      wake_.notify_all();
    }
    member(0);
    if (n > 1) {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [&] { return finished_ == members_; });
      job_ = nullptr;
    }
  }

 private:
  // Makes threads up to `threads`; how many there are.
  int32_t grow(int32_t threads) {
    std::lock_guard lock(mutex_);
    while (int32_t(threads_.size()) < threads) {
      const int32_t id = int32_t(threads_.size()) + 1;
      try {
        // A new thread waits for the next job, not the ones already run.
        threads_.emplace_back([this, id, seen = generation_] { loop(id, seen); });
      } catch (const std::exception&) {
        break;  // no more threads to be had: the job runs on fewer
      }
    }
    return int32_t(threads_.size());
  }

  void loop(int32_t id, uint64_t seen) {
    std::unique_lock lock(mutex_);
    uint64_t roused = rousing_;
    auto watch = kWatch;
    for (;;) {
      if (!quit_ && generation_ == seen) {
        lock.unlock();
        awaitBriefly(seen, watch);
        lock.lock();
      }
      wake_.wait(lock, [&] { return quit_ || generation_ != seen || rousing_ != roused; });
      if (quit_) return;
      if (generation_ == seen) {
        roused = rousing_;
        watch = kRousedWatch;
        continue;
      }
      watch = kWatch;
      seen = generation_;
      if (id >= members_) continue;
      const Member* job = job_;
      lock.unlock();
      (*job)(id);
      lock.lock();
      if (++finished_ == members_) done_.notify_one();
    }
  }

  // A routine's jobs come close together: a thread that has just finished
  // watches for the next for a moment before it sleeps, and is not woken.
  void awaitBriefly(uint64_t seen, std::chrono::microseconds watch) const {
    const auto until = std::chrono::steady_clock::now() + watch;
    for (int32_t k = 1;; ++k) {
      if (published_.load(std::memory_order_acquire) != seen || quitting_.load()) return;
      if (k % 64 == 0 && std::chrono::steady_clock::now() > until) return;
      std::this_thread::yield();
    }
  }
  void stop() {
    std::vector<std::thread> ending;
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
      quitting_ = true;
      wake_.notify_all();
      ending.swap(threads_);
    }
    for (std::thread& t : ending) t.join();
    std::lock_guard lock(mutex_);
    quit_ = false;
    quitting_ = false;
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  std::atomic<bool> busy_{false};
  int32_t wanted_ = 0;  // 0: read ZELK_THREADS at the next job
  const Member* job_ = nullptr;
  int32_t members_ = 0, finished_ = 0;
  uint64_t generation_ = 0, rousing_ = 0;
  bool quit_ = false;
  // generation_ and quit_ as seen without the lock, by a watching thread.
  std::atomic<uint64_t> published_{0};
  std::atomic<bool> quitting_{false};
};

Pool& pool() {
  static Pool p;
  return p;
}

// The first exception of a job by the number of what threw it.
class Failure {
 public:
  void note(int64_t at, std::exception_ptr e) {
    std::lock_guard lock(mutex_);
    if (!error_ || at < at_) error_ = e, at_ = at;
    stop_.store(true, std::memory_order_relaxed);
  }
  const std::atomic<bool>& stop() const { return stop_; }
  void rethrow() {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::mutex mutex_;
  std::exception_ptr error_;
  int64_t at_ = 0;
  std::atomic<bool> stop_{false};
};

}  // namespace

int32_t workerCount() {
  return pool().count();
}

void resetWorkers(int32_t count) {
  pool().reset(count);
}

void rouseWorkers() {
  Pool& p = pool();
  p.rouse(p.count());
}

void runTeam(int32_t most,
             const std::function<void(int32_t, int32_t, const std::atomic<bool>&)>& team) {
  Pool& p = pool();
  int32_t n = std::max(1, std::min(most, p.count()));
  Failure failure;
  if (n == 1 || !p.claim()) {
    team(0, 1, failure.stop());
    return;
  }
  n = p.ready(n);
  p.run(n, [&](int32_t w) {
    try {
      team(w, n, failure.stop());
    } catch (...) {
      failure.note(w, std::current_exception());
    }
  });
  p.release();
  failure.rethrow();
}

void runParts(int64_t parts, const std::function<void(int64_t)>& part) {
  if (parts <= 0) return;
  std::atomic<int64_t> next{0};
  Failure failure;
  const int32_t most = int32_t(std::min<int64_t>(parts, kMostWorkers));
  runTeam(most, [&](int32_t, int32_t, const std::atomic<bool>&) {
    for (;;) {
      if (failure.stop().load(std::memory_order_relaxed)) return;
      const int64_t k = next.fetch_add(1, std::memory_order_relaxed);
      if (k >= parts) return;
      try {
        part(k);
      } catch (...) {
        failure.note(k, std::current_exception());
      }
    }
  });
  failure.rethrow();
}

void awaitCount(const std::atomic<int64_t>& count, int64_t target) {
  constexpr int32_t kSpins = 1024;  // some microseconds
  for (int32_t spin = 0; spin < kSpins; ++spin) {
    if (count.load(std::memory_order_acquire) >= target) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  for (;;) {
    const int64_t now = count.load(std::memory_order_acquire);
    if (now >= target) return;
    count.wait(now, std::memory_order_acquire);
  }
}

void runRows(int32_t first, int32_t last, int32_t grain,
             const std::function<void(int32_t, int32_t)>& rows) {
  if (last < first) return;
  grain = std::max(grain, 1);
  const int64_t count = int64_t(last) - first + 1, parts = (count + grain - 1) / grain;
  runParts(parts, [&](int64_t k) {
    const int64_t lo = first + k * grain;
    rows(int32_t(lo), int32_t(std::min<int64_t>(last, lo + grain - 1)));
  });
}

}  // namespace zelk::graph
