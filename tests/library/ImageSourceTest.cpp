/*
 * Checks what an ImageSource does to its file without decoding it: renaming, setting times,
 * telling write protection, and asking whether a file may be overwritten. The rename tests look at
 * both the path the source reports and the files on disk, since the two have to change together or
 * not at all. The last test covers how long an installed query stays in force.
 */
#include "library/ImageSource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "library/ItemFactory.h"
#include "library/ItemKindQuery.h"
#include "library/PhotoItem.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// The codec and the other arguments are null, as nothing here reads pixels.
RefPtr<ImageSource> sourceFor(const std::string& path) {
    return RefPtr<ImageSource>(createImageSource(path, nullptr, nullptr, nullptr));
}

// Reads in binary up to the end; a file that cannot be opened gives an empty string.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ImageSourceRename, SameNameWithOrWithoutExtensionTouchesNothing) {
    TempDir dir;
    std::ofstream(dir.file("a.jpg")) << "a";
    RefPtr<ImageSource> source = sourceFor(dir.file("a.jpg"));
    // The source's own file already bears this name. Were it counted as taken, the photo would
    // move to a-2.jpg.
    for (const char* name : {"a", "a.jpg"}) {
        EXPECT_TRUE(source->rename(name)) << name;
        EXPECT_EQ(source->path(), dir.file("a.jpg")) << name;
    }
}

TEST(ImageSourceRename, TakenNameGetsANumberAndTheFileMoves) {
    TempDir dir;
    std::ofstream(dir.file("a.jpg")) << "a";
    std::ofstream(dir.file("b.jpg")) << "b";
    RefPtr<ImageSource> source = sourceFor(dir.file("a.jpg"));
    EXPECT_TRUE(source->rename("b"));
    // Numbering starts at 2, and the extension is carried over from the old name.
    EXPECT_EQ(source->path(), dir.file("b-2.jpg"));
    EXPECT_EQ(contents(dir.file("b-2.jpg")), "a");
    EXPECT_EQ(contents(dir.file("b.jpg")), "b");
    EXPECT_FALSE(fileExists(dir.file("a.jpg")));
}

TEST(ImageSourceRename, NameCannotLeaveTheFolder) {
    TempDir dir;
    std::ofstream(dir.file("a.jpg")) << "a";
    RefPtr<ImageSource> source = sourceFor(dir.file("a.jpg"));
    // The rename still succeeds; only the folder part of the wish has no effect.
    EXPECT_TRUE(source->rename("../up"));
    EXPECT_EQ(pathFolder(source->path()), dir.path());
}

TEST(ImageSourceRename, MissingFileFailsAndKeepsThePath) {
    TempDir dir;
    RefPtr<ImageSource> source = sourceFor(dir.file("gone.jpg"));
    EXPECT_FALSE(source->rename("other"));
    // The path may change only after the move has worked, or the source would point to a file that
    // never existed.
    EXPECT_EQ(source->path(), dir.file("gone.jpg"));
}

TEST(ImageSourceRename, OwningItemRefreshesItsRecord) {
    TempDir dir;
    std::ofstream(dir.file("a.jpg")) << "a";
    RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), dir.file("a.jpg")));
    ASSERT_TRUE(item->source()->rename("holiday"));
    EXPECT_EQ(item->properties()->get("filename").toString(), "holiday.jpg");
}

TEST(ImageSourceTimes, OnlyTheModificationTimeCanBeSet) {
    TempDir dir;
    const std::string path = dir.file("a.jpg");
    std::ofstream(path) << "a";
    RefPtr<ImageSource> source = sourceFor(path);
    const FileTime when = FileTime::fromUnixTime(1262304000, 0);
    struct Case {
        FileTime creation, lastWrite;
        bool result;
    };
    // A zero FileTime stands for a time not given. The result follows the last write time alone: a
    // creation time by itself gives false, and one passed along with a write time does not spoil
    // the success.
    const Case cases[] = {{FileTime(), FileTime(), false},
                          {when, FileTime(), false},
                          {when, when, true},
                          {FileTime(), when, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(source->setFileTimes(c.creation, c.lastWrite), c.result)
            << c.creation.value() << " " << c.lastWrite.value();
    }
    FileInfo info;
    ASSERT_EQ(FileSystem::standard().stat(path, &info), 0);
    EXPECT_EQ(FileTime::fromTimespec(info.modified), when);
    // A valid time is not enough; the file has to exist.
    EXPECT_FALSE(sourceFor(dir.file("none.jpg"))->setFileTimes(FileTime(), when));
}

TEST(ImageSourceTimes, ReadOnlyFollowsTheOwnersWriteBit) {
    TempDir dir;
    const std::string path = dir.file("a.jpg");
    std::ofstream(path) << "a";
    RefPtr<ImageSource> source = sourceFor(path);
    EXPECT_FALSE(source->isReadOnly());
    ::chmod(path.c_str(), 0444);
    // The same source gives a new answer after the chmod, so the mode must be read at each call
    // and not remembered.
    EXPECT_TRUE(source->isReadOnly());
    EXPECT_FALSE(sourceFor(dir.file("none.jpg"))->isReadOnly());
}

TEST(ItemKindQuery, DefaultAnswersNoAndAnInstalledQueryIsAsked) {
    RefPtr<ImageSource> source = sourceFor("/x.jpg");
    EXPECT_FALSE(askPrepareOverwrite(source.get()));
    struct Yes : ItemKindQuery {
        bool prepareOverwrite(ImageSource*) override { return true; }
    };
    {
        Yes query;
        query.install();
        EXPECT_TRUE(askPrepareOverwrite(source.get()));
    }
    // Leaving the block destroyed the query, and with it the installation ended: the default no is
    // back. A query therefore has to live as long as it should be asked.
    EXPECT_FALSE(askPrepareOverwrite(source.get()));
}

}  // namespace
}  // namespace lh
