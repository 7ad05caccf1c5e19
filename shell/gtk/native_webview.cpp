/*
 * Wraps one WebKit web view in two objects that share a single ViewHandle: the native object ties
 * itself to the widget through GObject data and the widget's "destroy" signal, and the port reads
 * the URL and runs scripts for the bridge. When GTK destroys the widget, the handle's view pointer
 * is cleared, so both objects then see null: queries fail and scripts are dropped, while the
 * shared handle keeps the labels readable. Scripts sent from other threads are posted to the main
 * loop, and the view is only read there.
 */
#include "shell/gtk/native_webview.hpp"

#include "shell/gtk/main_loop.hpp"

namespace corvane::shell::gtk {
namespace {

// Key of the GObject data that points from the widget back to its GtkNativeWebView; the
// constructor sets it, of() reads it, and destruction on either side clears it.
constexpr const char* kObjectKey = "corvane-native-webview";

void evaluate_now(const ViewHandle& handle, const std::string& script) {
  if (handle.view == nullptr) return;  // the page is gone, and with it whoever waited
  // Nothing waits for the result: with no cancellable and no callback, both the value and any
  // script error are discarded.
  webkit_web_view_evaluate_javascript(handle.view, script.data(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

}  // namespace

std::string GtkWebviewPort::url() const {
  if (handle_->view == nullptr) return {};
  const char* uri = webkit_web_view_get_uri(handle_->view);
  return uri != nullptr ? uri : "";
}

void GtkWebviewPort::evaluate_script(std::string script) {
  // On the loop the script runs at once. Otherwise the lambda holds its own copy of the shared
  // handle, so the handle is still valid when the task runs, even if the native object is gone by
  // then.
  if (on_main_loop()) {
    evaluate_now(*handle_, script);
    return;
  }
  post_to_main_loop(
      [handle = handle_, script = std::move(script)] { evaluate_now(*handle, script); });
}

GtkNativeWebView::GtkNativeWebView(WebKitWebView* view, std::string label, std::string window_label,
                                   std::function<void(GtkNativeWebView&)> on_destroyed)
    : handle_(std::make_shared<ViewHandle>(
          ViewHandle{view, std::move(label), std::move(window_label)})),
      port_(std::make_shared<GtkWebviewPort>(handle_)),
      on_destroyed_(std::move(on_destroyed)) {
  // The back pointer is set before the signal is connected, so of() already finds this object
  // before any destroy can happen.
  g_object_set_data(G_OBJECT(view), kObjectKey, this);
  destroy_handler_ = g_signal_connect(view, "destroy", G_CALLBACK(on_destroy), this);
}

// The view is still alive here, so the handler is disconnected first. Otherwise a later destroy
// would call on_destroy on this freed object.
GtkNativeWebView::~GtkNativeWebView() {
  if (handle_->view != nullptr) {
    g_signal_handler_disconnect(handle_->view, destroy_handler_);
    g_object_set_data(G_OBJECT(handle_->view), kObjectKey, nullptr);
    handle_->view = nullptr;
  }
}

GtkNativeWebView* GtkNativeWebView::of(WebKitWebView* view) {
  if (view == nullptr) return nullptr;
  return static_cast<GtkNativeWebView*>(g_object_get_data(G_OBJECT(view), kObjectKey));
}

void GtkNativeWebView::on_destroy(GtkWidget* widget, gpointer data) {
  auto* self = static_cast<GtkNativeWebView*>(data);
  // The back pointer is cleared before the callback runs, so of() returns null for this widget
  // from then on.
  g_object_set_data(G_OBJECT(widget), kObjectKey, nullptr);
  self->handle_->view = nullptr;
  if (self->on_destroyed_) self->on_destroyed_(*self);
}

Result<GtkWidget*> GtkNativeWebView::live() const {
  if (handle_->view == nullptr) return fail("webview " + handle_->label + " has been destroyed");
  return GTK_WIDGET(handle_->view);
}

Result<PhysicalPosition> GtkNativeWebView::position() const {
  auto widget = live();
  if (!widget) return std::unexpected(widget.error());
  // The view fills its window's client area; translate in case a container ever offsets it.
  GtkWidget* top = gtk_widget_get_toplevel(*widget);
  int x = 0, y = 0;
  // An unparented view is its own toplevel and keeps the offset 0,0.
  if (top != nullptr && top != *widget) {
    gtk_widget_translate_coordinates(*widget, top, 0, 0, &x, &y);
  }
  const int scale = gtk_widget_get_scale_factor(*widget);
  // The logical offset is multiplied by the integer scale factor, e.g. 4,30 at scale 2 gives 8,60.
  return PhysicalPosition{x * scale, y * scale};
}

Result<PhysicalSize> GtkNativeWebView::size() const {
  auto widget = live();
  if (!widget) return std::unexpected(widget.error());
  const int scale = gtk_widget_get_scale_factor(*widget);
  return PhysicalSize{static_cast<std::uint32_t>(gtk_widget_get_allocated_width(*widget) * scale),
                      static_cast<std::uint32_t>(gtk_widget_get_allocated_height(*widget) * scale)};
}

Result<std::string> GtkNativeWebView::url() const {
  auto widget = live();
  if (!widget) return std::unexpected(widget.error());
  return port_->url();
}

}  // namespace corvane::shell::gtk
