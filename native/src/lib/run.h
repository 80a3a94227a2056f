#pragma once

namespace quarn::app {

// Starts the desktop program and hands the main thread to the window shell's event loop; ends the
// process with the loop's exit status, or 101 after a fatal start-up failure.
[[noreturn]] void run();

}  // namespace quarn::app
