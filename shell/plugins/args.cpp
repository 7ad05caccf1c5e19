/*
 * Implements ArgReader's typed getters. Each one reads through lookup, which rejects a raw-bytes
 * body or a non-object payload and yields null for an absent key. required turns that null into a
 * "missing required argument" failure, and each getter then checks the JSON type and converts.
 * Every failure is built by invalid, so it names the argument and the command. u32 and bytes share
 * small_unsigned for their range checks.
 */
#include "shell/plugins/args.hpp"

#include <limits>

#include "bridge/event_name.hpp"

namespace corvane::shell {

using bridge::Json;

// Integers stored signed or unsigned both read "an integer", but a parsed float such as 3.0 reads
// "a number".
std::string_view json_type_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    default:
      return "another value";
  }
}

Error ArgReader::invalid(std::string_view name, std::string_view reason) const {
  return Error{bridge::invalid_args_text(name, command_, reason)};
}

// The pointer refers into body_, so it is valid only as long as the body is.
Result<const Json*> ArgReader::lookup(std::string_view name) const {
  const Json* payload = std::get_if<Json>(&body_);
  if (payload == nullptr) {
    return std::unexpected(invalid(name, "the arguments are raw bytes, not a JSON object"));
  }
  if (!payload->is_object()) {
    return std::unexpected(invalid(name, "the arguments must be a JSON object, found " +
                                             std::string(json_type_name(*payload))));
  }
  auto it = payload->find(name);
  // An absent key gives nullptr, while a present JSON null gives a pointer to that null value.
  return it == payload->end() ? nullptr : &*it;
}

Result<const Json*> ArgReader::required(std::string_view name) const {
  auto value = lookup(name);
  if (!value) return value;
  // An explicit null passes here; a getter that needs a string then fails with "found null".
  if (*value == nullptr) return std::unexpected(invalid(name, "missing required argument"));
  return value;
}

namespace {

std::string expected(std::string_view what, const Json& found) {
  return "expected " + std::string(what) + ", found " + std::string(json_type_name(found));
}

// An integer value within [0, max], whether the parser stored it signed or unsigned.
std::optional<std::uint64_t> small_unsigned(const Json& v, std::uint64_t max) {
  if (v.is_number_unsigned()) {
    auto n = v.get<std::uint64_t>();
    return n <= max ? std::optional(n) : std::nullopt;
  }
  if (v.is_number_integer()) {
    // The sign is checked before the cast, since -1 cast to unsigned would wrap to the largest
    // value.
    auto n = v.get<std::int64_t>();
    return n >= 0 && static_cast<std::uint64_t>(n) <= max ? std::optional<std::uint64_t>(n)
                                                          : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

Result<std::string> ArgReader::text(std::string_view name) const {
  auto value = required(name);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_string()) return std::unexpected(invalid(name, expected("a string", **value)));
  return (*value)->get<std::string>();
}

Result<std::optional<std::string>> ArgReader::optional_text(std::string_view name) const {
  auto value = lookup(name);
  if (!value) return std::unexpected(value.error());
  // A missing argument and an explicit null both read as no value.
  if (*value == nullptr || (*value)->is_null()) return std::optional<std::string>();
  if (!(*value)->is_string()) {
    return std::unexpected(invalid(name, expected("a string or null", **value)));
  }
  return (*value)->get<std::string>();
}

Result<std::vector<std::string>> ArgReader::texts(std::string_view name) const {
  auto value = required(name);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_array()) {
    return std::unexpected(invalid(name, expected("an array of strings", **value)));
  }
  std::vector<std::string> out;
  // The first non-string element fails the whole call; no partial list is returned.
  for (const Json& item : **value) {
    if (!item.is_string()) {
      return std::unexpected(invalid(name, expected("an array of strings", item) + " in it"));
    }
    out.push_back(item.get<std::string>());
  }
  return out;
}

Result<std::uint32_t> ArgReader::u32(std::string_view name) const {
  auto value = required(name);
  if (!value) return std::unexpected(value.error());
  const Json& v = **value;
  // is_number_integer holds for signed and unsigned integers but not floats, so 5.0 is rejected
  // with "found a number".
  if (!v.is_number_integer()) {
    return std::unexpected(invalid(name, expected("an unsigned 32-bit integer", v)));
  }
  auto n = small_unsigned(v, std::numeric_limits<std::uint32_t>::max());
  if (!n) {
    return std::unexpected(
        invalid(name, "expected an unsigned 32-bit integer, found " + v.dump() + ", out of range"));
  }
  return static_cast<std::uint32_t>(*n);
}

Result<double> ArgReader::number(std::string_view name) const {
  auto value = required(name);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_number()) return std::unexpected(invalid(name, expected("a number", **value)));
  // Integers are accepted too and converted to double.
  return (*value)->get<double>();
}

Result<std::vector<std::uint8_t>> ArgReader::bytes(std::string_view name) const {
  auto value = required(name);
  if (!value) return std::unexpected(value.error());
  if (!(*value)->is_array()) {
    return std::unexpected(invalid(name, expected("an array of bytes", **value)));
  }
  std::vector<std::uint8_t> out;
  out.reserve((*value)->size());
  for (const Json& item : **value) {
    // 256, -1 and 1.5 each fail, and the failure quotes the offending element.
    auto byte = small_unsigned(item, 255);
    if (!byte) {
      return std::unexpected(
          invalid(name, "expected an array of bytes (integers 0 to 255), found " +
                            item.dump(-1, ' ', false, Json::error_handler_t::replace) + " in it"));
    }
    out.push_back(static_cast<std::uint8_t>(*byte));
  }
  return out;
}

Result<Json> ArgReader::any(std::string_view name) const {
  auto value = lookup(name);
  if (!value) return std::unexpected(value.error());
  // An absent argument and an explicit null give the same result.
  return *value == nullptr ? Json() : **value;
}

}  // namespace corvane::shell
