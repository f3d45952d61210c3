// The single-photo pane over a pane of the navigator: opening and leaving,
// full-screen mode with its slide show and self-hiding controls, the
// user-collection menu and its toolbar.

#include "app/PhotoPane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhotoViewTestKit.h"
#include "app/AppServices.h"
#include "app/RemoveConfirmDialog.h"
#include "library/UserCollection.h"
#include "library/UserCollectionList.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "platform/qt/Message.h"
#include "testsupport/EventLoop.h"
#include "ui/GridLayout.h"
#include "ui/ImageButton.h"

namespace lh::test {
namespace {

// Drives a real photo pane, hung on a navigator in a 640 x 480 window, with commands, keys and
// mouse messages, and checks what it shows and where it leads. A test puts photos in the library
// first, then calls open(), which makes a recording pane current, keeps it in `back` and opens the
// photo pane over it. Results are read from the pane, the navigator, the log of `back` and the
// recorders for menus and the main frame. Answers to a menu or dialog have to be queued before the
// command that shows it, and timers run only when a test advances the manual clock.
std::string tooltipOf(UiElement* element) {
    auto it = element->tooltips().find(element->getId());
    return it == element->tooltips().end() ? std::string() : it->second.text;
}

// Gives what follows the first line break of a string resource. Without a line break find()
// returns npos, npos + 1 wraps to 0 and the whole string comes back.
std::string tooltipPart(uint32_t id) {
    const std::string whole = text(id);
    return whole.substr(whole.find('\n') + 1);
}

struct PhotoPaneTest : PhotoViewFixture {
    // The base set-up has to come first: it creates the application and fills in `library`, which
    // is dereferenced here for the pane's constructor.
    void SetUp() override {
        PhotoViewFixture::SetUp();
        photoPane =
            RefPtr<PhotoPane>(new PhotoPane(navigator.get(), *library, AppServices::standard()));
        navigator->setPhotoPane(photoPane.get());
    }
    // Gives up the fixture's reference while the navigator and the library the pane was built on
    // still exist; the base tear-down destroys both.
    void TearDown() override {
        photoPane.reset();
        PhotoViewFixture::TearDown();
    }
    // Opens the photo pane over a home pane showing `collection`.
    void open(int32_t collection, PhotoItem* photo, bool fullScreen = false, int32_t seconds = -1) {
        // The home pane must be current before the photo pane opens, since it is the one that
        // leaving goes back to.
        back = showAreaPane(collection);
        // A null photo starts the pane at the collection's first one; -1 seconds stands for no
        // interval given.
        navigator->openPhotoPane(store(collection), collection, photo, fullScreen, seconds);
        // A failure here ends open() alone; the calling test runs on.
        ASSERT_EQ(navigator->currentPane(), static_cast<PaneBase*>(photoPane.get()));
    }
    // Goes by file name, and gives an empty string when the view has no current item or the item
    // has no source.
    std::string shown() const {
        PhotoItem* item = photoPane->photoView()->currentItem();
        return item && item->source() ? item->source()->fileName() : std::string();
    }
    // The toolbar and the full-screen controls take turns in one cell, row 1 and column 0, so this
    // and controlsShown() never hold together.
    bool toolbarShown() const {
        return photoPane->mainGrid()->childInCell(1, 0) == photoPane->toolbar();
    }
    // Looks at what the grid holds. The pane's own controlsShown() is a separate answer, and the
    // hiding test checks both.
    bool controlsShown() const {
        return photoPane->mainGrid()->childInCell(1, 0) == photoPane->controls();
    }
    // The point is the same each time: the message itself counts as a move, not a change of
    // position.
    void move() { mouse(kMsgMouseMove, frame.top.get(), {300, 200}); }

