// POSIX threads: the stack size given to pthread_create is a reservation of address space; pages
// are committed as the thread touches them.
#include <pthread.h>

#include <cstring>
#include <memory>

#include "src/definition_thread.hpp"

namespace corvane {
namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> work;
};

void* thread_main(void* arg) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
  // Linux keeps 15 bytes of a thread's name; debuggers show it, nothing reads it.
  pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
  start->work();
  return nullptr;
}

}  // namespace

Result<void> run_on_thread(const std::string& name, std::size_t stack_bytes,
                           std::function<void()> work) {
  pthread_attr_t attr;
  if (int e = pthread_attr_init(&attr); e != 0) return fail(std::string("create: ") + strerror(e));
  int e = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread{};
  auto start = std::make_unique<ThreadStart>(ThreadStart{name, std::move(work)});
  if (e == 0) e = pthread_create(&thread, &attr, thread_main, start.get());
  pthread_attr_destroy(&attr);
  if (e != 0) return fail(std::string("create: ") + strerror(e));
  start.release();  // the thread owns it now
  if (int j = pthread_join(thread, nullptr); j != 0) {
    return fail(std::string("join: ") + strerror(j));
  }
  return {};
}

}  // namespace corvane
