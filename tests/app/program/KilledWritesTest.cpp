// The main program's writes killed part way (kill -9) at moments a seeded
// generator picks: every photo file still decodes whole and holds its old
// bytes or its new ones, and every record stored before the kill is there
// after a restart. Even rounds kill lh_edit_driver, the program's own saves
// of edited photos, turns, ratings and imports without its windows; odd
// rounds kill the program itself while it imports. Nothing sleeps: the test
// waits on the driver's lines and on the import folder's files.
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ProgramProcessKit.h"
#include "app/AppServices.h"
#include "app/Application.h"
#include "imaging/JpegCodec.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "shared/order/OrderFolder.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "ui/AppGlobals.h"

namespace lh {
namespace {

std::string hashOf(const std::string& path) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : readFile(path)) hash = (hash ^ c) * 1099511628211ull;
    return std::to_string(hash);
}

bool decodesWhole(const std::string& path) {
    try {
        JpegCodec codec;
        DibSize size;
        return codec.decodeFile(path, &size, 0, 0) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

// The names of a folder's files, leaving out the temporary files a killed
// write leaves behind (their names start with a dot; no scan takes them).
std::vector<std::string> photosIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& name : filesIn(folder))
        if (name[0] != '.') names.push_back(name);
    return names;
}

struct KilledWrites : ProcessTest {
    void SetUp() override {
        ProcessTest::SetUp();
        SettingsAccess settings;
        settings.writeDword("ImageOverwriteOnEdit", 1);
        settings.writeDword("AutoStartWithCamera", 0);
        settings.writeDword("ScanForNewImages", 0);
        fs::create_directories(dir.file("edit"));
        fs::create_directories(dir.file("card"));
        for (int i = 0; i < 4; ++i)
            test::writePhoto(dir.file("edit/e" + std::to_string(i) + ".jpg"), 96, 64);
        for (int i = 0; i < 6; ++i)
            test::writePhoto(dir.file("card/c" + std::to_string(i) + ".jpg"), 64, 48);
    }
    void TearDown() override {
        for (const char* name : {"ImageOverwriteOnEdit", "ScanForNewImages"})
            Registry::shared().deleteValue(RegRoot::CurrentUser, key, name);
        ProcessTest::TearDown();
    }
    // Every file of an import folder is a whole copy of its source.
    void expectWholeCopies(const std::string& folder) {
        for (const std::string& name : photosIn(folder))
            EXPECT_EQ(readFile(folder + "/" + name), readFile(dir.file("card/" + name)))
                << folder << "/" << name;
    }

    // What the rounds so far left, as it must be found.
    std::map<std::string, std::string> hashes;                  // photo path -> its bytes
    std::map<std::string, std::string> keyOf;                   // photo path -> library key
    std::vector<std::string> order;                             // the driver's photos
    std::map<std::pair<std::string, std::string>, int> stored;  // (key, property) -> value
    std::set<std::string> imported;                             // whole import folders
};

