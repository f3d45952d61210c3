/*
 * Checks a cache that keeps JPEG thumbnails in a block database, where a record holds the photo's
 * file time, the thumbnail's size and the JPEG. The fixture writes one photo with a fixed
 * modification time, and a counting factory tells whether a thumbnail was made from the photo or
 * came from the cache. A thumbnail is current while its stored time is not earlier than the
 * file's, so many tests shift one of these times and ask again. The others look at the size
 * classes of the records, at encoding ahead of the store, and at what a failed store leaves
 * behind.
 */
#include "library/ThumbnailCache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ByteOrder.h"
#include "core/Exception.h"
#include "core/Uuid.h"
#include "imaging/JpegCodec.h"
#include "imaging/MemoryDib.h"
#include "library/ImageFile.h"
#include "library/ItemFactory.h"
#include "library/PhotoItem.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// Image files that count how often a thumbnail was made from them.
struct CountingFile : ImageFile {
    CountingFile(const std::string& path, JpegCodec* provider, const FileTime* w, const FileTime* c,
                 int* made)
        : ImageFile(path, provider, w, c), made(made) {}
    // Counts the call and then does the real work, so the tests still get a true thumbnail.
    RefPtr<Picture> thumbnail(int32_t width, int32_t height) override {
        ++*made;
        return ImageFile::thumbnail(width, height);
    }
    int* made;
};

struct CountingFactory : ItemFactory {
    // Installs itself when constructed, so items made afterwards get their image source from
    // create below.
    CountingFactory() { install(); }
    ImageSource* create(const std::string& path, JpegCodec* provider, const FileTime* w,
                        const FileTime* c) override {
        return new CountingFile(path, provider, w, c, &made);
    }
    int made = 0;
};

// An encoder that never finds the room big enough.
struct CrampedCodec : JpegCodec {
    int32_t encodeMemory(Dib&, uint8_t*, int32_t) override {
        ++rounds;
        // 0 is the answer for a JPEG that does not fit its room, which makes store try again.
        return 0;
    }
    int rounds = 0;
};

// Sets the modification time alone; UTIME_OMIT leaves the access time as it is. ASSERT_EQ needs a
// function returning void, and when it fails it leaves only this function, not the test that
// called it.
void setModified(const std::string& path, int64_t seconds, long nanoseconds = 0) {
    timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A colour that depends on nothing but the position, yet varies like noise. JPEG compresses such
// an image badly, which gives thumbnails too long for one block, and the image is the same on each
// run. The mask keeps 24 bits.
uint32_t noise(int32_t x, int32_t y) {
    uint32_t v = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    return v & 0xFFFFFF;
}

class ThumbnailCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cachePath = dir.file("thumbs.db");
        // Makes the file with blocks of 3072 bytes. It must come first, as the cache's constructor
        // opens only a file that exists.
        ASSERT_TRUE(ThumbnailCache::create(cachePath, 3072));
        cache = std::make_unique<ThumbnailCache>(cachePath, 100, 100);
        photoPath = dir.file("photo.jpg");
        test::writePhoto(photoPath, 640, 480);
        // Writing the file sets its time to now, so the fixed time is set afterwards. The tests
        // then choose times before or after it.
        setModified(photoPath, 1600000000);
        item = new PhotoItem(Uuid::create(), photoPath);
    }

    RecordHead* record() { return cache->database().get(item->id()); }
    // Reads the time from the first eight bytes of the record, two little-endian halves of 32
    // bits. Width and height follow at 8 and 12, and the JPEG at 16. The record must exist.
    FileTime storedTime() {
        const uint8_t* data = record()->data();
        return FileTime(uint32_t(readInt32Le(data)), uint32_t(readInt32Le(data + 4)));
    }
    // The photo file written anew, later than before.
    void rewritePhoto(int32_t width, int32_t height, int64_t modified) {
        test::writePhoto(photoPath, width, height);
        setModified(photoPath, modified);
        // Makes the source take up the new file; without it the item could still answer with the
        // old time.
        item->source()->refresh();
    }

    TempDir dir;
    // Stands before item, so it is destroyed after it: the files it made hold a pointer to its
    // counter.
    CountingFactory factory;
    std::string cachePath;
    std::string photoPath;
    std::unique_ptr<ThumbnailCache> cache;
    RefPtr<PhotoItem> item;
};

