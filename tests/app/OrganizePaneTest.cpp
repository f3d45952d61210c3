// The organise pane in both modes and its tray panel, on the navigator with a
// real library, real JPEG photos and the program's dialogs answered through
// the modal hook; the collections menu through the menu recorder.

#include "app/OrganizePane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PhotoViewTestKit.h"
#include "app/AppServices.h"
#include "app/CollectionNameDialog.h"
#include "app/CollectionView.h"
#include "app/ManageCollectionsDialog.h"
#include "app/TrayPanel.h"
#include "library/SelectionModel.h"
#include "library/UserCollection.h"
#include "library/UserCollectionList.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "ui/CountButton.h"
#include "ui/PanelHeader.h"
#include "views/QuantityThumbnailGrid.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

// Types 1 and 2 are organise panes; the others the kit's plain photo panes.
struct OrganiseHost : PaneHost {
    using PaneHost::PaneHost;
    // The number handed to the pane is the type asked for, so one class serves as the review pane
    // (1) and the organising pane (2). Any other type goes to the base host untouched.
    RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) override {
        if (type != 1 && type != 2) return PaneHost::createPane(type, navigator);
        made.push_back(type);
        return RefPtr<PaneBase>(
            new OrganizePane(&navigator, *library, AppServices::standard(), type));
    }
};

// Adds to the shared fixture a navigator whose host can make organise panes. The tests reach a
// pane through show() and leave it with show(0), which is also what makes the pane write its
// source to the settings.
struct OrganizePaneTest : PhotoViewFixture {
    void SetUp() override {
        // Set before the base SetUp runs, so that whatever looks up the home folder during set-up
        // finds the test's own directory and not that of the person running the tests.
        env.set("HOME", dir.file("home").c_str());
        fs::create_directories(dir.file("home"));
        PhotoViewFixture::SetUp();
        // No scan of the user's folders here: the library is what the test puts in.
        SettingsAccess().writeBool(OrganizePane::kScanSetting, false);
        // The navigator comes from the base fixture and is given a new value here. libraryUi holds
        // a plain pointer to it, so that pointer has to be renewed in the same breath.
        navigator = std::make_unique<PaneNavigator>(frame.root.get(), organiseHost);
        libraryUi.navigator = navigator.get();
    }
    void TearDown() override {
        // The plain pointer goes first, so that libraryUi is not left pointing at a destroyed
        // navigator.
        libraryUi.navigator = nullptr;
        // Destroyed by hand because the member lives in the base class: organiseHost belongs to
        // the derived class and would otherwise be gone before the navigator that was built on it.
        navigator.reset();
        PhotoViewFixture::TearDown();
    }
    // The organise pane of type 1 or 2; another type shows the kit's pane.
    OrganizePane* show(int32_t type) {
        // Switching goes through the navigator, so the pane left behind runs its own leaving code,
        // including the saving of its source.
        navigator->switchTo(type, false, false);
        auto* pane = dynamic_cast<OrganizePane*>(navigator->currentPane());
        // A null result is right for the kit's panes, so only types 1 and 2 are checked. It is an
        // EXPECT because gtest's ASSERT macros return without a value and do not compile in a
        // function that returns one.
        if (type == 1 || type == 2) {
            EXPECT_NE(pane, nullptr);
        }
        return pane;
    }
    // What the tray panel's collections button does when clicked (code 1),
    // double-clicked (2) or given photos.
    void collectionsButton(OrganizePane* pane, int32_t code) {
        // Fetched anew on each call, as every visit to the pane can bring another tray panel with
        // other buttons.
        CountButton* button = pane->trayPanel()->button(TrayPanel::kCollectionsButton);
        button->raiseCommand(code, button);
    }
    // Adds a plain collection and returns its id. The id is computed from the position in the
    // list, so it is good only while no earlier entry goes away; ManageTest keeps keys for that
    // reason.
    int32_t userCollection(const std::string& name) {
        UserCollectionList& list = library->userCollections();
        UserCollection* made = list.add(name, UserCollection::kPlain);
        return PhotoLibrary::userCollectionId(list.indexOf(made));
    }
    // A folder below the test's home with `count` photos, some in a subfolder.
    std::string photoFolder(const std::string& name, int top, int below) {
        // The inner folder is made even when `below` is 0. With top 1 and below 2 the files are
        // t0.jpg, inner/b0.jpg and inner/b1.jpg: one photo without subfolders, three with them.
        const std::string folder = dir.file("home/" + name);
        fs::create_directories(folder + "/inner");
        for (int i = 0; i < top; ++i)
            writeQuadrantJpeg(folder + "/t" + std::to_string(i) + ".jpg", 64, 48);
        for (int i = 0; i < below; ++i)
            writeQuadrantJpeg(folder + "/inner/b" + std::to_string(i) + ".jpg", 64, 48);
        return folder;
    }
    void selectAll(OrganizePane* pane) { pane->view()->selectAll(); }

