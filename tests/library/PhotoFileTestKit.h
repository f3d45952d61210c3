/*
 * Sets up a task list, a library and a photo file factory over one temporary folder for each test,
 * in that order, and takes them down in reverse. The library, the factory's context and the
 * overwrite query share one FaultFileSystem, so a test can make a step fail or read back which
 * paths were touched. Photos enter through addPhoto, which writes a JPEG and passes it to addFile
 * to be stored in the library. FileState captures a file so that a test can compare it before and
 * after an operation.
 */
#pragma once

// A photo library on a temporary data folder with the program's photo files
// installed, real JPEG photos in a folder beside it, and a file system that
// fails the steps it is told to.

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/ItemStore.h"
#include "library/PhotoFile.h"
#include "library/PhotoFileFactory.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PhotoOverwriteQuery.h"
#include "library/TaskList.h"
#include "library/ThumbnailCache.h"
#include "platform/ManualClock.h"
#include "platform/PosixFileSystem.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoFixtures.h"
#include "testsupport/TempDir.h"

namespace lh {

// The real file system, except for the failures it is told to give.
class FaultFileSystem : public PosixFileSystem {
public:
    using PosixFileSystem::replaceFile;

    // Errors are matched by the exact path string, whether or not links are followed. An injected
    // error leaves `info` unfilled.
    int stat(const std::string& path, FileInfo* info, bool followLink) const override {
        auto it = statErrors.find(path);
        return it != statErrors.end() ? it->second : PosixFileSystem::stat(path, info, followLink);
    }
    // The destination is logged before the injected error is returned, so the list counts attempts
    // and not successes.
    int copyFile(const std::string& from, const std::string& to, bool replace) override {
        copied.push_back(to);
        if (copyError) return copyError;
        return PosixFileSystem::copyFile(from, to, replace);
    }
    // Logs the source path, unlike copyFile, which logs the destination.
    int moveFile(const std::string& from, const std::string& to) override {
        moved.push_back(from);
        return PosixFileSystem::moveFile(from, to);
    }
    int removeFile(const std::string& path) override {
        removed.push_back(path);
        return PosixFileSystem::removeFile(path);
    }
    // An injected error returns before `write` is called, so the file on disk keeps its old
    // content.
    int replaceFile(const std::string& path, const ContentWriter& write,
                    const ReplaceOptions& options) override {
        replaced.push_back(path);
        if (replaceError) return replaceError;
        return PosixFileSystem::replaceFile(path, write, options);
    }
    // An injected error wins over freeBytes. With freeBytes set, only `available` is filled in and
    // `total` keeps whatever the caller put there.
    int freeSpace(const std::string& path, int64_t* available, int64_t* total) const override {
        if (freeSpaceError) return freeSpaceError;
        if (freeBytes) {
            *available = *freeBytes;
            return 0;
        }
        return PosixFileSystem::freeSpace(path, available, total);
    }

    // Maps a path to the errno value that stat returns for it.
    std::map<std::string, int> statErrors;
    // This and the next two are errno values. Each stays in force for every call until it is set
    // back to 0, which means no fault.
    int copyError = 0;
    int replaceError = 0;
    int freeSpaceError = 0;
    // Optional, so that a disk with 0 bytes free can be told apart from asking the real disk.
    std::optional<int64_t> freeBytes;
    // The four logs only grow; a test that runs several rounds clears them itself.
    std::vector<std::string> copied;
    std::vector<std::string> moved;
    std::vector<std::string> removed;
    std::vector<std::string> replaced;
};

struct PhotoFileTest : ::testing::Test {
    void SetUp() override {
        loadResourcesForTests();
        std::filesystem::create_directories(dir.file("photos"));
        // The task list comes first because the library is built on a reference to it.
        tasks = new TaskList(dir.file("data"), &clock);
        library = new PhotoLibrary(dir.file("data"), *tasks, ui, watcher,
                                   {&settings, &trash, &clock, &files, nullptr});
        library->open();
        // The context carries a bare pointer to the library, so it can be filled in only once the
        // library exists.
        context = {library.get(), &ui, nullptr, &files};
        factory = std::make_unique<PhotoFileFactory>(context);
        factory->install();
        query.install();
    }
    // The factory goes first because its context points at the library, and the library goes
    // before the task list it refers to.
    void TearDown() override {
        factory.reset();
        library.reset();
        tasks.reset();
    }
    // Uses `config` for the photo files made from now on.
    void useConfig(const ApplicationConfig* config) {
        // The assignment destroys the old factory, which ends its installation, so install() has
        // to come after it and not before.
        context.config = config;
        factory = std::make_unique<PhotoFileFactory>(context);
        factory->install();
    }

    std::string photoPath(const std::string& name) const { return dir.file("photos/" + name); }
    // A quadrant photo in the library, stored turned by `rotation`.
    RefPtr<PhotoItem> addPhoto(const std::string& name, int32_t width, int32_t height,
                               int32_t rotation = 0) {
        const std::string path = photoPath(name);
        // A file that is already there is used as it is, and then width and height have no effect.
        if (!std::filesystem::exists(path)) test::writeQuadrantJpeg(path, width, height);
        return addFile(path, rotation);
    }
    RefPtr<PhotoItem> addFile(const std::string& path, int32_t rotation = 0) {
        RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
        // The item must be in the library before its angle is set, because setRotationAngle finds
        // it by id.
        library->collection(PhotoLibrary::kLibraryId)->put(item.get(), true);
        if (rotation) library->setRotationAngle(item->id(), rotation);
        return item;
    }
    // Null when the source is of another class. The caller must keep the item alive while it uses
    // the result.
    static PhotoFile* fileOf(PhotoItem* item) { return dynamic_cast<PhotoFile*>(item->source()); }
    int32_t storedAngle(const Uuid& key) {
        RefPtr<PhotoItem> item = library->collection(PhotoLibrary::kLibraryId)->get(key);
        // -1 stands for an item that is not in the library; no stored angle in these tests is
        // negative.
        return item ? item->properties()->get("rotationAngle").toInt() : -1;
    }

    // Members are built in this order, and some need earlier ones: trash takes dir and watcher,
    // query takes settings and files. The folder, declared first, is destroyed last.
    TempDir dir;
    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    FolderTrash trash{dir.path(), &watcher};
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    FaultFileSystem files;
    PhotoOverwriteQuery query{&settings, &files};
    PhotoFileContext context;
    RefPtr<TaskList> tasks;
    RefPtr<PhotoLibrary> library;
    std::unique_ptr<PhotoFileFactory> factory;
};

// The bytes and modification time of a file, to see that it was not touched.
struct FileState {
    explicit FileState(const std::string& path) : bytes(readBytes(path)) {
        struct ::stat st {};
        ::stat(path.c_str(), &st);
        modified = st.st_mtim;
        // The mask drops the file type bits and keeps the permissions together with the set-id and
        // sticky bits.
        mode = st.st_mode & 07777;
    }
    bool operator==(const FileState& o) const {
        // timespec has no equality operator, so its two fields are compared one by one. The
        // nanoseconds catch a rewrite within the same second.
        return bytes == o.bytes && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && mode == o.mode;
    }
    std::vector<uint8_t> bytes;
    timespec modified{};
    mode_t mode = 0;
};

}  // namespace lh
