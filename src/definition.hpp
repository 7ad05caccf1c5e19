#pragma once
#include "config/assets.hpp"
#include "config/error.hpp"
#include "shell/app_definition.hpp"

namespace corvane {

// Builds the whole application definition from constants: records and window, the local assets
// and window icon, then the permission catalogue, the access table and the authority made of them.
Result<shell::AppDefinition> build_definition(config::AssetTable assets);

}  // namespace corvane
