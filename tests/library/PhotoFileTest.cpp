/*
 * Runs photo files against real JPEGs in a temporary library. A test reaches a PhotoFile through
 * its item's source, then compares stored properties, pixels, the file on disk and the calls
 * logged by the fixture's file system. Turns are made on a picture's dib and reach the
 * "rotationAngle" property only through commit(), so tests turn, commit and then read the angle
 * back. The last tests call the fixture's overwrite query directly, with no picture involved.
 */
#include "library/PhotoFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhotoFileTestKit.h"
#include "imaging/RotateOp.h"
#include "library/GlobalJpegCodec.h"

namespace lh {
namespace {

using namespace lh::test;

// Collects the codes in the order they arrive. It lives on the test's stack while the store's
// listener list refers to it, so the test removes it before returning.
struct StoreCodes : Listener<StoreEvent> {
    void onEvent(Counted*, const StoreEvent* event) override { codes.push_back(event->code); }
    std::vector<int32_t> codes;
};

// Adds one turn to the dib without committing it. The ASSERT leaves only this helper: after a
// failed apply the calling test is marked failed but still runs on.
void turn(Picture& picture, int32_t angle) {
    RefPtr<RotateOp> op(new RotateOp(angle));
    ASSERT_TRUE(picture.getDib()->apply(op.get()));
}

TEST_F(PhotoFileTest, TheProgramsFactoryMakesPhotoFiles) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 40, 30);
    // Asserted rather than expected because the next line dereferences the pointer.
    ASSERT_NE(fileOf(item.get()), nullptr);
    EXPECT_EQ(fileOf(item.get())->owner(), item.get());
    // Items read back from the store get one too.
    RefPtr<PhotoItem> again = library->collection(166)->get(item->id());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(fileOf(again.get()), nullptr);
}

TEST_F(PhotoFileTest, AttributesComeFromTheOwnersRecordAndGoToTheLibrarysItem) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 40, 30);
    library->addToCollection(item.get(), PhotoLibrary::kPrintAtHomeTray);
    ItemStore* tray = library->collection(PhotoLibrary::kPrintAtHomeTray);
    // trayFile below is a bare pointer taken from this item's source, so the item has to be held
    // for as long as the file is used.
    RefPtr<PhotoItem> trayItem = tray->get(item->id());
    ASSERT_NE(trayItem, nullptr);
    PhotoFile* trayFile = fileOf(trayItem.get());
    ASSERT_NE(trayFile, nullptr);
    EXPECT_EQ(trayFile->rotationAngle(), 0);
    EXPECT_FALSE(trayFile->instantFixed());

    // The library's own item holds them, and the library's views hear of
    // each write.
    StoreCodes changes;
    library->collection(166)->listeners().add(&changes);
    trayFile->setRotationAngle(270);
    EXPECT_EQ(item->properties()->get("rotationAngle").toInt(), 270);
    EXPECT_FALSE(changes.codes.empty());
    // Emptied so that the next check hears only the second write; codes left over from the angle
    // would satisfy it by themselves.
    changes.codes.clear();
    trayFile->setInstantFixed(true);
    // The flag is kept as an integer in the record, 1 for true.
    EXPECT_EQ(item->properties()->get("instantFixed").toInt(), 1);
    EXPECT_FALSE(changes.codes.empty());
    library->collection(166)->listeners().remove(&changes);
    // The tray's item follows, and so its file reads them.
    EXPECT_EQ(trayFile->rotationAngle(), 270);
    EXPECT_TRUE(trayFile->instantFixed());
    EXPECT_EQ(fileOf(item.get())->rotationAngle(), 270);
}

TEST_F(PhotoFileTest, AFileWithoutAnOwnerReadsNothingAndWritesNothing) {
    writeQuadrantJpeg(photoPath("loose.jpg"), 40, 30);
    // The last two arguments are the file times and may be null; no PhotoItem is involved, so the
    // source has no owner and no record.
    RefPtr<ImageSource> source(
        factory->create(photoPath("loose.jpg"), &globalJpegCodec(), nullptr, nullptr));
    auto* file = dynamic_cast<PhotoFile*>(source.get());
    ASSERT_NE(file, nullptr);
    // With no record to hold them, both values are dropped without an error. The angle stays 0,
    // and the size stays 40 x 30 instead of swapping to 30 x 40.
    file->setRotationAngle(90);
    file->setInstantFixed(true);
    EXPECT_EQ(file->rotationAngle(), 0);
    EXPECT_FALSE(file->instantFixed());
    EXPECT_EQ(file->pixelSize(), (DibSize{40, 30}));
}