    // Built together with the fixture, before SetUp runs. The library is dereferenced only when
    // createPane makes an organise pane.
    OrganiseHost organiseHost{library};
};

// Writes a source into the settings, opens the pane, leaves it and reads the settings back.
// ViewList -1 stands for a folder, described by ViewFolder and ViewSubfolders; another value is a
// collection's id.
TEST_F(OrganizePaneTest, TheOrganisingPaneKeepsItsFolderAcrossAPaneSwitch) {
    addPhotos(2);
    const std::string folder = photoFolder("Trips", 1, 2);
    SettingsAccess settings;
    settings.writeDword("ViewList", -1);
    settings.writeString("ViewFolder", folder);
    settings.writeBool("ViewSubfolders", true);
    // The second round starts from what the pane saved in the first, not from the values written
    // above, so a save that loses or alters a part shows up there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        OrganizePane* pane = show(2);
        std::string shownFolder;
        bool subfolders = false;
        ASSERT_TRUE(pane->view()->getFolderSource(shownFolder, subfolders));
        EXPECT_EQ(shownFolder, folder);
        EXPECT_TRUE(subfolders);
        // One photo in the folder itself and two in the inner one. The two library photos do not
        // count, since the source is the folder.
        EXPECT_EQ(pane->view()->shownView()->count(), 3) << "the subfolder's photos too";
        EXPECT_EQ(pane->view()->getViewMode(), 1);
        // Leaving is the moment of saving, so the three settings are read only after the switch.
        show(0);
        EXPECT_EQ(settings.readDword("ViewList"), -1);
        EXPECT_EQ(settings.readString("ViewFolder"), folder);
        EXPECT_TRUE(settings.readBool("ViewSubfolders"));
    }

    // A collection is kept by its number.
    auto kept = addPhoto("kept.jpg");
    const int32_t mine = userCollection("Mine");
    library->addToCollection(kept.get(), mine);
    // ViewFolder still names Trips at this point, so the pane has to go by the collection's number
    // and not by the leftover folder.
    settings.writeDword("ViewList", mine);
    OrganizePane* pane = show(2);
    EXPECT_EQ(pane->view()->collectionId(), mine);
    show(0);
    EXPECT_EQ(settings.readDword("ViewList"), mine);
}

// Each unusable source must lead to the whole library, and leaving the pane must then store the
// library's id in place of the bad value.
TEST_F(OrganizePaneTest, ASavedSourceWithoutPicturesOpensTheLibrary) {
    addPhotos(2);
    const std::string empty = dir.file("home/Empty");
    fs::create_directories(empty);
    SettingsAccess settings;
    struct Case {
        const char* what;
        int32_t list;
    };
    // This collection exists but holds no photo, unlike the id in the last row, which belongs to
    // no collection in the list.
    const int32_t emptyCollection = userCollection("Nothing");
    const Case cases[] = {{"an empty folder", -1},
                          {"a folder that is gone", -1},
                          {"an empty collection", emptyCollection},
                          {"a collection that is gone", 10099}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written again in each round, because the round before ended with the pane saving the
        // library's id here.
        settings.writeDword("ViewList", c.list);
        // The comparison goes through std::string because `what` is a char pointer, and == on two
        // pointers would compare addresses. The Gone folder is not created at all; the collection
        // rows get its path too, but their ViewList is not -1.
        settings.writeString(
            "ViewFolder", std::string(c.what) == "an empty folder" ? empty : dir.file("home/Gone"));
        OrganizePane* pane = show(2);
        std::string folder;
        bool subfolders = false;
        // False means that the view shows a collection and not a folder; the count of 2 below then
        // stands for the two photos added at the start.
        EXPECT_FALSE(pane->view()->getFolderSource(folder, subfolders));
        EXPECT_EQ(pane->view()->collectionId(), PhotoLibrary::kLibraryId);
        EXPECT_EQ(pane->view()->shownView()->count(), 2);
        show(0);
        EXPECT_EQ(settings.readDword("ViewList"), PhotoLibrary::kLibraryId);
    }
}

