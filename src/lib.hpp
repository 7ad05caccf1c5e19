#pragma once

namespace corvane {

// The start routine: builds the definition on its own thread, hands it to the window shell and
// runs until the last window closes. Returns the process's exit status: 0 for a normal end,
// 101 after a fatal start-up error (whose one line has gone to standard error).
int start();

}  // namespace corvane
