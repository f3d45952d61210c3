/*
 * Runs ImageFile against real JPEG files in a temporary folder: decoding within limits,
 * thumbnails, the remembered pixel size, and writing back edits. A picture asked for with keep set
 * is editable, and the file listens to it. When such a picture is committed, the installed
 * ItemKindQuery is asked first, and a yes leads to the file being written and the source
 * refreshed. Pixel size is remembered from the first read or decode until a refresh, so several
 * tests change the file on disk to tell a remembered value from a fresh one.
 */
#include "library/ImageFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "core/Uuid.h"
#include "imaging/JpegCodec.h"
#include "imaging/RotateOp.h"
#include "library/GlobalJpegCodec.h"
#include "library/ItemFactory.h"
#include "library/ItemKindQuery.h"
#include "library/PhotoItem.h"
#include "platform/FileSystem.h"
#include "testsupport/Files.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// The result is null if the factory makes some other kind of source. The returned pointer takes
// its own hold on the object before the local one lets go. A null codec gives a file that has
// nothing to decode with.
RefPtr<ImageFile> fileFor(const std::string& path, JpegCodec* codec) {
    RefPtr<ImageSource> source(createImageSource(path, codec, nullptr, nullptr));
    return RefPtr<ImageFile>(dynamic_cast<ImageFile*>(source.get()));
}

// Copies the code during the call, so the pointer need not outlive it. Tests take the recorder off
// the listener list themselves.
struct CodeRecorder : CodeListener {
    void onEvent(Counted*, const int32_t* code) override { codes.push_back(*code); }
    std::vector<int32_t> codes;
};

// Moves the photo aside as the program's own query does, and says yes.
struct MoveAsideQuery : ItemKindQuery {
    // A yes is given only if the move succeeded, so the original is kept under the new name before
    // anything is written to the old path.
    bool prepareOverwrite(ImageSource* source) override {
        ++asked;
        return FileSystem::standard().moveFile(source->path(), source->path() + ".copy1") == 0;
    }
    int asked = 0;
};

struct RefusingQuery : ItemKindQuery {
    bool prepareOverwrite(ImageSource*) override {
        ++asked;
        return false;
    }
    int asked = 0;
};

TEST(ImageFile, DefaultFactoryMakesImageFilesWithTheOneCodec) {
    TempDir dir;
    test::writePhoto(dir.file("a.jpg"), 64, 48);
    RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), dir.file("a.jpg")));
    auto* file = dynamic_cast<ImageFile*>(item->source());
    ASSERT_NE(file, nullptr);
    // No codec is named when the item is made; the source must come with the shared global one.
    EXPECT_EQ(file->provider(), &globalJpegCodec());
    EXPECT_EQ(file->pixelSize(), (DibSize{64, 48}));
    EXPECT_EQ(file->spareQuery(), nullptr);
}

TEST(ImageFile, RenamedAndDatedPhotoStaysAPictureOfItsItem) {
    TempDir dir;
    const std::string path = dir.file("IMG_0001.jpg");
    test::writePhoto(path, 64, 48);
    const timespec times[2] = {{0, UTIME_OMIT},
                               {946728000, 0}};  // 2000-01-01 noon UTC, before its birth
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    test::writePhoto(dir.file("holiday.jpg"), 8, 8);  // the name is taken
    RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
    ImageSource* source = item->source();
    // Noon UTC leaves the year at 2000 even on a clock twelve hours behind.
    EXPECT_EQ(source->date().year, 2000);
    EXPECT_EQ(item->properties()->get("timestamp").toDateTime().year, 2000);

    ASSERT_TRUE(source->rename("holiday"));
    EXPECT_EQ(source->path(), dir.file("holiday-2.jpg"));
    EXPECT_EQ(item->properties()->get("filename").toString(), "holiday-2.jpg");
    auto* file = dynamic_cast<ImageFile*>(source);
    ASSERT_NE(file, nullptr);
    // The size tells which file is read after the rename: 64 x 48 is the moved photo, 8 x 8 would
    // be the one that already held the name.
    RefPtr<Picture> picture = file->picture(0, 0, false);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getSize(), (DibSize{64, 48}));
    EXPECT_EQ(source->date().year, 2000);  // a rename keeps the file's times
}