TEST(ThumbnailCacheFile, MissingFileCannotBeOpenedAndIsMadeOnce) {
    TempDir dir;
    try {
        ThumbnailCache cache(dir.file("none.db"), 100, 100);
        FAIL() << "opened a missing file";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), "Cannot open database");
    }
    EXPECT_TRUE(ThumbnailCache::create(dir.file("t.db"), 3072));
    // The file is there by now, so create answers false, and the cache below opens what the first
    // call made.
    EXPECT_FALSE(ThumbnailCache::create(dir.file("t.db"), 3072));
    ThumbnailCache cache(dir.file("t.db"), 100, 100);
    EXPECT_EQ(cache.database().blockSize(), 3072);
}

TEST_F(ThumbnailCacheTest, MadeOnceAndReusedUntilThePhotoChanges) {
    // With false, get only looks: nothing is made, and the answer is null.
    EXPECT_FALSE(cache->get(item.get(), false));
    EXPECT_FALSE(cache->hasThumbnail(item.get()));
    RefPtr<Picture> first = cache->get(item.get(), true);
    ASSERT_TRUE(first);
    // 640 by 480 is fitted into 100 by 100: the width sets the scale, and 480 * 100 / 640 = 75.
    EXPECT_EQ(first->getSize(), (DibSize{100, 75}));
    EXPECT_EQ(factory.made, 1);
    ASSERT_TRUE(record());
    // This is the room of the size class, not the length of the JPEG: 3072 less 40 gives 3032, of
    // which 16 bytes go to time and size and 3016 are left for the JPEG.
    EXPECT_EQ(record()->dataSize, 3032);  // one block
    EXPECT_TRUE(cache->hasThumbnail(item.get()));

    for (bool build : {false, true}) {
        RefPtr<Picture> again = cache->get(item.get(), build);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->getSize(), (DibSize{100, 75}));
        // No difference is allowed, so the get that builds must return the same pixels as the gets
        // that read the record.
        EXPECT_LE(test::maxChannelDifference(*again->getDib(), *first->getDib()), 0);
        EXPECT_EQ(cache->thumbnailSize(item.get(), build), (DibSize{100, 75}));
    }
    EXPECT_EQ(factory.made, 1);

    // A cache opened again finds the thumbnail in the file.
    cache = std::make_unique<ThumbnailCache>(cachePath, 100, 100);
    EXPECT_EQ(cache->thumbnailSize(item.get(), false), (DibSize{100, 75}));

    // 100 seconds later and turned upright: the time makes the record stale, and the shape tells
    // the new thumbnail, 75 by 100, from the old one.
    rewritePhoto(480, 640, 1600000100);
    EXPECT_FALSE(cache->get(item.get(), false));
    EXPECT_EQ(cache->thumbnailSize(item.get(), false), (DibSize{}));
    EXPECT_TRUE(cache->hasThumbnail(item.get()));  // there, but stale
    RefPtr<Picture> rebuilt = cache->get(item.get(), true);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->getSize(), (DibSize{75, 100}));
    EXPECT_EQ(factory.made, 2);
    // The new thumbnail replaced the old record under the same key.
    EXPECT_EQ(cache->database().count(), 1);
}

TEST_F(ThumbnailCacheTest, OlderFileCopiedOverTheOneKeepsItsThumbnail) {
    ASSERT_TRUE(cache->get(item.get(), true));
    // This time is earlier than the stored 1600000000, so the record still counts as current
    // although the picture has changed. Even a get that may build keeps it.
    rewritePhoto(480, 640, 1500000000);
    EXPECT_EQ(cache->thumbnailSize(item.get(), true), (DibSize{100, 75}));
    EXPECT_EQ(factory.made, 1);
}

