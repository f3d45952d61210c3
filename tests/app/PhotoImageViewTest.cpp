// The photo view on a real library: stepping, the editing commands with their
// commit when the photo is left, the CD guard and the collection badges.

#include "app/PhotoImageView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PhotoViewTestKit.h"
#include "app/AppServices.h"
#include "imaging/RedEyeOp.h"
#include "library/ItemFactory.h"
#include "library/PhotoFile.h"
#include "library/PropertyRecord.h"
#include "library/PropertyValue.h"
#include "library/UserCollection.h"
#include "library/UserCollectionList.h"
#include "platform/WorkQueue.h"
#include "shared/order/OrderFolder.h"
#include "testsupport/Files.h"
#include "testsupport/ImagingTestSupport.h"

namespace lh::test {
namespace {

// Notes what the view tells its listeners.
struct CodeLog : CodeListener {
    // The code is copied out of the pointer, so the log stays valid after the call returns. The
    // pointer must not be null.
    void onEvent(Counted*, const int32_t* code) override { codes.push_back(*code); }
    std::vector<int32_t> codes;
};

// Puts one view of 400 by 300 into the fixture's frame and gives it two logs: codes, added as a
// listener, and itemLog, handed over in the constructor. Tests clear codes just before the step
// they check, so that earlier changes do not count.
struct PhotoImageViewTest : PhotoViewFixture {
    void SetUp() override {
        PhotoViewFixture::SetUp();
        view = makeRef<PhotoImageView>(*library, AppServices::standard(), nullptr, &itemLog);
        view->setRect({0, 0, 400, 300});
        frame.root->addChild(view.get());
        // Added last, so nothing the view sends while it is sized and put into the frame reaches
        // codes.
        view->listeners().add(&codes);
    }
    // Undoes SetUp in reverse while library and frame still exist. The view is let go here, before
    // the fixture's members are destroyed, because codes and itemLog are declared after it and
    // would otherwise be gone first.
    void TearDown() override {
        view->listeners().remove(&codes);
        frame.root->removeChild(view.get());
        view.reset();
        PhotoViewFixture::TearDown();
    }
    // Gives the file name without its folder, and an empty string when there is no current photo
    // or the photo has no source.
    std::string shownPath() const {
        PhotoItem* item = view->currentItem();
        return item && item->source() ? item->source()->fileName() : std::string();
    }
    // Looks the photo up again by id in the library's own store, so the value comes from the
    // library's record and not from the item the test happens to hold. The photo must still be in
    // the library.
    std::string property(PhotoItem* item, const char* name) {
        RefPtr<PhotoItem> stored = store(PhotoLibrary::kLibraryId)->get(item->id());
        return stored->properties()->get(name).toString();
    }

    RefPtr<PhotoImageView> view;
    CodeLog codes;
    CodeLog itemLog;
};

TEST_F(PhotoImageViewTest, StepsWrapAtBothEndsAndReleaseTheLeftPhotosPicture) {
    auto photos = addPhotos(3);
    view->setCollection(store(PhotoLibrary::kLibraryId));
    EXPECT_EQ(shownPath(), "p1.jpg") << "a new collection shows its first photo";
    EXPECT_EQ(view->currentIndex(), 0);
    ASSERT_NE(view->getPicture(), nullptr);

    view->setCurrentItem(photos[2].get());
    EXPECT_EQ(view->currentIndex(), 2);
    // The kept picture belongs to PhotoFile and not to the general source type, hence the cast. It
    // is how this test tells an opened photo from one that is only shown.
    auto* file = dynamic_cast<PhotoFile*>(photos[2]->source());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->keptPicture(), nullptr) << "shown only, not open for editing";
    EXPECT_TRUE(view->rotate(true));
    EXPECT_EQ(file->keptPicture(), view->getPicture()) << "an edit opens the full photo";
    // Drops the codes of the selection and the turn, so that the comparison below covers the step
    // alone.
    codes.codes.clear();
    // From index 2 of three photos the step wraps to index 0. Leaving the turned photo also ends
    // its editing, which is why its kept picture is gone afterwards.
    EXPECT_TRUE(view->nextPhoto());
    EXPECT_EQ(shownPath(), "p1.jpg");
    EXPECT_EQ(view->currentIndex(), 0);
    EXPECT_EQ(file->keptPicture(), nullptr) << "the left photo's picture is released";
    // The step tells listeners exactly one code, although it both leaves an edited photo and loads
    // another.
    EXPECT_EQ(codes.codes, std::vector<int32_t>{PhotoImageView::kModeChanged});

