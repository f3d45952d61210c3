// Publishes a web album of 500 photos of 12 megapixels as the web-album pane
// does (the upload checks of every photo, then the order saved for the order
// wizard) with the real application object on a home of its own.
//
// First without downsizing, reported per photo against the budget of 2 ms;
// then with the configuration's longest side at 2000 pixels and automatic
// downsizing on, so the order makes a smaller copy of every photo, compared
// in processor time with `djpeg -scale 1/2 | cjpeg` making the same copies
// (the aim: at most 1.3).
//
//   WebAlbumPublishBench [photos] [runs]
//
// LH_BENCH_PHOTOS names a folder to keep the photos in between runs.
#include <cstdio>
#include <cstdlib>

#include "CopiesBenchKit.h"
#include "ordering/TrayOrderSender.h"

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const char* name = "WebAlbumPublishBench";
    bench::CopiesBenchApp bench(name, count, lh::OrderJob::kAlbumTray);
    lh::OrderContext& context = bench.context();
    lh::ApplicationConfig& config = bench.app().getAppConfig();

    auto publish = [&] {
        lh::TrayOrderSender sender(context, config, bench.settings());
        if (sender.publishAlbum(bench.tray(), "Bench") != lh::TrayOrderSender::Outcome::kSent)
            bench::fail(name, "the album was not published");
    };

    bench.settings().writeBool("ImageAutoDownsize", false);
    const bench::Spent plain = bench::measure(false, publish);
    std::printf(
        "publish, no downsizing: %.3f s, %.3f ms a photo (%.3f ms processor time; budget "
        "2 ms)\n",
        plain.wall, plain.wall * 1000 / count, plain.cpu * 1000 / count);

    bench.downsizeTo2000();
    bench.compare("publish with downsized copies", runs, publish);
    if (!bench.boxes().boxes().empty())
        std::printf("messages shown: %zu, first: %s\n", bench.boxes().boxes().size(),
                    bench.boxes().boxes()[0].text.c_str());
    return 0;
}