TEST_F(ThumbnailCacheTest, SourceTimeIsTheModificationTimeInTicksSince1601) {
    // 2021-03-04 05:06:07.123456789 UTC; ticks are 100 ns, so 89 ns drop.
    setModified(photoPath, 1614834367, 123456789);
    item->source()->refresh();
    // Null in place of a picture makes build take the thumbnail from the photo itself.
    ASSERT_TRUE(cache->build(item.get(), nullptr));
    // From 1601 to 1970 there are 11644473600 seconds. Added to 1614834367 they give 13259307967,
    // which times 10000000 plus 1234567 ticks is the number below.
    EXPECT_EQ(storedTime().value(), 132593079671234567ull);
    EXPECT_EQ(readInt32Le(record()->data() + 8), 100);
    EXPECT_EQ(readInt32Le(record()->data() + 12), 75);
    // Both sides use the same ticks: the thumbnail is current, to the tick.
    EXPECT_TRUE(cache->get(item.get(), false));
    // 100 ns more is one tick, and that is enough to make the thumbnail stale.
    setModified(photoPath, 1614834367, 123456889);
    item->source()->refresh();
    EXPECT_FALSE(cache->get(item.get(), false));
}

TEST_F(ThumbnailCacheTest, InvalidatedThumbnailIsRebuiltOnRequest) {
    EXPECT_FALSE(cache->invalidate(item.get()));
    ASSERT_TRUE(cache->get(item.get(), true));
    // Written out first, so the modified state seen below comes from the invalidation alone.
    ASSERT_TRUE(cache->database().flush());
    EXPECT_TRUE(cache->invalidate(item.get()));
    EXPECT_TRUE(cache->database().isModified()) << "the change in place is written out at close";
    // Invalidation sets the stored time to zero. hasThumbnail then answers false, whereas for a
    // record that is merely stale it answers true.
    EXPECT_TRUE(storedTime().isZero());
    EXPECT_EQ(record()->dataSize, 3032);  // the thumbnail itself stays in place
    EXPECT_FALSE(cache->hasThumbnail(item.get()));
    EXPECT_EQ(cache->thumbnailSize(item.get(), false), (DibSize{}));
    EXPECT_FALSE(cache->get(item.get(), false));
    EXPECT_EQ(cache->thumbnailSize(item.get(), true), (DibSize{100, 75}));
    EXPECT_EQ(factory.made, 2);
    EXPECT_TRUE(cache->hasThumbnail(item.get()));
}

// Whether a thumbnail is current is kept from the file's opening on; it must
// say what the records say, before and after a reopen.
TEST_F(ThumbnailCacheTest, WhetherAThumbnailIsCurrentSurvivesAReopen) {
    RefPtr<Picture> small = cache->get(item.get(), true);
    ASSERT_TRUE(small);
    RefPtr<Picture> noisy(new Picture(test::makeImage(64, 64, 3, noise).get(), false));
    const Uuid kept = Uuid::create(), replaced = Uuid::create(), invalidated = item->id(),
               large = Uuid::create(), removed = Uuid::create();
    ASSERT_TRUE(cache->store(kept, FileTime(1000), small.get()));
    ASSERT_TRUE(cache->store(replaced, FileTime(5000), small.get()));
    // The second store has the earlier time and still wins: the last one written counts, not the
    // latest time.
    ASSERT_TRUE(cache->store(replaced, FileTime(2000), small.get()));
    ASSERT_TRUE(cache->invalidate(item.get()));
    ASSERT_TRUE(cache->store(large, FileTime(3000), noisy.get()));
    ASSERT_GT(cache->database().get(large)->dataSize, 3032) << "more than one block";
    ASSERT_TRUE(cache->store(removed, FileTime(4000), small.get()));
    // Taken out through the database and not through the cache, which must notice it all the same.
    cache->database().remove(removed);
    const FileTime photoTime = item->source()->writeTime();
    struct Case {
        Uuid key;
        FileTime fileTime;
        bool current;
    };
    // The stored time must be equal to the file's or later: kept, stored at 1000, is current for
    // 999 and 1000 but not for 1001. A key without a record is not current, even for a default
    // time.
    const Case cases[] = {
        {kept, FileTime(1000), true},      {kept, FileTime(999), true},
        {kept, FileTime(1001), false},     {replaced, FileTime(2000), true},
        {replaced, FileTime(2001), false}, {invalidated, photoTime, false},
        {large, FileTime(3000), true},     {large, FileTime(3001), false},
        {removed, FileTime(4000), false},  {Uuid::create(), FileTime(), false},
    };
    // The first round asks the cache that did the stores, the second one opened anew from the
    // file.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            EXPECT_EQ(cache->isCurrent(c.key, c.fileTime), c.current)
                << "round " << round << ", time " << c.fileTime.value();
            EXPECT_EQ(bool(cache->get(c.key, c.fileTime)), c.current);
        }
        cache = std::make_unique<ThumbnailCache>(cachePath, 100, 100);
    }
}

