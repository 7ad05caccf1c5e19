/*
 * Checks, field by field, the fixed configuration and package information returned by build_config
 * and build_package_info. The tests cover identity, build and packaging settings, security and
 * bridge settings, and the single window. Both builders return a Result, so each test either
 * asserts success first or calls value(), which fails the test on an error.
 */
#include "config/app_config.hpp"

#include <gtest/gtest.h>

namespace corvane::config {
namespace {

TEST(AppConfig, HoldsTheProgramsIdentity) {
  auto config = build_config();
  // The error text is streamed so that a failed build reports its reason.
  ASSERT_TRUE(config) << config.error().text;
  EXPECT_EQ(config->product_name, "Corvane");
  EXPECT_EQ(config->version, "1.0.0");
  EXPECT_EQ(config->identifier, "com.halvorwick.corvane");
  EXPECT_EQ(config->identifier.size(), 22u);
  // schema and main_binary_name are left unset, which is different from being set to an empty
  // value.
  EXPECT_FALSE(config->schema);
  EXPECT_FALSE(config->main_binary_name);
}

TEST(AppConfig, HoldsBuildAndPackagingSettings) {
  auto config = build_config().value();
  ASSERT_TRUE(config.build.dev_url);
  EXPECT_EQ(config.build.dev_url->href(), "http://localhost:5173/");
  // frontend_dist is a variant, and here it must hold the FrontendFolder alternative, which
  // carries a relative path.
  ASSERT_TRUE(std::holds_alternative<FrontendFolder>(config.build.frontend_dist));
  EXPECT_EQ(std::get<FrontendFolder>(config.build.frontend_dist).path, "../dist");
  // One combined check fails if any of the three before-commands or the runner is present.
  EXPECT_FALSE(config.build.before_dev_command || config.build.before_build_command ||
               config.build.before_bundle_command || config.build.runner);

  EXPECT_EQ(config.bundle.icon, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                          "icons/128x128@2x.png", "icons/icon.icns",
                                                          "icons/icon.ico"}));
  // The webview is installed by the download bootstrapper, in silent mode.
  EXPECT_EQ(config.bundle.webview_install.mode, WebviewInstallMode::download_bootstrapper);
  EXPECT_TRUE(config.bundle.webview_install.silent);
  EXPECT_FALSE(config.bundle.publisher || config.bundle.copyright || config.bundle.license ||
               config.bundle.homepage || config.bundle.category);
  EXPECT_EQ(config.bundle.kind, BundleKind::msi);
}

TEST(AppConfig, HoldsSecurityAndBridgeSettings) {
  auto config = build_config().value();
  const auto& s = config.security;
  EXPECT_FALSE(s.csp);
  EXPECT_FALSE(s.dev_csp);
  EXPECT_FALSE(s.dangerous_disable_asset_csp_modification);
  EXPECT_FALSE(s.freeze_prototype);
  // Apart from the brownfield bridge pattern, every security setting stays at its off or empty
  // default.
  EXPECT_EQ(s.pattern, BridgePattern::brownfield);
  EXPECT_TRUE(s.headers.empty());
  EXPECT_TRUE(s.capabilities.empty());
  EXPECT_FALSE(s.asset_protocol.enabled);
  EXPECT_TRUE(s.asset_protocol.scope.empty());
  EXPECT_FALSE(config.with_global_api);
  EXPECT_FALSE(config.tray_icon);
  EXPECT_TRUE(config.plugins.empty());
}

TEST(AppConfig, HasExactlyTheMainWindow) {
  auto config = build_config().value();
  ASSERT_EQ(config.windows.size(), 1u);
  EXPECT_EQ(config.windows[0].label, "main");
  // The window title comes from the product name, so the two must match.
  EXPECT_EQ(config.windows[0].title, *config.product_name);
}

TEST(PackageInfo, ReportsNameAndParsedVersion) {
  auto package = build_package_info();
  ASSERT_TRUE(package) << package.error().text;
  EXPECT_EQ(package->name, "Corvane");
  // The version is compared with a freshly parsed SemVer. Printing it must give the same text
  // back, with no pre-release or build parts.
  EXPECT_EQ(package->version, parse_semver("1.0.0").value());
  EXPECT_EQ(package->version.to_string(), "1.0.0");
  EXPECT_TRUE(package->version.pre.empty());
  EXPECT_TRUE(package->version.build.empty());
  EXPECT_EQ(package->authors, "you");
  EXPECT_EQ(package->build_package_name, "app");
  EXPECT_FALSE(package->description.empty());
}

}  // namespace
}  // namespace corvane::config