TEST_F(PhotoFileTest, SizeAndPictureFollowTheStoredRotation) {
    RefPtr<PhotoItem> item = addPhoto("long.jpg", 2000, 1000, 90);
    PhotoFile* file = fileOf(item.get());
    // The file is 2000 x 1000 on disk; the stored quarter turn swaps the sides.
    EXPECT_EQ(file->pixelSize(), (DibSize{1000, 2000}));
    RefPtr<Picture> picture = file->picture(0, 0, true);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getSize(), (DibSize{1000, 2000}));
    EXPECT_TRUE(picture->getDib()->isEditable());
    // The stored turn is part of the picture as opened, not an edit, so there is nothing for undo
    // to take back.
    EXPECT_EQ(picture->getDib()->undoCount(), 0);
    // Passing true as the third argument makes the file keep the picture it returns.
    EXPECT_EQ(file->keptPicture(), picture.get());
    // Turned clockwise: the file's bottom-left corner is now at the top left.
    EXPECT_TRUE(near(pixelAt(*picture->getDib(), 10, 10), kBottomLeft));

    // Unturned, a picture is editable only when it is kept.
    RefPtr<PhotoItem> flat = addPhoto("flat.jpg", 40, 30);
    EXPECT_FALSE(fileOf(flat.get())->picture(0, 0, false)->getDib()->isEditable());
    EXPECT_TRUE(fileOf(flat.get())->picture(0, 0, true)->getDib()->isEditable());
}

TEST_F(PhotoFileTest, SizesThatCannotBeReadGiveNothing) {
    // Eighty bytes of 'x' hold no JPEG header. The size is therefore 0 x 0 despite the stored
    // quarter turn, and a picture that could not be made is not kept even though keeping was asked
    // for.
    writeBytes(photoPath("note.jpg"), std::vector<uint8_t>(80, 'x'));
    RefPtr<PhotoItem> item = addFile(photoPath("note.jpg"), 90);
    PhotoFile* file = fileOf(item.get());
    EXPECT_EQ(file->pixelSize(), (DibSize{0, 0}));
    EXPECT_EQ(file->picture(0, 0, true), nullptr);
    EXPECT_EQ(file->keptPicture(), nullptr);
}

TEST_F(PhotoFileTest, LargePhotosOpenAtHalfSizeByDesign) {
    // Above about 10.5 megapixels a photo opens at no more than 49 % a side
    // (the browse pane warns of it), and is edited and saved at that size.
    RefPtr<PhotoItem> large = addPhoto("large.jpg", 4000, 3000);
    RefPtr<Picture> picture = fileOf(large.get())->picture(0, 0, true);
    ASSERT_NE(picture, nullptr);
    // 4000 x 3000 is 12 million pixels, above the limit, and comes out at half of each side.
    EXPECT_EQ(picture->getSize(), (DibSize{2000, 1500}));
    // A long photo stored at a quarter turn opens at full size.
    RefPtr<PhotoItem> tall = addPhoto("tall.jpg", 4000, 1000, 90);
    picture = fileOf(tall.get())->picture(0, 0, true);
    ASSERT_NE(picture, nullptr);
    // 4000 x 1000 is only 4 million pixels, so nothing is scaled and the quarter turn just swaps
    // the sides.
    EXPECT_EQ(picture->getSize(), (DibSize{1000, 4000}));
}

TEST_F(PhotoFileTest, KeepingAPictureReplacesTheKeptOneAndSetPictureDropsIt) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 40, 30);
    PhotoFile* file = fileOf(item.get());
    // Held here so that the picture outlives its replacement and its listener list can still be
    // looked at.
    RefPtr<Picture> first = file->picture(0, 0, true);
    RefPtr<Picture> second = file->picture(0, 0, true);
    EXPECT_EQ(file->keptPicture(), second.get());
    EXPECT_TRUE(first->listeners().empty());  // no longer heard
    // A picture asked for without keeping it leaves the kept one in place.
    file->picture(0, 0, false);
    EXPECT_EQ(file->keptPicture(), second.get());
    // A picture that was dropped earlier can be handed back; null then leaves the file with none.
    file->setPicture(first.get());
    EXPECT_EQ(file->keptPicture(), first.get());
    file->setPicture(nullptr);
    EXPECT_EQ(file->keptPicture(), nullptr);
}

