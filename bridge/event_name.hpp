#pragma once
// Event names of the `event` plugin: Unicode letters and digits, `-`, `/`, `:` and `_`.
#include <string>
#include <string_view>

#include "config/error.hpp"

namespace corvane::bridge {

inline constexpr std::string_view kInvalidEventNameText =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// The name as UTF-8 (strictly: an invalid sequence fails) holding only the characters above; the
// empty name passes.
bool is_valid_event_name(std::string_view name);

// The failure text for a command argument that does not decode:
// "invalid args `<argument>` for command `<command>`: <error>".
std::string invalid_args_text(std::string_view argument, std::string_view command,
                              std::string_view error);

// Checks the event name passed as `argument` of `command`; fails with the invalid-args text.
Result<void> check_event_name(std::string_view name, std::string_view argument,
                              std::string_view command);

}  // namespace corvane::bridge