    // The opposite wrap, from index 0 to index 2. The second step back is an ordinary one, to
    // index 1.
    EXPECT_TRUE(view->previousPhoto());
    EXPECT_EQ(shownPath(), "p3.jpg");
    EXPECT_EQ(view->currentIndex(), 2);
    EXPECT_TRUE(view->previousPhoto());
    EXPECT_EQ(shownPath(), "p2.jpg");
}

TEST_F(PhotoImageViewTest, RemovingTheShownPhotoShowsTheOneBeforeOrTheNewFirst) {
    auto photos = addPhotos(4);
    // Hides the fixture's library of the same name: inside this test the word means the store that
    // holds the photos, not the PhotoLibrary.
    ItemStore* library = store(PhotoLibrary::kLibraryId);
    view->setCollection(library);
    view->setCurrentItem(photos[2].get());
    // With p1 to p4 in the store and index 2 shown, the view falls back to index 1, p2. It must
    // follow the removal by itself, as the test makes no call on the view in between.
    library->remove(photos[2]->id(), true);
    EXPECT_EQ(shownPath(), "p2.jpg");
    EXPECT_EQ(view->currentIndex(), 1);

    view->setCurrentItem(photos[0].get());
    // Index 0 has nothing before it, so the view takes the photo that moves up into its place. p2
    // was at index 1 and is now at 0.
    library->remove(photos[0]->id(), true);
    EXPECT_EQ(shownPath(), "p2.jpg") << "the first removed: the new first";
    EXPECT_EQ(view->currentIndex(), 0);

    library->remove(photos[3]->id(), true);
    EXPECT_EQ(shownPath(), "p2.jpg") << "another photo removed: the shown one stays";
    // p2 is the last photo left, so the view ends up empty: no item, no picture and index -1. A
    // step in that state still returns true, unlike a step to a photo that cannot be shown.
    library->remove(photos[1]->id(), true);
    EXPECT_EQ(view->currentItem(), nullptr);
    EXPECT_EQ(view->getPicture(), nullptr);
    EXPECT_EQ(view->currentIndex(), -1);
    EXPECT_TRUE(view->nextPhoto()) << "nothing to step through";
}

TEST_F(PhotoImageViewTest, AnotherCollectionShowsItsFirstPhoto) {
    auto photos = addPhotos(3);
    // photos[1], shown from the library below, is in the tray too. The view still goes to the
    // tray's first place rather than looking for the photo it was showing.
    library->addToCollection(photos[2].get(), PhotoLibrary::kPrintsTray);
    library->addToCollection(photos[1].get(), PhotoLibrary::kPrintsTray);
    view->setCollection(store(PhotoLibrary::kLibraryId));
    view->setCurrentItem(photos[1].get());
    view->setCollection(store(PhotoLibrary::kPrintsTray));
    // Compared with whatever the tray holds at 0, so the test does not depend on the order in
    // which a tray keeps its photos.
    EXPECT_EQ(view->currentItem(), store(PhotoLibrary::kPrintsTray)->getAt(0).get());
    EXPECT_EQ(view->currentIndex(), 0);
    ASSERT_NE(view->getPicture(), nullptr);
}

// A photo that cannot be shown: a damaged file stays in the library with its
// record, a file that is gone leaves it; a tray drops either reference.
TEST_F(PhotoImageViewTest, AStepToAPhotoThatCannotBeShown) {
    struct Case {
        const char* name;
        bool missing;  // else damaged
        int32_t collection;
        bool kept;
    };
    const Case cases[] = {
        {"damaged in the library", false, PhotoLibrary::kLibraryId, true},
        {"missing from the library", true, PhotoLibrary::kLibraryId, false},
        {"damaged in a tray", false, PhotoLibrary::kPrintsTray, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        auto good = addPhoto("good" + std::to_string(round) + ".jpg");
        auto bad = addPhoto("bad" + std::to_string(round) + ".jpg");
        // Gives the record a value that can be checked later, to show that a damaged file costs
        // the photo none of its stored data.
        library->setRating(bad->id(), 3);
        // Both branches leave exactly good and bad in the collection. With two photos a step from
        // good must land on bad, whichever comes first, because stepping wraps.
        if (c.collection != PhotoLibrary::kLibraryId) {
            ItemStore* tray = store(c.collection, true);
            while (tray->count() > 0) tray->remove(tray->getAt(0)->id(), true);
            library->addToCollection(good.get(), c.collection);
            library->addToCollection(bad.get(), c.collection);
        } else {
            // Only these two, so the step goes from one to the other.
            for (int32_t i = store(c.collection)->count() - 1; i >= 0; --i) {
                // Counting down keeps the indexes still to be visited right after a removal.
                // Counting up would skip the photo that moves into the freed place.
                RefPtr<PhotoItem> other = store(c.collection)->getAt(i);
                if (other->id() != good->id() && other->id() != bad->id())
                    store(c.collection)->remove(other->id(), true);
            }
        }
        // Read while the photo is surely still in place. The file is then spoiled before the
        // collection is set, so the view cannot have loaded a good picture of it earlier.
        const std::string badPath = bad->source()->path();
        if (c.missing)
            std::filesystem::remove(badPath);
        else
            writeFile(badPath, std::string("\xFF\xD8\xFF\xE0 not a photo"));
        ItemStore* shown = store(c.collection);
        view->setCollection(shown);
        // Found by id in the store being shown, so the item handed to the view is that store's
        // own, whether it is the library or a tray.
        view->setCurrentItem(shown->getAt(shown->indexOf(good->id())).get());
        ASSERT_NE(view->getPicture(), nullptr);

        // False means that the photo the step came to could not be shown. Whether it also leaves
        // the collection depends on the case.
        EXPECT_FALSE(view->nextPhoto());
        EXPECT_EQ(shown->contains(bad->id()), c.kept);
        // A damaged photo in the library becomes the current item without a picture, and the index
        // is -1. An index of -1 therefore does not mean that there is no current item.
        if (c.kept) {
            EXPECT_EQ(view->currentItem()->id(), bad->id());
            EXPECT_EQ(view->getPicture(), nullptr);
            EXPECT_EQ(view->currentIndex(), -1);
            EXPECT_EQ(property(bad.get(), "rating"), "3") << "the library's record stays";
        }
        // Dropping the damaged photo from the tray must leave it in the library. Where the file is
        // missing the photo may go, so that case passes either way.
        EXPECT_TRUE(store(PhotoLibrary::kLibraryId)->contains(bad->id()) || c.missing);
        // Lets go of the collection before the next round adds photos and empties stores, so the
        // view does not react to that preparation.
        view->setCollection(nullptr);
    }
}

TEST_F(PhotoImageViewTest, RotationsChangeTheStoredAngleAndLeaveTheFileAlone) {
    struct Case {
        bool quarterTurn;
        const char* angle;
    };
    // Each round adds a photo of its own, so both turns start from an unturned one: true gives 90,
    // and false gives 270 rather than -90.
    for (const Case& c : {Case{true, "90"}, Case{false, "270"}}) {
        SCOPED_TRACE(c.angle);
        auto photo = addPhoto(std::string("turn") + c.angle + ".jpg");
        const std::string path = photo->source()->path();
        const std::string before = readFile(path);
        // Set before the turn, so that an id that was kept can be told from one that was never
        // there.
        library->setGlobalId(photo->id().toString(), "order-7");
        view->setCollection(store(PhotoLibrary::kLibraryId));
        view->setCurrentItem(photo.get());
        codes.codes.clear();
        EXPECT_TRUE(view->rotate(c.quarterTurn));
        // The image view's own change, then the edit.
        EXPECT_EQ(codes.codes,
                  (std::vector<int32_t>{ImageView::kImageChanged, PhotoImageView::kEdited}));
        EXPECT_TRUE(view->canUndo());
        // Commits without leaving the photo. The turn goes into the rotationAngle property and the
        // file's bytes stay as they were, which is also why the order id survives.
        view->commitEdits();
        EXPECT_EQ(readFile(path), before);
        EXPECT_EQ(property(photo.get(), "rotationAngle"), c.angle);
        EXPECT_EQ(property(photo.get(), "GlobalID"), "order-7") << "a turn keeps the order id";
    }
}

TEST_F(PhotoImageViewTest, AnEditIsSavedWhenThePhotoIsLeftKeepingItsTagsAndClearingItsOrderId) {
    const std::string path = photoPath("camera.jpg");
    writeCameraPhoto(path, 320, 240);
    auto photo = addFile(path);
    // Gives the step below somewhere to go. The edit is saved by leaving the photo, not by a
    // direct commit.
    addPhoto("other.jpg");
    library->setGlobalId(photo->id().toString(), "order-7");
    const std::string before = readFile(path);
    view->setCollection(store(PhotoLibrary::kLibraryId));
    view->setCurrentItem(photo.get());
    codes.codes.clear();
    view->instantFix();
    // The image view's own change, then the edit.
    EXPECT_EQ(codes.codes,
              (std::vector<int32_t>{ImageView::kImageChanged, PhotoImageView::kEdited}));
    ASSERT_TRUE(view->canUndo());

    EXPECT_TRUE(view->nextPhoto());
    EXPECT_NE(readFile(path), before) << "the edited photo was written";
    // A fix changes the picture itself, so the order id is cleared, whereas a turn keeps it.
    EXPECT_EQ(property(photo.get(), "GlobalID"), "");
    // Read from the written file with exiftool, not from the library, so this shows that the
    // camera and title tags outlast the rewriting of the picture.
    EXPECT_EQ(exiftoolValue(path, "EXIF:Make"), "Fieldcam");
    EXPECT_EQ(exiftoolValue(path, "XMP-dc:Title"), "Harbour at dawn");
    EXPECT_TRUE(libraryUi.texts.empty());
}

// A photo turned in an earlier run opens turned, and editable, even when it
// is only shown; its edits must still reach the file, at full size and
// unturned.
TEST_F(PhotoImageViewTest, AnEditOfAPhotoTurnedInAnEarlierRunIsSaved) {
    const std::string path = photoPath("turned.jpg");
    writeCameraPhoto(path, 1600, 1200);
    // Only the id is kept, because the item belongs to the library of the first run, which is
    // destroyed below. The id finds the photo again in the second run.
    const Uuid id = addFile(path)->id();
    addPhoto("other.jpg");
    view->setCollection(store(PhotoLibrary::kLibraryId));
    view->setCurrentItem(store(PhotoLibrary::kLibraryId)->get(id).get());
    ASSERT_TRUE(view->rotate(true));
    view->commitEdits();
    // Taken after the turn is committed, so any difference found later comes from the fix made in
    // the second run.
    const std::string turnedBytes = readFile(path);

    // The program ends and starts again on the same library.
    frame.root->removeChild(view.get());
    // The view holds a reference to the library, so it must go before the app does. The factory
    // goes before it too, as its context points at the library and the app's settings.
    view->listeners().remove(&codes);
    view.reset();
    factory.reset();
    query.reset();
    destroyApp();
    app = createApp(libraryUi, AppServices::standard(), OrderFolder::standard());
    // The fixture's pointer still names the destroyed app's library. It must be renewed before
    // store, property or the new view use it.
    library = &app->getLibrary();
    // Installs the test's own factory and overwrite query only if the new app has not left a
    // PhotoFileFactory in place.
    if (!dynamic_cast<PhotoFileFactory*>(&ItemFactory::installed())) {
        factory = std::make_unique<PhotoFileFactory>(
            PhotoFileContext{library, &libraryUi, &app->getAppConfig(), nullptr});
        factory->install();
        query = std::make_unique<PhotoOverwriteQuery>();
        query->install();
    }
    // Built and attached just as in SetUp, so that TearDown can take this view apart in the same
    // way.
    view = makeRef<PhotoImageView>(*library, AppServices::standard(), nullptr, &itemLog);
    view->setRect({0, 0, 400, 300});
    frame.root->addChild(view.get());
    view->listeners().add(&codes);

    RefPtr<PhotoItem> photo = store(PhotoLibrary::kLibraryId)->get(id);
    ASSERT_EQ(property(photo.get(), "rotationAngle"), "90");
    view->setCollection(store(PhotoLibrary::kLibraryId));
    view->setCurrentItem(photo.get());
    ASSERT_NE(view->getPicture(), nullptr);
    view->instantFix();
    ASSERT_TRUE(view->canUndo());
    // The photo of 1600 by 1200, turned by 90 degrees, measures 1200 by 1600. A picture reduced to
    // the view of 400 by 300 would be far smaller, and saving it would shrink the file.
    EXPECT_EQ(view->getPicture()->getSize(), (DibSize{1200, 1600})) << "the whole photo, turned";
    EXPECT_TRUE(view->nextPhoto());

    EXPECT_NE(readFile(path), turnedBytes) << "the fixed photo was written";
    EXPECT_EQ(exiftoolValue(path, "File:ImageWidth"), "1600") << "unturned and not reduced";
    EXPECT_EQ(exiftoolValue(path, "File:ImageHeight"), "1200");
    // The file keeps its unturned 1600 by 1200 and the angle stays 90. Had the turned picture been
    // written with the angle kept, the photo would open turned twice.
    EXPECT_EQ(property(photo.get(), "rotationAngle"), "90");
    EXPECT_EQ(property(photo.get(), "instantFixed"), "1");
    EXPECT_TRUE(libraryUi.texts.empty());
    // Coming back loads the photo afresh. The fix is now part of the file, so there is nothing to
    // undo.
    EXPECT_TRUE(view->previousPhoto());
    EXPECT_FALSE(view->canUndo()) << "the saved state is the photo's own";
}

TEST_F(PhotoImageViewTest, CropModeTakesItsAspectFromThePreference) {
    struct Case {
        int32_t preference;  // -1: absent
        int32_t shortSide, longSide;
    };
    // 1 gives 5 by 7, 2 gives 8 by 10 and 3 gives 0 by 0. Both -1 and 7, which lie outside the
    // known choices, fall back to 4 by 6.
    const Case cases[] = {{1, 5, 7}, {2, 8, 10}, {3, 0, 0}, {-1, 4, 6}, {7, 4, 6}};
    auto photo = addPhoto("crop.jpg", 300, 200);
    view->setCollection(store(PhotoLibrary::kLibraryId));
    view->setCurrentItem(photo.get());
    SettingsAccess settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preference);
        // Written before the mode is entered, on the same view each time, so entering crop mode
        // has to read the setting afresh.
        settings.writeDword(PhotoImageView::kCropSetting, c.preference);
        codes.codes.clear();
        view->setCropMode(true);
        ASSERT_TRUE(view->isCropToolActive());
        const DibMask& mask = view->cropTool()->mask();
        EXPECT_EQ(mask.aspectShort, c.shortSide);
        EXPECT_EQ(mask.aspectLong, c.longSide);
        // The mask works in the photo's own 300 by 200 pixels, although the view measures 400 by
        // 300.
        EXPECT_EQ(mask.imageWidth, 300);
        EXPECT_EQ(mask.imageHeight, 200);
        view->setCropMode(false);
        EXPECT_FALSE(view->isCropToolActive());
        // One code on entering the mode and the same one on leaving it.
        EXPECT_EQ(codes.codes, (std::vector<int32_t>{11, 11}));
    }
    // The last case's setting of 7 still stands, so this crop is 4 by 6. Applying it leaves crop
    // mode by itself and records the crop as the picture's last operation.
    view->setCropMode(true);
    view->applyCrop();
    EXPECT_FALSE(view->isCropToolActive());
    EXPECT_EQ(view->getPicture()->getDib()->lastOpKind(), EditingOp::kCrop);
    EXPECT_LT(view->getPicture()->getSize().width, 300);
}

