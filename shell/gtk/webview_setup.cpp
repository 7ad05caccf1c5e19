#include "shell/gtk/webview_setup.hpp"

#include <variant>

#include "shell/gtk/drag_drop.hpp"
#include "shell/gtk/gobject_ref.hpp"
#include "shell/local_scheme.hpp"
#include "shell/plugins/event.hpp"

namespace corvane::shell::gtk {
namespace {

// Held by the web view's message channel for as long as the view lives.
struct MessageRoute {
  const App::Bridge* bridge;
  std::shared_ptr<GtkWebviewPort> port;
};

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* route = static_cast<MessageRoute*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (value == nullptr || !jsc_value_is_string(value)) return;  // the page's `ipc` sends text
  gchar* text = jsc_value_to_string(value);
  if (text == nullptr) return;
  std::string message(text);
  g_free(text);
  route->bridge->message_handler.handle(message, route->port);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      // Every top-level navigation goes ahead: the program has no navigation handler and no
      // plugin refuses one.
      webkit_policy_decision_use(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // No new-window handler: the request is swallowed and the page stays where it is.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      return FALSE;  // responses: the engine decides whether it can show them
  }
}

// window.open() skips the policy decision and asks for a new view directly.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

// The page asked to close: the view goes, its window stays until the user closes it.
struct PageRoute {
  App* app;
  std::string label;
};

void on_close(WebKitWebView* view, gpointer) {
  gtk_widget_destroy(GTK_WIDGET(view));
}

// The engine zooms on a touchpad pinch by itself; with zoom off the gesture never reaches it.
gboolean on_event(GtkWidget*, GdkEvent* event, gpointer) {
  return event->type == GDK_TOUCHPAD_PINCH ? TRUE : FALSE;
}

bridge::Json drag_payload(const DragEvent& event) {
  bridge::Json payload = bridge::Json::object();
  if (event.kind == DragEvent::Kind::Leave) return payload;
  if (event.kind == DragEvent::Kind::Enter || event.kind == DragEvent::Kind::Drop) {
    payload["paths"] = event.paths;
  }
  payload["position"] = {{"x", event.position.x}, {"y", event.position.y}};
  return payload;
}

std::string_view drag_event_name(DragEvent::Kind kind) {
  switch (kind) {
    case DragEvent::Kind::Enter:
      return kDragEnterEvent;
    case DragEvent::Kind::Over:
      return kDragOverEvent;
    case DragEvent::Kind::Drop:
      return kDragDropEvent;
    case DragEvent::Kind::Leave:
      return kDragLeaveEvent;
  }
  return kDragLeaveEvent;
}

Result<void> add_start_scripts(WebKitUserContentManager* content, const App::Bridge& bridge) {
  auto add = [content](const std::string& source) -> Result<void> {
    // Every frame, as in a browser where each document gets the bridge: a frame's requests over
    // the bridge scheme carry its own Origin, so the gate judges the frame, not its parent.
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    if (script == nullptr) return fail("the web engine refused a start-up script");
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    return {};
  };
  if (auto r = add(std::string(kIpcScript)); !r) return r;
  for (const auto& source : bridge.page_scripts) {
    if (auto r = add(source); !r) return r;
  }
  return {};
}

}  // namespace

std::string first_address(const config::ContentAddress& url) {
  std::string address = std::visit(
      [](const auto& form) -> std::string {
        using T = std::decay_t<decltype(form)>;
        if constexpr (std::is_same_v<T, config::AppPath>) {
          std::string_view path = form.path;
          while (!path.empty() && path.front() == '/') path.remove_prefix(1);
          return std::string(kLocalScheme) + "://localhost/" + std::string(path);
        } else {
          return form.url.href();
        }
      },
      url);
  return address == "about:blank" ? std::string() : address;
}

Result<std::unique_ptr<GtkNativeWebView>> make_webview(
    App& app, const App::Bridge& bridge, WebKitWebContext* context,
    const config::WindowConfig& definition, std::function<void(GtkNativeWebView&)> on_destroyed) {
  auto settings = GRef<WebKitSettings>::adopt(webkit_settings_new());
  if (!settings) return fail("the web engine could not make its settings");
  webkit_settings_set_enable_developer_extras(settings.get(), definition.devtools.value_or(false));
  webkit_settings_set_enable_javascript(settings.get(), !definition.javascriptDisabled);
  webkit_settings_set_media_playback_requires_user_gesture(settings.get(), FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
  if (definition.userAgent) {
    webkit_settings_set_user_agent(settings.get(), definition.userAgent->c_str());
  }

  auto content = GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  if (!content) return fail("the web engine could not make a content manager");
  if (auto added = add_start_scripts(content.get(), bridge); !added) {
    return std::unexpected(added.error());
  }

  auto policies = GRef<WebKitWebsitePolicies>::adopt(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));

  GtkWidget* widget = GTK_WIDGET(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content.get(),
      "settings", settings.get(), "website-policies", policies.get(), nullptr));
  if (widget == nullptr) return fail("the web engine could not make a web view");
  WebKitWebView* view = WEBKIT_WEB_VIEW(widget);
  auto webview = std::make_unique<GtkNativeWebView>(view, definition.label, definition.label,
                                                    std::move(on_destroyed));

  // The page's messages: connected before the channel opens so that none is missed.
  auto* route = new MessageRoute{&bridge, webview->port()};
  g_signal_connect_data(
      content.get(), "script-message-received::ipc", G_CALLBACK(on_script_message), route,
      [](gpointer data, GClosure*) { delete static_cast<MessageRoute*>(data); }, GConnectFlags(0));
  if (!webkit_user_content_manager_register_script_message_handler(content.get(),
                                                                   kMessageChannel)) {
    gtk_widget_destroy(widget);
    return fail("the web engine refused the message channel");
  }

  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "close", G_CALLBACK(on_close), nullptr);
  // A committed navigation replaces the page, and with it the callbacks its listeners named.
  auto* page = new PageRoute{&app, definition.label};
  g_signal_connect_data(
      view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* r = static_cast<PageRoute*>(data);
        if (event == WEBKIT_LOAD_COMMITTED) forget_page_listeners(*r->app, r->label);
      }),
      page, [](gpointer data, GClosure*) { delete static_cast<PageRoute*>(data); },
      GConnectFlags(0));
  if (!definition.zoomHotkeysEnabled) {
    g_signal_connect(view, "event", G_CALLBACK(on_event), nullptr);
  }
  if (definition.dragDropEnabled) {
    take_over_drops(widget, [&app](const DragEvent& event) {
      emit_event(app, drag_event_name(event.kind), drag_payload(event));
    });
  }
  // No title handler: the window keeps its own title whatever the page's is.
  return webview;
}

}  // namespace corvane::shell::gtk
