#pragma once

namespace lh {

// The desktop connection of a program with windows. ensureApplication() makes
// it once (tests call it too; the platform comes from QT_QPA_PLATFORM), sets the
// default font at 96 dots per inch and, when no other timer backend is
// installed, lets the event loop drive the TimerService.
void ensureApplication();
// Runs the main loop until the last top-level window closes or quitMainLoop().
int runMainLoop();
void quitMainLoop();
// Handles the events waiting now.
void processEvents();

}  // namespace lh
