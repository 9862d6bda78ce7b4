// Many items read, worked on and written in input order, the work spread over threads while
// reading and writing stay on the calling thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace dovrel {

inline constexpr std::size_t kBatchItems = 64;       // items handed to a thread at once
inline constexpr std::size_t kBatchesPerThread = 4;  // batches read ahead per thread

// The number of threads that `jobs` asks for: 0 means one per core. One where the build has no
// threads (WebAssembly without pthreads), where starting a thread fails.
inline unsigned thread_count(unsigned jobs) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  static_cast<void>(jobs);
  return 1;
#else
  if (jobs != 0) return jobs;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores != 0 ? cores : 1;
#endif
}

// Calls `read()` until it gives nothing, `work(item)` for every item, and `write(item, result)`
// for every item in the order read. `read` and `write` run on the calling thread only. With
// one thread `work` runs there too, each item written before the next is read; with more,
// `work` runs on `threads` − 1 threads of its own and on the calling thread while that waits
// for the oldest batch. At most kBatchesPerThread · threads batches of `batch_items` items are
// alive at once, however many items there are. An exception from `read`, `work` or `write`
// ends the run (threads joined) and reaches the caller; items read after the failing one are
// dropped unwritten.
template <class Item, class Read, class Work, class Write>
void run_ordered(unsigned threads, Read read, Work work, Write write,
                 std::size_t batch_items = kBatchItems) {
  if (threads <= 1) {
    while (std::optional<Item> item = read()) {
      auto result = work(*item);
      write(*item, result);
    }
    return;
  }

  using Result = std::invoke_result_t<Work&, Item&>;
  struct Batch {
    std::vector<Item> items;
    std::vector<Result> results;
    std::exception_ptr error;
    bool done = false;  // guarded by the mutex
  };
  struct Shared {
    std::mutex mutex;
    std::condition_variable work_waiting;  // for the threads of the run
    std::condition_variable batch_done;    // for the calling thread
    std::deque<Batch*> waiting;            // batches no thread has taken, oldest first
    bool stopping = false;
  };
  // Works on the oldest waiting batch with the lock held on entry and exit.
  auto work_on_oldest = [&work](Shared& shared, std::unique_lock<std::mutex>& lock) {
    Batch& batch = *shared.waiting.front();
    shared.waiting.pop_front();
    lock.unlock();
    try {
      batch.results.reserve(batch.items.size());
      for (Item& item : batch.items) batch.results.push_back(work(item));
    } catch (...) {
      batch.error = std::current_exception();
    }
    lock.lock();
    batch.done = true;
    shared.batch_done.notify_all();
  };
  // Stops and joins the threads on every way out, before the batches they may hold go.
  struct Threads {
    Shared& shared;
    std::vector<std::thread> list;
    ~Threads() {
      {
        std::lock_guard lock(shared.mutex);
        shared.stopping = true;
      }
      shared.work_waiting.notify_all();
      for (std::thread& thread : list) thread.join();
    }
  };

  std::deque<std::unique_ptr<Batch>> in_flight;  // read and not yet written, oldest first
  Shared shared;
  Threads pool{shared, {}};
  for (unsigned t = 1; t < threads; ++t)
    pool.list.emplace_back([&] {
      std::unique_lock lock(shared.mutex);
      while (true) {
        shared.work_waiting.wait(lock,
                                 [&] { return shared.stopping || !shared.waiting.empty(); });
        if (shared.stopping) return;
        work_on_oldest(shared, lock);
      }
    });

  const std::size_t most_in_flight = kBatchesPerThread * threads;
  bool input_ended = false;
  while (true) {
    while (!input_ended && in_flight.size() < most_in_flight) {
      auto batch = std::make_unique<Batch>();
      batch->items.reserve(batch_items);
      while (batch->items.size() < batch_items) {
        std::optional<Item> item = read();
        if (!item) {
          input_ended = true;
          break;
        }
        batch->items.push_back(std::move(*item));
      }
      if (batch->items.empty()) break;
      {
        std::lock_guard lock(shared.mutex);
        shared.waiting.push_back(batch.get());
      }
      shared.work_waiting.notify_one();
      in_flight.push_back(std::move(batch));
    }
    if (in_flight.empty()) return;

    Batch& oldest = *in_flight.front();
    {
      std::unique_lock lock(shared.mutex);
      while (!oldest.done) {
        if (!shared.waiting.empty())
          work_on_oldest(shared, lock);  // the oldest itself, if no thread has taken it
        else
          shared.batch_done.wait(lock);
      }
    }
    if (oldest.error) std::rethrow_exception(oldest.error);
    for (std::size_t i = 0; i < oldest.items.size(); ++i) write(oldest.items[i], oldest.results[i]);
    in_flight.pop_front();
  }
}

}  // namespace dovrel
