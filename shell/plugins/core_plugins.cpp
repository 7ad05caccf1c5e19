#include "shell/app.hpp"

namespace corvane::shell {

Result<void> register_core_plugins(App&) { return {}; }

}  // namespace corvane::shell
