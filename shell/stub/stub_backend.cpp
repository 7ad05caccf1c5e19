// A backend with no window system: enough for the start routine to run end to end in tests.
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "shell/app.hpp"
#include "shell/backend.hpp"

namespace corvane::shell {
namespace {

class StubBackend final : public Backend {
 public:
  Result<void> create_event_loop() override { return {}; }

  Result<void> run(const std::function<Result<void>()>& ready) override {
    if (auto r = ready(); !r) return r;
    drain();
    // Every window is closed as soon as the loop has nothing left to do.
    windows_.clear();
    return {};
  }

  Result<void> create_window(App&, const config::WindowConfig& window) override {
#ifdef CORVANE_STUB_FAIL_WINDOW
    return fail("the stand-in refused to create window " + window.label);
#else
    windows_.push_back(window.label);
    std::cout << "stub: window " << window.label << " created\n";
    return {};
#endif
  }

  void post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }

 private:
  void drain() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::vector<std::string> windows_;
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace

std::unique_ptr<Backend> make_backend() {
  return std::make_unique<StubBackend>();
}

}  // namespace corvane::shell