// Review fixes its own source, mode and order. The test sets a different order in both places
// where one is kept, so a pane that merely took over a stored order would fail.
TEST_F(OrganizePaneTest, ReviewShowsTheLastImportOneAtATimeOldestFirst) {
    auto photos = addPhotos(3);
    for (auto& photo : photos) library->addToCollection(photo.get(), PhotoLibrary::kLastImportTray);
    // Whatever order the user prefers elsewhere.
    SettingsAccess().writeDword("ImageOrderBy", CollectionView::kNewestFirst);
    library->setCollectionSortOrder(PhotoLibrary::kLastImportTray, CollectionView::kByFileName);
    OrganizePane* pane = show(1);
    CollectionView* view = pane->view();
    EXPECT_EQ(view->collectionId(), PhotoLibrary::kLastImportTray);
    EXPECT_EQ(view->getViewMode(), 2);
    EXPECT_EQ(view->sortMode(), CollectionView::kOldestFirst);
    // The order is written to the tray in the library as well, replacing the file-name order set
    // above.
    EXPECT_EQ(library->collectionSortOrder(PhotoLibrary::kLastImportTray),
              CollectionView::kOldestFirst);
    // Without a shown photo the position text and the step below mean nothing, so the test ends
    // here in that case.
    ASSERT_NE(view->shownPhoto(), nullptr);
    // The expected text is built from the string table with the position and the count filled in,
    // 1 and 3 here, so it holds in whatever language the strings are.
    EXPECT_EQ(view->positionText(), formatText(text(148), {"1", "3"}));
    EXPECT_TRUE(view->childById(CollectionView::kSource)->isHidden()) << "no source chooser";
    EXPECT_TRUE(view->childById(CollectionView::kSort)->isHidden()) << "no sorting";
    EXPECT_TRUE(pane->handleCommand(view->childById(CollectionView::kNext), 1));
    EXPECT_EQ(view->positionText(), formatText(text(148), {"2", "3"}));

    // Turns the same pane from review into organiser without a switch of the navigator, so `view`
    // stays usable and the two hidden choosers have to come back. Mode 0 is the organiser,
    // although its pane type is 2.
    pane->becomeOrganiser();
    EXPECT_EQ(pane->mode(), 0);
    EXPECT_FALSE(view->childById(CollectionView::kSource)->isHidden());
    EXPECT_FALSE(view->childById(CollectionView::kSort)->isHidden());
}

// The help button and F1 must lead to the same topic, and the topic depends on the mode.
TEST_F(OrganizePaneTest, HelpTopicsByModeByButtonAndF1) {
    addPhotos(1);
    struct Case {
        int32_t type;
        int32_t topic;
    };
    for (const Case& c : {Case{1, 1008}, Case{2, 1001}}) {
        OrganizePane* pane = show(c.type);
        // The host collects topics over the whole test, so the list is emptied before the two
        // requests of this round are counted.
        organiseHost.help.clear();
        EXPECT_TRUE(pane->handleCommand(pane->header()->helpButton(), 1));
        EXPECT_TRUE(navigator->keyDown(kVkF1, false, false, false, true));
        // One entry from the button and one from F1. A key handled twice or not at all changes the
        // length of the list and fails too.
        EXPECT_EQ(organiseHost.help, (std::vector<int32_t>{c.topic, c.topic})) << c.type;
        show(0);
    }
}

TEST_F(OrganizePaneTest, DoneAsksAboutPendingTraysThenGoesHome) {
    auto photos = addPhotos(1);
    libraryUi.programDialogs = true;
    OrganizePane* pane = show(2);
    // The tray's task changed during this visit.
    library->addToCollection(photos[0].get(), PhotoLibrary::kPrintsTray);
    // Done asks only about active tasks, so this has to hold before the answer to the question can
    // be tested.
    ASSERT_NE(library->activeTask(PhotoLibrary::kPrintsTray), nullptr);
    // Not now, and do not ask again.
    dialogs.onDialog([](Dialog& dialog) {
        dialog.clickControl(TaskQueryDialog::kDontAskBox);
        dialog.clickControl(Dialog::kCancel);
    });
    // The dialog runs inside this call, which is why its answer is registered beforehand. The box
    // is ticked before Cancel because Cancel ends the dialog.
    EXPECT_TRUE(pane->handleCommand(pane->trayPanel()->doneButton(), 1));
    ASSERT_GE(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].number, 332);
    // The tick counts although the dialog was cancelled: the setting concerns later questions,
    // while Cancel only puts off this task.
    EXPECT_FALSE(SettingsAccess().readBool("ShowTaskQueryDlg")) << "the library's setting";
    EXPECT_NE(library->activeTask(PhotoLibrary::kPrintsTray), nullptr) << "the task waits";
    EXPECT_EQ(navigator->currentType(), 0) << "home";
}

