/*
 * Assembles the application definition in one call. Config and package records come first, and
 * either failure is returned unchanged. The catalogue is read by build_access_table before both
 * are moved into the authority.
 */
#include "src/definition.hpp"

#include "capabilities/access_table.hpp"
#include "capabilities/catalogue.hpp"
#include "config/app_config.hpp"
#include "config/icon.hpp"

namespace corvane {

Result<shell::AppDefinition> build_definition(config::AssetTable assets) {
#ifdef CORVANE_FAULT_DEFINITION
  // Returns before any record is built.
  return fail("the definition was told to fail by a test build");
#endif
  auto config = config::build_config();
  if (!config) return std::unexpected(config.error());
  auto package = config::build_package_info();
  if (!package) return std::unexpected(package.error());

  auto catalogue = capabilities::build_catalogue();
  auto table = capabilities::build_access_table(catalogue);
  return shell::AppDefinition{
      .config = std::move(*config),
      .package = std::move(*package),
      .assets = std::move(assets),
      .default_window_icon = config::default_window_icon(),
      .authority =
          std::make_unique<capabilities::AccessAuthority>(std::move(catalogue), std::move(table)),
  };
}

}  // namespace corvane
