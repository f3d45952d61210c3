#pragma once

#include <cstdint>

#include "core/Counted.h"

namespace lh {

class PaneBase;
class PaneNavigator;

// What the pane navigator needs from the program that holds it: the panes
// themselves, and the services behind the navigation commands. The main
// frame implements it; tests record the calls.
class NavigatorHost {
public:
    virtual ~NavigatorHost() = default;

    // A new pane of `type` (0 home, 1 and 2 organise in modes 1 and 2, 3 order
    // prints, 4 web album, 5 e-mail, 6 print at home, 7 projects) for
    // `navigator`; null for a type the program does not make.
    virtual RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) = 0;
    // Applies an order-completion report to the order of `trayId` (0 when the
    // kind names no tray).
    virtual void applyOrderCompletion(int32_t trayId, int32_t status, int32_t orderFileId,
                                      int32_t kind) = 0;
    // The program's help at `topic`.
    virtual void showHelp(int32_t topic) = 0;
    // The program's preferences sheet.
    virtual void showPreferences() = 0;
};

}  // namespace lh
