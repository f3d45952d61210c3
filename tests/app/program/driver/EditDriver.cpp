// lh_edit_driver: the main program's photo saves and library writes without
// its windows, for the test that kills it part way. It opens the library of
// the user's data folder as the program does and works in rounds until it is
// killed; round r, over the library's photos in order:
//   an edit (a tint) saved into photo r % n,   then "saved <path> <hash>"
//   its rotation set to 90 x (r % 4),          then "stored <key> rotation <angle>"
//   its rating set to 1 + r % 3,               then "stored <key> rating <rating>"
//   every third round, an import of the folder given into a new dated
//   folder,                                    then "imported <folder>"
// Each step waits for a line on standard input and prints its line once it
// is done, so the test lets one step at a time start and knows what must
// have survived a kill; the driver ends when its input does. First it names the photos in their
// order, with their keys and the hashes of their bytes ("photo <path> <key> <hash>"), and says
// "ready". Started with the edit folder (whose photos it first puts into the
// library) and the folder to import.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/AppServices.h"
#include "app/Application.h"
#include "core/DateTime.h"
#include "imaging/Picture.h"
#include "imaging/TintOp.h"
#include "library/ImageSource.h"
#include "library/ItemStore.h"
#include "library/LocalNow.h"
#include "library/PhotoFile.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "platform/Clock.h"
#include "platform/qt/UiApplication.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "ui/AppGlobals.h"

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Waits for the test to let the next step start; false at the end of input.
bool go() {
    std::string line;
    return static_cast<bool>(std::getline(std::cin, line));
}

// FNV-1a of the file's bytes, as the test computes it.
std::string hashOf(const std::string& path) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : readFile(path)) hash = (hash ^ c) * 1099511628211ull;
    return std::to_string(hash);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lh;
    if (argc != 3) return 2;
    const std::string importFrom = argv[2];
    ensureApplication();
    loadResourcesForTests();
    openSettingsStore();
    startAppGlobals();
    RecordingUi ui;
    createApp(ui, AppServices::standard(), OrderFolder::standard());
    PhotoLibrary& library = getApp()->getLibrary();
    ItemStore* photos = library.collection(PhotoLibrary::kLibraryId);
    if (photos->count() == 0) {
        const std::string folder = argv[1];
        library.scanFolders(&folder, false, PhotoLibrary::kLibraryId, nullptr, false);
    }
    const int32_t count = photos->count();
    for (int32_t i = 0; i < count; ++i) {
        const std::string path = photos->getAt(i)->source()->path();
        say("photo " + path + " " + photos->getAt(i)->id().toString() + " " + hashOf(path));
    }
    say("ready");
    for (int32_t round = 0;; ++round) {
        if (!go()) return 0;
        RefPtr<PhotoItem> photo = photos->getAt(round % count);
        auto* file = dynamic_cast<PhotoFile*>(photo->source());
        RefPtr<Picture> picture = file->picture(0, 0, true);
        RefPtr<TintOp> tint(new TintOp(1.0, 0.95 - 0.01 * (round % 10), 0.9));
        picture->getDib()->apply(tint.get());
        picture->commit();
        say("saved " + file->path() + " " + hashOf(file->path()));
        if (!go()) return 0;
        const int32_t angle = 90 * (round % 4);
        library.setRotationAngle(photo->id(), angle);
        say("stored " + photo->id().toString() + " rotation " + std::to_string(angle));
        if (!go()) return 0;
        const int32_t rating = 1 + round % 3;
        library.setRating(photo->id(), rating);
        say("stored " + photo->id().toString() + " rating " + std::to_string(rating));
        if (round % 3 == 2) {
            if (!go()) return 0;
            const std::string folder = library.newImportFolder(localNow(Clock::system()));
            library.importFiles(folder, importFrom, false);
            say("imported " + folder);
        }
    }
}
