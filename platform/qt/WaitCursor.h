#pragma once

namespace lh {

// Shows the wait cursor over every window of the program for the life of the
// object. Scopes nest, and may end in any order: the cursor comes back when the
// last one ends, also when it ends by an exception. User-interface thread only.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Whether some scope shows the wait cursor now.
    static bool isShown();
};

}  // namespace lh
