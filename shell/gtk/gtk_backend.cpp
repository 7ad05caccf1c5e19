// The Linux window shell: GTK 3 runs the entry thread's loop, each window holds one WebKitGTK web
// view, and the last window closed ends the loop.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/names.hpp"
#include "config/geometry.hpp"
#include "shell/app.hpp"
#include "shell/backend.hpp"
#include "shell/gtk/data_folder.hpp"
#include "shell/gtk/main_loop.hpp"
#include "shell/gtk/native_webview.hpp"
#include "shell/gtk/native_window.hpp"
#include "shell/gtk/scheme_exchange.hpp"
#include "shell/gtk/theme.hpp"
#include "shell/gtk/web_contexts.hpp"
#include "shell/gtk/webview_setup.hpp"
#include "shell/local_scheme.hpp"
#include "shell/plugins/event.hpp"

namespace corvane::shell::gtk {
namespace {

// Pages on WebKitGTK reach the program's schemes as <name>://localhost.
const std::string kLocalOrigin = std::string(kLocalScheme) + "://localhost";

// Turns a logical GDK rectangle into physical edges, widening to 64 bits before the multiply. The
// third and fourth values are far edges, not sizes: x 10 and width 1900 at scale 2 give 20 and
// 3820.
config::PhysicalRect physical_rect(const GdkRectangle& r, int scale) {
  return {std::int64_t{r.x} * scale, std::int64_t{r.y} * scale,
          (std::int64_t{r.x} + r.width) * scale, (std::int64_t{r.y} + r.height) * scale};
}

// Owns every window and web view it makes, in two vectors whose entries stay after their widgets
// die. It remembers the App of the latest create_window for the scheme handlers and destroy
// callbacks, and it quits gtk_main once no window is alive.
class GtkBackend final : public Backend {
 public:
  // The contexts holder gets a callback that registers both schemes on a web context through
  // prepare_context; the callback captures this backend.
  GtkBackend()
      : contexts_([this](WebKitWebContext* context) { return prepare_context(context); }) {}

  ~GtkBackend() override {
    // Web views first: they belong to windows that are about to go.
    webviews_.clear();
    // Each window's destructor disconnects its destroy handler first, so clearing here never
    // reaches window_destroyed or gtk_main_quit.
    windows_.clear();
  }

  Result<void> create_event_loop() override {
    // GTK scales by the monitor's integer factor on its own; nothing needs asking for DPI.
    if (!gtk_init_check(nullptr, nullptr)) {
      // gtk_init_check reports a missing display as false rather than ending the process, so the
      // caller gets an error.
      return fail("failed to initialise GTK: no display could be opened");
    }
    follow_desktop_colour_scheme();
    return {};
  }

  Result<void> run(const std::function<Result<void>()>& ready) override {
    // start lives on this frame. The idle source runs once inside gtk_main, which returns before
    // start goes out of scope.
    struct Start {
      const std::function<Result<void>()>* ready;
      std::optional<Error> failure;
    } start{&ready, std::nullopt};
    g_idle_add(
        [](gpointer data) -> gboolean {
          auto& s = *static_cast<Start*>(data);
          // A failed ready stores its error and quits the loop. A successful one leaves the loop
          // running until the last window closes.
          if (auto r = (*s.ready)(); !r) {
            s.failure = r.error();
            gtk_main_quit();
          }
          return G_SOURCE_REMOVE;
        },
        &start);
    // running_ is true only while gtk_main runs, so windows destroyed during the clean-up below
    // never call gtk_main_quit.
    running_ = true;
    gtk_main();
    running_ = false;
    // Clean-up before the process ends: views, windows, then the engine's contexts.
    webviews_.clear();
    windows_.clear();
    // An error from ready is returned after the same clean-up; a run ended by closing the last
    // window succeeds.
    if (start.failure) return std::unexpected(*start.failure);
    return {};
  }

