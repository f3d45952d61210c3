// The collection view on a real library in a data folder of each test's own,
// with real JPEG files, in a real window; message boxes and dialogs are
// answered by recorders.

#include "app/CollectionView.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/AppServices.h"
#include "app/PhotoImageView.h"
#include "app/PhotoSourceDialog.h"
#include "core/TextHelpers.h"
#include "library/ItemStore.h"
#include "library/OrderIndex.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PropertyRecord.h"
#include "library/PropertyValue.h"
#include "library/SelectionModel.h"
#include "library/Task.h"
#include "library/TaskList.h"
#include "library/ThumbnailCache.h"
#include "platform/ManualClock.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/UiApplication.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/ShellFolderTree.h"
#include "ui/TextLabel.h"
#include "ui/ToggleImageButton.h"
#include "views/QuantityThumbnailGrid.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Drives a CollectionView in a window over a library scanned from generated JPEGs, with in-memory
// settings, a trash folder, a manual clock and a recording owner around it. Files are written and
// scanned into collection 166, the library itself, before the view is made; the tests then show a
// collection or folder and send commands by child id, as a click would. Effects are read from the
// shown collection, the photo records, the settings, the disk and the recorders. Answers to
// dialogs are queued before the command, and a sort mode set by hand is followed by reload before
// the order is checked.
struct RecordingOwner : CollectionViewOwner {
    struct Handler : CommandHandler {
        // A command without a sender is stored as -1, which keeps it apart from id 0, the sender
        // id seen when the view reports something to its owner. Returning true marks every command
        // as taken.
        bool handleCommand(UiElement* sender, int32_t code) override {
            commands.push_back({sender ? sender->getId() : -1, code});
            return true;
        }
        std::vector<std::pair<int32_t, int32_t>> commands;
    };
    CommandHandler* commandHandler() override { return &handler; }
    void onPhotosRemoved() override { ++removed; }
    Handler handler;
    int removed = 0;
};

