#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "PhotoLibraryFixtures.h"
#include "core/Exception.h"
#include "library/SelectionModel.h"

namespace lh {
namespace {

using CollectionItemsTest = ItemsFixture;

TEST_F(CollectionItemsTest, AddToCollectionPutsADatedCopyAndMarksTheTraysTask) {
    RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
    ItemCodes itemCodes;
    item->listeners().add(&itemCodes);
    library->addToCollection(item.get(), 167);
    ItemStore* tray = store(167);
    ASSERT_NE(tray, nullptr);
    ASSERT_TRUE(tray->contains(item->id()));
    RefPtr<PhotoItem> copy = tray->get(item->id());
    EXPECT_NE(copy.get(), item.get());
    EXPECT_EQ(copy->properties()->get("whenAdded").toDateTime(), DateTime::fromTime(1700000000));
    // The copy's shared values are written through to the library item (2)
    // before the item hears of its new membership.
    ASSERT_FALSE(itemCodes.codes.empty());
    EXPECT_EQ(itemCodes.codes.back(), PhotoItem::kMembership);
    const size_t heard = itemCodes.codes.size();
    Task* task = library->activeTask(167);
    ASSERT_NE(task, nullptr);
    task->setChanged(false);

    // Already there: nothing happens at all.
    StoreCodes storeCodes;
    tray->listeners().add(&storeCodes);
    clock.advance(std::chrono::seconds(5));
    library->addToCollection(item.get(), 167);
    tray->listeners().remove(&storeCodes);
    item->listeners().remove(&itemCodes);
    EXPECT_TRUE(storeCodes.codes.empty());
    EXPECT_EQ(itemCodes.codes.size(), heard);
    EXPECT_FALSE(task->changed());
    EXPECT_EQ(tray->get(item->id())->properties()->get("whenAdded").toDateTime(),
              DateTime::fromTime(1700000000));
}

TEST_F(CollectionItemsTest, RemovingFromATrayDropsTheReferenceAndFromTheLibraryTrashesTheFile) {
    RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
    const std::string path = item->source()->path();
    library->addToCollection(item.get(), 167);
    ItemCodes itemCodes;
    item->listeners().add(&itemCodes);
    library->removeItem(167, item.get());
    EXPECT_FALSE(store(167)->contains(item->id()));
    EXPECT_TRUE(store(166)->contains(item->id()));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(itemCodes.codes, std::vector<int32_t>{PhotoItem::kMembership});
    item->listeners().remove(&itemCodes);

    library->removeItem(166, item.get());
    EXPECT_FALSE(store(166)->contains(item->id()));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(trash.trashed, std::vector<std::string>{path});
    EXPECT_TRUE(trash.pausedEachTime);
    EXPECT_FALSE(watcher.isPaused());
    EXPECT_EQ(ui.count("message 1301"), 0);
}

TEST_F(CollectionItemsTest,
       TheAnyRatingCollectionTrashesWithRemoveItemButOnlyDropsWithRemoveSelection) {
    const int32_t anyRating = userId(773);
    EXPECT_TRUE(library->isRatingCollection(anyRating));
    EXPECT_FALSE(library->removesReferenceOnly(anyRating));
    EXPECT_FALSE(library->removesReferenceOnly(166));
    EXPECT_TRUE(library->removesReferenceOnly(167));
    EXPECT_TRUE(library->removesReferenceOnly(userId(113)));

    RefPtr<PhotoItem> kept = libraryPhoto("kept.jpg");
    RefPtr<PhotoItem> gone = libraryPhoto("gone.jpg");
    for (PhotoItem* item : {kept.get(), gone.get()}) library->setRating(item->id(), 2);
    library->rebuildRatingCollection(anyRating);
    ASSERT_EQ(store(anyRating)->count(), 2);

    // removeSelection: only the reference goes, the file and the library item stay.
    RefPtr<SelectionModel> selection(new SelectionModel(store(anyRating)));
    selection->select(kept->id(), false);
    library->removeSelection(anyRating, *selection);
    EXPECT_FALSE(store(anyRating)->contains(kept->id()));
    EXPECT_TRUE(store(166)->contains(kept->id()));
    EXPECT_TRUE(fs::exists(kept->source()->path()));

    // removeItem: the file goes to the trash and the photo leaves the library.
    const std::string path = gone->source()->path();
    library->removeItem(anyRating, gone.get());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(store(166)->contains(gone->id()));
    EXPECT_FALSE(store(anyRating)->contains(gone->id()));
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"wait on", "wait off"}));
}

TEST_F(CollectionItemsTest, APhotoWhoseFileCannotBeTrashedStaysAndTheUserIsToldOnce) {
    RefPtr<PhotoItem> item = libraryPhoto("busy.jpg");
    trash.refused.insert(item->source()->path());
    library->removeItem(166, item.get());
    EXPECT_TRUE(store(166)->contains(item->id()));
    EXPECT_TRUE(fs::exists(item->source()->path()));
    EXPECT_EQ(ui.calls, std::vector<std::string>{"message 1301"});
}

