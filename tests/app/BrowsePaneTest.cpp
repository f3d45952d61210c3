// The browse pane on a pane of the navigator with a real library, real JPEG
// photos and a real collection view: opening the single-photo pane, the order
// hook of an emptied tray, the photo-source chooser, the large-photo warning
// and Tab.

#include "app/BrowsePane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PhotoViewTestKit.h"
#include "app/AppServices.h"
#include "app/CollectionView.h"
#include "app/PhotoPane.h"
#include "app/PhotoSourceDialog.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "ui/FocusCycle.h"
#include "ui/InputElement.h"
#include "views/QuantityThumbnailGrid.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

// Drives a browse pane inside a PaneNavigator over a library filled with generated photos. The
// fixture's host builds the pane as type 0 and leaves the other types to the kit, while the
// single-photo pane is made apart and registered with the navigator. Tests fill the library,
// switch to the pane, whose activation puts the library into its collection view, and then send
// commands, keys or timer ticks. Results are read from the navigator, the saved settings and the
// recorded dialogs. An answer to a dialog has to be queued before the step that opens it, because
// the dialog runs inside that step.
struct Focusable : InputElement {
    explicit Focusable(int32_t id) : InputElement(id, false) {}
    bool acceptsFocus() const override { return true; }
};

// A browse pane of the simplest kind: a collection view filling it, and a Tab
// order of the view's title and three elements of its own.
class TestBrowsePane : public BrowsePane {
public:
    // PaneBase is a virtual base, so this most derived class has to construct it itself; the
    // navigator handed to BrowsePane does not do that. The pane gives itself to the view as its
    // owner, and setCollectionView tells BrowsePane which view its commands work on.
    TestBrowsePane(PaneNavigator* navigator, PhotoLibrary& library)
        : PaneBase(navigator), BrowsePane(navigator, library, AppServices::standard()) {
        view = makeRef<CollectionView>(library, AppServices::standard(), this, false, true);
        view->setAlignment(kAlignStretch, kAlignStretch);
        addChild(view.get());
        setCollectionView(view.get());
        // The order of these add calls is the Tab order: the title gets cycle index 0 and own[i]
        // gets index i + 1. The Tab test computes ids from these positions, so a new stop in
        // between would shift its numbers.
        cycle.add(view->childById(CollectionView::kTitle));
        for (int i = 0; i < 3; ++i) {
            own[i] = makeRef<Focusable>(900 + i);
            own[i]->setAlignment(kAlignLeft, kAlignTop);
            own[i]->setSize(10, 10);
            addChild(own[i].get());
            cycle.add(own[i].get());
        }
    }
    FocusCycle& focusCycle() override { return cycle; }
    void onOrderEvent(int32_t code) override { orderEvents.push_back(code); }
    // The collection is set on each activation and not in the constructor, because leaving the
    // pane hides the view and empties it. Coming back therefore needs both the show and the
    // setCollection.
    void onActivate() override {
        BrowsePane::onActivate();
        view->show(true);
        view->setCollection(PhotoLibrary::kLibraryId);
    }

    RefPtr<CollectionView> view;
    RefPtr<Focusable> own[3];
    FocusCycle cycle;
    std::vector<int32_t> orderEvents;
};

// Type 0 is the browse pane; the others are the kit's plain photo panes.
struct BrowseHost : PaneHost {
    using PaneHost::PaneHost;
    // Type 0 does not reach the base call, so it is added to made here by hand. The library is
    // dereferenced when the pane is made, not when the host is constructed.
    RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) override {
        if (type != 0) return PaneHost::createPane(type, navigator);
        made.push_back(type);
        return RefPtr<PaneBase>(new TestBrowsePane(&navigator, *library));
    }
};