// Photos named a.jpg, b.jpg, ... in the folder "photos", dated by their file
// times, scanned into the library; the view over them in a real window.
struct CollectionViewFixture : ::testing::Test {
    CollectionViewFixture() {
        ensureApplication();
        // The library takes the task list by reference, so the list is created before it and
        // released after it in the destructor.
        tasks = RefPtr<TaskList>(new TaskList(data(), &clock));
        library = RefPtr<PhotoLibrary>(
            new PhotoLibrary(data(), *tasks, ui, watcher, {&settings, &trash, &clock, nullptr}));
        library->open();
    }
    // The view leaves the frame before its reference is dropped, since the root was given it as a
    // child. It also goes before the library, which it was built on by reference. The view is null
    // until makeView has run.
    ~CollectionViewFixture() override {
        if (view) frame.root->removeChild(view.get());
        view.reset();
        library.reset();
        tasks.reset();
    }
    std::string data() const { return dir.file("data"); }
    std::string photos() const { return dir.file("photos"); }
    // Writes `name` dated `day` days after a fixed start.
    std::string addPhoto(const std::string& name, int day) {
        fs::create_directories(photos());
        const std::string path = photos() + "/" + name;
        test::writePhoto(path, 160, 120);
        // The date is counted back from the present: day 1 lies 99 days ago and day 3 lies 97 days
        // ago, so a higher day is a newer photo.
        fs::last_write_time(
            path, fs::file_time_type::clock::now() - std::chrono::hours(24 * (100 - day)));
        return path;
    }
    // Can be called again after more files are added: photos already in the library keep their
    // ratings, which several tests rely on.
    void scan() {
        const std::string folder = photos();
        library->scanFolders(&folder, false, 166, nullptr, false);
    }
    // The view reads its options from the settings when it is made, and its services are passed
    // here too, so a test that changes either has to do so before this call.
    void makeView(bool canChoose = true, bool sortable = true) {
        view = makeRef<CollectionView>(*library, services, &owner, canChoose, sortable, &settings);
        view->setBounds(0, 0, 760, 560);
        frame.root->addChild(view.get());
        processEvents();
    }
    // Walks the library and not the shown collection, so it also finds photos the view does not
    // show. The pointer is borrowed, as the local reference ends with the call; tests look a photo
    // up again instead of keeping it. Null serves as proof that a photo has left the library.
    PhotoItem* libraryItem(const std::string& name) {
        ItemStore* store = library->collection(166);
        for (int32_t i = 0; store && i < store->count(); ++i) {
            RefPtr<PhotoItem> item = store->getAt(i);
            if (item->source() && item->source()->fileName() == name) return item.get();
        }
        return nullptr;
    }
    // Gives the names in display order. A view with no shown collection also gives an empty list,
    // so an empty result does not tell the two apart.
    std::vector<std::string> shownNames() {
        std::vector<std::string> names;
        ItemCollection* shown = view->shownView();
        for (int32_t i = 0; shown && i < shown->count(); ++i)
            names.push_back(shown->getAt(i)->source()->fileName());
        return names;
    }
    // Writes to the selection model directly, past the grid. Tests that need the stars or buttons
    // to follow send the grid's command 1 afterwards. A failed ASSERT leaves only this helper, and
    // the test itself goes on.
    void select(std::initializer_list<const char*> names) {
        SelectionModel* selection = view->getSelection();
        ASSERT_NE(selection, nullptr);
        selection->clear();
        for (const char* name : names) {
            PhotoItem* item = libraryItem(name);
            ASSERT_NE(item, nullptr) << name;
            selection->select(item->id(), true);
        }
    }
    // A photo that is gone, one never rated and one rated 0 all read as 0. A test that must tell
    // them apart checks libraryItem as well.
    int32_t rating(const std::string& name) {
        PhotoItem* item = libraryItem(name);
        if (!item || !item->properties()->contains("rating")) return 0;
        return item->properties()->get("rating").toInt();
    }
    int32_t angle(const std::string& name) {
        PhotoItem* item = libraryItem(name);
        if (!item || !item->properties()->contains("rotationAngle")) return 0;
        return item->properties()->get("rotationAngle").toInt();
    }
    // Lists the three stars from first to third, so a rating of 2 reads as true, true, false.
    std::vector<bool> stars() {
        std::vector<bool> lit;
        for (int32_t id : {451, 452, 453})
            lit.push_back(static_cast<ToggleImageButton*>(view->childById(id))->checkState() != 0);
        return lit;
    }
    // Fails when the view does not take the command, so calls that are meant to be refused use
    // handleCommand directly.
    void command(int32_t id, int32_t code = 1) {
        ASSERT_TRUE(view->handleCommand(view->childById(id), code)) << id;
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
    // The id is computed from the collection's index in the list of user collections, after the
    // table has been rebuilt with the new entry.
    int32_t userCollection(const std::string& name) {
        UserCollection* made = library->userCollections().add(name, 0);
        library->buildCollectionTable();
        return PhotoLibrary::userCollectionId(library->userCollections().indexOf(made));
    }

    TempDir dir;
    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    // Members are built in the order they are declared, and this one uses dir and watcher, so both
    // must stay above it. The same order makes dir the last of the members to be destroyed.
    FolderTrash trash{dir.path(), &watcher};
    // This fixed time serves the task list and the library; the photos' file times come from the
    // real clock instead.
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    RefPtr<TaskList> tasks;
    RefPtr<PhotoLibrary> library;
    test::Frame frame{780, 580};
    RecordingOwner owner;
    AppServices services = AppServices::standard();
    RefPtr<CollectionView> view;
    ModalRecorder dialogs;
    MessageBoxRecorder boxes;
};

// Three photos: a (day 3, rated 2), b (day 1, not rated), c (day 2, rated 3).
struct SortedFixture : CollectionViewFixture {
    // Ratings follow the scan because they are set by item id, which exists only once the photo is
    // in the library. Days and ratings are chosen so that the four sort modes give four different
    // orders: b c a by date, a c b in reverse, c a b by rating and a b c by name.
    SortedFixture() {
        addPhoto("a.jpg", 3);
        addPhoto("b.jpg", 1);
        addPhoto("c.jpg", 2);
        scan();
        library->setRating(libraryItem("a.jpg")->id(), 2);
        library->setRating(libraryItem("c.jpg")->id(), 3);
    }
};

TEST_F(SortedFixture, EachSortModeOrdersAndLabels) {
    struct Case {
        int32_t mode;
        std::vector<std::string> order;
        uint32_t label;
        std::string range;  // empty: the range is hidden
    };
    const std::string none = resourceString(749);
    // Modes 0 and 1 sort by date, oldest or newest first, mode 2 by rating with the unrated photo
    // last, and mode 3 by name. The rating range runs from the text for three stars, c's rating,
    // to the text for none, b's.
    const Case cases[] = {
        {0, {"b.jpg", "c.jpg", "a.jpg"}, 123, ""},
        {1, {"a.jpg", "c.jpg", "b.jpg"}, 124, ""},
        {2, {"c.jpg", "a.jpg", "b.jpg"}, 126, resourceString(748) + " to " + none},
        {3, {"a.jpg", "b.jpg", "c.jpg"}, 125, "a to c"},
    };
    makeView();
    view->setCollection(166);
    for (const Case& c : cases) {
        view->setSortMode(c.mode);
        view->reload(false);
        EXPECT_EQ(shownNames(), c.order) << "mode " << c.mode;
        EXPECT_EQ(view->sortLabelText(), ResourceLibrary::instance().caption(c.label)) << c.mode;
        EXPECT_TRUE(view->isRangeShown()) << c.mode;
        // An empty text only skips the comparison: the range is shown in the date modes too, and
        // its wording is checked for mode 0 after the loop.
        if (!c.range.empty()) {
            EXPECT_EQ(view->rangeText(), c.range) << c.mode;
        }
        EXPECT_EQ(library->collectionSortOrder(166), c.mode) << "kept per collection";
    }
    // The date modes describe the photos by their timestamps.
    view->setSortMode(0);
    view->reload(false);
    // Oldest first puts b, of day 1, at the start and a, of day 3, at the end, so the range is
    // built from these two timestamps.
    const std::string first = libraryItem("b.jpg")->properties()->get("timestamp").toString();
    const std::string last = libraryItem("a.jpg")->properties()->get("timestamp").toString();
    EXPECT_EQ(view->rangeText(), first + " to " + last);
}

TEST_F(SortedFixture, ANarrowViewShortensTheSortLabelNotTheButtons) {
    makeView();
    view->setCollection(166);
    view->setSortMode(2);  // "Rating (best first)", the longest label
    view->reload(false);
    // Taken at the width makeView sets, as the text that must stay the same while the label's
    // rectangle changes.
    const std::string whole = view->sortLabelText();
    UiElement* group = view->childById(CollectionView::kArrangeGroup);
    // The main window is never narrower than 800 pixels.
    for (int32_t width : {900, 780, 760}) {
        view->setBounds(0, 0, width, 560);
        processEvents();
        const Rect rotate = view->childById(CollectionView::kRotateRight)->getRect();
        EXPECT_EQ(rotate.width(), 80) << width;
        // The button's rectangle is relative to its group, so the group's left edge is added
        // before comparing with the view's width.
        EXPECT_LE(group->getRect().left + rotate.right, width) << width;
        EXPECT_LE(view->childById(CollectionView::kNext)->getRect().right, width) << width;
        EXPECT_EQ(view->sortLabelText(), whole) << "only its room shrinks";
        // The label's text, drawn from its top, stands on the line of the
        // buttons' captions: the label is as high as its text, centred on them.
        const Rect label = view->sortLabel()->getRect();
        EXPECT_EQ(label.height(), view->sortLabel()->measureText().height) << width;
        // Top plus bottom is twice the centre, so a tolerance of 1 allows half a pixel. A label
        // from 10 to 24 gives 34 and buttons from 5 to 30 give 35, which still passes.
        EXPECT_NEAR(label.top + label.bottom, rotate.top + rotate.bottom, 1) << width;
    }
}

TEST_F(SortedFixture, TheCollectionsModeOverridesImageOrderByAndHandOrderStays) {
    // Set before makeView because the view takes up this option while it is being built.
    settings.dwords["ImageOrderBy"] = 1;
    makeView();
    EXPECT_EQ(view->sortMode(), 1) << "the option, before any collection";
    // The library's own hand order: c, a, b.
    std::vector<Uuid> order;
    for (const char* name : {"c.jpg", "a.jpg", "b.jpg"}) order.push_back(libraryItem(name)->id());
    OrderIndex* index = library->orderIndex(166);
    ASSERT_NE(index, nullptr);
    // Emptied first, so the index holds exactly the three keys appended below, in that order. It
    // differs from a, c, b, the order that ImageOrderBy 1 would give.
    index->clear();
    for (const Uuid& key : order) index->append(key);
    library->setCollectionSortOrder(166, 4);
    view->setCollection(166);
    EXPECT_EQ(view->sortMode(), 4);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"c.jpg", "a.jpg", "b.jpg"}));
    EXPECT_FALSE(view->isRangeShown()) << "no range in hand order";
    EXPECT_EQ(view->sortLabelText(), ResourceLibrary::instance().caption(129));
}

