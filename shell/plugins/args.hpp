#pragma once
// Strict decoding of a command's arguments: the payload must be a JSON object, and each argument
// must be present (unless optional) and of its one expected type. Every failure names the argument
// and the command in the bridge's "invalid args" form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/request.hpp"
#include "config/error.hpp"

namespace corvane::shell {

class ArgReader {
 public:
  ArgReader(std::string_view command, const bridge::Body& body) : command_(command), body_(body) {}

  Result<std::string> text(std::string_view name) const;
  Result<std::optional<std::string>> optional_text(std::string_view name) const;
  Result<std::vector<std::string>> texts(std::string_view name) const;
  Result<std::uint32_t> u32(std::string_view name) const;
  Result<double> number(std::string_view name) const;
  Result<std::vector<std::uint8_t>> bytes(std::string_view name) const;
  // Any JSON value; a missing argument reads as null.
  Result<bridge::Json> any(std::string_view name) const;
  // The argument itself, which must be present (any type): for callers that decode it further.
  Result<const bridge::Json*> required(std::string_view name) const;

  // The failure for argument `name` of this command, with `reason` after the colon.
  Error invalid(std::string_view name, std::string_view reason) const;

 private:
  Result<const bridge::Json*> lookup(std::string_view name) const;  // null when absent

  std::string_view command_;
  const bridge::Body& body_;
};

// A short name of a JSON value's type, for the reasons above ("a string", "null", ...).
std::string_view json_type_name(const bridge::Json& value);

}  // namespace corvane::shell
