// The commands, keys, labels and slide show every photo pane shares, on a
// pane of the navigator with a real library and real photo files.

#include "app/PhotoAreaPane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PhotoViewTestKit.h"
#include "app/RemoveConfirmDialog.h"
#include "core/DateFormat.h"
#include "library/UserCollection.h"
#include "library/UserCollectionList.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxService.h"
#include "testsupport/Files.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

struct PhotoAreaPaneTest : PhotoViewFixture {
    // Gives an empty string when no photo is shown, so a comparison fails with a readable message
    // instead of a crash. The pane must have been shown first.
    std::string shown() const {
        PhotoItem* item = pane->view->currentItem();
        return item && item->source() ? item->source()->fileName() : std::string();
    }
    // Sends the command as a button of that id would. Code 1 is a click, and the result tells
    // whether the pane took the command.
    bool command(int32_t id, int32_t code = 1) { return pane->handleCommand(sender(id), code); }

    // Each test sets this from showAreaPane(); it is a plain pointer and keeps no pane alive.
    TestAreaPane* pane = nullptr;
};

// The name label leaves out the extension, so p1.jpg reads p1, and both labels disappear when
// there is no photo.
TEST_F(PhotoAreaPaneTest, LabelsFollowTheShownPhoto) {
    auto photos = addPhotos(2);
    pane = showAreaPane();
    EXPECT_EQ(pane->name->getText(), "p1");
    EXPECT_FALSE(pane->name->isHidden());
    EXPECT_EQ(pane->date->getText(),
              DateFormat::userDefault().shortDate(photos[0]->source()->date()));
    EXPECT_FALSE(pane->date->isHidden());
    EXPECT_TRUE(command(PhotoAreaPane::kNextCommand));
    EXPECT_EQ(pane->name->getText(), "p2");
    // Set on the view directly and without a command, so the labels have to react to the view's
    // change and not to a button.
    pane->view->setCurrentItem(nullptr);
    EXPECT_TRUE(pane->name->isHidden());
    EXPECT_TRUE(pane->date->isHidden());
}

// The typed text is trimmed, and .jpg is added unless it already ends in that extension in either
// case. "Beach.png" therefore becomes Beach.png.jpg, while "Sea.JPG" keeps its capitals. Blank and
// overlong names put the old label back without a message.
TEST_F(PhotoAreaPaneTest, RenamingTable) {
    fs::create_directories(dir.file("photos"));
    // Occupies the name that the last row asks for.
    writeQuadrantJpeg(photoPath("taken.jpg"), 60, 60);
    struct Case {
        const char* file;
        std::string typed;
        const char* expectedFile;  // null: not renamed
        std::string label;
        bool badName;
    };
    const Case cases[] = {
        {"x.JPG", "Beach", "Beach.jpg", "Beach", false},
        {"y.JPG", "  Beach.png ", "Beach.png.jpg", "Beach.png", false},
        {"z.jpg", "Sea.JPG", "Sea.JPG", "Sea", false},
        {"w.jpg", "a:b", nullptr, "a:b", true},
        {"v.jpg", "   ", nullptr, "v", false},
        {"u.jpg", std::string(300, 'n'), nullptr, "u", false},
        // A taken name gets the next free number; nothing is written over.
        {"t.jpg", "taken", "taken-2.jpg", "taken-2", false},
    };
    pane = showAreaPane();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto photo = addPhoto(c.file);
        // Makes the row's photo the current one, which also fills the label; the typed text must
        // be set after this or it would be overwritten.
        pane->view->setCurrentItem(photo.get());
        const size_t boxesBefore = boxes.boxes().size();
        pane->name->setText(c.typed);
        EXPECT_TRUE(command(PhotoAreaPane::kNameLabelId, PhotoAreaPane::kRenameCode));
        EXPECT_EQ(pane->name->getText(), c.label);
        if (c.expectedFile) {
            EXPECT_TRUE(fs::exists(photoPath(c.expectedFile)));
            EXPECT_FALSE(fs::exists(photoPath(c.file)));
            EXPECT_EQ(photo->source()->fileName(), c.expectedFile);
        } else {
            EXPECT_TRUE(fs::exists(photoPath(c.file)));
        }
        // A bad name adds one box and the other rows none. The boxes of earlier rows stay
        // recorded, hence the count taken before.
        ASSERT_EQ(boxes.boxes().size(), boxesBefore + (c.badName ? 1 : 0));
        if (c.badName) {
            // Only this refusal leaves the typed text in the label, so that the user can correct
            // it.
            EXPECT_EQ(boxes.boxes().back().text, text(6005));
        }
    }
    EXPECT_TRUE(fs::exists(photoPath("taken.jpg")));
    EXPECT_FALSE(command(PhotoAreaPane::kNameLabelId, 4)) << "other codes of the label pass on";
}

