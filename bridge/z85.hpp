#pragma once
// Z85, the ZeroMQ Base-85 encoding: four bytes to five printable characters.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/error.hpp"

namespace corvane::bridge {

// Fails unless the length is a multiple of four.
Result<std::string> z85_encode(std::span<const std::uint8_t> bytes);
// Fails unless the length is a multiple of five and every character is of the alphabet.
Result<std::vector<std::uint8_t>> z85_decode(std::string_view text);

}  // namespace corvane::bridge