TEST_F(KilledWrites, KilledWritesLeaveWholeFilesAndEveryStoredRecord) {
    std::mt19937 random(2053);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::set<std::string> foldersBefore;
        for (const std::string& name : filesIn(dir.file("imports"))) foldersBefore.insert(name);
        // What may be half done at the kill: one photo's save, one stored
        // value, one import.
        std::string savingPath;
        std::pair<std::string, std::string> writing;
        int writingValue = 0;
        if (round % 2 == 0) {
            ChildProcess driver({LH_EDIT_DRIVER, dir.file("edit"), dir.file("card")});
            ASSERT_TRUE(driver.started());
            for (std::string line = driver.readLine(); line != "ready"; line = driver.readLine()) {
                ASSERT_FALSE(line.empty()) << "the driver ended before it was ready";
                std::istringstream in(line);
                std::string word, path, key, hash;
                in >> word >> path >> key >> hash;
                if (order.size() < 4) order.push_back(path);
                keyOf[path] = key;
                if (!hashes.count(path)) hashes[path] = hash;
            }
            const int steps = 1 + int(random() % 9);
            // The driver's round r of this run: 0 its save, 1 the rotation,
            // 2 the rating, 3 the import of every third round.
            int r = 0, step = 0;
            for (int i = 0; i < steps; ++i) {
                driver.write("go\n");
                const std::string line = driver.readLine();
                ASSERT_FALSE(line.empty()) << "the driver ended";
                std::istringstream in(line);
                std::string word;
                in >> word;
                bool roundDone = false;
                if (word == "saved") {
                    std::string path, hash;
                    in >> path >> hash;
                    hashes[path] = hash;
                    step = 1;
                } else if (word == "stored") {
                    std::string key, property;
                    int value = 0;
                    in >> key >> property >> value;
                    stored[{key, property}] = value;
                    step = property == "rotation" ? 2 : 3;
                    roundDone = property == "rating" && r % 3 != 2;
                } else if (word == "imported") {
                    std::string folder;
                    in >> folder;
                    imported.insert(folder);
                    roundDone = true;
                }
                if (roundDone) ++r, step = 0;
            }
            const std::string current = order[size_t(r) % order.size()];
            if (step == 0) savingPath = current;
            if (step == 1) writing = {keyOf[current], "rotation"}, writingValue = 90 * (r % 4);
            if (step == 2) writing = {keyOf[current], "rating"}, writingValue = 1 + r % 3;
            // One step, and only that one, may be under way at the kill:
            // the driver waits for its go before each.
            driver.write("go\n");
            driver.kill(SIGKILL);
        } else {
            test::Program& program = start({"/import:" + dir.file("card")});
            const size_t copies = 1 + random() % 5;
            std::string folder;
            ASSERT_TRUE(test::waitInFolder(
                dir.file("imports"), IN_CREATE | IN_MOVED_TO,
                [&] {
                    for (const std::string& name : filesIn(dir.file("imports")))
                        if (!foldersBefore.count(name)) folder = dir.file("imports/" + name);
                    return !folder.empty();
                },
                kLimit));
            folder.pop_back();  // filesIn marks folders with a slash
            ASSERT_TRUE(test::waitInFolder(
                folder, IN_MOVED_TO | IN_CLOSE_WRITE,
                [&] { return photosIn(folder).size() >= copies; }, kLimit));
            (void)program;
            programs.clear();  // killed (SIGKILL) and waited for
        }

        for (const std::string& path : order) {
            EXPECT_TRUE(decodesWhole(path)) << path;
            if (path != savingPath)
                EXPECT_EQ(hashOf(path), hashes[path]) << path << ": its last saved bytes";
            else if (hashOf(path) != hashes[path])
                hashes[path] = hashOf(path);  // the save was done; the test goes on from it
        }
        for (const std::string& name : filesIn(dir.file("imports"))) {
            std::string folder = dir.file("imports/" + name);
            folder.pop_back();
            expectWholeCopies(folder);
        }

        // The restart: the library as the program opens it.
        startAppGlobals();
        {
            RecordingUi ui;
            createApp(ui, AppServices::standard(), OrderFolder::standard());
            PhotoLibrary& library = getApp()->getLibrary();
            EXPECT_TRUE(ui.damaged.empty()) << "a killed write damages nothing";
            ItemStore* photos = library.collection(PhotoLibrary::kLibraryId);
            std::set<std::string> paths;
            for (int32_t i = 0; i < photos->count(); ++i)
                paths.insert(photos->getAt(i)->source()->path());
            for (const auto& [what, value] : stored) {
                RefPtr<PhotoItem> photo = photos->get(Uuid::parse(what.first));
                ASSERT_TRUE(photo) << what.first;
                const int now = photo->properties()
                                    ->get(what.second == "rotation" ? "rotationAngle" : "rating")
                                    .toInt();
                if (what == writing && now == writingValue)
                    stored[what] = now;  // the write was done
                else
                    EXPECT_EQ(now, value) << what.first << " " << what.second;
            }
            for (const std::string& folder : imported)
                for (const std::string& name : photosIn(folder))
                    EXPECT_TRUE(paths.count(folder + "/" + name)) << folder << "/" << name;
            destroyApp();
        }
        stopAppGlobals();
    }
}

}  // namespace
}  // namespace lh