TEST_F(CollectionItemsTest, RemoveSelectionFromTheLibraryRemovesOnlyWhatWentToTheTrash) {
    RefPtr<PhotoItem> a = libraryPhoto("a.jpg");
    RefPtr<PhotoItem> b = libraryPhoto("b.jpg");
    RefPtr<PhotoItem> c = libraryPhoto("c.jpg");
    trash.refused.insert(a->source()->path());
    trash.refused.insert(c->source()->path());
    library->addToCollection(b.get(), 103);
    StoreCodes codes;
    store(166)->listeners().add(&codes);
    RefPtr<SelectionModel> selection(new SelectionModel(store(166)));
    for (PhotoItem* item : {a.get(), b.get(), c.get()}) selection->select(item->id(), false);
    library->removeSelection(166, *selection);
    store(166)->listeners().remove(&codes);
    EXPECT_TRUE(store(166)->contains(a->id()));
    EXPECT_FALSE(store(166)->contains(b->id()));
    EXPECT_TRUE(store(166)->contains(c->id()));
    EXPECT_FALSE(store(103)->contains(b->id()));
    EXPECT_EQ(codes.codes, std::vector<int32_t>{StoreEvent::kManyRemoved});
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"wait on", "message 1301", "wait off"}));
    EXPECT_TRUE(trash.pausedEachTime);
}

TEST_F(CollectionItemsTest, RenameRatingAndGlobalIdChangeTheLibraryItem) {
    RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
    library->addToCollection(item.get(), 105);
    StoreCodes trayCodes;
    store(105)->listeners().add(&trayCodes);

    EXPECT_TRUE(library->renameItemFile(item->id(), "beach"));
    EXPECT_TRUE(fs::exists(dir.file("photos/beach.jpg")));
    EXPECT_EQ(store(166)->get(item->id())->properties()->get("filename").toString(), "beach.jpg");
    EXPECT_FALSE(library->renameItemFile(Uuid::create(), "x"));

    library->setRating(item->id(), 3);
    library->setGlobalId(item->id().toString(), "G-42");
    library->setRating(Uuid::create(), 1);
    EXPECT_EQ(store(166)->get(item->id())->properties()->get("rating").toInt(), 3);
    EXPECT_EQ(store(166)->get(item->id())->properties()->get("GlobalID").toString(), "G-42");
    EXPECT_EQ(store(105)->get(item->id())->properties()->get("rating").toInt(), 3);
    store(105)->listeners().remove(&trayCodes);
    EXPECT_FALSE(trayCodes.codes.empty());
    for (int32_t code : trayCodes.codes) EXPECT_EQ(code, StoreEvent::kChanged);

    EXPECT_THROW(library->setGlobalId("{" + item->id().toString() + "}", "G"), Exception);
}

TEST_F(CollectionItemsTest, PurgeDropsDeletedFilesButKeepsPhotosOnAbsentMedia) {
    RefPtr<PhotoItem> deleted = libraryPhoto("deleted.jpg");
    RefPtr<PhotoItem> present = libraryPhoto("present.jpg");
    RefPtr<PhotoItem> onCard = libraryPhoto("card.jpg", "card/DCIM");
    RefPtr<PhotoItem> nowFolder = libraryPhoto("folder.jpg");
    fs::remove(deleted->source()->path());
    fs::remove(nowFolder->source()->path());
    fs::create_directory(nowFolder->source()->path());
    fs::remove_all(dir.file("card"));  // the card was taken out
    library->purgeMissingFiles(166);
    EXPECT_FALSE(store(166)->contains(deleted->id()));
    EXPECT_FALSE(store(166)->contains(nowFolder->id()));
    EXPECT_TRUE(store(166)->contains(present->id()));
    EXPECT_TRUE(store(166)->contains(onCard->id()));
    library->purgeMissingFiles(167);  // no store: nothing happens
}

TEST_F(CollectionItemsTest, PurgeDropsOnlyFilesThatAreNotThereNotOnesItCannotRead) {
    struct Case {
        int error;
        bool dropped;
    };
    const Case cases[] = {
        {ENOENT, true},  {ENOTDIR, true},                  // the file is not there
        {EACCES, false}, {EIO, false},    {ELOOP, false},  // it may well be
    };
    for (const Case& c : cases) {
        RefPtr<PhotoItem> item = libraryPhoto("photo.jpg");
        files.statErrors = {{item->source()->path(), c.error}};
        library->purgeMissingFiles(166);
        EXPECT_EQ(store(166)->contains(item->id()), !c.dropped) << std::strerror(c.error);
        EXPECT_TRUE(fs::exists(item->source()->path())) << "the purge never touches files";
        store(166)->remove(item->id(), true);
    }
}

TEST_F(CollectionItemsTest, RatingCollectionsFollowTheRatingsAtTheirRebuild) {
    const int32_t two = userId(367), three = userId(368), any = userId(773);
    const struct {
        int32_t id;
        int32_t level;
    } levels[] = {{userId(366), 1}, {two, 2}, {three, 3}, {any, 4}, {userId(113), 0}, {166, 0}};
    for (const auto& l : levels) EXPECT_EQ(library->ratingLevel(l.id), l.level) << l.id;

    RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
    RefPtr<PhotoItem> unrated = libraryPhoto("b.jpg");
    library->setRating(item->id(), 2);
    for (int32_t id : {two, three, any}) library->rebuildRatingCollection(id);
    EXPECT_TRUE(store(two)->contains(item->id()));
    EXPECT_FALSE(store(three)->contains(item->id()));
    EXPECT_TRUE(store(any)->contains(item->id()));
    EXPECT_FALSE(store(any)->contains(unrated->id()));

    library->setRating(item->id(), 3);
    library->rebuildRatingCollection(two);
    EXPECT_FALSE(store(two)->contains(item->id()));
    EXPECT_FALSE(store(three)->contains(item->id()));
    library->rebuildRatingCollection(three);
    EXPECT_TRUE(store(three)->contains(item->id()));
    StoreCodes anyCodes;
    store(any)->listeners().add(&anyCodes);
    library->rebuildRatingCollection(any);
    store(any)->listeners().remove(&anyCodes);
    EXPECT_TRUE(store(any)->contains(item->id()));
    EXPECT_TRUE(anyCodes.codes.empty());
}

}  // namespace
}  // namespace lh
