#pragma once
// The application builder: what the start routine configures and then hands the definition to.
#include <expected>
#include <functional>
#include <string>

#include "config/error.hpp"
#include "shell/app_definition.hpp"

namespace corvane::shell {

class App;

// Runs once, after the definition's windows exist.
using SetupHook = std::function<Result<void>(App&)>;

// Why a run ended early: building the application failed before the loop started, or creating
// the windows or the set-up hook failed once it was ready.
struct RunFailure {
  enum class Stage { Build, Setup };
  Stage stage;
  std::string text;
};

class AppBuilder {
 public:
  // The shell's defaults: no commands or plugins of the program's own, a set-up hook that does
  // nothing, and the per-process invoke key (which can fail if the system has no randomness).
  static Result<AppBuilder> create_default();

  // Replaces the set-up hook.
  void set_setup(SetupHook hook) { setup_ = std::move(hook); }

  // Runs the application until its last window closes and returns the exit status.
  std::expected<int, RunFailure> run(AppDefinition definition) &&;

  const std::string& invoke_key() const { return invoke_key_; }

 private:
  explicit AppBuilder(std::string invoke_key);

  std::string invoke_key_;
  SetupHook setup_;
};

}  // namespace corvane::shell
