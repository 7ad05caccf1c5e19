/*
 * Answers window and monitor queries for one GTK window in physical pixels, and tracks the
 * window's life through its "destroy" signal. Every query first passes through live(), which fails
 * once the widget is destroyed. Queries that need the GdkWindow also pass through realized(),
 * which fails until GTK has realized the window. Logical GDK values become physical ones by
 * multiplying by an integer scale factor. Some answers come from flags copied out of the
 * definition at construction, not from GTK.
 */
#include "shell/gtk/native_window.hpp"

#include <cmath>

#include "shell/gtk/theme.hpp"

namespace corvane::shell::gtk {
namespace {

// Logical to physical by the integer factor, e.g. 100,50 at scale 2 gives 200,100.
PhysicalPosition physical(int x, int y, int scale) {
  return {x * scale, y * scale};
}

// Negative sizes are clamped to 0 before scaling, so the unsigned cast never wraps; e.g. -5 by 10
// at scale 2 gives 0 by 20.
PhysicalSize physical_size(int width, int height, int scale) {
  return {static_cast<std::uint32_t>(std::max(width, 0) * scale),
          static_cast<std::uint32_t>(std::max(height, 0) * scale)};
}

// g++ 12's expected has no transform(); this is the one shape the queries need.
template <class T, class F>
auto then(Result<T> value, F&& f) -> Result<decltype(f(*value))> {
  // An error is passed on unchanged and f is never called; otherwise f's result becomes the value.
  if (!value) return std::unexpected(value.error());
  return f(*value);
}

}  // namespace

// A monitor without a model name gets an empty name. The geometry and the work area are scaled by
// the same factor, so both stay in one physical space.
Monitor describe_monitor(GdkMonitor* monitor) {
  Monitor m;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  if (const char* model = gdk_monitor_get_model(monitor)) m.name = model;
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor, &geometry);
  m.position = physical(geometry.x, geometry.y, scale);
  m.size = physical_size(geometry.width, geometry.height, scale);
  GdkRectangle work;
  gdk_monitor_get_workarea(monitor, &work);
  m.work_area_position = physical(work.x, work.y, scale);
  m.work_area_size = physical_size(work.width, work.height, scale);
  m.scale_factor = scale;
  return m;
}

// Falls back to the monitor at index 0 when GDK names no primary. The result is null when there is
// no display or no monitor.
GdkMonitor* primary_gdk_monitor(GdkDisplay* display) {
  if (display == nullptr) return nullptr;
  if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
  return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

// These flags are copied once. Later changes made through GTK show up only in queries that ask
// GTK, not in the ones that read these fields.
GtkNativeWindow::GtkNativeWindow(GtkWindow* window, const config::WindowConfig& definition,
                                 std::function<void(GtkNativeWindow&)> on_destroyed)
    : window_(window),
      label_(definition.label),
      maximizable_(definition.maximizable),
      minimizable_(definition.minimizable),
      always_on_top_(definition.alwaysOnTop),
      on_destroyed_(std::move(on_destroyed)) {
  destroy_handler_ = g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
}

// The handler is disconnected before the widget is destroyed, so destroying from here never runs
// on_destroy or the owner's callback.
GtkNativeWindow::~GtkNativeWindow() {
  if (window_ != nullptr) {
    g_signal_handler_disconnect(window_, destroy_handler_);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

// The handler stays connected here, so GTK's destroy runs on_destroy and the owner's callback,
// unlike the destructor. On an already destroyed window this does nothing.
void GtkNativeWindow::destroy() {
  if (window_ != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
}

// window_ is cleared before the callback runs, so from inside the callback onward live() already
// fails for this window.
void GtkNativeWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkNativeWindow*>(data);
  self->window_ = nullptr;
  if (self->on_destroyed_) self->on_destroyed_(*self);
}

Result<GtkWindow*> GtkNativeWindow::live() const {
  if (window_ == nullptr) return fail("window " + label_ + " has been destroyed");
  return window_;
}

// A GdkWindow exists only after GTK realizes the widget, usually when it is first shown. Until
// then, queries about position, frame and state fail with this error.
Result<GdkWindow*> GtkNativeWindow::realized() const {
  auto window = live();
  if (!window) return std::unexpected(window.error());
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(*window));
  if (gdk == nullptr) return fail("window " + label_ + " is not realized yet");
  return gdk;
}

Result<GdkWindowState> GtkNativeWindow::state() const {
  auto gdk = realized();
  if (!gdk) return std::unexpected(gdk.error());
  return gdk_window_get_state(*gdk);
}

Result<std::string> GtkNativeWindow::title() const {
  auto window = live();
  if (!window) return std::unexpected(window.error());
  const char* title = gtk_window_get_title(*window);
  return std::string(title != nullptr ? title : "");
}

Result<double> GtkNativeWindow::scale_factor() const {
  auto window = live();
  if (!window) return std::unexpected(window.error());
  return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(*window)));
}

