// The graph library's workers: one thread per core, at most ZELK_THREADS
// (read from the environment at the first use and at every reset; unset or
// unreadable: all cores; 1: no thread at all, everything on the caller).
//
// A routine hands the workers a job of numbered parts and waits for all of
// them; the caller's thread is worker 0 and works too. What a part computes
// must not depend on which worker runs it or when, so that any number of
// workers gives the one-thread result: parts write apart, and sums are made
// in a fixed order by the caller. A part that throws (memory that cannot be
// had) stops the parts not yet begun, and once all have returned the
// exception of the lowest-numbered part that threw reaches the caller, where
// the library's boundary reports it.
//
// One job runs at a time; a job asked for while another runs (a second
// thread of the caller's, or a part that asks for a job) runs on its own
// caller alone, with the same result.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace zelk::graph {

// The workers a job may have now (1 or more).
int32_t workerCount();

// Ends the threads; the next job starts anew from ZELK_THREADS, or with
// count workers when count is above 0 (tests).
void resetWorkers(int32_t count = 0);

// Wakes the workers (making them if need be) for a job that follows soon,
// so that the waking overlaps the caller's work before it.
void rouseWorkers();

// Runs part(k) for k = 0..parts-1 on the workers, each part once, parts
// taken in increasing order as workers come free; returns when all are done.
void runParts(int64_t parts, const std::function<void(int64_t)>& part);

// Runs team(w, n) on n workers at once, w = 0..n-1, n = min(workerCount(),
// most): for work whose parts wait on each other and so must all be running
// together. Every member gets a stop flag to poll while it waits, raised
// when another member threw.
void runTeam(int32_t most,
             const std::function<void(int32_t, int32_t, const std::atomic<bool>&)>& team);

// Waits until count reaches target: spinning a while, then asleep until
// whoever raises it calls notify_all. Only for members that cannot throw,
// as no stop flag wakes the wait.
void awaitCount(const std::atomic<int64_t>& count, int64_t target);

// Rows first..last split into parts of about `grain` rows, each part given
// its own first and last row.
void runRows(int32_t first, int32_t last, int32_t grain,
             const std::function<void(int32_t, int32_t)>& rows);

}  // namespace zelk::graph
