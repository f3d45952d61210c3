/*
 * Checks that an item, its property record and its image source stay in step. An item made from a
 * path fills its record from the file, while one made from a record builds its source's path from
 * the stored folder and name. Later changes on one side reach the other and are reported to
 * listeners as codes, whose exact order the tests compare. The ImageSource tests cover cached
 * times and size, and the last test covers how long an installed factory stays in use.
 */
#include "library/PhotoItem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/ImageSource.h"
#include "library/ItemFactory.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// Leaves the access time alone. The ASSERT ends only this helper, so a failure here does not stop
// the calling test.
void setModified(const std::string& path, time_t seconds) {
    timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The date the item should carry: the earlier of birth and modification time.
DateTime expectedDate(const std::string& path) {
    FileInfo info;
    EXPECT_EQ(FileSystem::standard().stat(path, &info), 0);
    FileTime created = FileTime::fromTimespec(info.created);
    FileTime written = FileTime::fromTimespec(info.modified);
    return DateTime::fromFileTime(FileTime::isEarlier(created, written) ? created : written, true);
}

// Copies each code out of the event, so the whole sequence can be compared afterwards. Tests
// remove it from the listener list before it goes out of scope.
struct CodeRecorder : CodeListener {
    void onEvent(Counted*, const int32_t* code) override { codes.push_back(*code); }
    std::vector<int32_t> codes;
};

TEST(PhotoItem, NewItemTakesNameFolderAndDateFromItsFile) {
    TempDir dir;
    const std::string path = dir.file("a.jpg");
    writeFile(path, "photo");
    setModified(path, 946684800);  // 2000-01-01, earlier than the file's birth
    const Uuid id = Uuid::create();
    RefPtr<PhotoItem> item(new PhotoItem(id, path));

    EXPECT_EQ(item->id(), id);
    EXPECT_EQ(item->properties()->get("filename").toString(), "a.jpg");
    EXPECT_EQ(item->properties()->get("folder").toString(), dir.path());
    // Compared with a date worked out from the file on disk, since the birth time differs on every
    // run.
    EXPECT_TRUE(item->properties()->get("timestamp").toDateTime() == expectedDate(path));
    EXPECT_EQ(item->properties()->get("timestamp").toDateTime().year, 2000);
    // The source points back at its item.
    EXPECT_EQ(item->source()->owner(), item.get());
}

TEST(PhotoItem, StoredRecordKeepsItsTimestampUntilTheFileIsRefreshed) {
    TempDir dir;
    const std::string path = dir.file("b.jpg");
    writeFile(path, "photo");
    setModified(path, 946684800);
    PropertyRecord stored;
    stored.set("id", PropertyValue::fromUuid(Uuid::create()), false);
    stored.set("filename", PropertyValue::fromString("b.jpg"), false);
    stored.set("folder", PropertyValue::fromString(dir.path()), false);
    // Must differ from the file's own times, or a kept timestamp could not be told from one read
    // off the disk.
    DateTime old = DateTime::fromFileTime(FileTime(1000000000ull * 10000000ull), false);
    stored.set("timestamp", PropertyValue::fromDateTime(old), false);

    RefPtr<PhotoItem> item(new PhotoItem(stored));
    EXPECT_EQ(item->source()->path(), path);
    EXPECT_TRUE(item->properties()->get("timestamp").toDateTime() == old);

    CodeRecorder heard;
    item->listeners().add(&heard);
    // Until this call the stored timestamp stands, even though the file has other times. The
    // refresh replaces it with the file's date.
    item->source()->refresh();
    EXPECT_TRUE(item->properties()->get("timestamp").toDateTime() == expectedDate(path));
    // The whole sequence is compared, so an extra, missing or swapped code fails the test.
    EXPECT_EQ(heard.codes, (std::vector<int32_t>{2, 0}));
    item->listeners().remove(&heard);
}

TEST(PhotoItem, ChangingTheFolderRepointsTheSourceAndReportsTwoOneTwo) {
    TempDir dir;
    writeFile(dir.file("c.jpg"), "photo");
    RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), dir.file("c.jpg")));
    CodeRecorder heard;
    item->listeners().add(&heard);

    // The folder need not exist: the new path is put together from the record alone, "/elsewhere"
    // plus the unchanged file name "c.jpg".
    item->properties()->set("folder", PropertyValue::fromString("/elsewhere"), true);

    EXPECT_EQ(item->source()->path(), "/elsewhere/c.jpg");
    EXPECT_EQ(heard.codes, (std::vector<int32_t>{2, 1, 2}));
    EXPECT_TRUE(fileExists(dir.file("c.jpg")));  // nothing moved on disk
    item->listeners().remove(&heard);
}

TEST(PhotoItem, NameWithCharactersOtherSystemsRefuseKeepsItsPath) {
    TempDir dir;
    // Linux allows ':' and '?' in names. The path is split into folder and file name and joined
    // again, and replacing either character on the way would point the source at a file that does
    // not exist.
    const std::string path = dir.file("x:y?.jpg");
    writeFile(path, "photo");
    RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
    EXPECT_EQ(item->source()->path(), path);
    EXPECT_EQ(item->properties()->get("filename").toString(), "x:y?.jpg");
}