// The origin of the client area in root coordinates, scaled by the GdkWindow's own factor.
Result<PhysicalPosition> GtkNativeWindow::inner_position() const {
  auto gdk = realized();
  if (!gdk) return std::unexpected(gdk.error());
  int x = 0, y = 0;
  gdk_window_get_origin(*gdk, &x, &y);
  return physical(x, y, gdk_window_get_scale_factor(*gdk));
}

// The frame extents include the window manager's decoration, so this can lie above and to the left
// of the inner position.
Result<PhysicalPosition> GtkNativeWindow::outer_position() const {
  auto gdk = realized();
  if (!gdk) return std::unexpected(gdk.error());
  GdkRectangle frame;
  gdk_window_get_frame_extents(*gdk, &frame);
  return physical(frame.x, frame.y, gdk_window_get_scale_factor(*gdk));
}

// Needs only a live window, not a realized one; gtk_window_get_size gives logical pixels, which
// are then scaled.
Result<PhysicalSize> GtkNativeWindow::inner_size() const {
  auto window = live();
  if (!window) return std::unexpected(window.error());
  int width = 0, height = 0;
  gtk_window_get_size(*window, &width, &height);
  return physical_size(width, height, gtk_widget_get_scale_factor(GTK_WIDGET(*window)));
}

Result<PhysicalSize> GtkNativeWindow::outer_size() const {
  auto gdk = realized();
  if (!gdk) return std::unexpected(gdk.error());
  GdkRectangle frame;
  gdk_window_get_frame_extents(*gdk, &frame);
  return physical_size(frame.width, frame.height, gdk_window_get_scale_factor(*gdk));
}

Result<bool> GtkNativeWindow::is_fullscreen() const {
  return then(state(), [](GdkWindowState s) { return (s & GDK_WINDOW_STATE_FULLSCREEN) != 0; });
}

Result<bool> GtkNativeWindow::is_minimized() const {
  return then(state(), [](GdkWindowState s) { return (s & GDK_WINDOW_STATE_ICONIFIED) != 0; });
}

Result<bool> GtkNativeWindow::is_maximized() const {
  return then(live(), [](GtkWindow* w) -> bool { return gtk_window_is_maximized(w); });
}

Result<bool> GtkNativeWindow::is_focused() const {
  return then(live(), [](GtkWindow* w) -> bool { return gtk_window_is_active(w); });
}

Result<bool> GtkNativeWindow::is_decorated() const {
  return then(live(), [](GtkWindow* w) -> bool { return gtk_window_get_decorated(w); });
}

Result<bool> GtkNativeWindow::is_resizable() const {
  return then(live(), [](GtkWindow* w) -> bool { return gtk_window_get_resizable(w); });
}

// GTK leaves the minimise and maximise buttons to the window manager; the definition's flags
// are what the window asked for.
Result<bool> GtkNativeWindow::is_maximizable() const {
  // Maximizable only when the definition allowed it and the window is resizable at the moment of
  // the call.
  return then(live(),
              [this](GtkWindow* w) -> bool { return maximizable_ && gtk_window_get_resizable(w); });
}