TEST(ImageFile, PictureDecodesAtTheLimitsAndLearnsTheFullSize) {
    struct Case {
        // Limits are height first, in the order picture() takes them, while DibSize is width
        // first. Two zeros mean no limit.
        int32_t heightLimit, widthLimit;
        DibSize decoded;
    };
    // The decode comes at full, half, quarter or eighth size. With limits 239 and 319, half size,
    // 320 x 240, still exceeds both and is taken; quarter size would fall below them. At exactly
    // 240 and 320, half size is not enough and the full size is decoded.
    const Case cases[] = {
        {0, 0, {640, 480}},     {480, 640, {640, 480}},
        {240, 320, {640, 480}},  // a hair above half: the fit rounds up
        {239, 319, {320, 240}}, {119, 159, {160, 120}},
        {59, 79, {80, 60}},     {10, 10, {80, 60}},  // never below an eighth
    };
    TempDir dir;
    const std::string path = dir.file("p.jpg");
    test::writePhoto(path, 640, 480);
    JpegCodec codec;
    for (const Case& c : cases) {
        // A new ImageFile for every case, because the pixel size learned by an earlier one would
        // hide whether this decode supplied it.
        RefPtr<ImageFile> file = fileFor(path, &codec);
        RefPtr<Picture> picture = file->picture(c.heightLimit, c.widthLimit, false);
        ASSERT_TRUE(picture) << c.heightLimit << "x" << c.widthLimit;
        EXPECT_EQ(picture->getSize(), c.decoded) << c.heightLimit << "x" << c.widthLimit;
        // Without keep the picture is read-only and the file holds no pointer to it.
        EXPECT_FALSE(picture->getDib()->isEditable());
        EXPECT_EQ(file->keptPicture(), nullptr);
        // The size came with the decode: the file is not read for it again.
        ASSERT_EQ(std::rename(path.c_str(), dir.file("away.jpg").c_str()), 0);
        EXPECT_EQ(file->pixelSize(), (DibSize{640, 480}));
        ASSERT_EQ(std::rename(dir.file("away.jpg").c_str(), path.c_str()), 0);
    }
}

TEST(ImageFile, ThumbnailFitsTheBoxAsNamed) {
    struct Case {
        // The box is width first, unlike the limits of picture().
        int32_t fileWidth, fileHeight, boxWidth, boxHeight;
        DibSize expected;
    };
    // The smaller of the two ratios decides: 640 x 480 in a box of 100 gives 100/640 = 0.15625,
    // and 480 times that is 75.
    const Case cases[] = {
        {640, 480, 100, 100, {100, 75}},
        {480, 640, 100, 100, {75, 100}},
        {64, 48, 100, 100, {64, 48}},  // small photos are not enlarged
        {640, 480, 160, 120, {160, 120}},
        // A wide box over a wide photo: a decode bounded the other way round
        // would come out at an eighth, 150 x 38, too small for the box.
        {1200, 300, 200, 50, {200, 50}},
    };
    TempDir dir;
    JpegCodec codec;
    for (const Case& c : cases) {
        const std::string path = dir.file("t.jpg");
        test::writePhoto(path, c.fileWidth, c.fileHeight);
        RefPtr<ImageFile> file = fileFor(path, &codec);
        RefPtr<Picture> thumb = file->thumbnail(c.boxWidth, c.boxHeight);
        ASSERT_TRUE(thumb) << c.fileWidth << "x" << c.fileHeight;
        EXPECT_EQ(thumb->getSize(), c.expected)
            << c.fileWidth << "x" << c.fileHeight << " in " << c.boxWidth << "x" << c.boxHeight;
        // The size learned along the way must be that of the photo, not of the reduced decode or
        // the thumbnail.
        EXPECT_EQ(file->pixelSize(), (DibSize{c.fileWidth, c.fileHeight}));
    }
}

TEST(ImageFile, UnreadableFilesGiveNoPicture) {
    TempDir dir;
    writeBytes(dir.file("text.jpg"), {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    std::vector<uint8_t> truncated;
    {
        test::writePhoto(dir.file("whole.jpg"), 200, 150);
        truncated = readBytes(dir.file("whole.jpg"));
        // Cut to half its bytes, the photo must give no picture at all rather than a partly filled
        // one.
        truncated.resize(truncated.size() / 2);
        writeBytes(dir.file("half.jpg"), truncated);
    }
    JpegCodec codec;
    for (const char* name : {"text.jpg", "half.jpg", "missing.jpg"}) {
        RefPtr<ImageFile> file = fileFor(dir.file(name), &codec);
        // Keep is asked for on purpose: a failed decode must not leave a kept picture behind.
        EXPECT_FALSE(file->picture(0, 0, true)) << name;
        EXPECT_EQ(file->keptPicture(), nullptr) << name;
        EXPECT_FALSE(file->thumbnail(100, 100)) << name;
    }
    // Without a provider there is nothing to decode with.
    RefPtr<ImageFile> bare = fileFor(dir.file("whole.jpg"), nullptr);
    EXPECT_FALSE(bare->picture(0, 0, false));
    // With no provider the size is simply empty; no exception is thrown, unlike with a codec that
    // fails.
    EXPECT_EQ(bare->pixelSize(), (DibSize{}));
}

// Where picture() turns a failed decode into a null result, pixelSize() passes the codec's
// exception on, so its callers have to be ready for it.
TEST(ImageFile, PixelSizeLetsTheCodecFailureThrough) {
    TempDir dir;
    writeBytes(dir.file("text.jpg"), {'x', 'y', 'z'});
    JpegCodec codec;
    RefPtr<ImageFile> file = fileFor(dir.file("text.jpg"), &codec);
    try {
        file->pixelSize();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), kJpegCannotReadHeader);
    }
}

