#pragma once

namespace lh {

// Start-up and shut-down of the process-wide services of the user-interface
// thread: the desktop connection, the top-window registry, the parking window
// of element windows, the resource library's dialog layouts for dialogs built
// by number, and the main loop's relaying of every message to the
// registered windows and application listeners. startAppGlobals runs once
// before the first element, stopAppGlobals once after the last.
void startAppGlobals();
void stopAppGlobals();

}  // namespace lh