TEST_F(SortedFixture, StarsShowTheCommonRatingOfTheSelection) {
    addPhoto("d.jpg", 4);
    scan();
    library->setRating(libraryItem("d.jpg")->id(), 2);
    makeView();
    view->setCollection(166);
    struct Case {
        std::initializer_list<const char*> names;
        std::vector<bool> lit;
    };
    const Case cases[] = {
        {{"a.jpg", "d.jpg", "c.jpg"}, {false, false, false}},  // 2, 2, 3
        {{"a.jpg", "d.jpg"}, {true, true, false}},             // 2, 2
        {{"c.jpg"}, {true, true, true}},
        {{"b.jpg"}, {false, false, false}},
        {{}, {false, false, false}},
    };
    for (const Case& c : cases) {
        select(c.names);
        // Command 1 from the grid makes the view look at the selection again; select alone changes
        // the model without touching the stars.
        view->handleCommand(view->grid(), 1);
        EXPECT_EQ(stars(), c.lit) << c.names.size() << " photos";
    }
    // Rotation needs a selection in the grid.
    select({});
    view->handleCommand(view->grid(), 1);
    EXPECT_FALSE(static_cast<WindowElement*>(view->childById(477))->isEnabled());
    select({"a.jpg"});
    view->handleCommand(view->grid(), 1);
    EXPECT_TRUE(static_cast<WindowElement*>(view->childById(477))->isEnabled());
}

TEST_F(SortedFixture, TheFirstStarClearsOnlyWhenItIsTheOnlyOneLit) {
    addPhoto("d.jpg", 4);
    scan();
    library->setRating(libraryItem("d.jpg")->id(), 1);
    makeView();
    view->setCollection(166);
    struct Case {
        const char* name;
        int32_t star;
        int32_t rating;
    };
    // Photo d has one star, so pressing the first star clears it to 0. Photo a has two, so the
    // same star lowers it to 1. The unrated b goes straight to 3, and c goes from 3 down to 2.
    const Case cases[] = {
        {"d.jpg", 451, 0}, {"a.jpg", 451, 1}, {"b.jpg", 453, 3}, {"c.jpg", 452, 2}};
    for (const Case& c : cases) {
        select({c.name});
        // Lights the stars for the new selection first, because what a press on the first star
        // does depends on which ones are lit.
        view->handleCommand(view->grid(), 1);
        command(c.star);
        EXPECT_EQ(rating(c.name), c.rating) << c.name << " star " << c.star;
    }
}

