// Places a prints order of 500 photos of 12 megapixels through the real
// order-prints pane (its order-size and photo checks, then the order job's
// save) with the real application object on a home of its own. The
// configuration's longest side is 2000 pixels and automatic downsizing is
// on, so the order makes a smaller copy of every photo; compared in processor
// time with `djpeg -scale 1/2 | cjpeg` making the same copies (the aim: at
// most 1.3).
//
//   OrderPrintsCopiesBench [photos] [runs]
//
// LH_BENCH_PHOTOS names a folder to keep the photos in between runs.
#include <cstdio>
#include <cstdlib>

#include "CopiesBenchKit.h"
#include "app/OrderPrintsPane.h"
#include "ordering/OrderPrintsChecks.h"
#include "views/PaneNavigator.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const char* name = "OrderPrintsCopiesBench";
    bench::CopiesBenchApp bench(name, count, lh::OrderPrintsController::kTrayId);
    // One 4 x 6 print of every photo.
    lh::OrderPrintsChecks::setQuantityForAll(*bench.tray(), 1);
    bench.downsizeTo2000();

    lh::RefPtr<lh::OrderPrintsPane> pane(
        new lh::OrderPrintsPane(nullptr, bench.app().getLibrary(), bench.app().services()));
    auto place = [&] {
        if (!pane->controller().placeOrder()) bench::fail(name, "the order was not placed");
        // The pane waits for the wizard's report to take orders again.
        pane->enablePane(true);
    };
    bench.compare("prints order with downsized copies", runs, place);
    if (!bench.boxes().boxes().empty())
        std::printf("messages shown: %zu, first: %s\n", bench.boxes().boxes().size(),
                    bench.boxes().boxes()[0].text.c_str());
    return 0;
}
