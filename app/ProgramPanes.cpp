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

RefPtr<PaneBase> createProgramPane(int32_t type, PaneNavigator& navigator) {
    switch (type) {
        case 0: {
            Application* app = getApp();
            HomePane::Web web{[] { return getApp()->getAppConfig().homePageUri(); },
                              &app->launcher()};
            return RefPtr<PaneBase>(new HomePane(&navigator, app->getLibrary(), std::move(web)));
        }
        case 1:
        case 2:
            return RefPtr<PaneBase>(new OrganizePane(
                &navigator, getApp()->getLibrary(),
                type == 1 ? OrganizePane::kReviewMode : OrganizePane::kOrganiseMode));
        case 7:
            return RefPtr<PaneBase>(new ProjectsPane(&navigator, getApp()->getLibrary()));
        case OrderPrintsPane::kPaneType:
            return RefPtr<PaneBase>(new OrderPrintsPane(&navigator, getApp()->getLibrary()));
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