// Comes from the definition's flag alone; GTK is asked only whether the window is still alive.
Result<bool> GtkNativeWindow::is_minimizable() const {
  return then(live(), [this](GtkWindow*) { return minimizable_; });
}

Result<bool> GtkNativeWindow::is_closable() const {
  return then(live(), [](GtkWindow* w) -> bool { return gtk_window_get_deletable(w); });
}

Result<bool> GtkNativeWindow::is_visible() const {
  return then(live(), [](GtkWindow* w) -> bool { return gtk_widget_get_visible(GTK_WIDGET(w)); });
}

Result<bool> GtkNativeWindow::is_enabled() const {
  return then(live(), [](GtkWindow* w) -> bool { return gtk_widget_get_sensitive(GTK_WIDGET(w)); });
}

// True when GDK reports the ABOVE state or the definition asked for always-on-top. A window that
// is alive but not yet realized falls back to the flag alone.
Result<bool> GtkNativeWindow::is_always_on_top() const {
  auto s = state();
  if (s) return (*s & GDK_WINDOW_STATE_ABOVE) != 0 || always_on_top_;
  return then(live(), [this](GtkWindow*) { return always_on_top_; });
}

// The theme is the same for every window, since it comes from current_theme and not from this
// window.
Result<Theme> GtkNativeWindow::theme() const {
  return then(live(), [](GtkWindow*) { return current_theme(); });
}

// A realized window that GDK places on no monitor gives an empty optional, not an error.
Result<std::optional<Monitor>> GtkNativeWindow::current_monitor() const {
  auto gdk = realized();
  if (!gdk) return std::unexpected(gdk.error());
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(*gdk), *gdk);
  if (monitor == nullptr) return std::optional<Monitor>();
  return std::optional<Monitor>(describe_monitor(monitor));
}

Result<std::optional<Monitor>> GtkNativeWindow::primary_monitor() const {
  auto window = live();
  if (!window) return std::unexpected(window.error());
  GdkMonitor* monitor = primary_gdk_monitor(gtk_widget_get_display(GTK_WIDGET(*window)));
  if (monitor == nullptr) return std::optional<Monitor>();
  return std::optional<Monitor>(describe_monitor(monitor));
}

// Each monitor's rectangle is half-open: a monitor at x 0 that is 3840 wide holds x 3839.5 but not
// 3840. The first monitor that contains the point wins.
Result<std::optional<Monitor>> GtkNativeWindow::monitor_from_point(double x, double y) const {
  auto window = live();
  if (!window) return std::unexpected(window.error());
  // The point is physical; GDK finds monitors by logical points.
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(*window));
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    Monitor m = describe_monitor(monitor);
    if (x >= m.position.x && y >= m.position.y && x < m.position.x + double(m.size.width) &&
        y < m.position.y + double(m.size.height)) {
      return std::optional<Monitor>(std::move(m));
    }
  }
  return std::optional<Monitor>();
}

Result<std::vector<Monitor>> GtkNativeWindow::available_monitors() const {
  auto window = live();
  if (!window) return std::unexpected(window.error());
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(*window));
  std::vector<Monitor> monitors;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    monitors.push_back(describe_monitor(gdk_display_get_monitor(display, i)));
  }
  return monitors;
}

// The pointer position is logical. It is scaled by the factor of the monitor under it, or by 1
// when no monitor is there.
Result<PhysicalPosition> GtkNativeWindow::cursor_position() const {
  auto window = live();
  if (!window) return std::unexpected(window.error());
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(*window));
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return fail("the display has no pointer");
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  return physical(x, y, monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1);
}

// Flips the current GTK maximized state; a destroyed window gives an error, and nothing else is
// checked.
Result<void> GtkNativeWindow::toggle_maximize() {
  auto window = live();
  if (!window) return std::unexpected(window.error());
  if (gtk_window_is_maximized(*window)) {
    gtk_window_unmaximize(*window);
  } else {
    gtk_window_maximize(*window);
  }
  return {};
}

}  // namespace corvane::shell::gtk
