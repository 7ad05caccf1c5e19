#include "shell/builder.hpp"

#include "bridge/invoke_key.hpp"
#include "shell/app.hpp"
#include "shell/backend.hpp"

namespace corvane::shell {

AppBuilder::AppBuilder(std::string invoke_key)
    : invoke_key_(std::move(invoke_key)), setup_([](App&) -> Result<void> { return {}; }) {}

Result<AppBuilder> AppBuilder::create_default() {
  auto key = bridge::make_invoke_key();
  if (!key) return std::unexpected(key.error());
  return AppBuilder(std::move(*key));
}

std::expected<int, RunFailure> AppBuilder::run(AppDefinition definition) && {
  auto build_failure = [](const Error& e) {
    return std::unexpected(RunFailure{RunFailure::Stage::Build, e.text});
  };
  // The web view runtime is the one installed on the system (no fixed runtime folder ships with
  // the program), so the runtime-folder variable is left as the environment has it.

  std::unique_ptr<Backend> backend = make_backend();
  if (auto loop = backend->create_event_loop(); !loop) return build_failure(loop.error());

  App app(std::move(definition), std::move(invoke_key_), *backend);
  if (auto plugins = register_core_plugins(app); !plugins) return build_failure(plugins.error());

  bool set_up = false;
  auto ready = [&]() -> Result<void> {
    if (set_up) return {};
    set_up = true;
    for (const auto& window : app.definition().config.windows) {
      if (!window.create) continue;
      if (auto created = backend->create_window(app, window); !created) return created;
    }
    return setup_(app);
  };
  if (auto ran = backend->run(ready); !ran) {
    return std::unexpected(RunFailure{RunFailure::Stage::Setup, ran.error().text});
  }
  return 0;
}

}  // namespace corvane::shell
