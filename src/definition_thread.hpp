#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "config/error.hpp"

namespace corvane {

// Runs `work` on a new operating-system thread whose stack of `stack_bytes` is reserved, not
// committed, and waits for it. Fails with the system's error text when the thread cannot be made
// (prefixed "create: ") or joined (prefixed "join: ").
Result<void> run_on_thread(const std::string& name, std::size_t stack_bytes,
                           std::function<void()> work);

}  // namespace corvane
