// The main program as a real process over what can go wrong at its start:
// damaged files of its data folder, where each row damages one file of a
// small library, starts the program, answers its boxes through the
// process-test switch, closes it and reopens the library to count what it
// holds; and a message-bus folder it cannot use. Nothing sleeps: the test
// waits on the bus folder for the frame and on the process for its end.
#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ProgramProcessKit.h"
#include "app/AppServices.h"
#include "app/Application.h"
#include "app/MainFrame.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/TaskList.h"
#include "library/ThumbnailCache.h"
#include "library/UserCollectionList.h"
#include "platform/qt/FatalError.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/AppConfigFile.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/crypto/SystemFingerprint.h"
#include "shared/order/OrderFolder.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "ui/AppGlobals.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// What a library holds, counted from its files by the program's own code.
struct Counts {
    int32_t photos = -1;       // records of the library store
    int32_t collections = -1;  // the user's collections
    int32_t tasks = -1;
};

Counts countLibrary() {
    Counts counts;
    startAppGlobals();
    {
        RecordingUi ui;
        createApp(ui, AppServices::standard(), OrderFolder::standard());
        PhotoLibrary& library = getApp()->getLibrary();
        counts.photos = library.collection(PhotoLibrary::kLibraryId)->count();
        counts.collections = library.userCollections().count();
        counts.tasks = getApp()->getTaskList().count();
        destroyApp();
    }
    stopAppGlobals();
    return counts;
}

// The records of a record file whose bytes lie wholly outside [from, to):
// the records a walk can still read when those bytes are noise.
int32_t recordsOutside(const std::string& bytes, size_t from, size_t to) {
    int32_t count = 0;
    for (size_t at = 44; at + 40 <= bytes.size();) {
        int32_t inUse = 0, size = 0;
        std::memcpy(&inUse, bytes.data() + at, 4);
        std::memcpy(&size, bytes.data() + at + 28, 4);
        if (inUse != 1) {
            at += 1024;
            continue;
        }
        const size_t blocks = size <= 984 ? 1 : size_t(size - 984) / 1024 + 2;
        // A record's head and data: what lies past them in its last block
        // is nobody's.
        if (at + 40 + size_t(size) <= from || at >= to) ++count;
        at += blocks * 1024;
    }
    return count;
}

struct StartFaults : ProcessTest {
    // Ten photos in the library, all of them in a collection of the user's
    // own, and a task with them in the prints tray.
    void makeLibrary() {
        fs::create_directories(dir.file("photos"));
        startAppGlobals();
        {
            RecordingUi ui;
            createApp(ui, AppServices::standard(), OrderFolder::standard());
            PhotoLibrary& library = getApp()->getLibrary();
            const int32_t mine = library.defaultCollectionId();
            for (int i = 0; i < 10; ++i) {
                const std::string path =
                    test::writePhoto(dir.file("photos/p" + std::to_string(i) + ".jpg"), 32, 24);
                RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
                library.collection(PhotoLibrary::kLibraryId)->put(item.get(), true);
                library.thumbnailCache()->build(item.get(), nullptr);
                library.addToCollection(item.get(), mine);
                library.addToCollection(item.get(), PhotoLibrary::kPrintsTray);
            }
            library.orderIndex(mine);
            destroyApp();
        }
        stopAppGlobals();
        before = countLibrary();
    }
    std::string dataFile(const std::string& name) const {
        return dir.file("data/" + ResourceLibrary::instance().string(154) + "/" + name);
    }
    // The program started and closed: its exit code.
    int runProgram(const std::string& script) {
        writeFile(dir.file("answers"), script);
        fs::remove(dir.file("answers.record"));
        test::Program& program = start();
        if (!frameAppears()) return -1;
        return closeFrame(program);
    }

    Counts before;
};