TEST_F(PhotoImageViewTest, UndoKeepsTheRedEyeToolAfterARedEyeFixOnly) {
    // A face with a red pupil of radius 6 about (60, 50).
    RefPtr<Dib> face = makeImage(200, 150, 3, [](int32_t x, int32_t y) -> uint32_t {
        const int32_t dx = x - 60, dy = y - 50;
        // 36 is the radius squared: the point (66, 50) gives 36 and is red, while (67, 50) gives
        // 49 and is skin.
        return dx * dx + dy * dy <= 36 ? rgb(210, 35, 30) : rgb(190, 150, 125);
    });
    writePhoto(photoPath("eyes.jpg"), *face, 95);
    auto photo = addFile(photoPath("eyes.jpg"));
    view->setCollection(store(PhotoLibrary::kLibraryId));
    view->setCurrentItem(photo.get());
    PhotoImageView* redEyeTool = view.get();
    // Fetched before the mode is first entered, so that the same object can be recognised after
    // the undo.
    RedEyeTool* tool = redEyeTool->redEyeTool();

    view->setRedEyeMode(true);
    EXPECT_TRUE(view->isRedEyeToolActive());
    view->setCropMode(true);
    EXPECT_TRUE(view->isCropToolActive());
    EXPECT_FALSE(view->isRedEyeToolActive()) << "one mode leaves the other";
    view->setRedEyeMode(true);
    EXPECT_FALSE(view->isCropToolActive());

    // A fix on the pupil, as a click of the tool applies it.
    RefPtr<RedEyeOp> fix(new RedEyeOp(60.0 / 200, 50.0 / 150, 50));
    ASSERT_TRUE(view->getPicture()->getDib()->apply(fix.get()));
    ASSERT_EQ(view->getPicture()->getDib()->lastOpKind(), EditingOp::kRedEye);
    // The picture's last operation is the red-eye fix, so undo takes it back and leaves the mode
    // on, ready for another try.
    view->undo();
    EXPECT_TRUE(view->isRedEyeToolActive());
    EXPECT_EQ(view->getTool(), tool) << "the same tool, kept for the view's life";

    EXPECT_TRUE(view->rotate(true));
    EXPECT_FALSE(view->isRedEyeToolActive()) << "rotation leaves the modes";
    view->setRedEyeMode(true);
    // The mode was entered after the turn, yet undo goes by the kind of the last operation. That
    // is a turn, so the mode is left. Both edits are now taken back, and nothing remains to undo.
    view->undo();
    EXPECT_FALSE(view->isRedEyeToolActive()) << "undoing a turn leaves red-eye mode";
    EXPECT_FALSE(view->canUndo());
}

