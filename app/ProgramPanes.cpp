#include "app/ProgramPanes.h"

#include "app/Application.h"
#include "app/OrderPrintsPane.h"
#include "app/PhotoPane.h"
#include "ui/PaneBase.h"
#include "ui/PaneNavigator.h"
#include "ui/SinglePhotoPane.h"

namespace lh {

RefPtr<PaneBase> createProgramPane(int32_t type, PaneNavigator& navigator) {
    (void)navigator;
    switch (type) {
        // Each pane joins here with its type as it is built.
        case OrderPrintsPane::kPaneType:
            return RefPtr<PaneBase>(new OrderPrintsPane(&navigator, getApp()->getLibrary()));
        default:
            return {};
    }
}

RefPtr<SinglePhotoPane> createProgramPhotoPane(PaneNavigator& navigator) {
    return RefPtr<SinglePhotoPane>(new PhotoPane(&navigator, getApp()->getLibrary()));
}

}  // namespace lh
