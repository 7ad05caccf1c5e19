#pragma once
// The application definition: built once on the definition thread, moved whole to the entry
// thread and into the run, never changed afterwards.
#include <memory>

#include "capabilities/authority.hpp"
#include "config/app_config.hpp"
#include "config/assets.hpp"
#include "config/icon.hpp"

namespace corvane::shell {

struct AppDefinition {
  config::Config config;
  config::PackageInfo package;
  config::AssetTable assets;
  config::Icon default_window_icon;
  // Held by pointer: the authority owns a lock and never moves once built.
  std::unique_ptr<capabilities::AccessAuthority> authority;
};

}  // namespace corvane::shell