// The counterpart of the test above. OK in the question takes the user to the tray's pane, and the
// way home that Done otherwise takes must not follow it.
TEST_F(OrganizePaneTest, DoneGoingToATrayStaysThere) {
    auto photos = addPhotos(1);
    libraryUi.programDialogs = true;
    OrganizePane* pane = show(2);
    library->addToCollection(photos[0].get(), PhotoLibrary::kEmailTray);
    dialogs.onDialog([](Dialog& dialog) { dialog.clickControl(Dialog::kOk); });
    EXPECT_TRUE(pane->handleCommand(pane->trayPanel()->doneButton(), 1));
    // Which pane serves a tray is the library's knowledge, so the expected type is asked for and
    // not written as a number.
    EXPECT_EQ(navigator->currentType(), library->collectionPane(PhotoLibrary::kEmailTray));
}

// Drives the panel's drag steps directly: finding the target under a point, highlighting it, and
// dropping on it. Both photos selected in the grid must arrive.
TEST_F(OrganizePaneTest, DraggingOverATrayButtonAndDroppingAddsTheSelection) {
    auto photos = addPhotos(3);
    OrganizePane* pane = show(2);
    TrayPanel* panel = pane->trayPanel();
    CountButton* email = panel->button(PhotoLibrary::kEmailTray);
    ASSERT_NE(email, nullptr);
    const Rect face = email->getScreenRect();
    // The target is looked up in screen coordinates, so the button's screen rectangle is used; its
    // middle avoids any doubt about the edges. A point far outside all buttons gives null.
    EXPECT_EQ(panel->targetAt({(face.left + face.right) / 2, (face.top + face.bottom) / 2}), email);
    EXPECT_EQ(panel->targetAt({-5000, -5000}), nullptr);

    panel->dragEnter(email);
    EXPECT_EQ(email->getState(), TrayPanel::kDragOverState);
    panel->dragLeave(email);
    EXPECT_EQ(email->getState(), 0);

    QuantityThumbnailGrid* grid = pane->view()->grid();
    // The cell is looked up by the photo's id because the grid has its own order. The two calls
    // add up, and the count checked below confirms it.
    grid->selectCell(grid->cellOfItem(photos[0]->id()));
    grid->selectCell(grid->cellOfItem(photos[2]->id()));
    ASSERT_EQ(pane->view()->getSelection()->count(), 2);
    // Entered again so that the button is highlighted when the drop comes. The drop has to clear
    // that state itself, as no dragLeave follows it.
    panel->dragEnter(email);
    panel->drop(email, pane->view()->getSelection());
    EXPECT_EQ(count(PhotoLibrary::kEmailTray), 2);
    EXPECT_TRUE(store(PhotoLibrary::kEmailTray)->contains(photos[0]->id()));
    EXPECT_TRUE(store(PhotoLibrary::kEmailTray)->contains(photos[2]->id()));
    EXPECT_EQ(email->getState(), 0);
    // Label and badge are checked apart from the store, since the photos could arrive without the
    // button being brought up to date.
    EXPECT_EQ(email->countLabel()->getText(), "2");
    EXPECT_FALSE(email->badge()->isHidden());
    EXPECT_EQ(navigator->currentType(), 2) << "a drop stays in the pane";

    // In single-photo mode the photo shown goes.
    pane->view()->setViewMode(2);
    // The grid had two photos selected, yet one arrives here: single-photo mode hands over the
    // shown photo and not the earlier selection.
    panel->drop(panel->button(PhotoLibrary::kPrintsTray), pane->view()->getSelection());
    EXPECT_EQ(count(PhotoLibrary::kPrintsTray), 1);
}

// The shortcut needs both Ctrl and the keyboard focus on the frame. In an edit box Ctrl+A belongs
// to the text, so the second row must leave the photos alone.
TEST_F(OrganizePaneTest, CtrlASelectsEveryPhotoOfTheGrid) {
    addPhotos(4);
    OrganizePane* pane = show(2);
    pane->view()->setViewMode(1);
    struct Case {
        bool ctrl;
        bool frameHasFocus;  // false: an edit box has the keyboard
        int32_t selected;
    };
    for (const Case& c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 4}}) {
        // Emptied for each row, so the count that follows comes from this key press alone.
        pane->view()->getSelection()->clear();
        pane->onKeyDown('A', false, c.ctrl, false, c.frameHasFocus);
        EXPECT_EQ(pane->view()->getSelection()->count(), c.selected)
            << c.ctrl << " " << c.frameHasFocus;
    }
}