TEST_F(SortedFixture, RotationTurnsTheRecordNotTheFile) {
    makeView();
    view->setCollection(166);
    const std::string path = photos() + "/a.jpg";
    // Content and file time are taken before the first turn, to compare with the file after six
    // turns.
    const std::vector<uint8_t> bytes = readBytes(path);
    const auto time = fs::last_write_time(path);
    ThumbnailCache* cache = library->thumbnailCache();
    ASSERT_NE(cache, nullptr);
    select({"a.jpg"});
    // Each turn adds 90 degrees to the recorded angle, and the fourth wraps from 270 to 0 instead
    // of reaching 360.
    const int32_t turns[] = {90, 180, 270, 0};
    for (int32_t expected : turns) {
        // Fetches a thumbnail before each turn, so that every turn runs with one in the cache.
        ASSERT_TRUE(cache->get(libraryItem("a.jpg"), true)) << "a thumbnail to drop";
        command(477);
        EXPECT_EQ(angle("a.jpg"), expected);
    }
    // Command 477 adds 90 and 708 adds 270; together they make a full circle, so the angle is back
    // at 0.
    command(477);
    command(708);
    EXPECT_EQ(angle("a.jpg"), 0) << "90 then 270";
    EXPECT_EQ(readBytes(path), bytes);
    EXPECT_EQ(fs::last_write_time(path), time);
    EXPECT_EQ(angle("b.jpg"), 0) << "only the selection turns";
}

// A file deleted outside while its photo is selected: turning or rating the
// selection stops at it with one message through the view's own services,
// after the photos before it took the change, and the photo leaves the
// collection.
TEST_F(SortedFixture, AFileDeletedOutsideStopsATurnOrARatingWithOneMessage) {
    struct Case {
        int32_t command;
        // A pointer to the helper that reads the changed value, so that one test body serves both
        // the angle and the rating.
        int32_t (SortedFixture::*value)(const std::string&);
        int32_t before, after;
    };
    const Case cases[] = {
        {CollectionView::kRotateRight, &SortedFixture::angle, 0, 90},
        {452, &SortedFixture::rating, 0, 2},  // the second star
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        test::RecordingAppUi appUi;
        // Replaced before makeView, because the view gets its services when it is built. This is
        // also why each round takes the old view off the frame and makes a new one.
        services.ui = &appUi;
        // The first round purges b from the library, so the second has to write the file and scan
        // it again.
        if (!libraryItem("b.jpg")) {
            addPhoto("b.jpg", 1);
            scan();
        }
        if (view) frame.root->removeChild(view.get());
        makeView();
        view->setCollection(166);
        view->setSortMode(3);
        view->reload(false);  // a, b, c
        // The fixture rates a with 2, which is also the value expected afterwards. Starting from 0
        // makes the change visible.
        library->setRating(libraryItem("a.jpg")->id(), 0);
        ASSERT_EQ((this->*c.value)("a.jpg"), c.before);
        // The library still lists b at this point, so it can be selected. Sorted by name it lies
        // between a, which must change, and c, which must not.
        fs::remove(photos() + "/b.jpg");
        select({"a.jpg", "b.jpg", "c.jpg"});
        // Photo c starts with a rating of 3, so its value is remembered and not assumed to be 0.
        const int32_t cBefore = (this->*c.value)("c.jpg");
        command(c.command);
        EXPECT_EQ(appUi.boxes, std::vector<std::string>{resourceString(726)});
        EXPECT_TRUE(boxes.boxes().empty()) << "no box past the view's services";
        EXPECT_EQ((this->*c.value)("a.jpg"), c.after);
        EXPECT_EQ((this->*c.value)("c.jpg"), cBefore) << "the change stops at the gone file";
        EXPECT_EQ(libraryItem("b.jpg"), nullptr);
    }
}

TEST_F(SortedFixture, RemovingFromACollectionKeepsTheFiles) {
    const int32_t mine = userCollection("Mine");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        library->addToCollection(libraryItem(name), mine);
    makeView();
    view->setCollection(mine);
    ASSERT_EQ(shownNames().size(), 3u);
    std::string text;
    std::string ok;
    // Control 580 is the box against further questions. It is ticked before OK, and the second
    // removal below then runs without a dialog.
    dialogs.onDialog([&](Dialog& dialog) {
        text = dialog.controlText(699);
        ok = dialog.controlText(1);
        dialog.setChecked(580, true);
        dialog.clickControl(Dialog::kOk);
    });
    select({"a.jpg", "b.jpg"});
    command(467);
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].number, 705);
    EXPECT_EQ(dialogs.seen()[0].title, resourceString(701));
    EXPECT_EQ(text, resourceString(206));
    EXPECT_EQ(ok, resourceString(700));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"c.jpg"}));
    EXPECT_TRUE(fs::exists(photos() + "/a.jpg"));
    EXPECT_NE(libraryItem("a.jpg"), nullptr) << "still in the library";
    EXPECT_EQ(settings.dwords["ShowRemoveSelectionWarning"], 0);
    // Counted once per removal, not per photo: two photos left in this one.
    EXPECT_EQ(owner.removed, 1);

    // Not asked again.
    select({"c.jpg"});
    command(467);
    EXPECT_EQ(dialogs.seen().size(), 1u);
    // Removing the last photo empties the collection, and the owner then receives command 2 from
    // sender id 0.
    EXPECT_TRUE(shownNames().empty());
    EXPECT_EQ(owner.handler.commands.back(), (std::pair<int32_t, int32_t>{0, 2}))
        << "the emptied collection is reported";
}

