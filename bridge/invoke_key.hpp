#pragma once
// The invoke key: proof that a bridge request comes from a script the program injected.
#include <string>
#include <string_view>

#include "config/error.hpp"

namespace corvane::bridge {

// 16 bytes from the operating system's random source, Z85-encoded into 20 characters. Made on
// the first call; every later call in the process returns the same key (or the same failure).
Result<std::string> make_invoke_key();

// Compares in time that depends only on the lengths, never on where the texts differ.
bool invoke_keys_equal(std::string_view a, std::string_view b);

}  // namespace corvane::bridge