TEST(PhotoItem, CloneHasTheSameIdAndAnIndependentRecord) {
    TempDir dir;
    writeFile(dir.file("d.jpg"), "photo");
    RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), dir.file("d.jpg")));
    RefPtr<PhotoItem> copy(item->clone());
    EXPECT_EQ(copy->id(), item->id());
    // The clone gets a source of its own, so the two items do not share one whose owner could be
    // only one of them.
    EXPECT_NE(copy->source(), item->source());
    copy->properties()->set("rating", PropertyValue::fromInt(4), true);
    // Writing to the clone's record leaves the original's untouched.
    EXPECT_FALSE(item->properties()->contains("rating"));
}

TEST(PhotoItem, IdOfARecordWithoutIdIsNil) {
    PropertyRecord stored;
    stored.set("filename", PropertyValue::fromString("e.jpg"), false);
    RefPtr<PhotoItem> item(new PhotoItem(stored));
    EXPECT_TRUE(item->id().isNil());
    // An id of the wrong kind is treated like a missing one and gives the nil id, not an error.
    PropertyRecord wrongKind;
    wrongKind.set("id", PropertyValue::fromInt(7), false);
    RefPtr<PhotoItem> other(new PhotoItem(wrongKind));
    EXPECT_TRUE(other->id().isNil());
}

TEST(ImageSource, MissingFileReadsAsZeroTimesAndSize) {
    TempDir dir;
    RefPtr<ImageSource> source(createImageSource(dir.file("none.jpg"), nullptr, nullptr, nullptr));
    // A missing file gives zeros and no error. An empty file also has size 0, so exists() is what
    // tells the two apart.
    EXPECT_TRUE(source->writeTime().isZero());
    EXPECT_TRUE(source->creationTime().isZero());
    EXPECT_EQ(source->fileSize(), 0u);
    EXPECT_FALSE(source->exists());
}

TEST(ImageSource, RefreshReadsTheFileAgainWithItsSize) {
    TempDir dir;
    const std::string path = dir.file("f.JPG");
    writeFile(path, "12345");
    RefPtr<ImageSource> source(createImageSource(path, nullptr, nullptr, nullptr));
    // This first read fills the cache that the later check depends on.
    EXPECT_EQ(source->fileSize(), 5u);
    EXPECT_EQ(source->title(), "f");
    // The extension comes back in lower case and without its dot, though the file is named
    // "f.JPG".
    EXPECT_EQ(source->extension(), "jpg");
    const FileTime first = source->writeTime();

    // Ten bytes in place of five, so a size that was not read again would show.
    writeFile(path, "1234567890");
    setModified(path, 1262304000);          // 2010-01-01
    EXPECT_EQ(source->writeTime(), first);  // cached
    CodeRecorder heard;
    source->listeners().add(&heard);
    source->refresh();
    EXPECT_EQ(heard.codes, (std::vector<int32_t>{1}));
    EXPECT_EQ(source->writeTime(), FileTime::fromUnixTime(1262304000, 0));
    // The refresh renews the size together with the times.
    EXPECT_EQ(source->fileSize(), 10u);
    source->listeners().remove(&heard);
}

TEST(ImageSource, GivenTimesSpareReadingTheFile) {
    const FileTime written(FileTime::fromUnixTime(1262304000, 0));
    const FileTime created(FileTime::fromUnixTime(1293840000, 0));  // later: a copied file
    // No file exists at this path, so the date can come only from the two times passed in. The
    // earlier one wins: written in 2010, created in 2011.
    RefPtr<ImageSource> source(createImageSource("/no/such/file.jpg", nullptr, &written, &created));
    EXPECT_TRUE(source->date() == DateTime::fromFileTime(written, true));
}

TEST(ItemFactory, InstalledFactoryMakesSourcesUntilItIsDestroyed) {
    // Counts the calls and leaves the real work to the base class, so the item still gets a usable
    // source.
    struct Counting : ItemFactory {
        ImageSource* create(const std::string& path, JpegCodec* provider, const FileTime* w,
                            const FileTime* c) override {
            ++made;
            return ItemFactory::create(path, provider, w, c);
        }
        int made = 0;
    };
    // Kept only to compare addresses; it is not dereferenced after the factory is gone.
    const ItemFactory* gone = nullptr;
    {
        Counting factory;
        factory.install();
        gone = &factory;
        // Even an empty record leads to exactly one source being made.
        RefPtr<PhotoItem> item(new PhotoItem(PropertyRecord()));
        EXPECT_EQ(factory.made, 1);
        EXPECT_EQ(&ItemFactory::installed(), gone);
    }
    // The end of the block destroyed the factory, and that alone takes it out of use; no separate
    // call is needed.
    EXPECT_NE(&ItemFactory::installed(), gone);
    RefPtr<PhotoItem> item(
        new PhotoItem(PropertyRecord()));  // the default again, no dangling factory
    EXPECT_NE(item->source(), nullptr);
}

}  // namespace
}  // namespace lh
