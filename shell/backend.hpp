#pragma once
// What a platform backend (GTK, Win32, or the in-process stand-in) provides to the shell. Every
// call but post() happens on the entry thread.
#include <functional>
#include <memory>

#include "config/error.hpp"
#include "config/window.hpp"

namespace corvane::shell {

class App;

class Backend {
 public:
  virtual ~Backend() = default;

  // Creates the event loop on the entry thread; this is where the process becomes DPI-aware and
  // the web view runtime is looked for.
  virtual Result<void> create_event_loop() = 0;

  // Runs the loop until the last window has closed. `ready` runs once, when the loop first
  // reports that it is ready; if it fails, the loop stops and its error is returned.
  virtual Result<void> run(const std::function<Result<void>()>& ready) = 0;

  // Creates the native window for `window` and its web view.
  virtual Result<void> create_window(App& app, const config::WindowConfig& window) = 0;

  // Runs `task` on the entry thread; callable from any thread.
  virtual void post(std::function<void()> task) = 0;
};

// Defined by the backend library the executable links.
std::unique_ptr<Backend> make_backend();

}  // namespace corvane::shell
