/*
 * Makes the panes the navigator asks for by number, each over the application's one library and
 * with the services handed in. Both functions reach that library through getApp() without a null
 * check, so the application object must exist before either is called.
 */
#include "app/ProgramPanes.h"

#include "app/Application.h"
#include "app/EmailPane.h"
#include "app/HomePane.h"
#include "app/OrderPrintsPane.h"
#include "app/OrganizePane.h"
#include "app/PhotoPane.h"
#include "app/PrintPane.h"
#include "app/ProjectsPane.h"
#include "app/WebAlbumPane.h"
#include "shared/config/ApplicationConfig.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"
#include "views/SinglePhotoPane.h"

namespace lh {

RefPtr<PaneBase> createProgramPane(int32_t type, PaneNavigator& navigator,
                                   const AppServices& services) {
    PhotoLibrary& library = getApp()->getLibrary();
    switch (type) {
        case 0:
            // The home page address is looked up each time the pane calls this, not fixed when the
            // pane is made.
            return RefPtr<PaneBase>(new HomePane(&navigator, library, services, [] {
                return getApp()->getAppConfig().homePageUri();
            }));
        // One class serves both types: 1 opens it in review mode, 2 in organise mode.
        case 1:
        case 2:
            return RefPtr<PaneBase>(new OrganizePane(
                &navigator, library, services,
                type == 1 ? OrganizePane::kReviewMode : OrganizePane::kOrganiseMode));
        case 7:
            return RefPtr<PaneBase>(new ProjectsPane(&navigator, library, services));
        // The labels from here on come from the pane classes, so a number used twice in this
        // switch does not compile.
        case OrderPrintsPane::kPaneType:
            return RefPtr<PaneBase>(new OrderPrintsPane(&navigator, library, services));
        case WebAlbumPane::kPaneType:
            return RefPtr<PaneBase>(new WebAlbumPane(&navigator, library, services));
        case EmailPane::kPaneType:
            return RefPtr<PaneBase>(new EmailPane(&navigator, library, services));
        case PrintPane::kPaneType:
            return RefPtr<PaneBase>(new PrintPane(&navigator, library, services));
        default:
            // An unknown type gives a null pointer, which the caller has to expect.
            return {};
    }
}

RefPtr<SinglePhotoPane> createProgramPhotoPane(PaneNavigator& navigator,
                                               const AppServices& services) {
    return RefPtr<SinglePhotoPane>(new PhotoPane(&navigator, getApp()->getLibrary(), services));
}

}  // namespace lh
