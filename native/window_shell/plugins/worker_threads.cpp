/*
 * Runs each task on its own named thread and joins threads once they have finished. A shared
 * atomic flag, set as the thread's last step, tells join_finished which threads can be joined
 * without blocking. Each start joins the finished threads before adding a new one.
 */
#include "window_shell/plugins/worker_threads.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

namespace quarn::shell {

void WorkerThreads::start(std::function<void()> work) {
  join_finished();
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([name = name_, work = std::move(work), done]() noexcept {
    // pthread_setname_np takes at most 15 bytes, which is why the constructor limits the name.
    pthread_setname_np(pthread_self(), name);
    try {
      work();
    } catch (...) {
      // A worker's failure is reported through its own results; nothing may end the process here.
    }
    done->store(true);
  });
  workers_.push_back(Worker{std::move(thread), std::move(done)});
}

void WorkerThreads::join_finished() {
  auto finished = std::partition(workers_.begin(), workers_.end(),
                                 [](const Worker& worker) { return !worker.done->load(); });
  for (auto it = finished; it != workers_.end(); ++it) it->thread.join();
  workers_.erase(finished, workers_.end());
}

void WorkerThreads::join_all() {
  for (auto& worker : workers_) worker.thread.join();
  workers_.clear();
}

}  // namespace quarn::shell