TEST_F(PhotoImageViewTest, EditablePictureSizeIsThePhotosOwn) {
    struct Case {
        int32_t width, height;
        bool editable;
    };
    // Each side must be longer than 50 pixels: 51 by 51 passes, while 50 on either side fails
    // however long the other is.
    const Case cases[] = {{51, 51, true}, {50, 400, false}, {400, 50, false}, {3000, 2000, true}};
    // A small view, so the large photo is shown reduced.
    view->setRect({0, 0, 60, 40});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto photo =
            addPhoto("size" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".jpg",
                     c.width, c.height);
        view->setCollection(store(PhotoLibrary::kLibraryId));
        view->setCurrentItem(photo.get());
        EXPECT_EQ(view->isEditablePictureSize(), c.editable);
    }
    // Relies on the 3000 by 2000 case coming last. The shown picture is smaller than the photo, so
    // the answer above must come from the photo's own size.
    EXPECT_LT(view->getPicture()->getSize().width, 3000) << "shown reduced";
    view->setCurrentItem(nullptr);
    EXPECT_FALSE(view->isEditablePictureSize());
}

TEST_F(PhotoImageViewTest, OnACdOnlyRotationWorks) {
    auto photo = addPhoto("disc.jpg");
    // Marks the file's path as lying on a CD before the view shows the photo.
    queries.onCd.insert(photo->source()->path());
    view->setCollection(store(PhotoLibrary::kLibraryId));
    view->setCurrentItem(photo.get());
    EXPECT_TRUE(view->isOnCd());

    // Three refused commands bring one message each, three in all. None of them changes the photo
    // or leaves a tool switched on.
    view->instantFix();
    view->setRedEyeMode(true);
    view->setCropMode(true);
    ASSERT_EQ(boxes.boxes().size(), 3u);
    for (const auto& box : boxes.boxes())
        EXPECT_EQ(box.text,
                  "Photos cannot be edited directly on CDs.  Please copy the photo to your local "
                  "drive before editing.");
    EXPECT_FALSE(view->canUndo());
    EXPECT_EQ(view->getTool(), nullptr);

    // A turn is let through because it is stored in the library and does not write to the photo's
    // file. No fourth message appears.
    EXPECT_TRUE(view->rotate(false));
    EXPECT_TRUE(view->canUndo());
    EXPECT_EQ(boxes.boxes().size(), 3u);
}

