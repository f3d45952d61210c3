/*
 * Tests HelpViewer, which shows a help page in one window of its own, scrolled to a numbered
 * topic. Most tests call show() with the help file and a topic, then compare the scroll position,
 * the window's rectangle or its owner with values worked out from a fixed screen. Web links end in
 * a recording launcher, so no browser starts. The same viewer is often shown again after a change,
 * because the window has to survive being closed, put away with Escape or losing its owner.
 */
#include "platform/qt/HelpViewer.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include <memory>
#include <string>

#include "QtTestSupport.h"
#include "platform/qt/HtmlView.h"
#include "platform/qt/KeyHook.h"
#include "platform/qt/Keys.h"
#include "platform/qt/ScreenQuery.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {
namespace {

using namespace qttest;

const std::string kHelpFile = std::string(LH_BINARY_DIR) + "/bin/LumenhavenHelp.html";

// Paints nothing; it serves windows that are needed only as owners of the help window.
class Blank : public WindowHandler {
public:
    void onWindowPaint(Canvas&) override {}
};

class HelpViewerTest : public ::testing::Test {
protected:
    HelpViewerTest()
        : screen(ScreenInfo{1280, 1024, 24, Rect{0, 0, 1280, 1000}, Rect{0, 0, 1280, 1024}}) {
        // Installed before the test body creates its viewer, so the viewer's placement is worked
        // out from this screen and not from the real one.
        ScreenQuery::install(&screen);
    }
    // The destructor body runs before the members are destroyed, so the query is cleared while
    // `screen` still exists.
    ~HelpViewerTest() override { ScreenQuery::install(nullptr); }

    // Where the view stands after moving to `topic`.
    static int32_t expectedTop(HtmlView& view, uint32_t topic) {
        // Topic 0 means the top of the page. For the others the anchor's position is capped, since
        // a section near the end of the page cannot be scrolled up to the top of the view.
        if (topic == 0) return 0;
        return std::min(view.anchorTop(HelpViewer::anchorOf(topic)), view.maxScrollTop());
    }

    FixedScreen screen;
    RecordingLauncher launcher;
};

TEST_F(HelpViewerTest, TheHelpFileHasEveryTopicOfTheMainProgram) {
    HelpViewer viewer(launcher);
    ASSERT_TRUE(viewer.show(kHelpFile, 0));
    for (uint32_t topic : {1000u, 1001u, 1002u, 1003u, 1004u, 1005u, 1006u, 1007u, 1008u, 1050u,
                           1051u, 1052u, 1053u})
        EXPECT_GT(viewer.view().anchorTop(HelpViewer::anchorOf(topic)), 0) << topic;
}

TEST_F(HelpViewerTest, OpensAtTheTopicAndAtTheTopForTopicZero) {
    HelpViewer viewer(launcher);
    ASSERT_TRUE(viewer.show(kHelpFile, 1004));
    Window* window = viewer.window();
    EXPECT_TRUE(window->isVisible());
    // In the work area of 1280 by 1000 the left edge is (1280 - 720) / 2 = 280 and the top (1000 -
    // 600) / 2 = 200.
    EXPECT_EQ(window->rect(), Rect::fromSize(280, 200, 720, 600)) << "centred over the work area";
    int32_t top = viewer.view().scrollTop();
    EXPECT_GT(top, 0);
    EXPECT_EQ(top, expectedTop(viewer.view(), 1004));
    EXPECT_EQ(window->impl()->widget->windowTitle().toStdString(),
              "Lumenhaven Image Companion Help");

    ASSERT_TRUE(viewer.show(kHelpFile, 0));
    EXPECT_EQ(viewer.window(), window) << "one window for every topic";
    EXPECT_EQ(viewer.view().scrollTop(), 0);

    for (uint32_t topic : {1002u, 1053u}) {
        ASSERT_TRUE(viewer.show(kHelpFile, topic));
        EXPECT_EQ(viewer.view().scrollTop(), expectedTop(viewer.view(), topic)) << topic;
    }
}

TEST_F(HelpViewerTest, LinksMoveWithinThePageAndWebLinksGoToTheBrowser) {
    HelpViewer viewer(launcher);
    ASSERT_TRUE(viewer.show(kHelpFile, 0));
    ASSERT_TRUE(viewer.view().clickLink("#topic-1051"));
    EXPECT_EQ(viewer.view().scrollTop(), expectedTop(viewer.view(), 1051));
    EXPECT_TRUE(launcher.opened.empty());

    // A link must be in sight to be clicked, so the view moves to the topic that shows the web
    // link first.
    ASSERT_TRUE(viewer.show(kHelpFile, 1053));
    ASSERT_TRUE(viewer.view().clickLink("https://www.lumenhaven.com/"));
    EXPECT_EQ(launcher.opened, std::vector<std::string>{"https://www.lumenhaven.com/"});
    ASSERT_TRUE(viewer.view().clickLink("#contents"));
    EXPECT_EQ(viewer.view().scrollTop(), viewer.view().anchorTop("contents"));
    EXPECT_LT(viewer.view().scrollTop(), 10) << "the contents are at the top";
}

TEST_F(HelpViewerTest, StaysAboveItsOwnerWithoutDyingWithIt) {
    HelpViewer viewer(launcher);
    Blank blank;
    auto owner = Window::createTopLevel(&blank, "main");
    owner->setRect(Rect::fromSize(100, 50, 1000, 800));
    owner->show(true);
    ASSERT_TRUE(viewer.show(kHelpFile, 1000, owner.get()));
    EXPECT_EQ(viewer.owner(), owner.get());
    // Kept across the owner's end, to check below that this same native window is shown again and
    // has lost its transient parent.
    QWindow* handle = viewer.window()->impl()->widget->windowHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->transientParent(), owner->impl()->widget->windowHandle());
    // Centred over the owner, not the screen: 100 + (1000 - 720) / 2 = 240 and 50 + (800 - 600) /
    // 2 = 150.
    EXPECT_EQ(viewer.window()->rect(), Rect::fromSize(240, 150, 720, 600)) << "centred over it";

