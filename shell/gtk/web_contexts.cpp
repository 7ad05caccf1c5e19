/*
 * Keeps one WebKitWebContext per data folder, keyed by the folder's path string, with "" for the
 * context that keeps nothing on disk. get looks a context up under the mutex and otherwise calls
 * make. make builds a data manager rooted at the folder, with a cache subfolder and a SQLite
 * cookie file, sets the preferred languages and runs prepare_. The map holds the references, so
 * get hands out borrowed pointers. A failed make caches nothing, and the next get for that folder
 * tries again.
 */
#include "shell/gtk/web_contexts.hpp"

#include <glib.h>

#include <string_view>
#include <vector>

#include "shell/gtk/languages.hpp"

namespace corvane::shell::gtk {
namespace {

void set_preferred_languages(WebKitWebContext* context) {
  std::vector<std::string_view> names;
  // GLib's list ends with a null entry.
  for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name) {
    names.emplace_back(*name);
  }
  std::vector<std::string> tags = preferred_languages(names);
  if (tags.empty()) return;  // the C locale: the engine's own default
  // WebKit takes a null-terminated array; its pointers point into `tags`, which lives until after
  // the call.
  std::vector<const gchar*> list;
  for (const auto& tag : tags) list.push_back(tag.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_preferred_languages(context, list.data());
}

}  // namespace

Result<WebKitWebContext*> WebContexts::get(const std::optional<std::filesystem::path>& folder) {
  // The lock is held through make and prepare_, so two threads asking for the same new folder
  // cannot make two contexts.
  std::lock_guard lock(mutex_);
  // The key is the path as given, so "data" and "data/" get separate contexts.
  std::string key = folder ? folder->string() : std::string();
  if (auto it = contexts_.find(key); it != contexts_.end()) return it->second.get();
  auto made = make(folder);
  if (!made) return std::unexpected(made.error());
  WebKitWebContext* context = made->get();
  contexts_.emplace(std::move(key), std::move(*made));
  return context;
}

Result<GRef<WebKitWebContext>> WebContexts::make(
    const std::optional<std::filesystem::path>& folder) {
  GRef<WebKitWebContext> context;
  if (folder) {
    const std::string data = folder->string();
    // For folder "/p" the cache goes to "/p/cache" and the cookies to "/p/cookies.sqlite".
    const std::string cache = (*folder / "cache").string();
    auto manager = GRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    if (!manager) return fail("the web engine refused the data folder " + data);
    // Cookies stay in memory unless given a file of their own.
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(manager.get());
    if (cookies == nullptr) return fail("the web engine has no cookie manager");
    const std::string cookie_file = (*folder / "cookies.sqlite").string();
    webkit_cookie_manager_set_persistent_storage(cookies, cookie_file.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    context = GRef<WebKitWebContext>::adopt(
        webkit_web_context_new_with_website_data_manager(manager.get()));
  } else {
    context = GRef<WebKitWebContext>::adopt(webkit_web_context_new_ephemeral());
  }
  if (!context) return fail("the web engine could not make a web context");

  set_preferred_languages(context.get());
  // When preparing fails the context is returned to nobody and not cached.
  if (auto prepared = prepare_(context.get()); !prepared) return std::unexpected(prepared.error());
  return context;
}

}  // namespace corvane::shell::gtk