TEST_F(ThumbnailCacheTest, GivenPictureIsStoredUnderTheFilesTime) {
    RefPtr<Picture> given(new Picture(test::makeImage(30, 20, 3, test::smoothColour).get(), false));
    ASSERT_TRUE(cache->build(item.get(), given.get()));
    EXPECT_EQ(factory.made, 0);
    EXPECT_EQ(storedTime(), item->source()->writeTime());
    // The given picture is smaller than 100 by 100 and is stored at its own size, not enlarged.
    EXPECT_EQ(cache->thumbnailSize(item.get(), false), (DibSize{30, 20}));
}

TEST_F(ThumbnailCacheTest, LargeThumbnailTakesTheNextSizeClass) {
    RefPtr<Dib> image = test::makeImage(64, 64, 3, noise);
    std::vector<uint8_t> buffer(1 << 20);
    JpegCodec codec;
    const int32_t length = codec.encodeMemory(*image, buffer.data(), int32_t(buffer.size()));
    // The image must need the second class for this test to mean something: more than 3016 bytes
    // (3032 less the header of 16) and at most 6088 (6104 less 16).
    ASSERT_GT(length, 3016);
    ASSERT_LE(length, 6088);

    RefPtr<Picture> picture(new Picture(image.get(), false));
    ASSERT_TRUE(cache->store(item->id(), item->source()->writeTime(), picture.get()));
    EXPECT_EQ(record()->dataSize, 6104);
    // 6104 is 3032 plus one block of 3072, yet it takes three blocks, not two.
    EXPECT_EQ(cache->database().blocksFor(6104), 3);
    RefPtr<Picture> back = cache->get(item.get(), false);
    ASSERT_TRUE(back);
    DibSize full;
    RefPtr<Dib> expected = codec.decodeMemory(buffer.data(), size_t(length), &full, 0, 0);
    // Equal pixels show that the JPEG came through a record of several blocks unchanged.
    EXPECT_EQ(test::maxChannelDifference(*back->getDib(), *expected), 0);
}

// A thumbnail encoded ahead on another thread lands in the record store()
// writes: the same size class, header and JPEG.
TEST_F(ThumbnailCacheTest, AThumbnailEncodedAheadIsStoredAsStoreStoresIt) {
    struct Case {
        const char* what;
        RefPtr<Dib> image;
        int32_t dataSize;
    };
    const Case cases[] = {
        {"smooth", test::makeImage(100, 75, 3, test::smoothColour), 3032},
        {"noisy", test::makeImage(64, 64, 3, noise), 6104},
        {"four channels", test::makeImage(60, 40, 4, test::smoothColour), 3032},
    };
    ASSERT_TRUE(ThumbnailCache::create(dir.file("ahead.db"), 3072));
    // A second file, so that the same key can be stored both ways and the two records compared.
    ThumbnailCache ahead(dir.file("ahead.db"), 100, 100);
    for (const Case& c : cases) {
        RefPtr<Picture> picture(new Picture(c.image.get(), false));
        const Uuid key = Uuid::create();
        // The two halves of the time differ, so a mix-up of them would show in the comparison.
        ASSERT_TRUE(cache->store(key, FileTime(7, 9), picture.get())) << c.what;
        JpegCodec codec;
        // Needs only the picture and a codec, no cache, which is what lets it run on another
        // thread. storeEncoded then does the part that touches the database.
        const std::vector<uint8_t> jpeg = ThumbnailCache::encodeAhead(*picture, codec);
        ASSERT_TRUE(ahead.storeEncoded(key, FileTime(7, 9), picture->getSize(), jpeg)) << c.what;
        const RecordHead* stored = cache->database().get(key);
        const RecordHead* storedAhead = ahead.database().get(key);
        EXPECT_EQ(stored->dataSize, c.dataSize) << c.what;
        EXPECT_EQ(storedAhead->dataSize, stored->dataSize) << c.what;
        // Compares the 16 bytes of time and size and then the JPEG. What lies behind it, up to
        // dataSize, is left out.
        EXPECT_TRUE(std::equal(stored->data(), stored->data() + 16 + jpeg.size(),
                               storedAhead->data()))
            << c.what;
    }
}