TEST_F(PhotoAreaPaneTest, DeletingWithoutTheWarningMovesTheFileToTheTrash) {
    auto photos = addPhotos(2);
    SettingsAccess().writeBool(PhotoAreaPane::kDeleteWarningSetting, false);
    pane = showAreaPane();
    // Kept as a copy, so the check afterwards does not depend on what the photo's source says once
    // its file is gone.
    const std::string path = photos[0]->source()->path();
    EXPECT_TRUE(command(PhotoAreaPane::kRemoveCommand));
    EXPECT_TRUE(dialogs.seen().empty());
    EXPECT_FALSE(fs::exists(path));
    // Trash/files is the layout of the freedesktop trash, so the photo can still be restored from
    // there.
    EXPECT_TRUE(fs::exists(dir.file("data/Trash/files/p1.jpg"))) << "in the user's trash";
    EXPECT_FALSE(store(PhotoLibrary::kLibraryId)->contains(photos[0]->id()));
    // The view moves on to the next photo instead of staying on the one that was removed.
    EXPECT_EQ(shown(), "p2.jpg");
    EXPECT_EQ(pane->log, std::vector<std::string>{"photos"});
}

TEST_F(PhotoAreaPaneTest, AReadOnlyPhotoIsNotDeleted) {
    auto photos = addPhotos(1);
    // The file itself stays writable: the answer comes from the fixture's file queries, so the
    // test works under any user account.
    queries.readOnly.insert(photos[0]->source()->path());
    pane = showAreaPane();
    EXPECT_TRUE(command(PhotoAreaPane::kRemoveCommand));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(376)});
    // The refusal comes before the confirmation, so the user is not asked about something that
    // cannot be done.
    EXPECT_TRUE(dialogs.seen().empty());
    EXPECT_TRUE(fs::exists(photos[0]->source()->path()));
    EXPECT_TRUE(store(PhotoLibrary::kLibraryId)->contains(photos[0]->id()));
}

// The tick box and the answer are independent: Cancel keeps the photo, but the wish not to be
// asked again is still stored.
TEST_F(PhotoAreaPaneTest, TickingTheBoxAndCancellingStillStopsTheQuestion) {
    auto photos = addPhotos(1);
    pane = showAreaPane();
    dialogs.onDialog([](Dialog& d) {
        // The position of the word shows that this is the wording for deleting a file and not the
        // one for taking a photo out of a tray.
        EXPECT_EQ(d.controlText(RemoveConfirmDialog::kTextControl).find("delete"), 15u);
        d.setChecked(RemoveConfirmDialog::kDontAskControl, true);
        d.clickControl(Dialog::kCancel);
    });
    EXPECT_TRUE(command(PhotoAreaPane::kRemoveCommand));
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].number, 705);
    EXPECT_EQ(SettingsAccess().readDword(PhotoAreaPane::kDeleteWarningSetting), 0);
    EXPECT_TRUE(fs::exists(photos[0]->source()->path()));
    EXPECT_TRUE(store(PhotoLibrary::kLibraryId)->contains(photos[0]->id()));
    EXPECT_TRUE(pane->log.empty());
}

// In a tray the command removes the membership and leaves the library and the file alone. The
// dialog has its own text, title and OK caption, and its own setting for being asked again.
TEST_F(PhotoAreaPaneTest, FromATrayOnlyTheReferenceGoes) {
    auto photos = addPhotos(2);
    library->addToCollection(photos[0].get(), PhotoLibrary::kPrintsTray);
    library->addToCollection(photos[1].get(), PhotoLibrary::kPrintsTray);
    // Read-only does not matter for a reference.
    queries.readOnly.insert(photos[0]->source()->path());
    pane = showAreaPane(PhotoLibrary::kPrintsTray);
    dialogs.onDialog([&](Dialog& d) {
        EXPECT_EQ(d.controlText(RemoveConfirmDialog::kTextControl), text(206));
        EXPECT_EQ(d.controlText(Dialog::kOk), text(700));
        d.clickControl(Dialog::kOk);
    });
    EXPECT_TRUE(command(PhotoAreaPane::kRemoveCommand));
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].title, text(701));
    EXPECT_FALSE(store(PhotoLibrary::kPrintsTray)->contains(photos[0]->id()));
    EXPECT_TRUE(store(PhotoLibrary::kLibraryId)->contains(photos[0]->id()));
    EXPECT_TRUE(fs::exists(photos[0]->source()->path()));
    EXPECT_EQ(SettingsAccess().readDword(PhotoAreaPane::kRemoveWarningSetting), 1)
        << "the box was not ticked";
}

