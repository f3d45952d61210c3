/*
 * Tests HtmlView, which shows a page, scrolls to its anchors and decides what a click on a link
 * does. A generated page with three long sections and one link of each kind is handed over as text
 * or written to a temporary file. The tests then compare scrollTop() with anchorTop(), limited by
 * maxScrollTop() where a section lies near the end. What leaves the page is read from the
 * recording launcher, so nothing is opened for real.
 */
#include "platform/qt/HtmlView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QtTestSupport.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace qttest;

class Blank : public WindowHandler {
public:
    void onWindowPaint(Canvas&) override {}
};

// Three tall sections and every kind of link at the top.
std::string page() {
    std::string filler;
    // Thirty paragraphs follow each heading, so in a view 300 high the second heading can be
    // scrolled right to the top.
    for (int i = 0; i < 30; ++i) filler += "<p>A line of text to make the section tall.</p>";
    return "<html><head><title>Fixture page</title></head><body>"
           "<p><a href=\"#second\">to second</a> <a href=\"https://example.org/a?b=c\">web</a> "
           "<a href=\"http://example.org/\">plain web</a> <a href=\"file:///etc/passwd\">file</a> "
           "<a href=\"javascript:alert(1)\">script</a> <a href=\"mailto:a@example.org\">mail</a> "
           "<a href=\"other.html\">other page</a> <a href=\"page.html#third\">same file</a></p>"
           "<h2 id=\"first\">First</h2>" +
           filler + "<h2 id=\"second\">Second</h2>" + filler + "<h2 id=\"third\">Third</h2>" +
           filler + "</body></html>";
}

class HtmlViewTest : public ::testing::Test {
protected:
    HtmlViewTest() : top(Window::createTopLevel(&blank, "view")), view(top.get(), launcher) {
        top->setRect(Rect::fromSize(10, 10, 400, 300));
        view.setRect(Rect::fromSize(0, 0, 400, 300));
    }

    // The order matters: `top` is built with `blank`, and `view` with `top` and `launcher`.
    // Destruction runs the other way round, so the view goes before the window and the launcher it
    // was given.
    Blank blank;
    RecordingLauncher launcher;
    std::unique_ptr<Window> top;
    HtmlView view;
};

TEST_F(HtmlViewTest, OpensAtAnAnchorOrAtTheTop) {
    top->show(true);
    view.showHtml(page(), "second");
    EXPECT_EQ(view.title(), "Fixture page");
    ASSERT_GT(view.anchorTop("second"), view.anchorTop("first"));
    EXPECT_GT(view.anchorTop("first"), 0);
    EXPECT_EQ(view.scrollTop(), view.anchorTop("second"));
    // An empty anchor name means the top of the page.
    view.scrollToAnchor("");
    EXPECT_EQ(view.scrollTop(), 0);
    view.scrollToAnchor("first");
    EXPECT_EQ(view.scrollTop(), view.anchorTop("first"));
    // An unknown name leaves the view where it is, here still at "first", instead of sending it to
    // the top.
    view.scrollToAnchor("no-such-anchor");
    EXPECT_EQ(view.scrollTop(), view.anchorTop("first"));
    EXPECT_EQ(view.anchorTop("no-such-anchor"), -1);
    // The last section cannot come to the top: the page ends first.
    view.scrollToAnchor("third");
    EXPECT_EQ(view.scrollTop(), std::min(view.anchorTop("third"), view.maxScrollTop()));
    EXPECT_GT(view.scrollTop(), view.anchorTop("second"));
}

TEST_F(HtmlViewTest, AHiddenViewMovesToItsAnchorWhenShown) {
    // Two anchors are asked for while the window is hidden. Only the later one counts once the
    // window is shown.
    view.showHtml(page(), "second");
    view.showHtml(page(), "first");
    top->show(true);
    EXPECT_EQ(view.scrollTop(), view.anchorTop("first"));
    top->show(false);
    // Showing a page without an anchor must also forget the one remembered from before, or the
    // view would jump to "first" again.
    view.showHtml(page(), "");
    top->show(true);
    EXPECT_EQ(view.scrollTop(), 0) << "an earlier anchor is not taken up again";
}

TEST_F(HtmlViewTest, OnlyAnchorsAndWebLinksLeadAnywhere) {
    TempDir dir;
    writeFile(dir.file("page.html"), page());
    top->show(true);
    ASSERT_TRUE(view.showFile(dir.file("page.html")));
    EXPECT_EQ(view.file(), dir.file("page.html"));
    struct Case {
        const char* href;
        const char* anchor;  // where the view goes; null: it stays at the top
        const char* opened;  // what reaches the launcher; null: nothing
    };
    // "page.html#third" names the file already on show, so it counts as a move within the page,
    // while "other.html" leads nowhere although it is a relative link too. Of the full addresses
    // only http and https reach the launcher.
    const Case cases[] = {
        {"#second", "second", nullptr},
        {"page.html#third", "third", nullptr},
        {"https://example.org/a?b=c", nullptr, "https://example.org/a?b=c"},
        {"http://example.org/", nullptr, "http://example.org/"},
        {"file:///etc/passwd", nullptr, nullptr},
        {"javascript:alert(1)", nullptr, nullptr},
        {"mailto:a@example.org", nullptr, nullptr},
        {"other.html", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Back to the top for each case: the links stand there and must be in sight to be clicked.
        // Clearing the launcher keeps one case's link out of the next one's result.
        view.scrollToAnchor("");
        launcher.opened.clear();
        ASSERT_FALSE(view.linkRect(c.href).isEmpty()) << c.href;
        // True means that the link was found and clicked, not that it led anywhere; the refused
        // kinds answer true as well.
        ASSERT_TRUE(view.clickLink(c.href)) << c.href;
        int32_t expected = c.anchor ? std::min(view.anchorTop(c.anchor), view.maxScrollTop()) : 0;
        EXPECT_EQ(view.scrollTop(), expected) << c.href;
        if (c.opened) {
            EXPECT_EQ(launcher.opened, std::vector<std::string>{c.opened}) << c.href;
        } else {
            EXPECT_TRUE(launcher.opened.empty()) << c.href;
        }
        EXPECT_EQ(view.file(), dir.file("page.html")) << c.href << ": the page stays";
    }
    // A link scrolled out of sight cannot be clicked.
    view.scrollToAnchor("second");
    EXPECT_TRUE(view.linkRect("#second").isEmpty());
    EXPECT_FALSE(view.clickLink("#second"));
}

TEST_F(HtmlViewTest, AFileThatCannotBeReadLeavesThePageAsItWas) {
    TempDir dir;
    writeFile(dir.file("page.html"), page());
    top->show(true);
    ASSERT_TRUE(view.showFile(dir.file("page.html"), "second"));
    // Both failing calls name "first" while the view stands at "second", so a view that scrolled
    // in spite of the failure would be noticed below.
    EXPECT_FALSE(view.showFile(dir.file("missing.html"), "first"));
    EXPECT_FALSE(view.showFile(dir.path(), "first")) << "a folder is no page";
    EXPECT_EQ(view.file(), dir.file("page.html"));
    EXPECT_EQ(view.title(), "Fixture page");
    EXPECT_EQ(view.scrollTop(), view.anchorTop("second"));
}

}  // namespace
}  // namespace lh
