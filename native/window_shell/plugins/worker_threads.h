#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace quarn::shell {

// Named threads of one owner, joined when they are done (at the next start) and all at destruction.
class WorkerThreads {
 public:
  explicit WorkerThreads(const char* name) : name_(name) {}  // at most 15 bytes
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  ~WorkerThreads() { join_all(); }

  void start(std::function<void()> work);
  void join_all();

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void join_finished();

  const char* name_;
  std::vector<Worker> workers_;
};

}  // namespace quarn::shell