  Result<void> create_window(App& app, const config::WindowConfig& definition) override {
    app_ = &app;
    // The data folder comes first, before any window exists, so that a folder that cannot be
    // made leaves nothing on screen.
    std::optional<std::filesystem::path> folder;
    // A data folder in the definition takes priority over the one derived from the app's
    // identifier.
    if (definition.dataDirectory) {
      folder = *definition.dataDirectory;
    } else {
      auto found = data_folder(app.definition().config.identifier);
      if (!found) return std::unexpected(found.error());
      folder = *found;
    }
    if (auto made = create_data_folder(*folder); !made) return made;
    // Web automation: the engine keeps nothing on disk, and the folder goes unused.
    if (web_automation()) folder.reset();

    auto bridge = app.start_bridge(capabilities::SchemeForm::SchemeHost, "linux");
    if (!bridge) return std::unexpected(bridge.error());
    // Under web automation the folder is reset to nullopt before this call.
    auto context = contexts_.get(folder);
    if (!context) return std::unexpected(context.error());

    auto window = make_window(app, definition);
    if (!window) return std::unexpected(window.error());
    // The reference is taken before the unique_ptr moves into windows_; it stays valid because the
    // object lives on the heap.
    GtkNativeWindow& native = **window;
    windows_.push_back(std::move(*window));
    app.add_window(native);

    auto webview = make_webview(app, **bridge, *context, definition,
                                [this](GtkNativeWebView& w) { webview_destroyed(w); });
    if (!webview) {
      // The failed window stays in windows_ as a dead entry. Its destroy handler runs
      // window_destroyed, which removes it from the App and, while the loop runs, may end the loop
      // if no other window is alive.
      native.destroy();
      return std::unexpected(webview.error());
    }
    GtkNativeWebView& view = **webview;
    webviews_.push_back(std::move(*webview));
    // Inside the window, the view widget is destroyed along with it, which fires the view's
    // destroy handler and webview_destroyed.
    gtk_container_add(GTK_CONTAINER(native.gtk_window()), GTK_WIDGET(view.view()));
    app.add_webview(view);

    if (definition.visible) gtk_widget_show_all(GTK_WIDGET(native.gtk_window()));
    // Focus is given only to a visible window, then moved to the view so keys reach the page.
    if (definition.focus && definition.visible) {
      gtk_window_present(native.gtk_window());
      gtk_widget_grab_focus(GTK_WIDGET(view.view()));
    }
    // An empty first address loads nothing and leaves the view blank.
    if (std::string address = first_address(definition.url); !address.empty()) {
      webkit_web_view_load_uri(view.view(), address.c_str());
    }
    return {};
  }

  // Even when called on the loop's own thread, the task runs at a later turn, never inside the
  // caller.
  void post(std::function<void()> task) override { post_to_main_loop(std::move(task)); }

 private:
  // Per-window data for the close handler, allocated on the heap and freed by the signal's destroy
  // notify.
  struct CloseRoute {
    App* app;
    std::string label;
  };

  Result<std::unique_ptr<GtkNativeWindow>> make_window(App& app,
                                                       const config::WindowConfig& definition) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (widget == nullptr) return fail("GTK could not make a window");
    GtkWindow* window = GTK_WINDOW(widget);
    auto native = std::make_unique<GtkNativeWindow>(
        window, definition, [this](GtkNativeWindow& w) { window_destroyed(w); });