    RefPtr<PhotoPane> photoPane;
    TestAreaPane* back = nullptr;
};

TEST_F(PhotoPaneTest, OpensOverAPaneAndGoesBackToIt) {
    auto photos = addPhotos(3);
    open(PhotoLibrary::kLibraryId, photos[1].get());
    EXPECT_EQ(shown(), "p2.jpg");
    EXPECT_EQ(mainFrame.fullScreen, std::vector<bool>{true}) << "the main window goes full screen";
    EXPECT_FALSE(photoPane->isFullScreenMode());
    EXPECT_TRUE(toolbarShown());
    EXPECT_EQ(photoPane->removeBitmap(), 270);
    EXPECT_EQ(tooltipOf(photoPane->removeButton()),
              formatText(text(407), {library->collectionName(PhotoLibrary::kLibraryId)}));
    EXPECT_EQ(photoPane->nameLabel()->getText(), "p2");

    // Moves on to p3 before leaving, so the pane below has to take over the photo last shown and
    // not the one this pane was opened with.
    EXPECT_TRUE(photoPane->handleCommand(photoPane->button(PhotoAreaPane::kNextCommand), 1));
    EXPECT_EQ(shown(), "p3.jpg");
    EXPECT_TRUE(navigator->keyDown(kVkEscape, false, false, false, true));
    EXPECT_EQ(navigator->currentPane(), static_cast<PaneBase*>(back));
    EXPECT_TRUE(back->activationNotify());
    EXPECT_EQ(back->log, std::vector<std::string>{"photos"});
    ASSERT_NE(back->view->currentItem(), nullptr);
    EXPECT_EQ(back->view->currentItem()->id(), photos[2]->id())
        << "the pane shows the photo last shown here";
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(mainFrame.fullScreen, (std::vector<bool>{true, false}));
    EXPECT_EQ(photoPane->photoView()->collection(), nullptr);
    EXPECT_EQ(photoPane->returnPane(), nullptr);
}

// Opened straight into full screen, the pane has no toolbar mode to fall back to, so both ways out
// end at the pane below. The second round opens the same pane object again after it was left.
TEST_F(PhotoPaneTest, OpenedForASlideShowEscapeAndLeaveFullScreenBothLeave) {
    auto photos = addPhotos(3);
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Esc" : "455");
        open(PhotoLibrary::kLibraryId, nullptr, true, 3);
        EXPECT_EQ(shown(), "p1.jpg");
        EXPECT_TRUE(photoPane->isFullScreenMode());
        EXPECT_TRUE(controlsShown());
        EXPECT_TRUE(photoPane->isSlideshowRunning());
        EXPECT_EQ(photoPane->slideshowIntervalMs(), 3000u);
        if (byKey) {
            EXPECT_TRUE(navigator->keyDown(kVkEscape, false, false, false, true));
        } else {
            EXPECT_TRUE(
                photoPane->handleCommand(photoPane->button(PhotoPane::kLeaveFullScreenCommand), 1));
        }
        EXPECT_EQ(navigator->currentPane(), static_cast<PaneBase*>(back));
        EXPECT_FALSE(photoPane->isSlideshowRunning());
        EXPECT_FALSE(photoPane->isFullScreenMode());
    }
}

// Full screen entered from the open pane is one level deeper: Escape goes back to the toolbar and
// the navigator stays on the photo pane.
TEST_F(PhotoPaneTest, OpenedNormallyEscapeInFullScreenOnlyLeavesFullScreen) {
    auto photos = addPhotos(3);
    open(PhotoLibrary::kLibraryId, photos[0].get());
    EXPECT_TRUE(photoPane->handleCommand(photoPane->button(PhotoPane::kFullScreenCommand), 1));
    EXPECT_TRUE(photoPane->isFullScreenMode());
    EXPECT_FALSE(toolbarShown());
    EXPECT_TRUE(photoPane->isSlideshowRunning());
    EXPECT_EQ(photoPane->slideshowIntervalMs(), 2000u) << "no interval given: 2 seconds";
    // String 357 and picture 286 go with the running show, 356 and 281 with the stopped one.
    EXPECT_EQ(tooltipOf(photoPane->slideshowButton()), tooltipPart(357));
    EXPECT_EQ(photoPane->slideshowBitmap(), 286);
    // The show runs on black, and no tooltip rests over it.
    PhotoImageView* view = photoPane->photoView();
    EXPECT_EQ(view->getBackgroundColor(), PhotoPane::kShowGround);
    EXPECT_EQ(view->tooltips().count(PhotoPane::kViewId), 0u);

    EXPECT_TRUE(navigator->keyDown(kVkSpace, false, false, false, true));
    EXPECT_FALSE(photoPane->isSlideshowRunning()) << "space toggles the show";
    EXPECT_EQ(tooltipOf(photoPane->slideshowButton()), tooltipPart(356));
    EXPECT_EQ(photoPane->slideshowBitmap(), 281);
    // Stopping the show is enough to bring back the normal ground and the tooltip; the pane is
    // still in full screen here.
    EXPECT_NE(view->getBackgroundColor(), PhotoPane::kShowGround);
    EXPECT_EQ(view->tooltips().count(PhotoPane::kViewId), 1u);

    EXPECT_TRUE(navigator->keyDown(kVkEscape, false, false, false, true));
    EXPECT_EQ(navigator->currentPane(), static_cast<PaneBase*>(photoPane.get()));
    EXPECT_FALSE(photoPane->isFullScreenMode());
    EXPECT_TRUE(toolbarShown());
    EXPECT_TRUE(navigator->keyDown(kVkSpace, false, false, false, true));
    EXPECT_TRUE(photoPane->isFullScreenMode()) << "space outside full screen enters it";
    // The last space put the pane back in full screen, so F1 and the help command are both tried
    // there and must give the same topic.
    EXPECT_TRUE(navigator->keyDown(kVkF1, false, false, false, true));
    EXPECT_TRUE(photoPane->handleCommand(photoPane->button(PhotoAreaPane::kHelpCommand), 1));
    EXPECT_EQ(host.help, (std::vector<int32_t>{1002, 1002}));
}

TEST_F(PhotoPaneTest, ControlsHideAfterSevenSecondsAndComeBackAtTheNextMove) {
    auto photos = addPhotos(2);
    // An interval of 60 seconds is far longer than the 10 seconds tested, so no change of photo
    // falls into them.
    open(PhotoLibrary::kLibraryId, photos[0].get(), true, 60);
    ASSERT_TRUE(controlsShown());
    // The mouse keeps moving: the controls still hide.
    uint64_t hiddenAfter = 0;
    // Goes on in quarter seconds to the first step that finds the controls hidden. If they never
    // hide, hiddenAfter stays 0 and the lower bound below fails.
    for (uint64_t t = 250; t <= 10000 && !hiddenAfter; t += 250) {
        timers.advance(250);
        move();
        settle();
        if (!photoPane->controlsShown()) hiddenAfter = t;
    }
    // In steps of 250 ms the earliest time accepted is 7250 and the latest 8750.
    EXPECT_GT(hiddenAfter, 7000u);
    EXPECT_LE(hiddenAfter, 8750u);
    EXPECT_FALSE(controlsShown());

    // Hide again, and move before the marker of the hide arrives.
    photoPane->showControls(true);
    // Moves count again only once the marker of this hide has arrived, which settle() allows.
    // Otherwise a move already under way would bring the controls straight back.
    photoPane->showControls(false);
    move();
    EXPECT_FALSE(photoPane->controlsShown()) << "a move from before the hide";
    settle();
    move();
    EXPECT_TRUE(photoPane->controlsShown());
    EXPECT_TRUE(controlsShown());
    photoPane->showControls(false);
    settle();
    mouse(kMsgLButtonDown, frame.top.get(), {300, 200}, kMkLButton);
    mouse(kMsgLButtonUp, frame.top.get(), {300, 200});
    EXPECT_TRUE(photoPane->controlsShown()) << "a click brings them back too";
}

TEST_F(PhotoPaneTest, TheUserCollectionMenu) {
    auto photos = addPhotos(2);
    UserCollectionList& users = library->userCollections();
    // Taken before adding, the count is the index Trips will get. Menu ids are the index plus one:
    // with no collections before, Trips has index 0 and id 1, Pets index 1 and id 2.
    const int32_t first = users.count();
    users.add("Trips", UserCollection::kPlain);
    users.add("Pets", UserCollection::kPlain);
    const int32_t trips = PhotoLibrary::userCollectionId(first);
    const int32_t pets = PhotoLibrary::userCollectionId(first + 1);
    library->addToCollection(photos[0].get(), trips);
    open(PhotoLibrary::kLibraryId, photos[0].get());

    menus.queueAnswer(first + 1);  // Trips, which holds the photo
    EXPECT_TRUE(
        photoPane->handleCommand(photoPane->button(PhotoAreaPane::kUserCollectionsCommand), 1));
    ASSERT_EQ(menus.menus().size(), 1u);
    const MenuItemList& items = menus.menus()[0].items;
    ASSERT_GE(items.size(), 2u);
    // The two new collections end the menu, so they are found from its end, whatever entries stand
    // before them.
    const MenuItem& tripsEntry = items[items.size() - 2];
    const MenuItem& petsEntry = items.back();
    EXPECT_EQ(tripsEntry.text, "Trips");
    EXPECT_EQ(tripsEntry.id, first + 1);
    EXPECT_TRUE(tripsEntry.checked);
    EXPECT_EQ(petsEntry.text, "Pets");
    EXPECT_FALSE(petsEntry.checked);
    EXPECT_FALSE(store(trips)->contains(photos[0]->id())) << "a checked entry takes it out";
    // Pets may have no store until a photo goes in, hence the null check ahead of contains().
    EXPECT_FALSE(store(pets) && store(pets)->contains(photos[0]->id())) << "and adds it nowhere";

    menus.queueAnswer(first + 2);
    EXPECT_TRUE(
        photoPane->handleCommand(photoPane->button(PhotoAreaPane::kUserCollectionsCommand), 1));
    EXPECT_TRUE(store(pets)->contains(photos[0]->id()));
    EXPECT_EQ(navigator->currentPane(), static_cast<PaneBase*>(photoPane.get()));
}

TEST_F(PhotoPaneTest, RemovingTheLastPhotoOfTheShownCollectionLeaves) {
    auto photos = addPhotos(2);
    library->addToCollection(photos[1].get(), PhotoLibrary::kPrintsTray);
    open(PhotoLibrary::kPrintsTray, nullptr);
    // Over a tray the button has its own art and text; over the library they are 270 and 407.
    EXPECT_EQ(photoPane->removeBitmap(), 6003);
    EXPECT_EQ(tooltipOf(photoPane->removeButton()),
              formatText(text(6004), {library->collectionName(PhotoLibrary::kPrintsTray)}));
    // The set-up turns the removal warning on, so the command asks in a modal dialog, and its
    // answer has to be in place beforehand. p2 is the tray's one photo, so confirming empties it.
    dialogs.onDialog([](Dialog& d) { d.clickControl(Dialog::kOk); });
    EXPECT_TRUE(photoPane->handleCommand(photoPane->removeButton(), 1));
    EXPECT_EQ(count(PhotoLibrary::kPrintsTray), 0);
    EXPECT_EQ(navigator->currentPane(), static_cast<PaneBase*>(back));
    EXPECT_EQ(back->log, std::vector<std::string>{"photos"});
    EXPECT_TRUE(back->activationNotify());
    EXPECT_EQ(mainFrame.fullScreen.back(), false);
}

TEST_F(PhotoPaneTest, BackAndADoubleClickOnThePhotoLeave) {
    auto photos = addPhotos(1);
    open(PhotoLibrary::kLibraryId, photos[0].get());
    EXPECT_TRUE(photoPane->handleCommand(photoPane->button(PhotoPane::kBackCommand), 1));
    EXPECT_EQ(navigator->currentPane(), static_cast<PaneBase*>(back));
    open(PhotoLibrary::kLibraryId, photos[0].get());
    // The second argument tells a click, 1, from a double click, 2.
    EXPECT_FALSE(photoPane->handleCommand(photoPane->photoView(), 1)) << "a click is no command";
    EXPECT_TRUE(photoPane->handleCommand(photoPane->photoView(), 2));
    EXPECT_EQ(navigator->currentPane(), static_cast<PaneBase*>(back));
}

TEST_F(PhotoPaneTest, ToolbarLayout) {
    auto photos = addPhotos(1);
    open(PhotoLibrary::kLibraryId, photos[0].get());
    GridLayout* bar = photoPane->toolbar();
    // Stops the test on a wrong count, before the loops below dereference a child for each column.
    ASSERT_EQ(bar->columnCount(), 15);
    // From left to right; 446 in column 1 is the name label, which the size checks leave out
    // because its width varies with the window.
    const int32_t ids[] = {454, 446, 469, 468, 708, 477, 467, 167,
                           103, 105, 102, 112, 673, 461, 509};
    for (int32_t column = 0; column < 15; ++column)
        EXPECT_EQ(bar->childInCell(0, column)->getId(), ids[column]) << column;
    EXPECT_EQ(bar->rowHeight(0), 28);
    EXPECT_EQ(photoPane->mainGrid()->rowHeight(1), 28);
    // Every button's art is drawn to fill the bar: a square of its height.
    for (int32_t column = 0; column < 15; ++column) {
        if (column == 1) continue;
        const Size size = bar->childInCell(0, column)->getSize();
        EXPECT_EQ(size.width, 28) << column;
        EXPECT_EQ(size.height, 28) << column;
    }
    // The name label takes what the buttons leave.
    int32_t buttons = 0;
    for (int32_t column = 0; column < 15; ++column)
        if (column != 1) buttons += bar->columnWidth(column);
    // With 14 button columns of 28, 392 together, the label has to be wider than 640 - 36 - 392 -
    // 20 = 192.
    EXPECT_GT(bar->columnWidth(1), 640 - 36 - buttons - 20);
    EXPECT_EQ(tooltipOf(photoPane->button(468)), tooltipPart(468));
    EXPECT_EQ(photoPane->photoView()->getId(), 736);
}

}  // namespace
}  // namespace lh::test
