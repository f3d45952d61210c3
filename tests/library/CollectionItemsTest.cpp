/*
 * Drives the library's calls for adding, removing, rating, renaming and purging photos, then
 * compares what the stores, listeners and real files show afterwards. Store 166 is the library
 * itself, so removing a photo there sends its file to the trash, while stores such as 167, 103 and
 * 105 hold copies under the same photo id. Trouble is injected through the fixture: paths the
 * trash refuses, error codes for a file lookup, a clock moved by hand. The purge tests put one
 * question in two ways, to isMissing for a single photo and to purgeMissingFiles for a store, and
 * both have to agree. Listeners are local objects, so the tests unhook them before they go out of
 * scope.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "PhotoLibraryFixtures.h"
#include "core/Exception.h"
#include "library/PropertyRecordDatabase.h"
#include "library/SelectionModel.h"
#include "platform/PathHelpers.h"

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
    // The tray keeps a PhotoItem object of its own under the same id, so pointers differ although
    // contains() finds the library item's id.
    EXPECT_NE(copy.get(), item.get());
    EXPECT_EQ(copy->properties()->get("whenAdded").toDateTime(), DateTime::fromTime(1700000000));
    // The copy's shared values are written through to the library item (2)
    // before the item hears of its new membership.
    ASSERT_FALSE(itemCodes.codes.empty());
    EXPECT_EQ(itemCodes.codes.back(), PhotoItem::kMembership);
    // Remembers how many codes the first add caused, so that the second add can be shown to cause
    // none.
    const size_t heard = itemCodes.codes.size();
    Task* task = library->activeTask(167);
    ASSERT_NE(task, nullptr);
    // Clears the mark left so far; if the task reads as changed later, the second add did it.
    task->setChanged(false);

    // Already there: nothing happens at all.
    StoreCodes storeCodes;
    tray->listeners().add(&storeCodes);
    // Moves the clock so that a repeated add would show: a copy dated anew would carry 1700000005
    // instead of 1700000000.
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
    // Taken while the photo is still in the library, because the path is needed after the removal
    // to look for the file and to compare with what the trash received.
    const std::string path = item->source()->path();
    library->addToCollection(item.get(), 167);
    ItemCodes itemCodes;
    item->listeners().add(&itemCodes);
    // Removal from a tray undoes the membership and nothing more: the library entry and the file
    // both survive it.
    library->removeItem(167, item.get());
    EXPECT_FALSE(store(167)->contains(item->id()));
    EXPECT_TRUE(store(166)->contains(item->id()));
    EXPECT_TRUE(fs::exists(path));
    // Comparing the whole vector demands exactly one notification, so an extra property change
    // during the removal would fail here too.
    EXPECT_EQ(itemCodes.codes, std::vector<int32_t>{PhotoItem::kMembership});
    item->listeners().remove(&itemCodes);

    // The same call with 166 acts on the photo itself: entry and file both go.
    library->removeItem(166, item.get());
    EXPECT_FALSE(store(166)->contains(item->id()));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(trash.trashed, std::vector<std::string>{path});
    // The watcher has to be paused while a file is being trashed and running free again
    // afterwards, which is why both states are checked.
    EXPECT_TRUE(trash.pausedEachTime);
    EXPECT_FALSE(watcher.isPaused());
    EXPECT_EQ(ui.count("message 1301"), 0);
}

// The two ways of removing disagree for this one collection. removesReferenceOnly() is false for
// it, as for the library, and removeItem() follows that answer, yet removeSelection() still leaves
// the file alone. Whoever merges the two paths has to keep this difference.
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
    // Setting a rating does not move a photo into the collection; the rebuild collects both
    // photos, which the count of 2 confirms before anything is removed.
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
    // Covers the whole test: the rebuild and the two removals together show a single wait period
    // and no message.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"wait on", "wait off"}));
}

TEST_F(CollectionItemsTest, APhotoWhoseFileCannotBeTrashedStaysAndTheUserIsToldOnce) {
    RefPtr<PhotoItem> item = libraryPhoto("busy.jpg");
    // From here on the trash turns this path down, which leaves the file where it is.
    trash.refused.insert(item->source()->path());
    library->removeItem(166, item.get());
    EXPECT_TRUE(store(166)->contains(item->id()));
    EXPECT_TRUE(fs::exists(item->source()->path()));
    // The exact list also rules out a wait period: removing a single photo from the library shows
    // the message alone.
    EXPECT_EQ(ui.calls, std::vector<std::string>{"message 1301"});
}

TEST_F(CollectionItemsTest, RemoveSelectionFromTheLibraryRemovesOnlyWhatWentToTheTrash) {
    RefPtr<PhotoItem> a = libraryPhoto("a.jpg");
    RefPtr<PhotoItem> b = libraryPhoto("b.jpg");
    RefPtr<PhotoItem> c = libraryPhoto("c.jpg");
    // Refusals stand on both sides of the one success, so stopping at the first failure would
    // leave b behind, and a message for each failure would show up twice.
    trash.refused.insert(a->source()->path());
    trash.refused.insert(c->source()->path());
    // Puts b in a tray as well, to show that leaving the library takes the photo out of there too.
    library->addToCollection(b.get(), 103);
    StoreCodes codes;
    store(166)->listeners().add(&codes);
    RefPtr<SelectionModel> selection(new SelectionModel(store(166)));
    // With false as the second argument a selection grows: b is still selected after c has been
    // added.
    for (PhotoItem* item : {a.get(), b.get(), c.get()}) selection->select(item->id(), false);
    library->removeSelection(166, *selection);
    store(166)->listeners().remove(&codes);
    EXPECT_TRUE(store(166)->contains(a->id()));
    EXPECT_FALSE(store(166)->contains(b->id()));
    EXPECT_TRUE(store(166)->contains(c->id()));
    EXPECT_FALSE(store(103)->contains(b->id()));
    // One batch event is expected for the whole call, even though just one of the three photos
    // left the store.
    EXPECT_EQ(codes.codes, std::vector<int32_t>{StoreEvent::kManyRemoved});
    // The message comes inside the wait period, once for both refused files.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"wait on", "message 1301", "wait off"}));
    EXPECT_TRUE(trash.pausedEachTime);
}

TEST_F(CollectionItemsTest, RenameRatingAndGlobalIdChangeTheLibraryItem) {
    RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
    library->addToCollection(item.get(), 105);
    StoreCodes trayCodes;
    store(105)->listeners().add(&trayCodes);

    // The new name is given without an extension and the file keeps its own, so "beach" turns
    // a.jpg into beach.jpg.
    EXPECT_TRUE(library->renameItemFile(item->id(), "beach"));
    EXPECT_TRUE(fs::exists(dir.file("photos/beach.jpg")));
    EXPECT_EQ(store(166)->get(item->id())->properties()->get("filename").toString(), "beach.jpg");
    EXPECT_FALSE(library->renameItemFile(Uuid::create(), "x"));

    library->setRating(item->id(), 3);
    library->setGlobalId(item->id().toString(), "G-42");
    // An id the library does not hold is passed over quietly, without an exception and without
    // touching the 3 set above.
    library->setRating(Uuid::create(), 1);
    EXPECT_EQ(store(166)->get(item->id())->properties()->get("rating").toInt(), 3);
    EXPECT_EQ(store(166)->get(item->id())->properties()->get("GlobalID").toString(), "G-42");
    // The tray copy was never rated itself; it shows the library's value.
    EXPECT_EQ(store(105)->get(item->id())->properties()->get("rating").toInt(), 3);
    store(105)->listeners().remove(&trayCodes);
    EXPECT_FALSE(trayCodes.codes.empty());
    // A rename or a new rating must reach the tray as a change only. An added or removed code
    // would mean that the copy was replaced on the way.
    for (int32_t code : trayCodes.codes) EXPECT_EQ(code, StoreEvent::kChanged);

    // The id text is accepted as toString() writes it, and the same id in braces is refused with
    // an exception rather than ignored.
    EXPECT_THROW(library->setGlobalId("{" + item->id().toString() + "}", "G"), Exception);
}

TEST_F(CollectionItemsTest, PurgeDropsDeletedFilesButKeepsPhotosOnAbsentMedia) {
    RefPtr<PhotoItem> deleted = libraryPhoto("deleted.jpg");
    RefPtr<PhotoItem> present = libraryPhoto("present.jpg");
    // Lives in a folder of its own, so that removing "card" takes away the folder along with the
    // file.
    RefPtr<PhotoItem> onCard = libraryPhoto("card.jpg", "card/DCIM");
    RefPtr<PhotoItem> nowFolder = libraryPhoto("folder.jpg");
    fs::remove(deleted->source()->path());
    fs::remove(nowFolder->source()->path());
    // Something by the old name exists again, but it is a folder, so a bare test for existence
    // would wrongly keep this photo.
    fs::create_directory(nowFolder->source()->path());
    fs::remove_all(dir.file("card"));  // the card was taken out
    library->purgeMissingFiles(166);
    EXPECT_FALSE(store(166)->contains(deleted->id()));
    EXPECT_FALSE(store(166)->contains(nowFolder->id()));
    EXPECT_TRUE(store(166)->contains(present->id()));
    // The file is just as absent as deleted.jpg. What saves the photo is that its folder is gone
    // too, which may mean an unplugged medium and not a deletion.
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
        // Assigning the whole map drops the entry of the previous case. The file really exists
        // throughout; just the answer to the lookup is forged.
        files.statErrors = {{item->source()->path(), c.error}};
        library->purgeMissingFiles(166);
        EXPECT_EQ(store(166)->contains(item->id()), !c.dropped) << std::strerror(c.error);
        EXPECT_TRUE(fs::exists(item->source()->path())) << "the purge never touches files";
        // Clears away the photos that were kept, so that the next case starts without them. For
        // the dropped ones the id has already left the store.
        store(166)->remove(item->id(), true);
    }
}

// Records of the library holding a folder and a file name exactly as given,
// with the item the library makes of each, so that the purge and the rule
// for a single photo can be asked about the same path.
struct PurgeFixture : ItemsFixture {
    // Writes the three properties straight into the database under a fresh id, then builds the
    // item from the record read back, so it reflects what was stored. No file is needed or made,
    // which lets a test describe paths that do not exist.
    RefPtr<PhotoItem> record(const std::string& folder, const std::string& name) {
        RefPtr<PropertyRecord> written(new PropertyRecord);
        written->set("id", PropertyValue::fromUuid(Uuid::create()), false);
        written->set("folder", PropertyValue::fromString(folder), false);
        written->set("filename", PropertyValue::fromString(name), false);
        PropertyRecordDatabase& records = *store(166)->database();
        EXPECT_TRUE(records.put(*written));
        return RefPtr<PhotoItem>(new PhotoItem(*records.get(written->get("id").toUuid())));
    }
    static void touch(const std::string& path) {
        const fs::path folder = fs::path(path).parent_path();
        // A bare name such as "here.jpg" has an empty parent path, and there is no folder to
        // create for it.
        if (!folder.empty()) fs::create_directories(folder);
        std::ofstream(path) << "photo";
    }
};

// Runs a test in a current folder of its own, for records whose folder is
// empty (their file name is taken from the current folder).
class InFolder {
public:
    // The old folder is saved by the initializer, before the body changes it. The new one has to
    // be created first, as switching to a folder that is absent throws.
    explicit InFolder(const std::string& folder) : before_(fs::current_path()) {
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    // Runs on each way out of the scope, an early return from a failed ASSERT included, so later
    // tests find the current folder unchanged.
    ~InFolder() { fs::current_path(before_); }

private:
    fs::path before_;
};

// Each round goes through fixed stages: write the records, arrange the files, add the crowd, ask
// isMissing() about all photos, then purge. The question has to come before the purge, while both
// still judge the same files and records.
TEST_F(PurgeFixture, ThePurgeAndTheRuleForOnePhotoDropTheSamePhotos) {
    // Each case alone in its folder, where the purge asks name by name, and
    // crowded by photos that are there, so that the purge lists the folder.
    for (const int crowd : {0, 32}) {
        // Both rounds share their case texts, so a failure needs this to tell which one it came
        // from.
        SCOPED_TRACE(crowd ? "folders listed" : "names asked one by one");
        // Folders t0 and t32 keep the rounds apart; files left by the first would otherwise spoil
        // the cases of the second that expect nothing there.
        const std::string at = dir.file("t" + std::to_string(crowd));
        InFolder current(dir.file("current" + std::to_string(crowd)));
        // A folder deep enough that a name in it makes a path too long to look up.
        std::string deep = at + "/deep";
        while (deep.size() < kMaxPathBytes - 300) deep += "/" + std::string(200, 'd');
        // Each name has 254 bytes, within the usual limit of 255 for a single name. The folder
        // loop adds 201 bytes a step and ends between 300 and 100 bytes below kMaxPathBytes, so
        // the folder itself can still be opened.
        const std::string longName = std::string(250, 'n') + ".jpg";
        const std::string longThere = std::string(250, 't') + ".jpg";

        // The arrangement is a function so that it can wait until the records of all cases are
        // written. dropped is the answer expected from isMissing() and from the purge alike.
        struct Case {
            const char* what;
            std::string folder;
            std::string name;
            std::function<void()> arrange;
            bool dropped;
        };
        // Order matters: cases with an empty arrangement rely on earlier ones. "deleted.jpg" needs
        // the folder that the case before it made, otherwise it would count as being on absent
        // media and be kept. The rule behind the table is that a photo goes when its folder can be
        // reached and the name is surely no file in it; doubt, as with a link loop or an overlong
        // path, keeps it. The pair Photo.JPG and photo.jpg needs a file system that tells case
        // apart.
        const Case cases[] = {
            {"a file that is there", at + "/there", "a.jpg", [&] { touch(at + "/there/a.jpg"); },
             false},
            {"a file deleted while its folder is there", at + "/there", "deleted.jpg", [] {}, true},
            {"no file name, which leaves the folder", at + "/there", "", [] {}, true},
            {"a file in a folder that is gone", at + "/card/DCIM", "a.jpg", [] {}, false},
            {"a folder in place of the file", at + "/folder", "a.jpg",
             [&] { fs::create_directories(at + "/folder/a.jpg"); }, true},
            {"a link to a file", at + "/link", "a.jpg",
             [&] {
                 touch(at + "/link/target.dat");
                 // A relative target is resolved from the folder holding the link, not from the
                 // current folder, so this finds the target.dat beside it.
                 fs::create_symlink("target.dat", at + "/link/a.jpg");
             },
             false},
            {"a link to nothing", at + "/link", "dangling.jpg",
             [&] { fs::create_symlink("nowhere.dat", at + "/link/dangling.jpg"); }, true},
            {"a link to a folder", at + "/link", "folder.jpg",
             [&] { fs::create_directory_symlink(".", at + "/link/folder.jpg"); }, true},
            {"a link to itself, which cannot be read", at + "/link", "loop.jpg",
             [&] { fs::create_symlink("loop.jpg", at + "/link/loop.jpg"); }, false},
            {"a pipe, which is there but no file", at + "/pipe", "a.jpg",
             [&] {
                 fs::create_directories(at + "/pipe");
                 // A failed ASSERT leaves just this lambda, not the test, and it requires a
                 // function returning void, as here.
                 ASSERT_EQ(::mkfifo((at + "/pipe/a.jpg").c_str(), 0600), 0);
             },
             false},
            {"the name in the case the folder has it", at + "/case", "Photo.JPG",
             [&] { touch(at + "/case/Photo.JPG"); }, false},
            {"the same name in another case", at + "/case", "photo.jpg", [] {}, true},
            {"a folder written with its '/'", at + "/slash/", "a.jpg",
             [&] { touch(at + "/slash/a.jpg"); }, false},
            {"a file deleted from a folder written with its '/'", at + "/slash/", "b.jpg", [] {},
             true},
            {"a file name holding a folder", at + "/outer", "inner/a.jpg",
             [&] { touch(at + "/outer/inner/a.jpg"); }, false},
            {"a deleted file whose name holds a folder", at + "/outer", "inner/b.jpg", [] {}, true},
            {"a name holding a folder that is gone", at + "/outer", "gone/a.jpg", [] {}, false},
            {"a name in the current folder", "", "here.jpg", [&] { touch("here.jpg"); }, false},
            {"a name gone from the current folder", "", "gone.jpg", [] {}, true},
            {"a folder that is a file", at + "/file.jpg", "a.jpg", [&] { touch(at + "/file.jpg"); },
             false},
            {"a file in a folder reached through a link", at + "/linked", "a.jpg",
             [&] {
                 touch(at + "/real/a.jpg");
                 fs::create_directory_symlink("real", at + "/linked");
             },
             false},
            {"a deleted file in a folder reached through a link", at + "/linked", "b.jpg", [] {},
             true},
            // A name in another encoding is stored byte for byte and still
            // names its file.
            {"a name that is not UTF-8", at + "/bytes", "caf\xE9.jpg",
             [&] { touch(at + "/bytes/caf\xE9.jpg"); }, false},
            {"a deleted file whose name is not UTF-8", at + "/bytes", "na\xEFve.jpg", [] {}, true},
            {"a deleted file whose path is too long to look up", deep, longName,
             [&] { fs::create_directories(deep); }, false},
            {"a file there whose path is too long to look up", deep, longThere,
             [&] {
                 // Opens the folder and creates the file relative to it, so the call is handed the
                 // name alone and never the full path that would be too long.
                 const int folder = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                 ASSERT_GE(folder, 0);
                 const int file = ::openat(folder, longThere.c_str(), O_WRONLY | O_CREAT, 0600);
                 ::close(folder);
                 ASSERT_GE(file, 0);
                 ::close(file);
             },
             false},
        };
        // Kept in the order of cases, since the checks below pair items[i] with cases[i].
        std::vector<RefPtr<PhotoItem>> items;
        for (const Case& c : cases) items.push_back(record(c.folder, c.name));
        for (const Case& c : cases) c.arrange();
        // Photos beside each case's, there wherever their folder is.
        std::vector<RefPtr<PhotoItem>> crowds;
        for (const Case& c : cases) {
            // Keeps the folder part of a name. For "inner/a.jpg" the last '/' is at 5, so six
            // characters, "inner/", remain. For "a.jpg" rfind() gives npos, npos + 1 wraps to 0
            // and the result is empty.
            const std::string inName = c.name.substr(0, c.name.rfind('/') + 1);
            for (int n = 0; n < crowd; ++n) {
                const std::string name = inName + "crowd" + std::to_string(n) + ".jpg";
                crowds.push_back(record(c.folder, name));
                // Asks the item for its path rather than joining the parts here, so that the file
                // lands where the library will look, also for an empty folder or one ending in
                // '/'.
                const std::string path = crowds.back()->source()->path();
                const fs::path folder = fs::path(path).parent_path();
                // Folders that are gone must stay gone, or the absent media cases would lose their
                // point. Their crowd gets records but no files.
                if (folder.empty() || fs::is_directory(folder)) std::ofstream(path) << "photo";
            }
        }

        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(library->isMissing(items[i].get()), cases[i].dropped) << cases[i].what;
        library->purgeMissingFiles(166);
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(store(166)->contains(items[i]->id()), !cases[i].dropped) << cases[i].what;
        // No crowd photo may go: either its file is there or its folder is not.
        for (const RefPtr<PhotoItem>& item : crowds) {
            EXPECT_FALSE(library->isMissing(item.get())) << item->source()->path();
            EXPECT_TRUE(store(166)->contains(item->id())) << item->source()->path();
        }
        EXPECT_TRUE(fs::exists(at + "/there/a.jpg")) << "the purge never touches files";
    }
}

TEST_F(PurgeFixture, ThePurgeDropsExactlyTheMissingPhotosOfManyFolders) {
    // Folders of a library on the disk and on a card that was taken out, each
    // photo's file kept, deleted or turned into a folder by its number.
    std::vector<RefPtr<PhotoItem>> items;
    std::vector<bool> dropped;
    for (int f = 0; f < 12; ++f) {
        // Folders 3, 7 and 11 of the twelve are on the card.
        const bool onCard = f % 4 == 3;
        const std::string folder = dir.file((onCard ? "card/" : "disk/") + std::to_string(f));
        for (int n = 0; n < 40; ++n) {
            const std::string name = "IMG_" + std::to_string(n) + ".JPG";
            items.push_back(record(folder, name));
            touch(folder + "/" + name);
            bool gone = false;
            // Multiples of 5 win over multiples of 7. In folder 1, photo 4 (sum 5) is deleted,
            // photo 6 (sum 7) becomes a folder, and photo 34 (sum 35) is deleted.
            if ((n + f) % 5 == 0) {
                fs::remove(folder + "/" + name);
                gone = true;
            } else if ((n + f) % 7 == 0) {
                fs::remove(folder + "/" + name);
                fs::create_directory(folder + "/" + name);
                gone = true;
            }
            // On the card nothing counts as dropped, whatever happened to the file, because the
            // whole card is removed before the purge.
            dropped.push_back(gone && !onCard);
        }
        // Files the library does not hold are in the listing too.
        touch(folder + "/other.jpg");
    }
    fs::remove_all(dir.file("card"));

    // Stops at the first disagreement, so the purge is judged only once the single photo rule
    // matches the expected list.
    for (size_t i = 0; i < items.size(); ++i)
        ASSERT_EQ(library->isMissing(items[i].get()), dropped[i]) << items[i]->source()->path();
    library->purgeMissingFiles(166);
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(store(166)->contains(items[i]->id()), !dropped[i]) << items[i]->source()->path();
}

TEST_F(CollectionItemsTest, RatingCollectionsFollowTheRatingsAtTheirRebuild) {
    const int32_t two = userId(367), three = userId(368), any = userId(773);
    // Levels 1 to 3 stand for that exact rating and 4 for any rating. 0 marks a collection that
    // does not follow ratings, the library included.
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
    // Levels match exactly: a photo rated 2 belongs to the collection for 2 and the one for any
    // rating, and an unrated photo to neither.
    EXPECT_FALSE(store(three)->contains(item->id()));
    EXPECT_TRUE(store(any)->contains(item->id()));
    EXPECT_FALSE(store(any)->contains(unrated->id()));

    library->setRating(item->id(), 3);
    // Each collection catches up at its own rebuild. After this one the photo, now rated 3, has
    // left the collection for 2 but is not yet in the one for 3.
    library->rebuildRatingCollection(two);
    EXPECT_FALSE(store(two)->contains(item->id()));
    EXPECT_FALSE(store(three)->contains(item->id()));
    library->rebuildRatingCollection(three);
    EXPECT_TRUE(store(three)->contains(item->id()));
    StoreCodes anyCodes;
    store(any)->listeners().add(&anyCodes);
    // The photo was a member and stays one, so the rebuild must leave the store's listeners
    // undisturbed instead of emptying and refilling it.
    library->rebuildRatingCollection(any);
    store(any)->listeners().remove(&anyCodes);
    EXPECT_TRUE(store(any)->contains(item->id()));
    EXPECT_TRUE(anyCodes.codes.empty());
}

}  // namespace
}  // namespace lh