    gtk_window_set_title(window, definition.title.c_str());
    // Listeners hear the close request; nothing in this program vetoes it, so the window goes.
    auto* route = new CloseRoute{&app, definition.label};
    // The closure's destroy notify deletes the route once the handler goes away with the widget.
    // Returning FALSE lets GTK's default handling destroy the window.
    g_signal_connect_data(
        widget, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
          auto* r = static_cast<CloseRoute*>(data);
          emit_close_requested(*r->app, r->label);
          return FALSE;
        }),
        route, [](gpointer data, GClosure*) { delete static_cast<CloseRoute*>(data); },
        GConnectFlags(0));
    // window_icon hands over a new reference or null; gtk_window_set_icon keeps its own, so the
    // local one is dropped.
    if (auto icon = window_icon(app); icon) {
      gtk_window_set_icon(window, icon);
      g_object_unref(icon);
    }
    // GTK sizes windows in logical pixels and scales them by the monitor's factor itself.
    gtk_window_set_default_size(window, static_cast<int>(std::lround(definition.width)),
                                static_cast<int>(std::lround(definition.height)));
    GdkGeometry limits{};
    int hints = 0;
    // A hint is set only when some minimum is given, and a missing side becomes 0: minWidth 300
    // alone gives a minimum of 300 by 0.
    if (definition.minWidth || definition.minHeight) {
      limits.min_width = static_cast<int>(std::lround(definition.minWidth.value_or(0)));
      limits.min_height = static_cast<int>(std::lround(definition.minHeight.value_or(0)));
      hints |= GDK_HINT_MIN_SIZE;
    }
    if (definition.maxWidth || definition.maxHeight) {
      // A missing maximum side becomes G_MAXINT / 2; e.g. maxWidth 800 alone gives 800 by G_MAXINT
      // / 2.
      limits.max_width = static_cast<int>(std::lround(definition.maxWidth.value_or(G_MAXINT / 2)));
      limits.max_height =
          static_cast<int>(std::lround(definition.maxHeight.value_or(G_MAXINT / 2)));
      hints |= GDK_HINT_MAX_SIZE;
    }
    // Without any limit, the geometry hints are left untouched.
    if (hints != 0) gtk_window_set_geometry_hints(window, nullptr, &limits, GdkWindowHints(hints));
    gtk_window_set_resizable(window, definition.resizable);
    gtk_window_set_decorated(window, definition.decorations);
    gtk_window_set_deletable(window, definition.closable);
    gtk_window_set_keep_above(window, definition.alwaysOnTop);
    gtk_window_set_keep_below(window, definition.alwaysOnBottom);
    gtk_window_set_skip_taskbar_hint(window, definition.skipTaskbar);
    gtk_window_set_accept_focus(window, definition.focusable);
    if (definition.theme) {
      // This sets the default GtkSettings, which every window of the process shares, not only this
      // one.
      g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                   *definition.theme == config::Theme::dark, nullptr);
    }
    place(window, definition);
    if (definition.maximized) gtk_window_maximize(window);
    if (definition.fullscreen) gtk_window_fullscreen(window);
    return native;
  }

  // Centred in the primary monitor's work area by the shared arithmetic. The window manager's
  // frame is only known once the window is mapped, so the centring counts the client area alone
  // (on a bare X server there is no frame at all).
  void place(GtkWindow* window, const config::WindowConfig& definition) {
    if (definition.center) {
      GdkMonitor* monitor = primary_gdk_monitor(gdk_display_get_default());
      // With no monitor found, the window is not moved and its placement is left to the window
      // manager.
      if (monitor == nullptr) return;
      const int scale = gdk_monitor_get_scale_factor(monitor);
      GdkRectangle geometry, work;
      gdk_monitor_get_geometry(monitor, &geometry);
      gdk_monitor_get_workarea(monitor, &work);
      auto inner = config::inner_physical_size(definition, scale);
      auto at = config::centred_position(inner, std::nullopt, physical_rect(work, scale),
                                         physical_rect(geometry, scale), scale);
      gtk_window_move(window, static_cast<int>(std::floor(at.x)),
                      static_cast<int>(std::floor(at.y)));
    } else if (definition.x && definition.y) {
      gtk_window_move(window, static_cast<int>(std::lround(*definition.x)),
                      static_cast<int>(std::lround(*definition.y)));
    }
  }

  static GdkPixbuf* window_icon(App& app) {
    const config::Icon& icon = app.definition().default_window_icon;
    // The pixels must be exactly width × height × 4 bytes, e.g. 4096 for 32×32; any other size, or
    // a zero side, gives no icon.
    if (icon.width == 0 || icon.height == 0 ||
        icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) {
      return nullptr;
    }
    GBytes* pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
    // g_bytes_new copies the pixels and the pixbuf keeps its own reference to them, so dropping
    // this one leaves the pixbuf valid.
    g_bytes_unref(pixels);
    return pixbuf;
  }

  Result<void> prepare_context(WebKitWebContext* context) {
    // `this` is the user data with no destroy notify, so every request handler dereferences the
    // backend.
    webkit_web_context_register_uri_scheme(context, std::string(kLocalScheme).c_str(),
                                           on_local_request, this, nullptr);
    webkit_web_context_register_uri_scheme(context, std::string(bridge::kBridgeScheme).c_str(),
                                           on_bridge_request, this, nullptr);
    // Secure, so that https pages may send to them.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // By this point both schemes are already registered, so a failure here leaves them on the
    // context.
    if (security == nullptr) return fail("the web engine has no security manager");
    webkit_security_manager_register_uri_scheme_as_secure(security,
                                                          std::string(kLocalScheme).c_str());
    webkit_security_manager_register_uri_scheme_as_secure(
        security, std::string(bridge::kBridgeScheme).c_str());
    return {};
  }

  static void on_local_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    // A null URI is passed on as an empty string. The local answer is built from the App's assets
    // and finished at once.
    finish_scheme_request(request, answer_local_request(self->app_->definition().assets,
                                                        uri != nullptr ? uri : "", kLocalOrigin));
  }

  static void on_bridge_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    const App::Bridge* bridge = self->app_ != nullptr ? self->app_->bridge() : nullptr;
    auto read = read_scheme_request(request);
    // A missing bridge or an unreadable request gets a 500 text/plain reply, with the reason as
    // its body.
    if (bridge == nullptr || !read) {
      bridge::SchemeResponse failure{500, {{"Content-Type", "text/plain"}}, {}};
      std::string text = read ? "the bridge is not running" : read.error().text;
      failure.body.assign(text.begin(), text.end());
      finish_scheme_request(request, std::move(failure));
      return;
    }
    GtkNativeWebView* view = GtkNativeWebView::of(webkit_uri_scheme_request_get_web_view(request));
    // A view that is not one of ours gives a null port. The reply is finished later, through
    // reply_to.
    bridge->scheme_handler.handle(std::move(*read), view != nullptr ? view->port().get() : nullptr,
                                  reply_to(request));
  }

  void window_destroyed(GtkNativeWindow& window) {
    if (app_ != nullptr) app_->remove_window(window);
    bool any_left = false;
    // Dead entries are never erased, so every window is checked, including this one, whose pointer
    // is already cleared.
    for (const auto& w : windows_) any_left = any_left || w->alive();
    // The last window closed ends the run.
    if (!any_left && running_) gtk_main_quit();
  }

  void webview_destroyed(GtkNativeWebView& webview) {
    if (app_ != nullptr) app_->remove_webview(webview);
  }

  // Set by create_window; read by the scheme handlers and destroy callbacks.
  App* app_ = nullptr;
  bool running_ = false;
  WebContexts contexts_;
  // Entries outlive their widgets and are freed only by run's clean-up or the destructor.
  std::vector<std::unique_ptr<GtkNativeWindow>> windows_;
  std::vector<std::unique_ptr<GtkNativeWebView>> webviews_;
};

}  // namespace
}  // namespace corvane::shell::gtk

namespace corvane::shell {

// The single Backend this build provides for the shell.
std::unique_ptr<Backend> make_backend() {
  return std::make_unique<gtk::GtkBackend>();
}

}  // namespace corvane::shell