TEST_F(PhotoFileTest, TurnsAloneChangeTheStoredAngleAndNeverTheFile) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 400, 300);
    library->addToCollection(item.get(), PhotoLibrary::kPrintAtHomeTray);
    ItemStore* tray = library->collection(PhotoLibrary::kPrintAtHomeTray);
    ThumbnailCache* cache = library->thumbnailCache();
    // With true the cache makes a missing thumbnail; with false, as used further down, it returns
    // null when it has no current one.
    RefPtr<Picture> thumbnail = cache->get(item.get(), true);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_TRUE(near(pixelAt(*thumbnail->getDib(), 5, 5), kTopLeft));
    // Taken before the edit, so any later write to the photo would show in its bytes, time or
    // mode.
    const FileState before(photoPath("a.jpg"));

    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    // Two edits and one commit: 90 + 90 is stored as a single 180.
    turn(*picture, 90);
    turn(*picture, 90);
    picture->commit();

    EXPECT_EQ(storedAngle(item->id()), 180);
    EXPECT_EQ(tray->get(item->id())->properties()->get("rotationAngle").toInt(), 180);
    EXPECT_EQ(FileState(photoPath("a.jpg")), before);
    // The fixture's file system logs a call before it can fail, so empty lists mean that no
    // replacement or copy was even tried.
    EXPECT_TRUE(files.replaced.empty());
    EXPECT_TRUE(files.copied.empty());
    // The thumbnail was marked stale and is made again, turned.
    EXPECT_EQ(cache->get(item.get(), false), nullptr);
    thumbnail = cache->get(item.get(), true);
    ASSERT_NE(thumbnail, nullptr);
    // After a half turn the file's bottom-right corner lies at the top left.
    EXPECT_TRUE(near(pixelAt(*thumbnail->getDib(), 5, 5), kBottomRight));
    EXPECT_TRUE(ui.texts.empty());
    // The picture goes on from the committed turn.
    EXPECT_EQ(picture->getDib()->undoCount(), 0);

    // A further quarter turn through the tray's item adds up.
    RefPtr<PhotoItem> trayItem = tray->get(item->id());
    picture = fileOf(trayItem.get())->picture(0, 0, true);
    // The new turn is added to the stored one: 180 + 270 = 450, less a full 360, leaves 90. The
    // 400 x 300 photo then measures 300 x 400.
    turn(*picture, 270);
    picture->commit();
    EXPECT_EQ(storedAngle(item->id()), 90);
    EXPECT_EQ(fileOf(item.get())->pixelSize(), (DibSize{300, 400}));
    EXPECT_EQ(FileState(photoPath("a.jpg")), before);
}

TEST_F(PhotoFileTest, ATurnTakenBackSavesNothing) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 40, 30);
    const FileState before(photoPath("a.jpg"));
    RefPtr<Picture> picture = fileOf(item.get())->picture(0, 0, true);
    turn(*picture, 90);
    // The undo leaves no net turn, so the commit finds nothing to store and leaves the file alone.
    ASSERT_TRUE(picture->getDib()->undo());
    picture->commit();
    EXPECT_EQ(storedAngle(item->id()), 0);
    EXPECT_EQ(FileState(photoPath("a.jpg")), before);
    EXPECT_TRUE(files.replaced.empty());
    EXPECT_TRUE(files.copied.empty());
    // A full turn adds nothing either.
    for (int i = 0; i < 4; ++i) turn(*picture, 90);
    picture->commit();
    EXPECT_EQ(storedAngle(item->id()), 0);
    EXPECT_TRUE(files.replaced.empty());
}

TEST_F(PhotoFileTest, ThePrintListNotesEachPhotoInCollectionOrder) {
    RefPtr<PhotoItem> a = addPhoto("a.jpg", 2000, 1000, 90);
    RefPtr<PhotoItem> b = addPhoto("b.jpg", 40, 30);
    const int32_t tray = PhotoLibrary::kPrintAtHomeTray;
    // b goes in before a, so a list sorted by path and one in order of adding would differ.
    library->addToCollection(b.get(), tray);
    library->addToCollection(a.get(), tray);
    // A source that is no photo file prints unturned, whatever its record says.
    writeQuadrantJpeg(photoPath("c.jpg"), 60, 20);
    // An item gets its source from the installed factory while it is being constructed. Destroying
    // the program's factory first gives c a plain source, and the factory may return only after c
    // exists.
    factory.reset();
    RefPtr<PhotoItem> c(new PhotoItem(Uuid::create(), photoPath("c.jpg")));
    ASSERT_EQ(fileOf(c.get()), nullptr);
    useConfig(nullptr);  // the program's factory again
    c->properties()->set("rotationAngle", PropertyValue::fromInt(90), false);
    ItemStore* store = library->collection(tray);
    store->put(c.get(), true);

    const std::vector<PrintPhoto> list = PhotoFile::printList(*store);
    ASSERT_EQ(list.size(), 3u);
    std::vector<std::string> paths;
    // The expected order is read from the store itself, so the test does not depend on how the
    // store sorts its items.
    for (int32_t i = 0; i < store->count(); ++i) paths.push_back(store->getAt(i)->source()->path());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].path, paths[i]) << i;
    for (const PrintPhoto& photo : list) {
        if (photo.path == photoPath("a.jpg")) {
            EXPECT_EQ(photo.rotation, 90);
            EXPECT_EQ(photo.displayed, (DibSize{1000, 2000}));
        } else if (photo.path == photoPath("b.jpg")) {
            EXPECT_EQ(photo.rotation, 0);
            EXPECT_EQ(photo.displayed, (DibSize{40, 30}));
        } else {
            EXPECT_EQ(photo.rotation, 0);
            // The record says 90, yet the angle is 0 and the sides are not swapped to 20 x 60.
            EXPECT_EQ(photo.displayed, (DibSize{60, 20}));
        }
    }
}

