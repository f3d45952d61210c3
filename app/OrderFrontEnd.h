#pragma once

#include <string>

#include "app/ProgramOrderUi.h"
#include "ordering/AppOrderConfig.h"
#include "ordering/DownsizedCopies.h"
#include "ordering/OrderJob.h"
#include "ordering/PhotoLibraryTrays.h"
#include "platform/SystemClock.h"
#include "shared/order/OrderFolder.h"

namespace lh {

class ApplicationConfig;
class PhotoLibrary;
struct AppServices;

// The one order context of the main program: the application's configuration
// and library, the order folder `orders` and the user's downsized copies, the
// services' resource library and launcher, the system clock and the program
// folder, with the program's order user interface. `config`, `library` and the
// services must outlive it.
class OrderFrontEnd {
public:
    OrderFrontEnd(const ApplicationConfig& config, PhotoLibrary& library,
                  const AppServices& services, const OrderFolder& orders);
    OrderFrontEnd(const OrderFrontEnd&) = delete;
    OrderFrontEnd& operator=(const OrderFrontEnd&) = delete;

    OrderContext& context() { return context_; }
    ProgramOrderUi& ui() { return ui_; }

private:
    AppOrderConfig config_;
    PhotoLibraryTrays trays_;
    ProgramOrderUi ui_;
    OrderFolder folder_;
    DownsizedCopies copies_;
    SystemClock clock_;
    OrderContext context_;
};

}  // namespace lh