// The mouse as a person uses it: press, release, and the second press of a
// double click, on the button's own window.
TEST_F(OrganizePaneTest, ADoubleClickedTrayButtonOpensWhatItNames) {
    auto photos = addPhotos(2);
    for (const TrayPanel::Tray& tray : TrayPanel::kTrays) {
        SCOPED_TRACE(tray.id);
        // Each tray gets a photo so that there is something to open. The collections button is in
        // the same table but is no collection, so nothing can be put into it.
        if (tray.id != TrayPanel::kCollectionsButton)
            library->addToCollection(photos[1].get(), tray.id);
        // Shown again in every round, because the double click of the round before may have led to
        // a tray's pane.
        OrganizePane* pane = show(2);
        CountButton* button = pane->trayPanel()->button(tray.id);
        ASSERT_NE(button, nullptr);
        // Taken from the button's size and not its position, since mouse messages carry
        // coordinates relative to the window they are sent to.
        const Point middle{button->getSize().width / 2, button->getSize().height / 2};
        dialogs.onDialog([](Dialog& dialog) { dialog.clickControl(Dialog::kOk); });
        // The recorder keeps the dialogs of earlier rounds, so only the growth in this round is
        // compared.
        const size_t dialogsBefore = dialogs.seen().size();
        // A double click arrives as press, release, double-click message and release. The first
        // press and release are a full click of their own, so the button must cope with both.
        test::mouse(kMsgMouseMove, button->getWindow(), middle);
        test::mouse(kMsgLButtonDown, button->getWindow(), middle, kMkLButton);
        test::mouse(kMsgLButtonUp, button->getWindow(), middle);
        test::mouse(kMsgLButtonDblClk, button->getWindow(), middle, kMkLButton);
        test::mouse(kMsgLButtonUp, button->getWindow(), middle);
        if (tray.id == TrayPanel::kCollectionsButton) {
            // Exactly one more: the single click inside the double click must not open a second
            // dialog.
            ASSERT_EQ(dialogs.seen().size(), dialogsBefore + 1);
            EXPECT_EQ(dialogs.seen().back().number, ManageCollectionsDialog::kDialog);
            EXPECT_EQ(navigator->currentType(), 2);
        } else {
            EXPECT_EQ(navigator->currentType(), library->collectionPane(tray.id));
        }
    }
}

// Leaving a review for a tray puts a question first. The same double click is sent twice, once
// refused and once agreed to, so the refusal must leave everything as it was.
TEST_F(OrganizePaneTest, ADoubleClickOnATrayInReviewAsksFirst) {
    auto photos = addPhotos(2);
    library->addToCollection(photos[0].get(), PhotoLibrary::kLastImportTray);
    library->addToCollection(photos[1].get(), PhotoLibrary::kEmailTray);
    OrganizePane* pane = show(1);
    // Queued ahead, because the message box is answered while handleCommand is still running.
    boxes.queueAnswer(kIdCancel);
    EXPECT_TRUE(pane->handleCommand(pane->trayPanel()->button(PhotoLibrary::kEmailTray), 2));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, text(785));
    EXPECT_EQ(boxes.boxes()[0].caption, text(165));
    EXPECT_NE(boxes.boxes()[0].flags & kMbIconQuestion, 0u);
    EXPECT_EQ(navigator->currentType(), 1) << "cancelled: the review stays";
    boxes.queueAnswer(kIdOk);
    EXPECT_TRUE(pane->handleCommand(pane->trayPanel()->button(PhotoLibrary::kEmailTray), 2));
    EXPECT_EQ(navigator->currentType(), library->collectionPane(PhotoLibrary::kEmailTray));
}