    // The owner goes first while the help window is up; the viewer must drop its pointer, and the
    // next show() names no owner.
    owner.reset();
    EXPECT_EQ(viewer.owner(), nullptr);
    ASSERT_TRUE(viewer.show(kHelpFile, 1001));
    EXPECT_TRUE(viewer.window()->isVisible());
    EXPECT_EQ(handle->transientParent(), nullptr);
}

TEST_F(HelpViewerTest, ClosedByTheUserAndShownAgain) {
    HelpViewer viewer(launcher);
    ASSERT_TRUE(viewer.show(kHelpFile, 1007));
    // Closing the widget only hides the window: the viewer still answers it on the next line and
    // can show it again.
    viewer.window()->impl()->widget->close();
    EXPECT_FALSE(viewer.window()->isVisible());
    ASSERT_TRUE(viewer.show(kHelpFile, 1003));
    EXPECT_TRUE(viewer.window()->isVisible());
    EXPECT_EQ(viewer.view().scrollTop(), expectedTop(viewer.view(), 1003));
}

TEST_F(HelpViewerTest, EscapePutsItAwayWhereverTheFocusIs) {
    HelpViewer viewer(launcher);
    // The first round leaves the focus where show() put it, the second moves it to the window's
    // own widget. The second round also shows that Escape leaves the viewer usable.
    for (bool focusOnPage : {false, true}) {
        ASSERT_TRUE(viewer.show(kHelpFile, 1007));
        if (focusOnPage) viewer.window()->impl()->widget->setFocus();
        KeyHook::press(viewer.window(), kVkEscape);
        EXPECT_FALSE(viewer.window()->isVisible()) << focusOnPage;
    }
}

// Help asked for from a modal dialog belongs to the dialog, so the dialog's
// modality does not keep the user out of it.
TEST_F(HelpViewerTest, OwnedByAModalDialogItTakesInput) {
    HelpViewer viewer(launcher);
    Blank blank;
    auto dialog = Window::createTopLevel(&blank, "preferences");
    // Set before the dialog is shown, because Qt ignores a change of modality on a visible window.
    dialog->impl()->widget->setWindowModality(Qt::ApplicationModal);
    dialog->show(true);
    ASSERT_TRUE(viewer.show(kHelpFile, 1050, dialog.get()));
    // An application-modal window blocks the others except those that descend from it, so this
    // link is what lets the key press below reach the help.
    EXPECT_EQ(viewer.window()->impl()->widget->windowHandle()->transientParent(),
              dialog->impl()->widget->windowHandle());
    KeyHook::press(viewer.window(), kVkEscape);
    EXPECT_FALSE(viewer.window()->isVisible()) << "the key reached it";
    // Asked again from the help itself, it stays the dialog's.
    ASSERT_TRUE(viewer.show(kHelpFile, 1051, viewer.window()));
    EXPECT_EQ(viewer.owner(), dialog.get());
}

TEST_F(HelpViewerTest, AMissingFileShowsNothing) {
    HelpViewer viewer(launcher);
    EXPECT_FALSE(viewer.show(kHelpFile + ".missing", 1000));
    // window() answers a window even when the file could not be shown; it just stays hidden.
    EXPECT_FALSE(viewer.window()->isVisible());
}

TEST_F(HelpViewerTest, ASmallScreenGetsASmallerWindow) {
    // Replaces the fixture's screen before the viewer exists, so the first placement already uses
    // the small one.
    screen.set(ScreenInfo{800, 600, 24, Rect{0, 0, 800, 560}, Rect{0, 0, 800, 600}});
    HelpViewer viewer(launcher);
    ASSERT_TRUE(viewer.show(kHelpFile, 1000));
    // The width of 720 fits into 800, leaving (800 - 720) / 2 = 40 at the left. The height of 600
    // does not fit into the work area's 560, so it is cut to 560 and the top is 0.
    EXPECT_EQ(viewer.window()->rect(), Rect::fromSize(40, 0, 720, 560));
}

}  // namespace
}  // namespace lh