TEST_F(PhotoImageViewTest, BadgesForTheTraysAndPlainCollectionsThatHoldThePhoto) {
    auto photos = addPhotos(2);
    UserCollectionList& users = library->userCollections();
    users.add("Holiday", UserCollection::kPlain);
    // The new collection is the last in the list, so its index is the count less one. The
    // library's id for it is derived from that index.
    const int32_t holiday = PhotoLibrary::userCollectionId(users.count() - 1);
    library->addToCollection(photos[0].get(), PhotoLibrary::kPrintsTray);
    library->addToCollection(photos[0].get(), holiday);
    library->addToCollection(photos[1].get(), PhotoLibrary::kEmailTray);

    view->setCollection(store(PhotoLibrary::kLibraryId));
    ContainerElement* overlay = view->overlay();
    // One badge for the prints tray and one for Holiday. The library being shown holds the photo
    // too but gets no badge.
    ASSERT_EQ(overlay->childCount(), 2);
    UiElement* prints = overlay->findChild(10167);
    // A badge's element id is 10000 plus the collection's id, and its tooltip is filed under the
    // same number.
    UiElement* mine = overlay->findChild(10000 + holiday);
    ASSERT_NE(prints, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(prints->tooltips().at(10167).text,
              formatText(text(347), {library->collectionName(PhotoLibrary::kPrintsTray)}));
    EXPECT_EQ(mine->tooltips().at(10000 + holiday).text, formatText(text(347), {"Holiday"}));

    // The second photo is in the e-mail tray alone, so the first photo's two badges must give way
    // to one.
    EXPECT_TRUE(view->nextPhoto());
    ASSERT_EQ(overlay->childCount(), 1);
    EXPECT_NE(overlay->findChild(10000 + PhotoLibrary::kEmailTray), nullptr);
    // The photo stays on show while it joins Holiday, so the badges have to follow the library's
    // change without a step.
    library->addToCollection(photos[1].get(), holiday);
    EXPECT_EQ(overlay->childCount(), 2) << "a membership change rebuilds the badges";
}

// Runs the work it is given only when the test says.
struct ManualQueue : WorkQueue {
    // Nothing runs here. The work waits in pending, so a test can act between a request and its
    // start, and can count what was asked for.
    void post(std::function<void()> work) override { pending.push_back(std::move(work)); }
    void runAll() {
        while (!pending.empty()) {
            // Taken out of the list before it runs, because the work may post more and so change
            // pending. The loop then runs that new work too, in the order it was posted.
            std::function<void()> work = std::move(pending.front());
            pending.erase(pending.begin());
            work();
        }
    }
    std::vector<std::function<void()>> pending;
};

// The program's photo files, counting the pictures the view decodes itself.
struct CountingPhotoFile : PhotoFile {
    CountingPhotoFile(const std::string& path, JpegCodec* provider, const FileTime* w,
                      const FileTime* c, const PhotoFileContext& context, int* decodes)
        : PhotoFile(path, provider, w, c, context), decodes(decodes) {}
    // Counts each call, even one that yields no picture, before passing it on. Preparing a photo
    // on the queue does not raise the count, which is how the tests tell a prepared photo from one
    // decoded during the step.
    RefPtr<Picture> picture(int32_t heightLimit, int32_t widthLimit, bool keep) override {
        ++*decodes;
        return PhotoFile::picture(heightLimit, widthLimit, keep);
    }
    int* decodes;
};

struct CountingFactory : ItemFactory {
    // Installs itself at once, so photos added from then on are made as counting files.
    explicit CountingFactory(const PhotoFileContext& context) : context(context) { install(); }
    ImageSource* create(const std::string& path, JpegCodec* provider, const FileTime* w,
                        const FileTime* c) override {
        // The file receives the address of this factory's counter, so the factory must outlive any
        // call to picture() on the files it made.
        return new CountingPhotoFile(path, provider, w, c, context, &decodes);
    }
    PhotoFileContext context;
    int decodes = 0;
};

// The next photo is decoded on a queue the test runs by hand, so every way a
// step can meet its preparation is taken in turn.
struct PhotoViewAheadTest : PhotoViewFixture {
    void SetUp() override {
        PhotoViewFixture::SetUp();
        // Needs the library and the app that the base SetUp makes, and must be in place before a
        // test adds its photos.
        files = std::make_unique<CountingFactory>(
            PhotoFileContext{library, &libraryUi, &app->getAppConfig(), nullptr});
        view = makeRef<PhotoImageView>(*library, AppServices::standard(), nullptr, nullptr, nullptr,
                                       &queue);
        view->setRect({0, 0, 400, 300});
        frame.root->addChild(view.get());
    }
    void TearDown() override {
        frame.root->removeChild(view.get());
        view.reset();
        files.reset();
        PhotoViewFixture::TearDown();
    }
    // Needs a current photo with a source. Unlike shownPath above, it does not check for either.
    std::string shown() const { return view->currentItem()->source()->fileName(); }
    DibSize shownSize() const { return view->getPicture()->getSize(); }

    // Declared before files and view, so it is destroyed after them, as the view posts its work
    // here.
    ManualQueue queue;
    std::unique_ptr<CountingFactory> files;
    RefPtr<PhotoImageView> view;
};

TEST_F(PhotoViewAheadTest, AStepToThePreparedPhotoDecodesNothingOnTheInterfaceThread) {
    addPhotos(3);
    view->setCollection(store(PhotoLibrary::kLibraryId));
    EXPECT_EQ(shown(), "p1.jpg");
    // The first photo has nothing prepared for it, so the view decodes it directly. Showing it
    // also posts the request for the photo after it.
    EXPECT_EQ(files->decodes, 1);
    ASSERT_EQ(queue.pending.size(), 1u) << "p2 asked for";
    queue.runAll();

    ASSERT_TRUE(view->nextPhoto());
    EXPECT_EQ(shown(), "p2.jpg");
    EXPECT_EQ(files->decodes, 1) << "p2 came prepared";
    ASSERT_NE(view->getPicture(), nullptr);
    // The full size of the test photo, so the prepared picture is not a reduced one.
    EXPECT_EQ(shownSize(), (DibSize{160, 120}));
    ASSERT_NE(view->displayPicture(), nullptr) << "its display copy came with it";
    EXPECT_EQ(view->displayPicture()->getSize(), view->displayFit().rectSize({160, 120}, false))
        << "fitted to the view";
    EXPECT_EQ(view->currentIndex(), 1);
}

// The user goes back while the next photo waits to be prepared, and then
// overtakes a preparation not yet started: each step shows the photo asked
// for, and nothing prepared for another photo is ever shown.
TEST_F(PhotoViewAheadTest, AStepTheUserOvertakesShowsThePhotoAskedFor) {
    addPhotos(4);
    view->setCollection(store(PhotoLibrary::kLibraryId));
    queue.runAll();  // p2 prepared
    ASSERT_TRUE(view->nextPhoto());
    EXPECT_EQ(files->decodes, 1);

    // At p2, p3 is asked for; the user steps back before it is made.
    ASSERT_TRUE(view->previousPhoto());
    EXPECT_EQ(shown(), "p1.jpg");
    EXPECT_EQ(files->decodes, 2) << "p1 decoded as the step came";
    queue.runAll();  // going back, p4 (wrapping) is what comes next
    // From p1 the step back wraps to p4. The view prepares in the direction of the last step, so
    // p4 was ready and the count stays at 2.
    ASSERT_TRUE(view->previousPhoto());
    EXPECT_EQ(shown(), "p4.jpg");
    EXPECT_EQ(files->decodes, 2) << "p4 came prepared";

    // p3 asked for, not started: the step takes it back and decodes p3 itself.
    ASSERT_TRUE(view->previousPhoto());
    EXPECT_EQ(shown(), "p3.jpg");
    EXPECT_EQ(files->decodes, 3);
    queue.runAll();  // prepares p2, what comes after p3 going back
    // The direction turns round: p2 was prepared for going back, but the user goes forward to p4,
    // which has to be decoded and makes the count 4.
    ASSERT_TRUE(view->nextPhoto());
    EXPECT_EQ(shown(), "p4.jpg");
    EXPECT_EQ(files->decodes, 4) << "p2 prepared, p4 asked for";
    EXPECT_EQ(view->currentIndex(), 3);
}

// A photo written over after it was prepared shows as it is now.
TEST_F(PhotoViewAheadTest, APhotoChangedSinceItWasPreparedShowsItsNewPicture) {
    auto photos = addPhotos(2);
    view->setCollection(store(PhotoLibrary::kLibraryId));
    queue.runAll();
    // Written after the queue has run, so the prepared picture is out of date. The new size, 200
    // by 100, cannot be mistaken for the old 160 by 120.
    writeQuadrantJpeg(photos[1]->source()->path(), 200, 100);
    ASSERT_TRUE(view->nextPhoto());
    EXPECT_EQ(shown(), "p2.jpg");
    // One decode for p1 and one for p2, since the outdated preparation is dropped and the file is
    // read again during the step.
    EXPECT_EQ(files->decodes, 2);
    EXPECT_EQ(shownSize(), (DibSize{200, 100}));
}

}  // namespace
}  // namespace lh::test