struct BrowsePaneTest : PhotoViewFixture {
    void SetUp() override {
        // The chooser's folder tree starts in the user's folders: the test's own.
        env.set("HOME", dir.file("home").c_str());
        fs::create_directories(dir.file("home"));
        PhotoViewFixture::SetUp();
        // The navigator comes first because the photo pane takes it in its constructor; the pane
        // is then registered with it, so that an open command has somewhere to go.
        navigator = std::make_unique<PaneNavigator>(frame.root.get(), browseHost);
        photoPane =
            RefPtr<PhotoPane>(new PhotoPane(navigator.get(), *library, AppServices::standard()));
        navigator->setPhotoPane(photoPane.get());
    }
    // Taken down in reverse: the navigator goes while the fixture's reference still keeps the
    // photo pane alive, then the pane, and the base fixture last.
    void TearDown() override {
        navigator.reset();
        photoPane.reset();
        PhotoViewFixture::TearDown();
    }
    // The cast proves that the current pane is the one made by BrowseHost. EXPECT is used because
    // the ASSERT macros of GoogleTest only work in functions that return void.
    TestBrowsePane* showBrowsePane() {
        navigator->switchTo(0, false, true);
        auto* pane = dynamic_cast<TestBrowsePane*>(navigator->currentPane());
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    // No current item, or an item without a source, gives an empty name, so a comparison fails
    // with a message instead of crashing on null.
    std::string photoPaneShows() const {
        PhotoItem* item = photoPane->photoView()->currentItem();
        return item && item->source() ? item->source()->fileName() : std::string();
    }

    BrowseHost browseHost{library};
    RefPtr<PhotoPane> photoPane;
};

TEST_F(BrowsePaneTest, TheViewsOpenCommandOpensThePhotoPaneUnlessAToolIsActive) {
    addPhotos(3);
    TestBrowsePane* pane = showBrowsePane();
    CollectionView* view = pane->view.get();
    EXPECT_EQ(pane->collectionId(), PhotoLibrary::kLibraryId);
    view->setViewMode(2);
    // The command goes to the pane and not to the view; the position then read from the view, 2 of
    // 3, shows that both work on the same photo view.
    ASSERT_TRUE(pane->handleCommand(view->childById(CollectionView::kNext), 1));
    EXPECT_EQ(pane->photoView(), view->photoView()) << "the pane steps the view's photo view";
    ASSERT_NE(view->shownPhoto(), nullptr);
    EXPECT_EQ(view->shownPhoto()->source()->fileName(), "p2.jpg");
    EXPECT_EQ(view->positionText(), formatText(text(148), {"2", "3"}));

    // With the crop tool on, a double click on the photo stays in the pane.
    view->photoView()->setCropMode(true);
    ASSERT_TRUE(view->photoView()->isCropToolActive());
    view->handleCommand(view->photoView(), 2);
    EXPECT_EQ(navigator->currentPane(), static_cast<PaneBase*>(pane));
    // Crop mode ends before red-eye mode begins, so each tool is shown to hold the double click
    // back on its own.
    view->photoView()->setCropMode(false);
    view->photoView()->setRedEyeMode(true);
    ASSERT_TRUE(view->photoView()->isRedEyeToolActive());
    view->handleCommand(view->photoView(), 2);
    EXPECT_EQ(navigator->currentPane(), static_cast<PaneBase*>(pane));
    view->photoView()->setRedEyeMode(false);

    // Without a tool the double click opens the single-photo pane on that photo.
    EXPECT_TRUE(view->handleCommand(view->photoView(), 2));
    EXPECT_EQ(navigator->currentPane(), static_cast<PaneBase*>(photoPane.get()));
    EXPECT_EQ(photoPaneShows(), "p2.jpg");
    EXPECT_FALSE(photoPane->isFullScreenMode());
    EXPECT_FALSE(photoPane->isSlideshowRunning());
}

TEST_F(BrowsePaneTest, AnEmptiedTrayCallsTheOrderHook) {
    auto photos = addPhotos(2);
    library->addToCollection(photos[0].get(), PhotoLibrary::kEmailTray);
    TestBrowsePane* pane = showBrowsePane();
    pane->view->setCollection(PhotoLibrary::kEmailTray);
    // With exactly one photo in the tray, the single removal below is the one that empties it, and
    // one event with code 0 is expected.
    ASSERT_EQ(pane->view->shownView()->count(), 1);
    library->removeItem(PhotoLibrary::kEmailTray, photos[0].get());
    EXPECT_EQ(pane->orderEvents, std::vector<int32_t>{0});

    // The library emptied is no tray: no order hook.
    pane->view->setCollection(PhotoLibrary::kLibraryId);
    // Events from the tray and from the change of collection are dropped, so what is recorded from
    // here on could come only from emptying the library.
    pane->orderEvents.clear();
    for (auto& photo : photos) library->removeItem(PhotoLibrary::kLibraryId, photo.get());
    // Proves that the library really ran empty; without it, the missing event would say nothing.
    ASSERT_EQ(pane->view->shownView()->count(), 0);
    EXPECT_TRUE(pane->orderEvents.empty());
}

TEST_F(BrowsePaneTest, TheChooserOpensOnTheSavedFolderAndOkSwitchesToTheOrganisePane) {
    addPhotos(1);
    const std::string folder = dir.file("home/Trips");
    fs::create_directories(folder);
    writeQuadrantJpeg(folder + "/t.jpg", 64, 48);
    SettingsAccess settings;
    settings.writeString("ViewFolder", folder);
    ASSERT_FALSE(settings.exists("ViewList"));
    TestBrowsePane* pane = showBrowsePane();

    // Cancel changes nothing.
    bool folderChecked = false;
    dialogs.onDialog([&](Dialog& dialog) {
        folderChecked = dialog.isChecked(PhotoSourceDialog::kFolderRadio);
        // The box is ticked before Cancel so that the missing ViewSubfolders value afterwards
        // shows that the change was dropped.
        dialog.clickControl(PhotoSourceDialog::kSubfoldersBox);
        dialog.clickControl(Dialog::kCancel);
    });
    EXPECT_TRUE(pane->handleCommand(sender(BrowsePane::kSourceCommand), 1));
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].number, PhotoSourceDialog::kDialog);
    EXPECT_TRUE(folderChecked) << "without a saved list the folder is the source";
    EXPECT_FALSE(settings.exists("ViewList"));
    EXPECT_FALSE(settings.exists("ViewSubfolders"));
    EXPECT_EQ(navigator->currentType(), 0);

    // OK on the folder with its subfolders saves the folder and opens pane 2.
    dialogs.onDialog([&](Dialog& dialog) {
        // One click turns the box on because the cancelled tick was not kept; had it been saved,
        // this click would clear it and the value read below would be false.
        dialog.clickControl(PhotoSourceDialog::kSubfoldersBox);
        dialog.clickControl(Dialog::kOk);
    });
    pane->choosePhotoSource();
    // ViewList holds a collection's id, or -1 when the source is the folder named by ViewFolder.
    EXPECT_EQ(settings.readDword("ViewList"), -1);
    EXPECT_EQ(settings.readString("ViewFolder"), folder);
    EXPECT_TRUE(settings.readBool("ViewSubfolders"));
    EXPECT_EQ(navigator->currentType(), 2);
    EXPECT_EQ(navigator->history(), std::vector<int32_t>{0}) << "with history";
}