TEST_F(SortedFixture, DeletingFromTheLibraryTrashesTheFiles) {
    makeView();
    view->setCollection(166);
    std::string text;
    dialogs.onDialog([&](Dialog& dialog) {
        text = dialog.controlText(699);
        // The box is ticked and the dialog then cancelled, to separate the two effects: the files
        // stay, but the answer about further warnings is saved. Deleting from the library has its
        // own setting, apart from the one for removing from a collection.
        dialog.setChecked(580, true);
        dialog.clickControl(Dialog::kCancel);
    });
    select({"a.jpg"});
    command(467);
    EXPECT_NE(text, resourceString(206)) << "the layout's own text";
    EXPECT_TRUE(fs::exists(photos() + "/a.jpg")) << "Cancel deletes nothing";
    EXPECT_EQ(settings.dwords["ShowDeleteSelectionWarning"], 0) << "the box counts on Cancel";
    // Selected anew, so the second attempt does not depend on what Cancel did to the selection.
    select({"a.jpg"});
    command(467);
    EXPECT_EQ(dialogs.seen().size(), 1u) << "not asked again";
    EXPECT_FALSE(fs::exists(photos() + "/a.jpg"));
    EXPECT_EQ(trash.trashed, (std::vector<std::string>{photos() + "/a.jpg"}));
    EXPECT_EQ(libraryItem("a.jpg"), nullptr);
}

TEST_F(SortedFixture, ReadOnlyPhotosAreLeftOutOfADelete) {
    makeView();
    view->setCollection(166);
    ::chmod((photos() + "/a.jpg").c_str(), 0444);
    ::chmod((photos() + "/b.jpg").c_str(), 0444);
    // Both selected files are read-only, so leaving them out empties the selection. One message
    // appears, and the dialog that would ask about deleting is not reached.
    select({"a.jpg", "b.jpg"});
    command(467);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{resourceString(376)}));
    EXPECT_TRUE(dialogs.seen().empty()) << "nothing left to ask about";
    EXPECT_EQ(view->getSelection()->count(), 0);

    // Nothing selected at all.
    command(467);
    EXPECT_EQ(boxTexts().back(), resourceString(122));
    EXPECT_EQ(shownNames().size(), 3u);
}

TEST_F(SortedFixture, ADropFreezesTheShownOrderAndMovesTheSelection) {
    addPhoto("d.jpg", 4);
    scan();
    makeView();
    view->setCollection(166);
    view->setSortMode(0);
    view->reload(false);
    ASSERT_EQ(shownNames(), (std::vector<std::string>{"b.jpg", "c.jpg", "a.jpg", "d.jpg"}));
    // Selected as d, c but shown as c, d: the result below proves that the shown order decides and
    // not the order of selection.
    select({"d.jpg", "c.jpg"});
    // From b c a d, the selected c and d move to the front, giving c d b a. The date order is
    // written down as the hand order first, which turns the mode to 4.
    view->dropSelectionAt(0);
    EXPECT_EQ(view->sortMode(), 4);
    EXPECT_EQ(library->collectionSortOrder(166), 4);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"c.jpg", "d.jpg", "b.jpg", "a.jpg"}))
        << "the dropped photos keep their order";

    // Already in hand order, a missing file is skipped with a message.
    fs::remove(photos() + "/b.jpg");
    select({"b.jpg", "c.jpg"});
    // Position 4 is the count, one past the last photo, and so means the end. From c d b a only c
    // moves, giving d b a c; b, whose file is gone, is reported and keeps its place.
    view->dropSelectionAt(4);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{resourceString(726)}));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"d.jpg", "b.jpg", "a.jpg", "c.jpg"}));
}

TEST_F(SortedFixture, SingleModeSkipsAFileDeletedOutside) {
    makeView();
    view->setCollection(166);
    view->setSortMode(3);
    view->reload(false);                             // a, b, c
    // The focus starts on a, the first cell, so one step to the right reaches b, whose file is
    // then deleted behind the view's back.
    ASSERT_TRUE(view->onArrowKey(kVkRight, false));  // focus on b
    fs::remove(photos() + "/b.jpg");
    // Opening the single view on the missing b drops it from the collection and falls back to a.
    // Two photos remain, so the position reads 1 of 2.
    view->setViewMode(2);
    EXPECT_EQ(view->getViewMode(), 2);
    ASSERT_NE(view->shownPhoto(), nullptr);
    EXPECT_EQ(view->shownPhoto()->source()->fileName(), "a.jpg");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a.jpg", "c.jpg"}));
    EXPECT_EQ(view->positionText(), formatText(resourceString(148), {"1", "2"}));
    // In single mode the view returns false for arrow keys, which leaves them to whoever asked.
    EXPECT_FALSE(view->onArrowKey(kVkRight, false)) << "arrows belong to the grid";

    // Back to the grid: the shown photo is focused and selected.
    view->setViewMode(1);
    EXPECT_EQ(view->getSelection()->count(), 1);
    EXPECT_TRUE(view->getSelection()->contains(libraryItem("a.jpg")->id()));
    EXPECT_EQ(view->positionText(), "");
}

