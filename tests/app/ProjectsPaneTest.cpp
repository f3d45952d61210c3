// The projects pane on the application object with a real library, real
// JPEG files and a photo pane that notes how it was opened.

#include "app/ProjectsPane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PhotoViewTestKit.h"
#include "app/AppServices.h"
#include "app/CollectionView.h"
#include "app/ProjectsPanel.h"
#include "app/SlideshowOptionsDialog.h"
#include "library/SelectionModel.h"
#include "platform/qt/Keys.h"
#include "views/SinglePhotoPane.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

// What the navigator hands the single-photo pane when it opens it.
class NotingPhotoPane : public SinglePhotoPane {
public:
    explicit NotingPhotoPane(PaneNavigator* navigator)
        : PaneBase(navigator), SinglePhotoPane(navigator) {}
    // A null collection is noted as -1, which stays apart from the -2 that count starts with, so a
    // failed check shows whether the call came with null or never came.
    void setCollection(ItemCollection* c) override { count = c ? c->count() : -1; }
    void setCollectionId(int32_t id) override { collectionId = id; }
    void setSlideshowSeconds(int32_t s) override { seconds = s; }
    void setCurrentPhoto(PhotoItem* photo) override { current = photo; }
    void setFullScreen(bool on) override { fullScreen = on; }
    void setReturnPane(PaneBase* pane) override { back = RefPtr<PaneBase>(pane); }
    // The return pane is moved into a local first. The member is thus empty before activatePane
    // runs, and the local reference keeps the pane alive through that call. Without a return pane
    // or a navigator nothing is activated.
    void leave() override {
        RefPtr<PaneBase> pane = std::move(back);
        if (pane && navigator()) navigator()->activatePane(pane.get());
    }
    // Counts the openings, so 0 after a slide-show command means that the show did not start.
    void onActivate() override { ++opened; }

    int opened = 0;
    int32_t count = -2, collectionId = 0, seconds = 0;
    PhotoItem* current = nullptr;
    bool fullScreen = false;
    RefPtr<PaneBase> back;
};

// Puts a noting photo pane behind the navigator and a projects pane in the frame. A test fills the
// tray, calls makePane, sends commands to the pane and reads off photoPane what the slide show was
// started with. The member pane is null until makePane has run, so command and chooseSeconds must
// come after it.
struct ProjectsPaneFixture : PhotoViewFixture {
    void SetUp() override {
        PhotoViewFixture::SetUp();
        photoPane = makeRef<NotingPhotoPane>(navigator.get());
        navigator->setPhotoPane(photoPane.get());
        navigator->switchTo(0, false, true);
    }
    void TearDown() override {
        // After a slide show back can still refer to the projects pane. It is released first, as
        // pane.reset() below would otherwise leave a reference and the pane could outlive the
        // library.
        photoPane->back.reset();
        // The pane goes before the library its view shows.
        if (pane) frame.root->removeChild(pane.get());
        pane.reset();
        photoPane.reset();
        PhotoViewFixture::TearDown();
    }
    // A projects pane in the frame, shown.
    ProjectsPane* makePane() {
        // A second call replaces the pane: the old one leaves the frame before the new one is
        // built, so the frame holds one projects pane at a time.
        if (pane) frame.root->removeChild(pane.get());
        pane = makeRef<ProjectsPane>(navigator.get(), *library, AppServices::standard());
        pane->setAlignment(kAlignStretch, kAlignStretch);
        frame.root->addChild(pane.get());
        // Activated directly, not through the navigator, so the pane's own activation is what
        // fills the view before a test looks at it.
        pane->onActivate();
        return pane.get();
    }
    // `n` photos in the library and in tray 102.
    std::vector<RefPtr<PhotoItem>> trayPhotos(int n) {
        std::vector<RefPtr<PhotoItem>> items = addPhotos(n);
        for (auto& item : items) store(ProjectsPane::kTray)->put(item.get(), true);
        return items;
    }
    void command(int32_t id) { pane->handleCommand(sender(id), 1); }
    void deleteOneAndAnswer(int32_t answer);
    void chooseSeconds(int32_t seconds) {
        // The answer is registered before the command because the dialog runs inside
        // handleCommand, which returns only after the dialog has closed.
        dialogs.onDialog([seconds](Dialog& dialog) {
            dialog.dragTrackbar(SlideshowOptionsDialog::kTrackbar, seconds);
            dialog.clickControl(Dialog::kOk);
        });
        command(ProjectsPane::kOptionsCommand);
    }

    RefPtr<NotingPhotoPane> photoPane;
    RefPtr<ProjectsPane> pane;
};

TEST_F(ProjectsPaneFixture, ShowsTheTrayAsAGridWithEveryPhotoSelected) {
    trayPhotos(3);
    // This photo is in the library but not in the tray, so a count of 3 and not 4 shows that the
    // view is limited to the tray.
    addPhoto("elsewhere.jpg");
    ProjectsPane* p = makePane();
    EXPECT_EQ(p->view()->collectionId(), ProjectsPane::kTray);
    EXPECT_EQ(p->view()->getViewMode(), 1);
    ASSERT_TRUE(p->view()->shownView());
    EXPECT_EQ(p->view()->shownView()->count(), 3);
    ASSERT_TRUE(p->view()->getSelection());
    EXPECT_EQ(p->view()->getSelection()->count(), 3);
}