TEST(ImageFile, RefreshForgetsThePixelSizeAndTellsListeners) {
    TempDir dir;
    const std::string path = dir.file("r.jpg");
    test::writePhoto(path, 64, 48);
    JpegCodec codec;
    RefPtr<ImageFile> file = fileFor(path, &codec);
    CodeRecorder recorder;
    file->listeners().add(&recorder);
    EXPECT_EQ(file->pixelSize(), (DibSize{64, 48}));
    test::writePhoto(path, 32, 16);
    // The file on disk is already 32 x 16, but the remembered size stands until refresh() drops
    // it.
    EXPECT_EQ(file->pixelSize(), (DibSize{64, 48}));
    file->refresh();
    EXPECT_EQ(recorder.codes, std::vector<int32_t>{ImageSource::kRefreshed});
    EXPECT_EQ(file->pixelSize(), (DibSize{32, 16}));
    // The recorder is destroyed before the file, being declared later, so it has to leave the list
    // first.
    file->listeners().remove(&recorder);
}

TEST(ImageFile, KeptPictureIsEditableAndReplacedByTheNextKept) {
    TempDir dir;
    test::writePhoto(dir.file("k.jpg"), 64, 48);
    JpegCodec codec;
    RefPtr<ImageFile> file = fileFor(dir.file("k.jpg"), &codec);
    RefPtr<Picture> first = file->picture(0, 0, true);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->getDib()->isEditable());
    EXPECT_EQ(file->keptPicture(), first.get());
    EXPECT_FALSE(first->listeners().empty());
    RefPtr<Picture> second = file->picture(0, 0, true);
    EXPECT_EQ(file->keptPicture(), second.get());
    // Keeping a new picture makes the file stop listening to the old one. The caller may still
    // hold the first, but committing it no longer reaches this file.
    EXPECT_TRUE(first->listeners().empty());
    EXPECT_FALSE(second->listeners().empty());
}

// One kept picture goes through three commits, under the default query, a refusing one and one
// that agrees. A refused commit does not undo the edit, so the turns add up: 90, 180, then 270
// degrees, and the photo finally written is 48 x 64.
TEST(ImageFile, CommittedEditsAreWrittenOnlyWhenTheQueryAgrees) {
    TempDir dir;
    const std::string path = dir.file("e.jpg");
    test::writePhoto(path, 64, 48);
    const std::vector<uint8_t> original = readBytes(path);
    JpegCodec codec;
    RefPtr<ImageFile> file = fileFor(path, &codec);

    // The default query answers no: nothing is written.
    RefPtr<Picture> kept = file->picture(0, 0, true);
    ASSERT_TRUE(kept);
    RefPtr<RotateOp> turn(new RotateOp(90));
    ASSERT_TRUE(kept->getDib()->apply(turn.get()));
    kept->commit();
    EXPECT_EQ(readBytes(path), original);

    RefusingQuery refusing;
    refusing.install();
    ASSERT_TRUE(kept->getDib()->apply(turn.get()));
    kept->commit();
    EXPECT_EQ(refusing.asked, 1);
    EXPECT_EQ(readBytes(path), original);

    MoveAsideQuery moving;
    moving.install();
    CodeRecorder recorder;
    file->listeners().add(&recorder);
    // Reads the size before the commit so that an old value is remembered; otherwise the check for
    // a fresh one at the end would prove nothing.
    EXPECT_EQ(file->pixelSize(), (DibSize{64, 48}));
    ASSERT_TRUE(kept->getDib()->apply(turn.get()));  // three quarter turns in all
    kept->commit();
    EXPECT_EQ(moving.asked, 1);
    EXPECT_EQ(readBytes(path + ".copy1"), original);
    DibSize written;
    // Decoding from disk with a codec call of its own keeps the check independent of anything the
    // ImageFile remembers.
    RefPtr<Dib> back = codec.decodeFile(path, &written, 0, 0);
    EXPECT_EQ(written, (DibSize{48, 64}));
    // The file changed under the source: times and size are read afresh.
    EXPECT_EQ(recorder.codes, std::vector<int32_t>{ImageSource::kRefreshed});
    EXPECT_EQ(file->pixelSize(), (DibSize{48, 64}));
    file->listeners().remove(&recorder);
}

TEST(ImageFile, ReleasedFileNoLongerHearsItsPicture) {
    TempDir dir;
    const std::string path = dir.file("g.jpg");
    test::writePhoto(path, 64, 48);
    const std::vector<uint8_t> original = readBytes(path);
    // This query would agree to a write, so an unchanged photo shows that the commit reached
    // nobody, not that it was refused.
    MoveAsideQuery moving;
    moving.install();
    JpegCodec codec;
    RefPtr<Picture> kept;
    {
        RefPtr<ImageFile> file = fileFor(path, &codec);
        kept = file->picture(0, 0, true);
        ASSERT_TRUE(kept);
    }
    // The picture outlives its file here, so the file must have taken itself off the list when it
    // was released; a pointer left there would be called by commit().
    EXPECT_TRUE(kept->listeners().empty());
    RefPtr<RotateOp> turn(new RotateOp(180));
    ASSERT_TRUE(kept->getDib()->apply(turn.get()));
    kept->commit();
    EXPECT_EQ(moving.asked, 0);
    EXPECT_EQ(readBytes(path), original);
}

}  // namespace
}  // namespace lh
