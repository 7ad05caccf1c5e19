#pragma once
// How window and web view facts look to pages: positions {x, y}, sizes {width, height}, monitors
// {name, position, size, workArea: {position, size}, scaleFactor}, themes "light" / "dark".
#include <optional>
#include <vector>

#include "bridge/request.hpp"
#include "shell/window_port.hpp"

namespace corvane::shell {

inline bridge::Json to_json(const PhysicalPosition& p) {
  return {{"x", p.x}, {"y", p.y}};
}
inline bridge::Json to_json(const PhysicalSize& s) {
  return {{"width", s.width}, {"height", s.height}};
}
inline bridge::Json to_json(Theme theme) {
  return theme == Theme::Dark ? "dark" : "light";
}
inline bridge::Json to_json(const Monitor& m) {
  return {{"name", m.name ? bridge::Json(*m.name) : bridge::Json()},
          {"position", to_json(m.position)},
          {"size", to_json(m.size)},
          {"workArea",
           {{"position", to_json(m.work_area_position)}, {"size", to_json(m.work_area_size)}}},
          {"scaleFactor", m.scale_factor}};
}
inline bridge::Json to_json(const std::optional<Monitor>& m) {
  return m ? to_json(*m) : bridge::Json();
}
inline bridge::Json to_json(const std::vector<Monitor>& monitors) {
  bridge::Json out = bridge::Json::array();
  for (const auto& m : monitors) out.push_back(to_json(m));
  return out;
}
// Plain values (strings, numbers, booleans) are their own JSON.
template <class T>
bridge::Json to_json(const T& value) requires std::is_constructible_v<bridge::Json, const T&> {
  return bridge::Json(value);
}

}  // namespace corvane::shell
