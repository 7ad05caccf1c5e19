#pragma once
// The shell's view of the native windows and web views a backend has made. Plugins answer their
// commands through these; every call happens on the entry thread. A call on a window or web view
// that the platform has already destroyed fails with a text saying so.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/error.hpp"

namespace corvane::shell {

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct Monitor {
  std::optional<std::string> name;
  PhysicalPosition position;
  PhysicalSize size;
  PhysicalPosition work_area_position;
  PhysicalSize work_area_size;
  double scale_factor = 1.0;
};

enum class Theme { Light, Dark };

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual const std::string& label() const = 0;

  virtual Result<std::string> title() const = 0;
  virtual Result<double> scale_factor() const = 0;
  virtual Result<PhysicalPosition> inner_position() const = 0;
  virtual Result<PhysicalPosition> outer_position() const = 0;
  virtual Result<PhysicalSize> inner_size() const = 0;
  virtual Result<PhysicalSize> outer_size() const = 0;

  virtual Result<bool> is_fullscreen() const = 0;
  virtual Result<bool> is_minimized() const = 0;
  virtual Result<bool> is_maximized() const = 0;
  virtual Result<bool> is_focused() const = 0;
  virtual Result<bool> is_decorated() const = 0;
  virtual Result<bool> is_resizable() const = 0;
  virtual Result<bool> is_maximizable() const = 0;
  virtual Result<bool> is_minimizable() const = 0;
  virtual Result<bool> is_closable() const = 0;
  virtual Result<bool> is_visible() const = 0;
  virtual Result<bool> is_enabled() const = 0;
  virtual Result<bool> is_always_on_top() const = 0;
  virtual Result<Theme> theme() const = 0;

  virtual Result<std::optional<Monitor>> current_monitor() const = 0;
  virtual Result<std::optional<Monitor>> primary_monitor() const = 0;
  virtual Result<std::optional<Monitor>> monitor_from_point(double x, double y) const = 0;
  virtual Result<std::vector<Monitor>> available_monitors() const = 0;
  virtual Result<PhysicalPosition> cursor_position() const = 0;

  virtual Result<void> toggle_maximize() = 0;
};

class NativeWebView {
 public:
  virtual ~NativeWebView() = default;
  virtual const std::string& label() const = 0;
  virtual const std::string& window_label() const = 0;
  virtual Result<PhysicalPosition> position() const = 0;  // within the window's client area
  virtual Result<PhysicalSize> size() const = 0;
  virtual Result<std::string> url() const = 0;  // the current page
  // Evaluates a script in the current page; callable from any thread (the backend brings it to
  // the entry thread).
  virtual void evaluate_script(std::string script) = 0;
};

}  // namespace corvane::shell