// A click shows a menu of the user's collections, checked when the whole selection is in them.
// Choosing an unchecked one adds the selection, choosing a checked one removes it, and both are
// tried here in turn on the same three photos.
TEST_F(OrganizePaneTest, TheCollectionsMenu) {
    auto photos = addPhotos(3);
    UserCollectionList& list = library->userCollections();
    const int32_t mine = userCollection("Mine");
    // Collection ids follow the list position, so taking off the id of position 0 gives the index.
    // The menu's item ids are that index plus one.
    const int32_t mineIndex = mine - PhotoLibrary::userCollectionId(0);
    library->addToCollection(photos[0].get(), mine);
    library->addToCollection(photos[1].get(), mine);
    OrganizePane* pane = show(2);
    selectAll(pane);
    ASSERT_EQ(pane->view()->getSelection()->count(), 3);

    // Two of the three in Mine: unchecked; choosing it makes it the default
    // and adds the selection.
    menus.queueAnswer(mineIndex + 1);
    collectionsButton(pane, 1);
    ASSERT_EQ(menus.menus().size(), 1u);
    const MenuItemList& items = menus.menus()[0].items;
    const MenuItem* entry = nullptr;
    for (const MenuItem& item : items)
        if (item.id == mineIndex + 1) entry = &item;
    // The entry is searched for by id because other collections may stand before it; without it
    // the checks below would read through a null pointer.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, "Mine");
    EXPECT_FALSE(entry->checked);
    const int32_t n = list.count();
    // Guards the subtractions below: the size is unsigned, so with fewer than four items size - 4
    // would wrap round to a huge index.
    ASSERT_GE(items.size(), 4u);
    EXPECT_TRUE(items[items.size() - 4].separator);
    // The fixed items take the ids after the collections. With a single collection the ids run 1
    // for it, 2 for this item and 3 for the last one.
    EXPECT_EQ(items[items.size() - 3].id, n + 1);
    EXPECT_EQ(items[items.size() - 3].text, ResourceLibrary::instance().caption(175));
    EXPECT_TRUE(items[items.size() - 2].separator);
    EXPECT_EQ(items[items.size() - 1].id, n + 2);
    EXPECT_EQ(items[items.size() - 1].text, ResourceLibrary::instance().caption(772));
    EXPECT_EQ(list.defaultCollection(), list.at(mineIndex));
    // Two were in it and one is new, which makes 3: photos already present are not added a second
    // time.
    EXPECT_EQ(count(mine), 3);

    // All three in it now: checked; choosing it takes them out.
    menus.queueAnswer(mineIndex + 1);
    collectionsButton(pane, 1);
    for (const MenuItem& item : menus.menus()[1].items) {
        if (item.id == mineIndex + 1) {
            EXPECT_TRUE(item.checked);
        }
    }
    // The selection is still all three photos, so the same choice now empties the collection.
    EXPECT_EQ(count(mine), 0);

    // In review mode the menu has no source item.
    for (auto& photo : photos) library->addToCollection(photo.get(), PhotoLibrary::kLastImportTray);
    OrganizePane* review = show(1);
    collectionsButton(review, 1);
    ASSERT_EQ(menus.menus().size(), 3u);
    // The last id is count + 1 here and not count + 2, because the final separator and its item
    // are left out.
    EXPECT_EQ(menus.menus()[2].items.back().id, list.count() + 1);
}

