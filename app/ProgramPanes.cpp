#include "app/ProgramPanes.h"

#include "app/Application.h"
#include "app/EmailPane.h"
#include "app/PhotoPane.h"
#include "app/PrintPane.h"
#include "app/WebAlbumPane.h"
#include "ui/PaneBase.h"
#include "ui/PaneNavigator.h"
#include "ui/SinglePhotoPane.h"

namespace lh {

RefPtr<PaneBase> createProgramPane(int32_t type, PaneNavigator& navigator) {
    (void)navigator;
    switch (type) {
        // Each pane joins here with its type as it is built.
        case WebAlbumPane::kPaneType:
            return RefPtr<PaneBase>(new WebAlbumPane(&navigator, getApp()->getLibrary()));
        case EmailPane::kPaneType:
            return RefPtr<PaneBase>(new EmailPane(&navigator, getApp()->getLibrary()));
        case PrintPane::kPaneType:
            return RefPtr<PaneBase>(new PrintPane(&navigator, getApp()->getLibrary()));
        default:
            return {};
    }
}

RefPtr<SinglePhotoPane> createProgramPhotoPane(PaneNavigator& navigator) {
    return RefPtr<SinglePhotoPane>(new PhotoPane(&navigator, getApp()->getLibrary()));
}

}  // namespace lh
