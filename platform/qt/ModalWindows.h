#pragma once

namespace lh {

// Whether a modal dialog, sheet or message box of the program is open now.
// Qt keeps input from the other windows by modality rather than by disabling
// them, so "is my window enabled" does not tell. User-interface thread only.
bool isModalWindowOpen();

}  // namespace lh