// The first part types a text, presses OK and looks at the outcome; the second checks the start
// text and the length limit.
TEST_F(OrganizePaneTest, TheNameDialogsRules) {
    const int32_t taken = userCollection("Taken");
    (void)taken;
    OrganizePane* pane = show(2);
    (void)pane;
    struct Case {
        const char* what;
        std::string typed;
        uint32_t message;  // 0: accepted
        std::string left;  // the edit's text after OK
    };
    const Case cases[] = {
        {"blanks", "    ", 169, ""},
        {"taken", "Taken", 120, "Taken"},
        {"trimmed", "  Beach  ", 0, "Beach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Message boxes pile up over the rows. The number before the run marks where this row's
        // messages start.
        const size_t before = boxes.boxes().size();
        std::string left;
        dialogs.onDialog([&](Dialog& dialog) {
            dialog.setControlText(CollectionNameDialog::kNameEdit, c.typed);
            dialog.clickControl(Dialog::kOk);
            // Read after OK because a refused OK may change the field: blanks are emptied, while a
            // taken name stays for the user to alter.
            left = dialog.controlText(CollectionNameDialog::kNameEdit);
            // A refused name leaves the dialog open, and run() would not come back without this
            // Cancel. An accepted one has already ended it.
            if (!dialog.isEnded()) dialog.clickControl(Dialog::kCancel);
        });
        CollectionNameDialog name(library->userCollections(), {}, *AppServices::standard().ui);
        const int32_t result = name.run(nullptr);
        const std::vector<std::string> all = boxTexts();
        const std::vector<std::string> seen(all.begin() + static_cast<long>(before), all.end());
        if (c.message) {
            EXPECT_EQ(result, Dialog::kCancel);
            EXPECT_EQ(seen, std::vector<std::string>{text(c.message)});
            EXPECT_EQ(left, c.left);
        } else {
            EXPECT_EQ(result, Dialog::kOk);
            EXPECT_TRUE(seen.empty());
            // In the accepted row `left` serves as the expected name: "  Beach  " comes out as
            // "Beach".
            EXPECT_EQ(name.name(), c.left);
        }
    }

    // 41 characters cannot be typed; a preset text of 41 is refused.
    std::string typed;
    bool selectedAll = false;
    dialogs.onDialog([&](Dialog& dialog) {
        // Looked at before the text is changed, because setting a new text would lose the initial
        // selection.
        selectedAll = dialog.selectedText(CollectionNameDialog::kNameEdit) == "Summer";
        dialog.setControlText(CollectionNameDialog::kNameEdit, "");
        // Typed, not set, since the limit concerns what a user can enter. The field is empty at
        // this point, so of 41 characters exactly 40 must remain.
        dialog.typeText(CollectionNameDialog::kNameEdit, std::string(41, 'x'));
        typed = dialog.controlText(CollectionNameDialog::kNameEdit);
        dialog.clickControl(Dialog::kOk);
    });
    CollectionNameDialog limited(library->userCollections(), "Summer", *AppServices::standard().ui);
    EXPECT_EQ(limited.run(nullptr), Dialog::kOk);
    EXPECT_TRUE(selectedAll) << "the start text is selected";
    EXPECT_EQ(typed, std::string(40, 'x'));
    EXPECT_EQ(limited.name(), std::string(40, 'x'));
}

struct ManageTest : OrganizePaneTest {
    // Collections A, B, C, D (plain, in name order, after the defaults) with a
    // photo each; the organise pane shows `shown`.
    void SetUp() override {
        OrganizePaneTest::SetUp();
        // Photo i goes into collection i, so a collection can later be recognised by its photo as
        // well as by its key.
        photos = addPhotos(4);
        resetCollections();
    }
    // A list of only these four.
    void resetCollections() {
        // Entries are taken off the front until none is left, the defaults included. This works on
        // the list directly, as the dialog refuses to delete every collection.
        UserCollectionList& list = library->userCollections();
        while (list.count() > 0) list.remove(list.at(0));
        keys.clear();
        for (const char* name : {"A", "B", "C", "D"}) {
            // The key stays with the collection while its id moves with the list, so the key is
            // what the tests remember.
            UserCollection* made = list.add(name, UserCollection::kPlain);
            keys.push_back(made->key());
        }
        // Done after all four are in the list, so the ids looked up here belong to the final
        // positions.
        for (int i = 0; i < 4; ++i) library->addToCollection(photos[i].get(), idOf(keys[i]));
    }
    // Turns a key into the id valid at this moment, or -1 once the collection is gone. It must be
    // asked again after each change of the list.
    int32_t idOf(const Uuid& key) {
        const int32_t row = library->findUserCollectionEntry(key);
        return row < 0 ? -1 : library->collectionIdAt(row);
    }
    std::vector<std::string> rows(Dialog& dialog) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < dialog.listCount(ManageCollectionsDialog::kList); ++i)
            out.push_back(dialog.listText(ManageCollectionsDialog::kList, i));
        return out;
    }
    // Opens the dialog through the collections button's double click and runs `steps` in it.
    void manage(OrganizePane* pane, std::function<void(Dialog&)> steps) {
        // The steps are copied into the handler, as it is stored and runs later. OK comes last
        // because Escape and closing the window do not end this dialog.
        dialogs.onDialog([steps](Dialog& dialog) {
            steps(dialog);
            dialog.clickControl(Dialog::kOk);
        });
        // Returns only when the dialog has ended, so what the steps wrote into the test's
        // variables can be read right after manage().
        collectionsButton(pane, 2);
    }

    std::vector<RefPtr<PhotoItem>> photos;
    std::vector<Uuid> keys;
};

