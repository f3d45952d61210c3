/*
 * Builds the parts of the order context and joins them in context_, which the class declares last,
 * so the members it is given are constructed before it and destroyed after it.
 */
#include "app/OrderFrontEnd.h"

#include "app/AppServices.h"
#include "app/Application.h"

namespace lh {

OrderFrontEnd::OrderFrontEnd(const ApplicationConfig& config, PhotoLibrary& library,
                             const AppServices& services, const OrderFolder& orders)
    : config_(config),
      trays_(library),
      ui_(services),
      folder_(orders),
      copies_(DownsizedCopies::standardFolder()),
      context_{config_,
               trays_,
               ui_,
               folder_,
               copies_,
               *services.resources,
               *services.launcher,
               clock_,
               getProgramFolder()} {}

}  // namespace lh
