#pragma once

namespace lh {

class PixelImage;

// The desktop connection of a program with windows. ensureApplication() makes
// it once (tests call it too; the platform comes from QT_QPA_PLATFORM), sets the
// default font at 96 dots per inch and, when no other timer backend is
// installed, lets the event loop drive the TimerService.
void ensureApplication();
// The icon every window of the program shows unless it sets its own; a copy
// is kept, at the sizes desktops ask for.
void setProgramIcon(const PixelImage& art);
// Runs the main loop until the last top-level window closes or quitMainLoop();
// answers the exit code given to quitMainLoop (0 when the last window closed).
int runMainLoop();
void quitMainLoop(int exitCode = 0);
// Whether closing the last shown top-level window ends the main loop (true at
// start). A program that lives without a shown window, in the notification
// area, turns it off, or its first dialog would end it.
void setQuitWhenLastWindowCloses(bool quit);
// Handles the events waiting now.
void processEvents();

}  // namespace lh
