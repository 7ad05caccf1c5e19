/*
 * Builds the program's configuration and package records from compile-time constants, with no file
 * or user input. build_config checks the main window address and the development server address,
 * then fills every Config field explicitly. build_package_info parses the same version text into a
 * semantic version. Either function returns the first error it meets instead of a record.
 */
#include "config/app_config.hpp"

#include <string_view>

namespace corvane::config {
namespace {

constexpr std::string_view kProductName = "Corvane";
constexpr std::string_view kVersion = "1.0.0";
constexpr std::string_view kIdentifier = "com.halvorwick.corvane";
constexpr std::string_view kDevUrl = "http://localhost:5173/";
constexpr std::string_view kFrontendDist = "../dist";
// The window address comes from a build-time definition, so changing it needs a rebuild;
// main_window decides whether it is accepted.
constexpr std::string_view kAppUrl = CORVANE_APP_URL;

}  // namespace

// The window address is checked before the development address, and no record is produced unless
// both succeed.
Result<Config> build_config() {
  auto window = main_window(kAppUrl);
  if (!window) return std::unexpected(window.error());
  auto dev_url = parse_url(kDevUrl);
  if (!dev_url) {
    // The message quotes the constant and adds the parser's own text, so a start-up failure names
    // the value to correct.
    return fail("development server address \"" + std::string(kDevUrl) +
                "\" is not a URL: " + dev_url.error().text);
  }

  // Designated initializers must follow Config's member order, so a new field goes in at its
  // declared position; windows starts empty because the parsed window is moved in afterwards.
  Config config{
      .schema = std::nullopt,
      .product_name = std::string(kProductName),
      .main_binary_name = std::nullopt,
      .version = std::string(kVersion),
      .identifier = std::string(kIdentifier),
      .windows = {},
      .security =
          SecurityConfig{
              .csp = std::nullopt,
              .dev_csp = std::nullopt,
              .dangerous_disable_asset_csp_modification = false,
              .freeze_prototype = false,
              .pattern = BridgePattern::brownfield,
              .headers = {},
              .capabilities = {},
              .asset_protocol = AssetProtocolConfig{.enabled = false, .scope = {}},
          },
      .with_global_api = false,
      .tray_icon = std::nullopt,
      .macos_private_api = false,
      .linux_app_id = false,
      .build =
          BuildConfig{
              .dev_url = std::move(*dev_url),
              .frontend_dist = FrontendFolder{std::string(kFrontendDist)},
              .before_dev_command = std::nullopt,
              .before_build_command = std::nullopt,
              .before_bundle_command = std::nullopt,
              .runner = std::nullopt,
              .features = std::nullopt,
              .additional_watch_folders = {},
          },
      .bundle =
          BundleConfig{
              .icon = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                       "icons/icon.icns", "icons/icon.ico"},
              .webview_install = WebviewInstall{.mode = WebviewInstallMode::download_bootstrapper,
                                                .silent = true,
                                                .fixed_runtime_path = std::nullopt},
              .publisher = std::nullopt,
              .copyright = std::nullopt,
              .license = std::nullopt,
              .homepage = std::nullopt,
              .category = std::nullopt,
              .short_description = std::nullopt,
              .long_description = std::nullopt,
              .resources = {},
              .file_associations = {},
              .external_bin = {},
              .signing_identity = std::nullopt,
              .kind = bundle_kind(),
          },
      .plugins = {},
  };
  // The record ends up with exactly one window, built from the program's address.
  config.windows.push_back(std::move(*window));
  return config;
}

Result<PackageInfo> build_package_info() {
  // Config stores this version as plain text, so only this function fails when the constant is not
  // a valid semantic version.
  auto version = parse_semver(kVersion);
  if (!version) return std::unexpected(version.error());
  return PackageInfo{
      .name = std::string(kProductName),
      .version = std::move(*version),
      .authors = "you",
      .description = "A desktop window for the Corvane web application",
      .build_package_name = "app",
  };
}

}  // namespace corvane::config
