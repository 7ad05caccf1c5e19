#pragma once
// The engine's web contexts, one per data folder, shared by every web view that keeps its profile
// there. Each context carries the program's custom schemes.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "config/error.hpp"
#include "shell/gtk/gobject_ref.hpp"

namespace corvane::shell::gtk {

class WebContexts {
 public:
  // Registers the custom schemes (and anything else every context needs) on a new context.
  using Prepare = std::function<Result<void>(WebKitWebContext*)>;
  explicit WebContexts(Prepare prepare) : prepare_(std::move(prepare)) {}

  // The context whose whole profile lives in `folder` (which must exist), made on first use;
  // without a folder, one that keeps nothing on disk.
  Result<WebKitWebContext*> get(const std::optional<std::filesystem::path>& folder);

 private:
  Result<GRef<WebKitWebContext>> make(const std::optional<std::filesystem::path>& folder);

  Prepare prepare_;
  std::mutex mutex_;
  std::map<std::string, GRef<WebKitWebContext>> contexts_;  // by folder; "" for none
};

}  // namespace corvane::shell::gtk
