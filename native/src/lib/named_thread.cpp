/*
 * Starts a pthread with a chosen stack size and hands it a heap record of name and work. It then
 * joins the thread, so the caller blocks until the work returns.
 */
#include "src/lib/named_thread.h"

#include <pthread.h>

#include <cstring>
#include <memory>

namespace quarn::app {
namespace {

struct ThreadWork {
  std::string name;
  std::function<void()> work;
};

void* thread_main(void* data) {
  // Takes ownership of the record made by run_on_named_thread and frees it once the work returns.
  std::unique_ptr<ThreadWork> owned(static_cast<ThreadWork*>(data));
  // Keeps the first 15 bytes so that the name and its terminator fit the 16-byte limit Linux
  // places on thread names.
  pthread_setname_np(pthread_self(), owned->name.substr(0, 15).c_str());
  owned->work();
  return nullptr;
}

Error system_error(std::string code, std::string what, int number) {
  return make_error(std::move(code), std::move(what) + ": " + std::strerror(number));
}

}  // namespace

Status run_on_named_thread(const std::string& name, std::size_t stack_bytes,
                           std::function<void()> work) {
  pthread_attr_t attributes;
  if (const int failed = pthread_attr_init(&attributes); failed != 0) {
    return system_error("thread_create", "thread attributes could not be prepared", failed);
  }
  // Destroys the attributes on every return below, whether thread creation succeeded or failed.
  std::unique_ptr<pthread_attr_t, void (*)(pthread_attr_t*)> guard(
      &attributes, [](pthread_attr_t* held) { pthread_attr_destroy(held); });
  if (const int failed = pthread_attr_setstacksize(&attributes, stack_bytes); failed != 0) {
    return system_error("thread_create", "the stack size was refused", failed);
  }
  auto payload = std::make_unique<ThreadWork>(ThreadWork{name, std::move(work)});
  pthread_t thread;
  // If creation fails, payload still owns the record and frees it on return.
  if (const int failed = pthread_create(&thread, &attributes, thread_main, payload.get());
      failed != 0) {
    return make_error("thread_create", std::strerror(failed));
  }
  payload.release();  // the thread owns it now
  if (const int failed = pthread_join(thread, nullptr); failed != 0) {
    return system_error("thread_join", "failed to join thread", failed);
  }
  return success();
}

}  // namespace quarn::app