// The library is empty here, so the command has nothing to act on; it still counts as handled and
// answers with a message.
TEST_F(PhotoAreaPaneTest, RemovingWithoutAPhotoSaysSo) {
    pane = showAreaPane();
    EXPECT_TRUE(command(PhotoAreaPane::kRemoveCommand));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(122)});
}

// Code 1 on a tray button adds the shown photo, and code 0 goes to the tray's pane. An empty tray
// is not opened and gives a message instead.
TEST_F(PhotoAreaPaneTest, TrayCommands) {
    auto photos = addPhotos(2);
    pane = showAreaPane();
    // Compared again below: an unchanged number proves that the host was not asked for a pane.
    const size_t made = host.made.size();
    EXPECT_TRUE(command(PhotoLibrary::kEmailTray, 1));
    EXPECT_TRUE(store(PhotoLibrary::kEmailTray)->contains(photos[0]->id()));
    EXPECT_EQ(pane->log, std::vector<std::string>{"collection 103"});
    EXPECT_EQ(navigator->currentPane(), static_cast<PaneBase*>(pane)) << "no switch";

    // Nothing was put into this tray, unlike the e-mail tray above, so the switch is refused.
    EXPECT_TRUE(command(PhotoLibrary::kWebAlbumTray, 0));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(735)});
    EXPECT_EQ(host.made.size(), made);

    EXPECT_TRUE(command(PhotoLibrary::kEmailTray, 0));
    EXPECT_EQ(navigator->currentType(), library->collectionPane(PhotoLibrary::kEmailTray));
    // The pane that was left, type 0, is remembered for going back; the refused switch has left no
    // entry.
    EXPECT_EQ(navigator->history(), std::vector<int32_t>{0});
}

TEST_F(PhotoAreaPaneTest, ABadgeTakesThePhotoOutOfThatCollectionOnly) {
    auto photos = addPhotos(1);
    UserCollectionList& users = library->userCollections();
    users.add("Garden", UserCollection::kPlain);
    // The new collection is the last in the list, so its id follows from the last index.
    const int32_t garden = PhotoLibrary::userCollectionId(users.count() - 1);
    library->addToCollection(photos[0].get(), PhotoLibrary::kPrintsTray);
    library->addToCollection(photos[0].get(), garden);
    pane = showAreaPane();
    // A badge carries the collection's id plus 10000 as its own id, and from that the pane knows
    // which collection is meant.
    UiElement* badge = pane->view->overlay()->findChild(10000 + garden);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(pane->handleCommand(badge, 1));
    EXPECT_FALSE(store(garden)->contains(photos[0]->id()));
    EXPECT_TRUE(store(PhotoLibrary::kPrintsTray)->contains(photos[0]->id()));
    EXPECT_TRUE(store(PhotoLibrary::kLibraryId)->contains(photos[0]->id()));
    EXPECT_EQ(pane->log, std::vector<std::string>{"collection " + std::to_string(garden)});
    // Two badges were there, for the tray and for Garden; the tray's remains.
    EXPECT_EQ(pane->view->overlay()->childCount(), 1);
}

TEST_F(PhotoAreaPaneTest, KeysOnlyWithTheFrameFocused) {
    auto photos = addPhotos(3);
    pane = showAreaPane();
    // The last argument says whether the frame has the keyboard. Without it the key is passed on
    // and the photo stays.
    EXPECT_FALSE(navigator->keyDown(kVkRight, false, false, false, false));
    EXPECT_EQ(shown(), "p1.jpg");
    EXPECT_TRUE(navigator->keyDown(kVkRight, false, false, false, true));
    EXPECT_EQ(shown(), "p2.jpg");
    // Two steps back from p2 go to p1 and then round the start to p3, the last photo.
    EXPECT_TRUE(navigator->keyDown(kVkLeft, false, false, false, true));
    EXPECT_TRUE(navigator->keyDown(kVkLeft, false, false, false, true));
    EXPECT_EQ(shown(), "p3.jpg");
    EXPECT_TRUE(navigator->keyDown(kVkF1, false, false, false, true));
    EXPECT_EQ(host.help, std::vector<int32_t>{1006});

    // p1 is gone: the step fails, says so, and the library is purged.
    fs::remove(photos[0]->source()->path());
    // The step from p3 wraps round to p1, whose file is missing. The key still counts as handled.
    EXPECT_TRUE(navigator->keyDown(kVkRight, false, false, false, true));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(726)});
    EXPECT_FALSE(store(PhotoLibrary::kLibraryId)->contains(photos[0]->id()));
}

