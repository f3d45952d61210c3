#pragma once

#include <cstdint>

#include "core/Counted.h"

namespace lh {

class PaneBase;
class PaneNavigator;
class SinglePhotoPane;
struct AppServices;

// The main frame's pane factory: a new pane of `type` (0 home, 1 and 2
// organise, 3 order prints, 4 web album, 5 e-mail, 6 print at home,
// 7 projects) for `navigator`, with the frame's services; null for a type the
// program does not make yet, which leaves the pane area empty.
RefPtr<PaneBase> createProgramPane(int32_t type, PaneNavigator& navigator,
                                   const AppServices& services);
// The single-photo pane the navigator keeps for its life; null while the
// program has none.
RefPtr<SinglePhotoPane> createProgramPhotoPane(PaneNavigator& navigator,
                                               const AppServices& services);

}  // namespace lh
