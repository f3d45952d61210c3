/*
 * Closes and reopens a library on one data folder to see what carries over. The watcher follows
 * the setting in force at each opening, while photos, ratings, tasks and user collections must
 * come back from disk. The default data folder is checked against the environment.
 */
#include <gtest/gtest.h>

#include "PhotoLibraryFixtures.h"
#include "library/ThumbnailCache.h"

namespace lh {
namespace {

using PhotoLibraryTest = LibraryFixture;

// The watcher belongs to the fixture and outlives the library, so the second reopening must leave
// it stopped after it has run.
TEST_F(PhotoLibraryTest, TheWatcherRunsOnlyWhenTheSettingSaysSo) {
    watcher.setFolders({{dir.path(), 0}});
    settings.dwords["WatchIgnoreFolders"] = 1;
    reopen();
    EXPECT_TRUE(watcher.isRunning());
    settings.dwords["WatchIgnoreFolders"] = 0;
    reopen();
    EXPECT_FALSE(watcher.isRunning());
}

TEST_F(PhotoLibraryTest, ReopeningFindsEverythingAsItWasLeft) {
    RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
    library->addToCollection(item.get(), 167);
    UserCollection* trips = library->userCollections().add("Trips", UserCollection::kPlain);
    // Copied, because the pointer to the collection is of no use once its library is closed. The
    // key identifies the collection afterwards.
    const Uuid tripsKey = trips->key();
    library->userCollections().setDefault(trips);
    library->addToCollection(item.get(), 10000 + library->userCollections().indexOf(trips));
    library->setRating(item->id(), 2);
    const Uuid taskId = library->activeTask(167)->id();
    reopen();
    EXPECT_EQ(library->collection(166)->count(), 1);
    ASSERT_NE(library->activeTask(167), nullptr);
    EXPECT_EQ(library->activeTask(167)->id(), taskId);
    EXPECT_EQ(library->collection(167)->count(), 1);
    const int32_t tripsId = library->defaultCollectionId();
    EXPECT_EQ(library->userCollection(tripsId)->key(), tripsKey);
    ItemStore* tripsStore = library->collection(tripsId);
    ASSERT_EQ(tripsStore->count(), 1);
    // The rating was set through the library, yet must show in the collection's copy of the photo
    // too.
    EXPECT_EQ(tripsStore->get(item->id())->properties()->get("rating").toInt(), 2);
}

TEST(PhotoLibraryFolder, TheDataFolderIsTheProductsFolderInTheUsersDataHome) {
    loadResourcesForTests();
    const char* dataHome = getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr);
    EXPECT_EQ(PhotoLibrary::defaultDataFolder(), std::string(dataHome) + "/" + resourceString(154));
}

}  // namespace
}  // namespace lh