TEST_F(PhotoAreaPaneTest, EditingCommandsReachTheView) {
    addPhotos(1);
    pane = showAreaPane();
    PhotoImageView* view = pane->view.get();
    EXPECT_TRUE(command(PhotoAreaPane::kRedEyeCommand));
    EXPECT_TRUE(view->isRedEyeToolActive());
    // Nothing has been edited yet, so this undo can only end the tool.
    EXPECT_TRUE(command(PhotoAreaPane::kUndoCommand)) << "undo first leaves the mode";
    EXPECT_FALSE(view->isRedEyeToolActive());
    EXPECT_TRUE(command(PhotoAreaPane::kCropCommand));
    EXPECT_TRUE(view->isCropToolActive());
    EXPECT_TRUE(command(PhotoAreaPane::kCropCommand)) << "the second press crops";
    EXPECT_FALSE(view->isCropToolActive());
    EXPECT_EQ(view->getPicture()->getDib()->lastOpKind(), EditingOp::kCrop);
    EXPECT_TRUE(command(PhotoAreaPane::kRotateLeftCommand));
    // A left turn is counted clockwise, as 270 and not as -90.
    EXPECT_EQ(view->getPicture()->getDib()->totalRotation(), 270);
    EXPECT_TRUE(command(PhotoAreaPane::kRotateRightCommand));
    EXPECT_TRUE(command(PhotoAreaPane::kInstantFixCommand));
    EXPECT_EQ(view->getPicture()->getDib()->lastOpKind(), EditingOp::kInstantFix);
    // Takes back the instant fix alone, so the last operation is again the right turn made before
    // it.
    EXPECT_TRUE(command(PhotoAreaPane::kUndoCommand));
    EXPECT_EQ(view->getPicture()->getDib()->lastOpKind(), EditingOp::kRotate);
    EXPECT_TRUE(command(PhotoAreaPane::kHelpCommand));
    EXPECT_EQ(host.help, std::vector<int32_t>{1006});
    EXPECT_FALSE(command(999)) << "not a photo command";
}

TEST_F(PhotoAreaPaneTest, SlideShowStepsOnTheTimerAndStopsOnOtherCommands) {
    addPhotos(3);
    pane = showAreaPane();
    EXPECT_EQ(pane->slideshowIntervalMs(), 2000u);
    EXPECT_TRUE(command(PhotoAreaPane::kSlideshowCommand));
    EXPECT_TRUE(pane->isSlideshowRunning());
    // One millisecond short of the interval and then the last one, which fixes the step at exactly
    // 2000 ms.
    timers.advance(1999);
    EXPECT_EQ(shown(), "p1.jpg");
    timers.advance(1);
    EXPECT_EQ(shown(), "p2.jpg");

    // Three quarters of the interval have passed when the user steps. If the timer were not
    // restarted, the next photo would come after only 500 ms more.
    timers.advance(1500);
    EXPECT_TRUE(command(PhotoAreaPane::kNextCommand));
    EXPECT_EQ(shown(), "p3.jpg");
    EXPECT_TRUE(pane->isSlideshowRunning());
    timers.advance(1999);
    EXPECT_EQ(shown(), "p3.jpg") << "a manual step gets a full interval";
    timers.advance(1);
    EXPECT_EQ(shown(), "p1.jpg") << "the show wraps";
    EXPECT_EQ(pane->view->overlay()->childCount(), 0);

    EXPECT_TRUE(command(PhotoAreaPane::kRotateRightCommand));
    EXPECT_FALSE(pane->isSlideshowRunning());
    // Timer 0 means that none is running, so the 5000 ms that follow must change nothing.
    EXPECT_EQ(pane->slideshowTimer(), 0u);
    timers.advance(5000);
    EXPECT_EQ(shown(), "p1.jpg");
    // One entry for the start and one for the stop; stepping during the show is not reported.
    EXPECT_EQ(pane->log, (std::vector<std::string>{"show on", "show off"}));

    // An interval of zero or less falls back to the default of 2000 ms, so the timer cannot be set
    // to fire without pause.
    for (int32_t seconds : {0, -1, 3}) {
        pane->setSlideshowInterval(seconds);
        EXPECT_EQ(pane->slideshowIntervalMs(), seconds == 3 ? 3000u : 2000u) << seconds;
    }
}