// The encoder wants a byte to spare: a JPEG that would fill its room exactly
// does not fit there, which storeEncoded follows when it picks a size class.
TEST(ThumbnailEncoding, AJpegThatFillsItsRoomExactlyDoesNotFit) {
    RefPtr<Dib> image = test::makeImage(100, 75, 3, test::smoothColour);
    JpegCodec codec;
    const std::vector<uint8_t> bytes = codec.encodeBytes(*image);
    // One byte more than the JPEG is the least room that will do. The length returned does not
    // count the spare byte.
    std::vector<uint8_t> room(bytes.size() + 1);
    EXPECT_EQ(codec.encodeMemory(*image, room.data(), int32_t(bytes.size())), 0);
    EXPECT_EQ(codec.encodeMemory(*image, room.data(), int32_t(room.size())), int32_t(bytes.size()));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), room.begin()));
}

TEST_F(ThumbnailCacheTest, FailedStoreLeavesNoRecordOfTheKey) {
    EXPECT_FALSE(cache->store(item->id(), FileTime(1), nullptr));
    // Stores a good thumbnail first, so that the failure has something to lose: a failed store
    // takes the earlier record of the key with it.
    ASSERT_TRUE(cache->get(item.get(), true));
    // An 8-bit image cannot be encoded: the round's record goes again.
    RefPtr<Picture> grey(new Picture(new MemoryDib(20, 20), false));
    EXPECT_FALSE(cache->store(item->id(), FileTime(1), grey.get()));
    EXPECT_FALSE(cache->database().contains(item->id()));
    EXPECT_FALSE(cache->hasThumbnail(item.get()));
}

TEST_F(ThumbnailCacheTest, RoundsStopWhenTheEncoderNeverFits) {
    // Declared before the cache that is given a pointer to it, so it outlives that cache.
    CrampedCodec cramped;
    ASSERT_TRUE(ThumbnailCache::create(dir.file("cramped.db"), 3072));
    ThumbnailCache crampedCache(dir.file("cramped.db"), 100, 100, &cramped);
    RefPtr<Picture> picture(
        new Picture(test::makeImage(100, 75, 3, test::smoothColour).get(), false));
    EXPECT_FALSE(crampedCache.store(item->id(), FileTime(1), picture.get()));
    // The bounds are loose: more than one round shows that store tries again, fewer than 40 that
    // it gives up.
    EXPECT_GT(cramped.rounds, 1);
    EXPECT_LT(cramped.rounds, 40);
    EXPECT_FALSE(crampedCache.database().contains(item->id()));
}

// In a forked child: the file may not grow past its present size.
bool storeWithoutGrowth(ThumbnailCache& cache, const std::string& path, const Uuid& key,
                        Picture* picture) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. An ordinary process cannot raise the hard limit again, hence the child.
    const rlimit limit{rlim_t(info.st_size), rlim_t(info.st_size)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    // True only if the store fails and also leaves no record of the key.
    return !cache.store(key, FileTime(1), picture) && !cache.database().contains(key);
}

TEST_F(ThumbnailCacheTest, FileThatCannotGrowFailsTheStore) {
    RefPtr<Picture> picture(
        new Picture(test::makeImage(100, 75, 3, test::smoothColour).get(), false));
    // The statement runs in a child process, so the limit and the ignored signal do not reach the
    // other tests. _exit ends the child without running destructors or exit handlers, and its exit
    // code carries the result back.
    EXPECT_EXIT(::_exit(storeWithoutGrowth(*cache, cachePath, item->id(), picture.get()) ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lh
