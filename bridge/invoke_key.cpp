/*
 * Makes the per-process invoke key from the operating system's random source and compares keys.
 * fill_random uses BCryptGenRandom on Windows and getrandom elsewhere. generate Z85-encodes the 16
 * bytes it gets. make_invoke_key keeps the first result in a function-local static, whose
 * initialisation C++ runs exactly once even across threads.
 */
#include "bridge/invoke_key.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "bridge/z85.hpp"

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on
#else
#include <sys/random.h>
#endif

namespace corvane::bridge {
namespace {

constexpr std::size_t kKeyBytes = 16;

Result<void> fill_random(std::array<std::uint8_t, kKeyBytes>& bytes) {
#ifdef _WIN32
  const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  // A negative NTSTATUS marks an error.
  if (status < 0) return fail("the system random source failed");
  return {};
#else
  std::size_t filled = 0;
  // getrandom may return fewer bytes than requested, so the loop continues from where it stopped
  // until all 16 are filled; an interrupted call is retried.
  while (filled < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("the system random source failed: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(n);
  }
  return {};
#endif
}

Result<std::string> generate() {
  std::array<std::uint8_t, kKeyBytes> bytes{};
  if (auto r = fill_random(bytes); !r) return std::unexpected(r.error());
  return z85_encode(bytes);
}

}  // namespace

Result<std::string> make_invoke_key() {
  // A failure is cached as well, so later calls do not retry the random source.
  static const Result<std::string> key = generate();
  return key;
}

bool invoke_keys_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // OR-ing every XOR keeps any differing bit set, so the result depends on all bytes; only a
  // length mismatch returns early.
  unsigned diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
#if defined(__GNUC__) || defined(__clang__)
    // Keeps the compiler from ending the loop at the first difference.
    __asm__ volatile("" : "+r"(diff));
#endif
  }
  return diff == 0;
}

}  // namespace corvane::bridge