// The show meets missing files on its first tick. One missing photo is passed over silently,
// several in a row raise a question, and with none left the show ends with a message.
TEST_F(PhotoAreaPaneTest, SlideShowOverPhotosThatWentAway) {
    struct Case {
        const char* name;
        std::vector<int> deleted;  // photo numbers whose files go
        int32_t answer;
        bool asked;
        bool runsOn;
        const char* message;
    };
    const Case cases[] = {
        {"several gone, OK", {2, 3}, kIdOk, true, true, nullptr},
        {"several gone, Cancel", {2, 3}, kIdCancel, true, false, nullptr},
        {"the next one gone", {2}, kIdOk, false, true, nullptr},
        {"all gone", {1, 2, 3, 4}, kIdOk, false, false, "782"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        ItemStore* tray = store(PhotoAreaPane::kSlideshowTray, true);
        while (tray->count() > 0) tray->remove(tray->getAt(0)->id(), true);
        std::vector<RefPtr<PhotoItem>> photos;
        for (int i = 1; i <= 4; ++i) {
            // The round number is part of the name because the photos and files of earlier rounds
            // still exist.
            auto photo = addPhoto("r" + std::to_string(round) + "-" + std::to_string(i) + ".jpg");
            library->addToCollection(photo.get(), PhotoAreaPane::kSlideshowTray);
            photos.push_back(photo);
        }
        pane = showAreaPane(PhotoAreaPane::kSlideshowTray);
        // The table counts photos from 1 and the vector from 0. The files go only after the pane
        // is shown, so the tray still lists them when the show starts.
        for (int n : c.deleted) fs::remove(photos[n - 1]->source()->path());
        const size_t boxesBefore = boxes.boxes().size();
        boxes.queueAnswer(c.answer);
        // One second, so that the advance of 1000 ms below brings exactly one tick.
        pane->setSlideshowInterval(1);
        pane->toggleSlideshow();
        timers.advance(1000);
        EXPECT_EQ(pane->isSlideshowRunning(), c.runsOn);
        // The timer must agree with the running flag: a stopped show that kept its timer would go
        // on ticking.
        EXPECT_EQ(pane->slideshowTimer() != 0, c.runsOn);
        const auto& all = boxes.boxes();
        if (c.asked) {
            ASSERT_EQ(all.size(), boxesBefore + 1);
            EXPECT_EQ(all.back().text, text(780));
            EXPECT_EQ(all.back().caption, text(116));
            EXPECT_EQ(all.back().flags & kMbOkCancel, static_cast<uint32_t>(kMbOkCancel));
        } else if (c.message) {
            ASSERT_EQ(all.size(), boxesBefore + 1);
            EXPECT_EQ(all.back().text, text(782));
        } else {
            EXPECT_EQ(all.size(), boxesBefore);
        }
        // The missing photos leave the tray whatever the answer was: with photos 2 and 3 gone, 2
        // of 4 remain after Cancel too.
        EXPECT_EQ(count(PhotoAreaPane::kSlideshowTray), 4 - static_cast<int>(c.deleted.size()));
        pane->stopSlideshow();
    }
}

TEST_F(PhotoAreaPaneTest, DeactivationStopsTheShowCommitsAndLetsGoOfThePhoto) {
    auto photos = addPhotos(2);
    pane = showAreaPane();
    // Keeps the pane alive past the switch, since the checks below still read it after the
    // navigator has let it go.
    RefPtr<TestAreaPane> held(pane);
    const std::string path = photos[0]->source()->path();
    // The file's bytes before the edit. No save command is given in this test, so a difference at
    // the end comes from leaving the pane.
    const std::string before = readFile(path);
    EXPECT_TRUE(command(PhotoAreaPane::kInstantFixCommand));
    pane->toggleSlideshow();
    // Leaving while both an edit and a show are under way tests that one does not get in the way
    // of the other.
    navigator->switchTo(3, false, false);
    EXPECT_FALSE(pane->isSlideshowRunning());
    EXPECT_EQ(pane->view->currentItem(), nullptr);
    EXPECT_EQ(pane->view->getPicture(), nullptr);
    EXPECT_NE(readFile(path), before) << "the edit was saved";
}

}  // namespace
}  // namespace lh::test
