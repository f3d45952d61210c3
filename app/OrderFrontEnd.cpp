#include "app/OrderFrontEnd.h"

#include "app/Application.h"
#include "resources/ResourceLibrary.h"

namespace lh {

OrderFrontEnd::OrderFrontEnd(const ApplicationConfig& config, PhotoLibrary& library,
                             Launcher& launcher)
    : config_(config),
      trays_(library),
      folder_(OrderFolder::standard()),
      copies_(DownsizedCopies::standardFolder()),
      context_{config_,  trays_,  ui_,
               folder_,  copies_, ResourceLibrary::instance(),
               launcher, clock_,  getProgramFolder()} {}

}  // namespace lh