TEST_F(BrowsePaneTest, ChoosingACollectionSavesItsId) {
    addPhotos(1);
    SettingsAccess settings;
    settings.writeDword("ViewList", PhotoLibrary::kLibraryId);
    TestBrowsePane* pane = showBrowsePane();
    bool libraryChecked = false;
    dialogs.onDialog([&](Dialog& dialog) {
        // Either radio button is accepted, as the point is that the saved id selects a collection
        // and not the folder.
        libraryChecked = dialog.isChecked(PhotoSourceDialog::kLibraryRadio) ||
                         dialog.isChecked(PhotoSourceDialog::kCollectionRadio);
        dialog.clickControl(Dialog::kOk);
    });
    pane->choosePhotoSource();
    EXPECT_TRUE(libraryChecked);
    EXPECT_EQ(settings.readDword("ViewList"), PhotoLibrary::kLibraryId);
    EXPECT_EQ(navigator->currentType(), 2);
}

TEST_F(BrowsePaneTest, TheLargePhotoWarning) {
    // 4096 x 2560 is exactly 0xA00000 pixels; one more row is over.
    fs::create_directories(dir.file("photos"));
    writeSolidJpeg(photoPath("exact.jpg"), 4096, 2560, rgb(90, 120, 150));
    // 4096 x 2561 is 10,489,856 pixels, 4,096 above the limit of 10,485,760. The pair of files
    // thus pins the comparison to "greater than".
    writeSolidJpeg(photoPath("over.jpg"), 4096, 2561, rgb(90, 120, 150));
    auto exact = addFile(photoPath("exact.jpg"));
    // A file that cannot be read counts as no pixels.
    std::ofstream(photoPath("broken.jpg")) << "not a photo";
    addFile(photoPath("broken.jpg"));
    TestBrowsePane* pane = showBrowsePane();

    pane->checkLargePhotos();
    EXPECT_EQ(pane->warningTimer(), 0u) << "exactly 10,485,760 pixels: no warning";

    auto over = addFile(photoPath("over.jpg"));
    pane->checkLargePhotos();
    // A timer id other than 0 means that a warning is pending; it returns to 0 once the dialog has
    // been shown.
    ASSERT_NE(pane->warningTimer(), 0u);
    EXPECT_TRUE(dialogs.seen().empty()) << "the warning waits for its timer";
    // Closed with the box clear: the next check warns again.
    dialogs.onDialog([](Dialog& dialog) { dialog.clickControl(Dialog::kOk); });
    timers.advance(BrowsePane::kWarningDelayMs);
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].number, BrowsePane::kScaleWarningDialog);
    EXPECT_EQ(pane->warningTimer(), 0u);
    EXPECT_TRUE(SettingsAccess().readBool(BrowsePane::kScaleWarningSetting));

    // The setting is still true, so this check arms the timer a second time.
    pane->checkLargePhotos();
    // The box ticked and the dialog left with Escape: never again.
    dialogs.onDialog([](Dialog& dialog) {
        dialog.clickControl(BrowsePane::kDontWarnBox);
        dialog.pressKey(kVkEscape);
    });
    timers.advance(BrowsePane::kWarningDelayMs);
    ASSERT_EQ(dialogs.seen().size(), 2u);
    EXPECT_FALSE(SettingsAccess().readBool(BrowsePane::kScaleWarningSetting));
    // Ten more delays pass without another dialog, so the timer fires once and does not repeat.
    timers.advance(10 * BrowsePane::kWarningDelayMs);
    EXPECT_EQ(dialogs.seen().size(), 2u) << "one warning a check";

    pane->checkLargePhotos();
    EXPECT_EQ(pane->warningTimer(), 0u) << "the setting stops the check at once";
    timers.advance(BrowsePane::kWarningDelayMs);
    EXPECT_EQ(dialogs.seen().size(), 2u);
}