TEST_F(CollectionViewFixture, LeavingAnEmptiedTrayDiscardsItsTask) {
    addPhoto("a.jpg", 1);
    scan();
    makeView();
    view->setCollection(103);
    Task* task = library->activeTask(103);
    ASSERT_NE(task, nullptr) << "showing the tray gives it a task";
    // Nothing was put in the tray, so moving to another collection finds it empty and drops the
    // task that showing it had created.
    view->setCollection(166);
    EXPECT_EQ(library->activeTask(103), nullptr);
}

TEST_F(SortedFixture, PropertiesDescribeOnePhoto) {
    // The German locale writes a decimal comma. The size must still be shown with a point, so the
    // dialog is filled under this locale.
    setlocale(LC_ALL, "de_DE.UTF-8");
    makeView();
    view->setCollection(166);
    std::vector<std::string> texts;
    dialogs.onDialog([&](Dialog& dialog) {
        for (int32_t id : {666, 591, 791, 792, 793}) texts.push_back(dialog.controlText(id));
        dialog.clickControl(Dialog::kOk);
    });
    select({"a.jpg"});
    command(475);
    // Back to the C locale before the expected text is built, so that snprintf writes a point. A
    // file of 1536 bytes, for example, gives 1.5K.
    setlocale(LC_ALL, "C");
    const uint64_t size = fs::file_size(photos() + "/a.jpg");
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.1fK", static_cast<double>(size) / 1024.0);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "a.jpg");
    EXPECT_EQ(texts[1], photos());
    EXPECT_EQ(texts[2], libraryItem("a.jpg")->properties()->get("timestamp").toString());
    EXPECT_EQ(texts[3], expected);
    EXPECT_NE(texts[3].find('.'), std::string::npos);
    EXPECT_EQ(texts[4], "160 x 120");

    struct Case {
        std::initializer_list<const char*> names;
        uint32_t message;
    };
    // The dialog describes exactly one photo: two selected give message 753 and none gives 122,
    // without opening it.
    const Case cases[] = {{{"a.jpg", "b.jpg"}, 753}, {{}, 122}};
    for (const Case& c : cases) {
        select(c.names);
        command(475);
        EXPECT_EQ(boxTexts().back(), resourceString(c.message));
    }
    // A photo whose file has gone is reported and taken out of the library. The dialog count stays
    // at 1 from the first request.
    fs::remove(photos() + "/c.jpg");
    select({"c.jpg"});
    command(475);
    EXPECT_EQ(boxTexts().back(), resourceString(726));
    EXPECT_EQ(libraryItem("c.jpg"), nullptr) << "purged";
    EXPECT_EQ(dialogs.seen().size(), 1u);
}

