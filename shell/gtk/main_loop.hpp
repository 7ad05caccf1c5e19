#pragma once
// The entry thread's GLib main loop: every GTK and WebKit call belongs there.
#include <functional>

namespace corvane::shell::gtk {

// Runs `task` on the main loop at its next turn; callable from any thread.
void post_to_main_loop(std::function<void()> task);

// True on the thread that runs the main loop (the entry thread).
bool on_main_loop();

}  // namespace corvane::shell::gtk
