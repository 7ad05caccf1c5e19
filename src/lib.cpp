/*
 * Runs start-up in three stages: create the builder, build the definition on a dedicated thread
 * and wait for it, then hand it to the builder's run. Every failure becomes one standard-error
 * line and the status 101 through fatal.
 */
#include "src/lib.hpp"

#include <cstdio>
#include <iostream>
#include <optional>

#include "config/assets.hpp"
#include "shell/builder.hpp"
#include "src/definition.hpp"
#include "src/definition_thread.hpp"

namespace corvane {
namespace {

constexpr int kFatalStatus = 101;

#ifdef CORVANE_FAULT_THREAD
// A test build asks for a stack no system grants, so thread creation is refused for real.
constexpr std::size_t kDefinitionStack = std::size_t{1} << 46;
#else
constexpr std::size_t kDefinitionStack = 8 * 1024 * 1024;
#endif

int fatal(const std::string& line) {
  std::cerr << line << '\n';
  // Flushed so the line is out before the caller returns the status.
  std::cerr.flush();
  return kFatalStatus;
}

}  // namespace

int start() {
  auto builder = shell::AppBuilder::create_default();
  if (!builder) return fatal("failed to create the application builder: " + builder.error().text);
  builder->set_setup([](shell::App&) -> Result<void> { return {}; });

  // Stays empty if the thread never ran the work, which is reported below as "no result" rather
  // than as a definition error.
  std::optional<Result<shell::AppDefinition>> built;
  auto joined = run_on_thread("app definition", kDefinitionStack,
                              [&built, assets = config::embedded_assets()]() mutable {
                                built.emplace(build_definition(std::move(assets)));
                              });
  if (!joined) {
    const std::string& why = joined.error().text;
    if (why.starts_with("create: ")) {
      // The 8 is the length of "create: ". The message names 8MiB even in the test build that asks
      // for a larger stack.
      return fatal("unable to create thread with 8MiB stack: " + why.substr(8));
    }
    // The 6 is the length of "join: ".
    return fatal("failed to wait for the definition thread: " + why.substr(6));
  }
  if (!built || !*built) {
    std::cout.flush();
    return fatal("the generated application definition failed during creation: " +
                 (built ? (*built).error().text : std::string("no result")));
  }

  auto ran = std::move(*builder).run(std::move(**built));
  if (!ran) {
    // Failures in the setup stage get their own prefix; every other stage shares the general one.
    if (ran.error().stage == shell::RunFailure::Stage::Setup) {
      return fatal("Failed to setup app: " + ran.error().text);
    }
    return fatal("error while running the Corvane application: " + ran.error().text);
  }
  return *ran;
}

}  // namespace corvane