TEST_F(ProjectsPaneFixture, TheSlideShowRunsFullScreenEveryTwoSecondsByDefault) {
    auto photos = trayPhotos(3);
    makePane();
    command(ProjectsPane::kSlideshowCommand);
    EXPECT_EQ(photoPane->opened, 1);
    EXPECT_EQ(photoPane->collectionId, ProjectsPane::kTray);
    EXPECT_EQ(photoPane->count, 3);
    // Compared with the first item of the view and not with photos[0], so the check holds whatever
    // order the view sorts in.
    EXPECT_EQ(photoPane->current, pane->view()->shownView()->first().get());
    EXPECT_TRUE(photoPane->fullScreen);
    EXPECT_EQ(photoPane->seconds, 2);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ProjectsPaneFixture, TheOptionsSetTheIntervalForThisPaneOnly) {
    trayPhotos(2);
    makePane();
    chooseSeconds(7);
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(dialogs.seen()[0].number, SlideshowOptionsDialog::kDialog);
    EXPECT_EQ(pane->slideshowSeconds(), 7);
    command(ProjectsPane::kSlideshowCommand);
    EXPECT_EQ(photoPane->seconds, 7);
    navigator->leavePhotoPane();
    // Cancel keeps it; a new projects pane starts at 2 again.
    dialogs.onDialog([](Dialog& dialog) {
        dialog.dragTrackbar(SlideshowOptionsDialog::kTrackbar, 40);
        dialog.clickControl(Dialog::kCancel);
    });
    command(ProjectsPane::kOptionsCommand);
    EXPECT_EQ(pane->slideshowSeconds(), 7);
    // The interval lives in the pane, so the 7 goes away with the old pane and the new one is back
    // at 2.
    makePane();
    EXPECT_EQ(pane->slideshowSeconds(), 2);
    command(ProjectsPane::kSlideshowCommand);
    EXPECT_EQ(photoPane->seconds, 2);
}

// One of three files deleted outside: the tray loses it, and the slide show
// starts with the others only when the user says OK to message 780.
void ProjectsPaneFixture::deleteOneAndAnswer(int32_t answer) {
    auto photos = trayPhotos(3);
    makePane();
    // The file goes only after the pane has shown all three photos, so it falls to the slide-show
    // command to notice the loss.
    fs::remove(photos[1]->source()->path());
    boxes.queueAnswer(answer);
    command(ProjectsPane::kSlideshowCommand);
    // A failed ASSERT leaves only this helper; the calling test still goes on to its own checks.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, text(ProjectsPane::kSomeMissingString));
    EXPECT_EQ(boxes.boxes()[0].caption, text(ProjectsPane::kCaptionString));
    EXPECT_EQ(boxes.boxes()[0].owner, pane->getWindow());
    EXPECT_EQ(count(ProjectsPane::kTray), 2) << "dropped whatever the answer";
}

TEST_F(ProjectsPaneFixture, AMissingFileAsksAndOkShowsTheRest) {
    deleteOneAndAnswer(kIdOk);
    EXPECT_EQ(photoPane->opened, 1);
    EXPECT_EQ(photoPane->count, 2);
}

TEST_F(ProjectsPaneFixture, AMissingFileAsksAndCancelShowsNothing) {
    deleteOneAndAnswer(kIdCancel);
    EXPECT_EQ(photoPane->opened, 0);
}

TEST_F(ProjectsPaneFixture, NoPhotoLeftStartsNoSlideShow) {
    auto photos = trayPhotos(2);
    makePane();
    for (auto& photo : photos) fs::remove(photo->source()->path());
    command(ProjectsPane::kSlideshowCommand);
    // Comparing the whole list also proves that this was the only box: the question about some
    // missing files does not come up first.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(ProjectsPane::kNothingLeftString)});
    EXPECT_EQ(photoPane->opened, 0);
}

TEST_F(ProjectsPaneFixture, AnEmptyTrayDoesNothing) {
    // The tray was empty from the start, which is silent, unlike a tray whose files have all
    // vanished, which brings up a message.
    makePane();
    command(ProjectsPane::kSlideshowCommand);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(photoPane->opened, 0);
}

TEST_F(ProjectsPaneFixture, HelpIsTopic1006) {
    makePane();
    EXPECT_TRUE(pane->onKeyDown(kVkF1, false, false, false, true));
    command(ProjectsPane::kHelpCommand);
    // One entry comes from the F1 key and one from the help command, so both ways must lead to the
    // same topic.
    EXPECT_EQ(host.help, (std::vector<int32_t>{1006, 1006}));
}

}  // namespace
}  // namespace lh::test
