#pragma once
// A GTK top-level window as the plugins see it. The object outlives its GtkWindow: once the
// window is destroyed every query fails with a text saying so.
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "config/window.hpp"
#include "shell/window_port.hpp"

namespace corvane::shell::gtk {

class GtkNativeWindow final : public NativeWindow {
 public:
  // Takes `window` (a new, unshown GtkWindow) and follows its life; `on_destroyed` runs once,
  // when GTK destroys it.
  GtkNativeWindow(GtkWindow* window, const config::WindowConfig& definition,
                  std::function<void(GtkNativeWindow&)> on_destroyed);
  ~GtkNativeWindow() override;
  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;

  GtkWindow* gtk_window() const { return window_; }
  bool alive() const { return window_ != nullptr; }
  void destroy();

  const std::string& label() const override { return label_; }
  Result<std::string> title() const override;
  Result<double> scale_factor() const override;
  Result<PhysicalPosition> inner_position() const override;
  Result<PhysicalPosition> outer_position() const override;
  Result<PhysicalSize> inner_size() const override;
  Result<PhysicalSize> outer_size() const override;

  Result<bool> is_fullscreen() const override;
  Result<bool> is_minimized() const override;
  Result<bool> is_maximized() const override;
  Result<bool> is_focused() const override;
  Result<bool> is_decorated() const override;
  Result<bool> is_resizable() const override;
  Result<bool> is_maximizable() const override;
  Result<bool> is_minimizable() const override;
  Result<bool> is_closable() const override;
  Result<bool> is_visible() const override;
  Result<bool> is_enabled() const override;
  Result<bool> is_always_on_top() const override;
  Result<Theme> theme() const override;

  Result<std::optional<Monitor>> current_monitor() const override;
  Result<std::optional<Monitor>> primary_monitor() const override;
  Result<std::optional<Monitor>> monitor_from_point(double x, double y) const override;
  Result<std::vector<Monitor>> available_monitors() const override;
  Result<PhysicalPosition> cursor_position() const override;

  Result<void> toggle_maximize() override;

 private:
  static void on_destroy(GtkWidget*, gpointer self);
  Result<GtkWindow*> live() const;
  Result<GdkWindow*> realized() const;
  Result<GdkWindowState> state() const;

  GtkWindow* window_;
  std::string label_;
  bool maximizable_;
  bool minimizable_;
  bool always_on_top_;
  std::function<void(GtkNativeWindow&)> on_destroyed_;
  gulong destroy_handler_ = 0;
};

// The monitor as the plugins describe it: physical pixels (GDK's are logical).
Monitor describe_monitor(GdkMonitor* monitor);
// The primary monitor, or the first one when the display names none (bare X servers do not).
GdkMonitor* primary_gdk_monitor(GdkDisplay* display);

}  // namespace corvane::shell::gtk