// Rename needs exactly one selected row and Delete at least one. The three notes are taken with no
// row, one row and two rows selected.
TEST_F(ManageTest, ButtonsFollowTheSelectionAndOnlyOkCloses) {
    OrganizePane* pane = show(2);
    std::vector<bool> renameOn, deleteOn;
    // Starts as true so that the last check fails if the steps do not run at all.
    bool cancelClosed = true;
    manage(pane, [&](Dialog& dialog) {
        EXPECT_EQ(rows(dialog), (std::vector<std::string>{"A", "B", "C", "D"}));
        using M = ManageCollectionsDialog;
        auto note = [&] {
            renameOn.push_back(dialog.isControlEnabled(M::kRename));
            deleteOn.push_back(dialog.isControlEnabled(M::kDelete));
        };
        note();
        dialog.clickListRow(M::kList, 1);
        note();
        // The third argument adds the row to the selection instead of replacing it, which makes
        // two selected rows.
        dialog.clickListRow(M::kList, 2, true);
        note();
        dialog.pressKey(kVkEscape);
        dialog.requestClose();
        cancelClosed = dialog.isEnded();
    });
    EXPECT_EQ(renameOn, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(deleteOn, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(cancelClosed) << "Escape and closing the window do not end it";
}

TEST_F(ManageTest, NewRenameAndDelete) {
    OrganizePane* pane = show(2);
    using M = ManageCollectionsDialog;
    std::vector<std::string> afterNew, afterRename, afterDelete;
    // The name dialogs of New and Rename, then the delete confirmation.
    manage(pane, [&](Dialog& dialog) {
        // The name dialog runs inside the click on New, within the dialog already open, so its
        // answer must be in place before the click.
        dialogs.onDialog([](Dialog& name) {
            name.setControlText(CollectionNameDialog::kNameEdit, "E");
            name.clickControl(Dialog::kOk);
        });
        dialog.clickControl(M::kNew);
        afterNew = rows(dialog);
        // Row 4 is the fifth one, just added. The Rename further down relies on this selection and
        // clicks no row first.
        EXPECT_EQ(dialog.listSelectedRows(M::kList), std::vector<int32_t>{4}) << "the new one";
        dialogs.onDialog([](Dialog& name) {
            EXPECT_EQ(name.controlText(CollectionNameDialog::kNameEdit), "E");
            name.setControlText(CollectionNameDialog::kNameEdit, "Elephants");
            name.clickControl(Dialog::kOk);
        });
        dialog.clickControl(M::kRename);
        afterRename = rows(dialog);
        // Deleting two at once: both go, though the first removal reloads the list.
        dialog.clickListRow(M::kList, 0);
        // Rows 0 and 2 are A and C. Removing A moves C up to row 1, so a deletion that went on by
        // row number would take D instead.
        dialog.clickListRow(M::kList, 2, true);
        boxes.queueAnswer(kIdOk);
        dialog.clickControl(M::kDelete);
        afterDelete = rows(dialog);
    });
    EXPECT_EQ(afterNew, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(afterRename, (std::vector<std::string>{"A", "B", "C", "D", "Elephants"}));
    // Two collections go, but the question comes once.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(171)});
    EXPECT_EQ(afterDelete, (std::vector<std::string>{"B", "D", "Elephants"}));
    EXPECT_EQ(library->userCollections().findByName("A"), nullptr);
    EXPECT_EQ(library->userCollections().findByName("C"), nullptr);
}

TEST_F(ManageTest, DeletingEveryCollectionIsRefused) {
    OrganizePane* pane = show(2);
    manage(pane, [&](Dialog& dialog) {
        // The first row is clicked plainly and the rest are added to it, so all four are selected.
        for (int32_t row = 0; row < 4; ++row)
            dialog.clickListRow(ManageCollectionsDialog::kList, row, row > 0);
        dialog.clickControl(ManageCollectionsDialog::kDelete);
    });
    // The refusal is the only box: the confirmation for deleting is not shown before it.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(173)});
    EXPECT_EQ(library->userCollections().count(), 4);
}

// A collection's id shifts when an earlier one is deleted. With C shown at index 2, deleting A
// moves it to index 1, and the view must follow to the new id instead of showing D, which now
// holds the old one.
TEST_F(ManageTest, TheViewFollowsItsCollectionThroughDeletions) {
    struct Case {
        const char* what;
        int32_t shown;    // index of the collection the view shows
        int32_t deleted;  // index of the collection deleted
        bool toLibrary;
    };
    const Case cases[] = {
        {"the shown collection", 2, 2, true},
        {"an earlier collection", 2, 0, false},
        {"a later collection", 1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores all four, since each round deletes one, and fills `keys` anew.
        resetCollections();
        OrganizePane* pane = show(2);
        pane->view()->setCollection(idOf(keys[c.shown]));
        ASSERT_EQ(pane->view()->shownView()->count(), 1);
        boxes.queueAnswer(kIdOk);
        manage(pane, [&](Dialog& dialog) {
            dialog.clickListRow(ManageCollectionsDialog::kList, c.deleted);
            dialog.clickControl(ManageCollectionsDialog::kDelete);
        });
        if (c.toLibrary) {
            EXPECT_EQ(pane->view()->collectionId(), PhotoLibrary::kLibraryId);
        } else {
            // The expected id is looked up after the deletion, so it is the shifted one in the
            // second row of the table.
            EXPECT_EQ(pane->view()->collectionId(), idOf(keys[c.shown]));
            ASSERT_EQ(pane->view()->shownView()->count(), 1);
            EXPECT_EQ(pane->view()->shownView()->first()->id(), photos[c.shown]->id())
                << "still the same collection's photo";
        }
        // What the pane saves names the same collection.
        show(0);
        // The saved number must have followed too; a stale one would open a different collection
        // at the next visit.
        const int32_t saved = SettingsAccess().readDword("ViewList");
        EXPECT_EQ(saved, c.toLibrary ? PhotoLibrary::kLibraryId : idOf(keys[c.shown]));
    }
}

}  // namespace
}  // namespace lh::test
