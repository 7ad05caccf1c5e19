#pragma once
// The configuration and package records: who the program is, how it was built and packaged,
// and its program-wide security and bridge settings. Built once from constants.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/bundle_marker.hpp"
#include "config/error.hpp"
#include "config/semver.hpp"
#include "config/url.hpp"
#include "config/window.hpp"

namespace corvane::config {

// Where the front-end comes from: a folder embedded as local assets, or a remote address.
struct FrontendFolder {
  std::string path;
  bool operator==(const FrontendFolder&) const = default;
};
using FrontendSource = std::variant<FrontendFolder, Url>;

struct BuildConfig {
  std::optional<Url> dev_url;
  FrontendSource frontend_dist;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  std::optional<std::string> runner;
  std::optional<std::vector<std::string>> features;
  std::vector<std::string> additional_watch_folders;
};

// How the Windows installer provides the web view runtime.
enum class WebviewInstallMode {
  download_bootstrapper,
  embed_bootstrapper,
  offline_installer,
  fixed_runtime
};

struct WebviewInstall {
  WebviewInstallMode mode = WebviewInstallMode::download_bootstrapper;
  bool silent = true;
  std::optional<std::string> fixed_runtime_path;  // only for fixed_runtime
};

struct BundleConfig {
  std::vector<std::string> icon;
  WebviewInstall webview_install;
  std::optional<std::string> publisher;
  std::optional<std::string> copyright;
  std::optional<std::string> license;
  std::optional<std::string> homepage;
  std::optional<std::string> category;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  std::vector<std::string> resources;
  std::vector<std::string> file_associations;
  std::vector<std::string> external_bin;
  std::optional<std::string> signing_identity;
  // Read from the executable's bundle-kind marker, which the packaging step rewrites.
  std::optional<BundleKind> kind;
};

// How pages post bridge messages: straight to the program, or through an isolation frame.
enum class BridgePattern { brownfield, isolation };

struct AssetProtocolConfig {
  bool enabled = false;
  std::vector<std::string> scope;
};

struct SecurityConfig {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool dangerous_disable_asset_csp_modification = false;
  bool freeze_prototype = false;
  BridgePattern pattern = BridgePattern::brownfield;
  std::map<std::string, std::string> headers;
  std::vector<std::string> capabilities;
  AssetProtocolConfig asset_protocol;
};

struct TrayIconConfig {
  std::string icon_path;
};

struct Config {
  // Identity.
  std::optional<std::string> schema;
  std::optional<std::string> product_name;
  std::optional<std::string> main_binary_name;
  std::optional<std::string> version;
  std::string identifier;

  std::vector<WindowConfig> windows;
  SecurityConfig security;
  bool with_global_api = false;  // the shell's own script object in pages
  std::optional<TrayIconConfig> tray_icon;
  bool macos_private_api = false;
  bool linux_app_id = false;

  BuildConfig build;
  BundleConfig bundle;
  std::map<std::string, nlohmann::json> plugins;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string build_package_name;
};

// The program's records; the window's address is the build setting CORVANE_APP_URL. A version
// or address that does not parse is an error (fatal at start-up).
Result<Config> build_config();
Result<PackageInfo> build_package_info();

}  // namespace corvane::config