TEST_F(BrowsePaneTest, TabAndShiftTabCycleSkippingAHiddenElement) {
    addPhotos(1);
    TestBrowsePane* pane = showBrowsePane();
    pane->own[1]->hide();
    // With no focus to start from, the first Tab lands on the title, the first stop of the cycle.
    Window::clearFocus();
    auto focused = [&] {
        // Turns a cycle index back into an element id: 0 is the title, and 3, for example, gives
        // 900 + 3 - 1 = 902. No focus gives -1.
        const int32_t at = pane->cycle.focusedIndex();
        return at < 0 ? -1 : (at == 0 ? CollectionView::kTitle : 900 + at - 1);
    };
    std::vector<int32_t> forward;
    // Three stops are visible once 901 is hidden, so the fourth press shows the wrap back to the
    // title.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(navigator->keyDown(kVkTab, false, false, false, true));
        forward.push_back(focused());
    }
    EXPECT_EQ(forward,
              (std::vector<int32_t>{CollectionView::kTitle, 900, 902, CollectionView::kTitle}));
    std::vector<int32_t> backward;
    // The forward run ended on the title, so the first step back wraps to the last stop, 902.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(navigator->keyDown(kVkTab, true, false, false, true));
        backward.push_back(focused());
    }
    EXPECT_EQ(backward, (std::vector<int32_t>{902, 900, CollectionView::kTitle}));
}

TEST_F(BrowsePaneTest, ArrowKeysMoveTheGridWhenTheFrameHasTheFocus) {
    addPhotos(3);
    TestBrowsePane* pane = showBrowsePane();
    QuantityThumbnailGrid* grid = pane->view->grid();
    const GridCell start = grid->focusCell();
    // Only the last argument differs between the two calls. With it false the key is refused and
    // the grid's focus must stay where it was.
    EXPECT_FALSE(pane->onKeyDown(kVkRight, false, false, false, false))
        << "not for the frame: nobody's key";
    EXPECT_EQ(grid->focusCell(), start);
    EXPECT_TRUE(pane->onKeyDown(kVkRight, false, false, false, true));
    EXPECT_FALSE(grid->focusCell() == start);
}

TEST_F(BrowsePaneTest, LeavingThePaneEmptiesItsView) {
    addPhotos(2);
    TestBrowsePane* pane = showBrowsePane();
    // The test's own reference keeps the view readable after the switch, whatever the navigator
    // does with the pane it leaves.
    RefPtr<CollectionView> view = pane->view;
    ASSERT_NE(view->shownView(), nullptr);
    navigator->switchTo(1, false, false);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(view->collectionId(), 0);
    EXPECT_EQ(view->shownView(), nullptr);
}

}  // namespace
}  // namespace lh::test