TEST_F(StartFaults, EachDamagedFileIsKeptAsideAndTheProgramStarts) {
    SettingsAccess().writeDword("AutoStartWithCamera", 0);
    SettingsAccess().writeDword("ScanForNewImages", 0);
    makeLibrary();
    ASSERT_EQ(before.photos, 10);
    const ResourceLibrary& resources = ResourceLibrary::instance();
    const auto text = [&](uint32_t id) { return resources.string(id); };

    struct Row {
        const char* what;
        std::string file;
        std::function<std::string(const std::string&)> damage;
        uint32_t box;  // 0: no box
        std::function<bool(const Counts&)> after;
    };
    const std::string noise = [] {
        std::mt19937 random(53);
        std::string bytes(4096, '\0');
        for (char& c : bytes) c = char(random());
        return bytes;
    }();
    int32_t readPastNoise = -1;
    const Row rows[] = {
        {"library cut to half", "library.vsq",
         [](const std::string& b) { return b.substr(0, b.size() / 2); }, 6531,
         [&](const Counts& c) { return c.photos == before.photos; }},
        {"library emptied", "library.vsq", [](const std::string&) { return std::string(); }, 6531,
         [](const Counts& c) { return c.photos == 0; }},
        {"library header overwritten", "library.vsq",
         [](const std::string& b) { return std::string(44, '\x7f') + b.substr(44); }, 6531,
         [&](const Counts& c) { return c.photos == before.photos; }},
        {"4 KiB of noise at 3000 in the library", "library.vsq",
         [&](const std::string& b) {
             readPastNoise = recordsOutside(b, 3000, 3000 + noise.size());
             return b.substr(0, 3000) + noise + b.substr(3000 + noise.size());
         },
         6531, [&](const Counts& c) { return c.photos == readPastNoise; }},
        {"thumbnails cut to 100 bytes", "thumbnails.vsq",
         [](const std::string& b) { return b.substr(0, 100); }, 0,
         [&](const Counts& c) { return c.photos == before.photos; }},
        {"collections' first 2 KiB overwritten", "collections.vsq",
         [](const std::string& b) { return std::string(2048, '\x2a') + b.substr(2048); }, 6532,
         [&](const Counts& c) { return c.collections < before.collections; }},
        {"tasks emptied", "tasks.vsq", [](const std::string&) { return std::string(); }, 6533,
         [](const Counts& c) { return c.tasks == 0; }},
        {"ordering settings damaged", "lhappconfig.dat",
         [](const std::string&) { return std::string("no settings here"); }, 6536,
         [&](const Counts& c) { return c.photos == before.photos; }},
    };
    const std::string data = dataFile("");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from the whole library.
        const std::string saved = dir.file("saved");
        fs::remove_all(saved);
        fs::copy(data, saved, fs::copy_options::recursive);
        const std::string path = dataFile(row.file);
        ASSERT_TRUE(fs::exists(path));
        const std::string damaged = row.damage(readFile(path));
        writeFile(path, damaged);

        EXPECT_EQ(runProgram(row.box ? "box 1\n" : ""), 1);
        const std::string record = boxRecord();
        const std::string kept = path + ".damaged";
        if (row.box) {
            EXPECT_NE(record.find(ResourceLibrary::captionOf(text(row.box)).substr(0, 20)),
                      std::string::npos)
                << record;
            EXPECT_NE(record.find(kept), std::string::npos) << "the box names the kept file\n"
                                                            << record;
        } else {
            EXPECT_EQ(record, "") << "no box for a file the program makes again";
        }
        EXPECT_EQ(readFile(kept), damaged) << "kept as it was";
        const Counts after = countLibrary();
        EXPECT_TRUE(row.after(after)) << after.photos << " photos, " << after.collections
                                      << " collections, " << after.tasks << " tasks";
        EXPECT_EQ(runProgram(""), 1) << "a second start";
        EXPECT_EQ(boxRecord().find(".damaged"), std::string::npos) << "the user was told once\n"
                                                                   << boxRecord();

        fs::remove_all(data);
        fs::rename(saved, data);
    }
}

// The ordering settings file written before the machine's passphrase came
// from the installation's id is read at the first start after the upgrade,
// not taken for damaged, and written again with the current passphrase.
TEST_F(StartFaults, OrderingSettingsOfTheFormerPassphraseAreReadAndRewritten) {
    const std::string current = SystemFingerprint::machinePassphrase();
    const std::string former = SystemFingerprint::formerMachinePassphrase();
    if (former == current) GTEST_SKIP() << "this machine has no installation id";
    SettingsAccess().writeDword("AutoStartWithCamera", 0);
    SettingsAccess().writeDword("ScanForNewImages", 0);
    makeLibrary();
    const std::string path = dataFile("lhappconfig.dat");
    const size_t marker = AppConfigFile::kMarkerLength;
    const auto decipher = [&](const std::string& bytes, const std::string& passphrase) {
        std::string plain;
        FileEncrypt(AppConfigFile::kContainer)
            .decryptBuffer(reinterpret_cast<const uint8_t*>(bytes.data()) + marker,
                           bytes.size() - marker, plain, passphrase);
        return plain;
    };
    const std::string text = decipher(readFile(path), current);
    ASSERT_NE(text.find("GetApplicationConfigResult"), std::string::npos);
    std::vector<uint8_t> old;
    ASSERT_TRUE(FileEncrypt(AppConfigFile::kContainer).encryptBuffer(text, old, former));
    writeFile(path, AppConfigFile::kMarker + std::string(old.begin(), old.end()));

    EXPECT_EQ(runProgram(""), 1);
    EXPECT_EQ(boxRecord(), "") << "nothing to tell";
    EXPECT_FALSE(fs::exists(path + ".damaged"));
    EXPECT_EQ(decipher(readFile(path), current), text);
}

// Without a runtime folder the bus lives in $TMPDIR/lumenhaven-<uid>. One the
// program may not use is refused: the start says why and ends.
TEST_F(StartFaults, AnUnusableBusFolderIsToldAndEndsTheStart) {
    struct Row {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    std::vector<Row> rows = {
        {"a link", [&](const std::string& f) { fs::create_directory_symlink(dir.path(), f); },
         "is a symbolic link"},
        {"open to all",
         [](const std::string& f) {
             fs::create_directory(f);
             fs::permissions(f, fs::perms(0755));
         },
         "has mode 0755"},
    };
    if (::geteuid() == 0)
        rows.push_back({"another user's",
                        [](const std::string& f) {
                            fs::create_directory(f);
                            fs::permissions(f, fs::perms(0700));
                            ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
                        },
                        "belongs to user 65534"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir tmp;
        const std::string bus = tmp.file("lumenhaven-" + std::to_string(::geteuid()));
        row.make(bus);
        fs::remove(dir.file("answers.record"));
        test::Program program({folder.program()},
                              {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", tmp.path()}});
        ASSERT_TRUE(program.started());
        EXPECT_EQ(program.waitForExit(kLimit), kFatalExitCode);
        const std::string record = boxRecord();
        EXPECT_NE(record.find(bus + ": " + row.reason), std::string::npos) << record;
        EXPECT_NE(record.find("(unscripted)"), std::string::npos) << "one box, answered OK";
        EXPECT_FALSE(fs::exists(
            dir.file("data/" + ResourceLibrary::instance().string(154) + "/library.vsq")))
            << "nothing of the library was touched";
    }
}

}  // namespace
}  // namespace lh