TEST_F(PhotoFileTest, TheOverwriteQueryCopiesToTheFirstFreeNumberedName) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 40, 30);
    const std::string path = photoPath("a.jpg");
    ::chmod(path.c_str(), 0640);
    // Taken after the mode was changed, so the comparison with the copy covers 0640 too.
    const FileState original(path);
    // Three kinds of taken name: a file, a folder and a link to nothing. The link is the subtle
    // one, since a check that follows links would report .copy3 as free. The first free number is
    // therefore 4.
    writeBytes(path + ".copy1", {1, 2, 3});
    std::filesystem::create_directory(path + ".copy2");
    std::filesystem::create_symlink(dir.file("nowhere"), path + ".copy3");
    ASSERT_TRUE(query.prepareOverwrite(item->source()));
    // Its old bytes, mode and time, beside it; the photo stays.
    EXPECT_EQ(FileState(path + ".copy4"), original);
    EXPECT_EQ(FileState(path), original);
    EXPECT_EQ(readBytes(path + ".copy1"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(files.moved.empty());
    EXPECT_TRUE(files.removed.empty());
    // The copy just made takes .copy4, so a second call moves on to .copy5 and does not replace
    // the older copy.
    ASSERT_TRUE(query.prepareOverwrite(item->source()));
    EXPECT_TRUE(std::filesystem::exists(path + ".copy5"));
}

TEST_F(PhotoFileTest, TheOverwriteQuerySaysYesAtOnceWhenOverwritingIsOn) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 40, 30);
    struct Case {
        std::optional<int32_t> setting;
        bool copies;
    };
    // Only the values above zero skip the copy; a missing setting, 0 and -1 all lead to one. The
    // answer is yes in each case.
    const Case cases[] = {{std::nullopt, true}, {0, true}, {-1, true}, {1, false}, {2, false}};
    for (const Case& c : cases) {
        // Cleared each round so that a case without a value really runs with the setting absent.
        settings.dwords.erase("ImageOverwriteOnEdit");
        if (c.setting) settings.dwords["ImageOverwriteOnEdit"] = *c.setting;
        files.copied.clear();
        EXPECT_TRUE(query.prepareOverwrite(item->source()));
        // -99 is only the label printed for the case without a setting; no case uses it as a
        // value.
        EXPECT_EQ(!files.copied.empty(), c.copies) << c.setting.value_or(-99);
        EXPECT_TRUE(files.removed.empty());
    }
    EXPECT_TRUE(std::filesystem::exists(photoPath("a.jpg")));
    // The setting is still 2 from the last round, so both further questions are answered no while
    // overwriting is on.
    EXPECT_FALSE(query.secondQuestion(item->source()));
    EXPECT_FALSE(query.thirdQuestion(item->source()));
}

TEST_F(PhotoFileTest, TheOverwriteQuerySaysNoWhenNoCopyCanBeMade) {
    RefPtr<PhotoItem> item = addPhoto("a.jpg", 40, 30);
    // A full disk would fail under any name, so the query gives up after one attempt.
    files.copyError = ENOSPC;
    EXPECT_FALSE(query.prepareOverwrite(item->source()));
    EXPECT_EQ(files.copied.size(), 1u);
    // Every name taken: it gives up after the last number.
    files.copied.clear();
    // EEXIST means that this name is taken, so the query goes on to the next number. Failed
    // attempts are logged too, which makes the size of the list the number of names tried.
    files.copyError = EEXIST;
    EXPECT_FALSE(query.prepareOverwrite(item->source()));
    ASSERT_EQ(files.copied.size(), size_t(PhotoOverwriteQuery::kMaxCopyNumber));
    EXPECT_EQ(files.copied.back(), photoPath("a.jpg.copy10000"));
    // A photo that is gone cannot be copied.
    files.copyError = 0;
    // With copyError back at 0 the real copy runs, and it fails because its source is missing.
    std::filesystem::remove(photoPath("a.jpg"));
    EXPECT_FALSE(query.prepareOverwrite(item->source()));
    EXPECT_FALSE(query.prepareOverwrite(nullptr));
}

}  // namespace
}  // namespace lh