TEST_F(SortedFixture, TheSortDialogOffersTheFiveOrders) {
    makeView();
    view->setCollection(166);
    view->setSortMode(0);
    view->reload(false);
    std::vector<std::string> items;
    int32_t current = -1;
    dialogs.onDialog([&](Dialog& dialog) {
        for (int32_t i = 0; i < dialog.comboCount(596); ++i)
            items.push_back(dialog.comboText(596, i));
        current = dialog.comboSelection(596);
        // Row numbers match the sort modes: mode 0 shows as row 0, and choosing row 3 sets mode 3.
        // No reload follows in the test, since the command itself reorders the view.
        dialog.chooseComboItem(596, 3);
        dialog.clickControl(Dialog::kOk);
    });
    command(450);
    std::vector<std::string> expected;
    for (uint32_t id : {255, 256, 258, 260, 130}) expected.push_back(resourceString(id));
    EXPECT_EQ(items, expected);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(view->sortMode(), 3);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(SortedFixture, AnEmptyChoiceBringsBackThePreviousSource) {
    makeView();
    view->setCollection(166);
    const int32_t empty = userCollection("Empty");
    const std::string emptyFolder = dir.file("nothing");
    fs::create_directories(emptyFolder);
    struct Case {
        bool folder;
        uint32_t message;
    };
    // Runs once with an empty folder and once with an empty collection. Each has its own message,
    // and both must end with the library shown again.
    for (const Case c : {Case{true, 788}, Case{false, 770}}) {
        dialogs.onDialog([&](Dialog& dialog) {
            EXPECT_TRUE(dialog.isChecked(588)) << "the view opens the chooser on its folder";
            for (int32_t row = 0; row < dialog.listCount(593); ++row)
                if (!c.folder && dialog.listData(593, row) == empty) dialog.clickListRow(593, row);
            dialog.clickControl(Dialog::kOk);
        });
        if (c.folder) {
            // The view's own folder is where the tree opens.
            view->setFolder(emptyFolder, false);
            EXPECT_TRUE(shownNames().empty());
            view->setCollection(166);
        }
        view->chooseSource();
        EXPECT_EQ(boxTexts().back(), resourceString(c.message)) << c.folder;
        EXPECT_FALSE(view->isFolderMode());
        EXPECT_EQ(view->collectionId(), 166);
        EXPECT_EQ(shownNames().size(), 3u);
    }
}

TEST_F(SortedFixture, TheFixButtonsFollowTheEditTool) {
    makeView();
    view->setCollection(166);
    view->setViewMode(2);
    auto button = [&](int32_t id) { return static_cast<ImageButton*>(view->childById(id)); };
    auto caption = [&](int32_t id) { return button(id)->textLabel()->getText(); };
    auto resourceCaption = [](uint32_t id) { return ResourceLibrary::instance().caption(id); };
    struct Case {
        int32_t tool;
        bool canUndo;
        std::string crop, redEye, undo;
        bool cropShown, redEyeShown, fixShown, undoEnabled;
    };
    // Tool 0 is none, 1 is crop and 2 is red eye. An active tool hides the other buttons and gives
    // 493 or 492 and the undo button new captions. Undo is enabled while a tool is active even
    // when there is nothing to undo, as the last two cases show. An empty caption marks a hidden
    // button whose text is not compared.
    const Case cases[] = {
        {0, false, resourceCaption(493), resourceCaption(492), resourceCaption(500), true, true,
         true, false},
        {0, true, resourceCaption(493), resourceCaption(492), resourceCaption(500), true, true,
         true, true},
        {1, false, resourceCaption(505), "", resourceCaption(738), true, false, false, true},
        {2, false, "", resourceCaption(506), resourceCaption(738), false, true, false, true},
    };
    for (const Case& c : cases) {
        view->setEditToolState(c.tool, c.canUndo);
        if (!c.crop.empty()) {
            EXPECT_EQ(caption(493), c.crop) << c.tool;
        }
        if (!c.redEye.empty()) {
            EXPECT_EQ(caption(492), c.redEye) << c.tool;
        }
        EXPECT_EQ(caption(500), c.undo) << c.tool;
        EXPECT_EQ(!button(493)->isHidden(), c.cropShown) << c.tool;
        EXPECT_EQ(!button(492)->isHidden(), c.redEyeShown) << c.tool;
        EXPECT_EQ(!button(499)->isHidden(), c.fixShown) << c.tool;
        EXPECT_EQ(button(500)->isEnabled(), c.undoEnabled) << c.tool;
    }
    EXPECT_TRUE(button(493)->isEnabled()) << "160 x 120 is large enough to crop";

    // With the controls off nothing follows until they come back.
    view->enableControls(false);
    // The new state is kept but not shown: the crop button holds its old caption until
    // enableControls(true) applies the state set meanwhile.
    view->setEditToolState(1, false);
    EXPECT_EQ(caption(493), resourceCaption(493));
    EXPECT_FALSE(button(493)->isEnabled());
    view->enableControls(true);
    EXPECT_EQ(caption(493), resourceCaption(505));
}

TEST_F(CollectionViewFixture, ASmallPhotoCannotBeCropped) {
    fs::create_directories(photos());
    // At 50 x 40 the crop button must be disabled, while the 160 x 120 photos of the other test
    // allow it. The limit lies between the two sizes and is not pinned down here.
    test::writePhoto(photos() + "/tiny.jpg", 50, 40);
    scan();
    makeView();
    view->setCollection(166);
    view->setViewMode(2);
    ASSERT_NE(view->shownPhoto(), nullptr);
    EXPECT_FALSE(static_cast<WindowElement*>(view->childById(493))->isEnabled());
}

TEST_F(CollectionViewFixture, RowButtonsArrowKeysAndThePhotoViewsOpenCommand) {
    for (int i = 0; i < 20; ++i) addPhoto("p" + std::to_string(10 + i) + ".jpg", i);
    scan();
    makeView();
    view->setCollection(166);
    QuantityThumbnailGrid* grid = view->grid();
    // Rows that do not fit in the view. There must be at least one, or the row buttons would have
    // nowhere to scroll.
    const int32_t hidden = grid->rowCount() - grid->visibleRowCount();
    ASSERT_GT(hidden, 0) << "more rows than fit";
    EXPECT_FALSE(view->childById(470)->isHidden());
    EXPECT_FALSE(view->childById(471)->isHidden());
    command(470);
    EXPECT_EQ(grid->firstVisibleRow(), 1);
    command(471);
    EXPECT_EQ(grid->firstVisibleRow(), 0);

    struct Case {
        uint32_t key;
        GridCell focus;
    };
    // Cells are row first, then column. Each key starts from where the last one ended: right to
    // 0,1, down to 1,1, left to 1,0 and up to 0,0 again.
    const Case keys[] = {{kVkRight, {0, 1}}, {kVkDown, {1, 1}}, {kVkLeft, {1, 0}}, {kVkUp, {0, 0}}};
    for (const Case& c : keys) {
        EXPECT_TRUE(view->onArrowKey(c.key, false));
        EXPECT_EQ(grid->focusCell(), c.focus) << c.key;
    }
    EXPECT_FALSE(view->onArrowKey(kVkReturn, false));

    view->setViewMode(2);
    // A double click on the photo, code 2, reaches the owner as command 1 from sender id 0, while
    // code 3 is not taken at all.
    EXPECT_TRUE(view->handleCommand(view->photoView(), 2));
    EXPECT_EQ(owner.handler.commands.back(), (std::pair<int32_t, int32_t>{0, 1}));
    EXPECT_FALSE(view->handleCommand(view->photoView(), 3));
    EXPECT_FALSE(view->handleCommand(view->childById(467), 1)) << "no removal in single mode";
    EXPECT_FALSE(view->handleCommand(view->childById(477), 1)) << "no grid rotation either";
}

TEST_F(SortedFixture, TheTitleFollowsARenamedCollection) {
    const int32_t mine = userCollection("Mine");
    library->addToCollection(libraryItem("a.jpg"), mine);
    makeView();
    view->setCollection(mine);
    EXPECT_EQ(view->titleText(), "Mine");
    // The title must change at once, without setting the collection again, so the view follows the
    // name while it shows the collection.
    library->userCollection(mine)->setName("Summer");
    EXPECT_EQ(view->titleText(), "Summer");
    view->setCollection(166);
    // Renamed while the library is shown: the title must stay on the library's name, and the new
    // name appears in the tooltip once the collection is back.
    library->userCollection(mine)->setName("Winter");
    EXPECT_EQ(view->titleText(), library->collectionName(166)) << "no longer followed";
    // The remove button says what happens to the photos of each.
    const auto& tips = view->childById(467)->tooltips();
    ASSERT_EQ(tips.count(467), 1u);
    EXPECT_EQ(tips.at(467).text, formatText(resourceString(209), {library->collectionName(166)}));
    view->setCollection(mine);
    EXPECT_EQ(view->childById(467)->tooltips().at(467).text,
              formatText(resourceString(211), {"Winter"}));
}

TEST_F(SortedFixture, AFolderKeepsItsOwnOrderApartFromTheLibrarys) {
    std::vector<Uuid> order;
    for (const char* name : {"c.jpg", "a.jpg", "b.jpg"}) order.push_back(libraryItem(name)->id());
    OrderIndex* libraryOrder = library->orderIndex(166);
    ASSERT_NE(libraryOrder, nullptr);
    libraryOrder->clear();
    for (const Uuid& key : order) libraryOrder->append(key);
    // The library is in hand order, mode 4, before the folder is opened, so a folder that took
    // over the library's mode would show up as 4 instead of 0.
    library->setCollectionSortOrder(166, 4);
    // A second folder whose photos the library also holds.
    fs::create_directories(dir.file("more"));
    test::writePhoto(dir.file("more/x.jpg"), 64, 48);
    test::writePhoto(dir.file("more/y.jpg"), 64, 48);
    // Written in the same instant they would tie in the date order: x is older.
    fs::last_write_time(dir.file("more/x.jpg"),
                        fs::last_write_time(dir.file("more/y.jpg")) - std::chrono::hours(1));
    makeView();
    view->setFolder(dir.file("more"), false);
    ASSERT_TRUE(view->isFolderMode());
    ASSERT_EQ(view->shownView()->count(), 2);
    EXPECT_EQ(view->sortMode(), 0) << "the folder's own mode, not the library's";
    // The folder's photos joined the library at the end of its order.
    std::vector<Uuid> before;
    for (int32_t i = 0; i < libraryOrder->count(); ++i) before.push_back(libraryOrder->keyAt(i));
    // Three photos from the fixture and two from the folder; the first three must keep the places
    // given above.
    ASSERT_EQ(before.size(), 5u);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(before[i], order[i]);
    // Index 1 is y, the newer photo, so dropping it at 0 turns x y into y x and switches the
    // folder to hand order.
    view->getSelection()->select(view->shownView()->getAt(1)->id(), true);
    view->dropSelectionAt(0);
    EXPECT_EQ(view->sortMode(), 4);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"y.jpg", "x.jpg"}));
    EXPECT_EQ(library->collectionSortOrder(166), 4);
    std::vector<Uuid> after;
    for (int32_t i = 0; i < libraryOrder->count(); ++i) after.push_back(libraryOrder->keyAt(i));
    EXPECT_EQ(after, before) << "the library's own order is untouched";
}

