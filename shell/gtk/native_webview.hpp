#pragma once
// A WebKitGTK web view as the plugins and the bridge's transports see it. The objects outlive the
// GTK widget: once it is destroyed (the window closed, or the page called window.close()) queries
// fail and scripts are dropped.
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "bridge/webview_port.hpp"
#include "shell/window_port.hpp"

namespace corvane::shell::gtk {

// What both faces of one web view share; `view` is only read and cleared on the main loop.
struct ViewHandle {
  WebKitWebView* view = nullptr;
  std::string label;
  std::string window_label;
};

// The bridge's face of a web view.
class GtkWebviewPort final : public bridge::WebviewPort {
 public:
  explicit GtkWebviewPort(std::shared_ptr<ViewHandle> handle) : handle_(std::move(handle)) {}
  std::string window_label() const override { return handle_->window_label; }
  std::string webview_label() const override { return handle_->label; }
  std::string url() const override;
  void evaluate_script(std::string script) override;

 private:
  std::shared_ptr<ViewHandle> handle_;
};

// The plugins' face of a web view.
class GtkNativeWebView final : public NativeWebView {
 public:
  // Follows `view`'s life; `on_destroyed` runs once, when GTK destroys the widget.
  GtkNativeWebView(WebKitWebView* view, std::string label, std::string window_label,
                   std::function<void(GtkNativeWebView&)> on_destroyed);
  ~GtkNativeWebView() override;
  GtkNativeWebView(const GtkNativeWebView&) = delete;
  GtkNativeWebView& operator=(const GtkNativeWebView&) = delete;

  // The object that follows `view`, or null for a widget that is not one of ours.
  static GtkNativeWebView* of(WebKitWebView* view);

  WebKitWebView* view() const { return handle_->view; }
  const std::shared_ptr<GtkWebviewPort>& port() const { return port_; }

  const std::string& label() const override { return handle_->label; }
  const std::string& window_label() const override { return handle_->window_label; }
  Result<PhysicalPosition> position() const override;
  Result<PhysicalSize> size() const override;
  Result<std::string> url() const override;
  void evaluate_script(std::string script) override { port_->evaluate_script(std::move(script)); }

 private:
  static void on_destroy(GtkWidget*, gpointer self);
  Result<GtkWidget*> live() const;

  std::shared_ptr<ViewHandle> handle_;
  std::shared_ptr<GtkWebviewPort> port_;
  std::function<void(GtkNativeWebView&)> on_destroyed_;
  gulong destroy_handler_ = 0;
};

}  // namespace corvane::shell::gtk
