#pragma once
// Errors travel as values: every fallible operation returns Result<T>, and the caller that can
// act on the error decides what happens (at start-up: one line on stderr and exit 101).
#include <expected>
#include <string>
#include <utility>

namespace corvane {

struct Error {
  std::string text;
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string text) {
  return std::unexpected(Error{std::move(text)});
}

}  // namespace corvane