TEST_F(SortedFixture, SourceAndSortFollowTheConstructorFlags) {
    makeView(false, false);
    view->setCollection(166);
    EXPECT_TRUE(view->childById(444)->isHidden());
    EXPECT_FALSE(view->handleCommand(view->childById(444), 1)) << "goes on to the pane";
    // With sorting off, the view still takes the command but opens no dialog. The source command
    // is refused instead and goes on to the owner.
    EXPECT_TRUE(view->handleCommand(view->childById(450), 1)) << "taken as the grid's";
    EXPECT_TRUE(dialogs.seen().empty());
    view->enableSourceAndSort();
    EXPECT_FALSE(view->childById(444)->isHidden());
    // No answers are queued for these two dialogs, and they end as cancelled. The sort dialog,
    // 259, comes first and the source chooser, 241, second.
    EXPECT_TRUE(view->handleCommand(view->childById(450), 1));
    EXPECT_TRUE(view->handleCommand(view->childById(444), 1));
    ASSERT_EQ(dialogs.seen().size(), 2u);
    EXPECT_EQ(dialogs.seen()[0].number, 259);
    EXPECT_EQ(dialogs.seen()[1].number, 241);
    EXPECT_EQ(view->collectionId(), 166) << "Cancel changes nothing";
}

}  // namespace
}  // namespace lh
