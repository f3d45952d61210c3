/*
 * Runs a ShellFolderTree over a temporary home folder and checks which folders it lists, how paths
 * are selected and which commands it raises. The tree fills a branch from the disk when it is
 * opened and drops the items when it is closed, so tests that change the disk, the filter or the
 * hidden setting close and reopen a branch to see the effect. Items are handles into the
 * TreeControl: the text is for show, while the data holds the path. A selected path is walked from
 * the home item or from "/", opening levels on the way.
 */
#include "ui/ShellFolderTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/StringTable.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Item = ShellFolderTree::Item;

// The two lists grow together, one entry for each command. Tests that clear codes alone keep the
// older senders, so the indices no longer match after that.
class CommandLog : public CommandHandler {
public:
    bool handleCommand(UiElement* sender, int32_t code) override {
        senders.push_back(sender);
        codes.push_back(code);
        return true;
    }
    std::vector<UiElement*> senders;
    std::vector<int32_t> codes;
};

// A home folder of a few folders and a file, and a tree over it.
struct FolderTreeFixture : ::testing::Test {
    FolderTreeFixture() {
        for (const char* folder :
             {"home/b", "home/A/deep/deeper", "home/c", "home/.hidden/inside", "outside/there"})
            fs::create_directories(dir.file(folder));
        writeFile(dir.file("home/file.txt"), "not a folder");
        // The strings are installed before the tree is made, since the tree takes its item texts
        // "Computer" and "Home Folder" from them.
        ResourceStrings::install(&strings);
        tree = makeRef<ShellFolderTree>(&commands);
        tree->setBounds(10, 10, 260, 300);
        tree->setAlignment(kAlignLeft, kAlignTop);
        tree->setMargin(10, kSideLeft | kSideTop);
        frame.root->addChild(tree.get());
    }
    ~FolderTreeFixture() override {
        // The fixture's reference to the tree and the installed strings are given up here, while
        // the members they refer to still exist.
        tree.reset();
        ResourceStrings::install(nullptr);
    }

    TreeControl& control() const { return tree->control(); }
    // Gives the texts of the direct children in the order shown; a branch that has not been opened
    // gives an empty list.
    Names names(Item item) const {
        Names out;
        for (Item child : control().children(item)) out.push_back(control().text(child));
        return out;
    }
    // Finds a direct child by its shown text, or gives kNoItem. An unopened parent has no children
    // to find, so it must be opened first.
    Item child(Item parent, const std::string& text) const {
        for (Item c : control().children(parent))
            if (control().text(c) == text) return c;
        return TreeControl::kNoItem;
    }
    // Opens the item and hands it back, so that calls can be nested, as in
    // names(opened(child(homeItem, "A"))).
    Item opened(Item item) {
        control().expand(item);
        return item;
    }

    TempDir dir;
    std::string home = dir.file("home");
    // HOME is set by a member, before the constructor body makes the tree, so the tree finds the
    // temporary home and not the user's own.
    ScopedEnv env{"HOME", home};
    StringTable strings{{6021, "Computer"}, {6022, "Home Folder"}};
    test::Frame frame{400, 400};
    CommandLog commands;
    RefPtr<ShellFolderTree> tree;
};

TEST_F(FolderTreeFixture, TheTopItemHoldsHomeAndRootAndBranchesFillWhenOpened) {
    const Item computer = tree->computerItem();
    EXPECT_EQ(control().children(TreeControl::kNoItem), std::vector<Item>{computer});
    EXPECT_EQ(control().text(computer), "Computer");
    EXPECT_EQ(control().selected(), computer);
    EXPECT_TRUE(control().isExpanded(computer));
    EXPECT_EQ(names(computer), (Names{"Home Folder", "/"}));
    // The top item stands for no folder, so its path is empty even though it is selected.
    EXPECT_EQ(tree->selectedPath(), "");
    EXPECT_EQ(control().data(tree->homeItem()), home);
    EXPECT_EQ(control().data(tree->fileSystemItem()), "/");

    // Nothing below home is read before it is opened, yet it shows the mark.
    const Item homeItem = tree->homeItem();
    EXPECT_TRUE(control().children(homeItem).empty());
    EXPECT_TRUE(control().hasExpandMark(homeItem));
    opened(homeItem);
    EXPECT_EQ(names(homeItem), (Names{"A", "b", "c"})) << "folders only, no hidden ones, sorted";
    const Item a = child(homeItem, "A");
    EXPECT_EQ(control().data(a), home + "/A");
    EXPECT_TRUE(control().children(a).empty());
    EXPECT_TRUE(control().hasExpandMark(a)) << "the mark shows before the folder is looked into";

    // A folder without folders in it shows no mark, and opens to nothing.
    const Item c = child(homeItem, "c");
    // Once home is open, the mark tells A, which has a folder inside, from c, which is empty.
    EXPECT_FALSE(control().hasExpandMark(c));
    opened(c);
    EXPECT_TRUE(control().children(c).empty());
    EXPECT_FALSE(control().isExpanded(c));
}

TEST_F(FolderTreeFixture, ClosingABranchDropsItSoTheNextOpeningSeesNewFolders) {
    const Item homeItem = opened(tree->homeItem());
    const Item a = opened(child(homeItem, "A"));
    EXPECT_EQ(names(a), Names{"deep"});
    fs::create_directory(home + "/A/added");
    fs::create_directory(home + "/B2");
    EXPECT_EQ(names(a), Names{"deep"}) << "an open branch is not looked at again";

    // Closing deletes the whole branch below home, so the handle a is dead afterwards and A has to
    // be looked up again. The home item itself stays valid.
    control().collapse(homeItem);
    EXPECT_TRUE(control().children(homeItem).empty());
    EXPECT_FALSE(control().exists(a));
    EXPECT_TRUE(control().hasExpandMark(homeItem));
    opened(homeItem);
    // The order ignores case: compared as bytes, B2 would come before b.
    EXPECT_EQ(names(homeItem), (Names{"A", "b", "B2", "c"}));
    EXPECT_EQ(names(opened(child(homeItem, "A"))), (Names{"added", "deep"}));
}

TEST_F(FolderTreeFixture, SelectPathOpensEveryLevelOnTheWay) {
    // Enough folders after the target that it can be scrolled to the top.
    for (int i = 0; i < 30; ++i) fs::create_directory(home + "/A/deep/z" + std::to_string(i));
    // The low height makes the list longer than the view, so the selected item has to be scrolled
    // to.
    tree->setSize(260, 120);
    const std::string target = home + "/A/deep/deeper";
    ASSERT_TRUE(tree->selectPath(target));
    EXPECT_EQ(tree->selectedPath(), target);
    const Item selected = control().selected();
    EXPECT_EQ(control().text(selected), "deeper");
    EXPECT_EQ(control().firstVisible(), selected);
    // Climbs from the selected item to the top and expects each ancestor to be open.
    for (Item up = control().parent(selected); up != TreeControl::kNoItem;
         up = control().parent(up))
        EXPECT_TRUE(control().isExpanded(up)) << control().text(up);
    // Three steps up lead from deeper over deep and A to the home item.
    EXPECT_EQ(control().text(control().parent(control().parent(control().parent(selected)))),
              "Home Folder")
        << "a path inside the home folder is found through the home item";
    EXPECT_FALSE(control().isExpanded(selected));
    // Opening several levels raises a single command. The log has not been cleared since the
    // fixture was built, so building the tree raised none.
    EXPECT_EQ(commands.codes, std::vector<int32_t>{1});
    EXPECT_EQ(commands.senders, std::vector<UiElement*>{tree.get()});

    // Written another way it is the same folder; links are not resolved.
    ASSERT_TRUE(tree->selectPath(home + "//A/./deep/../deep/deeper/"));
    EXPECT_EQ(control().selected(), selected);
    // Outside the home folder the walk starts at "/".
    const std::string outside = dir.file("outside/there");
    ASSERT_TRUE(tree->selectPath(outside));
    EXPECT_EQ(tree->selectedPath(), outside);
    // Climbs until the parent is the top item, which gives the branch the walk started from.
    Item top = control().selected();
    while (control().parent(top) != tree->computerItem()) top = control().parent(top);
    EXPECT_EQ(top, tree->fileSystemItem());
    // A relative path is taken from the current folder.
    const std::string before = fs::current_path();
    // The current folder belongs to the whole process, so it is put back right after the call. The
    // check in between is an EXPECT, which goes on after a failure and so cannot skip that.
    fs::current_path(dir.file("outside"));
    EXPECT_TRUE(tree->selectPath("../home/b"));
    fs::current_path(before);
    EXPECT_EQ(tree->selectedPath(), home + "/b");
}

TEST_F(FolderTreeFixture, PathsThatAreNoFolderGiveFalseAndKeepTheSelection) {
    ASSERT_TRUE(tree->selectPath(home + "/b"));
    const Item selected = control().selected();
    // Selecting b raised a command; it is cleared so that the log shows just what the refused
    // paths do.
    commands.codes.clear();
    // The cases are a missing last part, a missing part on the way, a file at the end, a file on
    // the way and an empty path.
    for (const std::string& path : {home + "/missing", home + "/missing/deeper", home + "/file.txt",
                                    home + "/file.txt/x", std::string()}) {
        EXPECT_FALSE(tree->selectPath(path)) << path;
        EXPECT_EQ(control().selected(), selected) << path;
        EXPECT_EQ(tree->selectedPath(), home + "/b") << path;
    }
    EXPECT_TRUE(commands.codes.empty());
}

TEST_F(FolderTreeFixture, HiddenFoldersOnlyWhenAskedFor) {
    EXPECT_FALSE(tree->selectPath(home + "/.hidden/inside"));
    // The test has not opened home itself: the refused walk did so before it failed to find
    // .hidden, and the listing stays.
    EXPECT_EQ(names(tree->homeItem()), (Names{"A", "b", "c"}));
    tree->setShowHidden(true);
    // The open branch was listed under the old setting, so it is closed and read again.
    control().collapse(tree->homeItem());
    opened(tree->homeItem());
    EXPECT_EQ(names(tree->homeItem()), (Names{".hidden", "A", "b", "c"}));
    EXPECT_TRUE(tree->selectPath(home + "/.hidden/inside"));
    EXPECT_EQ(tree->selectedPath(), home + "/.hidden/inside");
}

TEST_F(FolderTreeFixture, AFolderGoneAfterItWasListedOpensToNothing) {
    const Item homeItem = opened(tree->homeItem());
    const Item a = child(homeItem, "A");
    fs::remove_all(home + "/A");
    // The item was listed while the folder existed. Opening it reads the disk, finds nothing and
    // takes the mark away.
    opened(a);
    EXPECT_TRUE(control().children(a).empty());
    EXPECT_FALSE(control().hasExpandMark(a));
    EXPECT_FALSE(tree->selectPath(home + "/A/deep"));
}

TEST_F(FolderTreeFixture, LinksToFoldersShowAMarkAndALoopOpensOnlyOnDemand) {
    // The target "." counts from the folder the link is in, so loop leads back to home itself and
    // could be opened without end.
    fs::create_directory_symlink(".", home + "/loop");
    fs::create_directory_symlink(home + "/A", home + "/toA");
    fs::create_symlink(home + "/file.txt", home + "/toFile");
    fs::create_symlink(home + "/nowhere", home + "/dangling");
    const Item homeItem = opened(tree->homeItem());
    // toFile and dangling are left out because neither leads to a folder.
    EXPECT_EQ(names(homeItem), (Names{"A", "b", "c", "loop", "toA"}));
    const Item loop = child(homeItem, "loop");
    EXPECT_EQ(control().icon(loop), TreeControl::kIconFolderLink);
    EXPECT_EQ(control().icon(child(homeItem, "A")), TreeControl::kIconFolder);
    EXPECT_TRUE(control().children(loop).empty()) << "the link is not followed until opened";

    Item level = loop;
    // Each round opens one more link and finds the same five names, with the next loop still
    // unread. Reading ahead through links would never finish here.
    for (int depth = 0; depth < 3; ++depth) {
        opened(level);
        EXPECT_EQ(names(level), (Names{"A", "b", "c", "loop", "toA"})) << depth;
        level = child(level, "loop");
        EXPECT_TRUE(control().children(level).empty()) << depth;
    }
    ASSERT_TRUE(tree->selectPath(home + "/loop/loop/toA/deep"));
    // The links stay in the path; resolved, it would be the shorter path to A/deep.
    EXPECT_EQ(tree->selectedPath(), home + "/loop/loop/toA/deep") << "the path as written";
}

TEST_F(FolderTreeFixture, NamesAreBytesShownWithReplacementCharacters) {
    // The literal is split because a hex escape takes in all hex digits that follow: b and e would
    // otherwise be read as part of \x9C.
    const std::string accented =
        "\xC3\x9C"
        "ber Bilder";  // "Über Bilder"
    const std::string invalid =
        "bad\xFF\xFE"
        "name";  // no UTF-8
    fs::create_directory(home + "/" + accented);
    fs::create_directory(home + "/" + invalid);
    const Item homeItem = opened(tree->homeItem());
    Item accentedItem = child(homeItem, accented);
    ASSERT_NE(accentedItem, TreeControl::kNoItem);
    Item invalidItem = TreeControl::kNoItem;
    // The shown text differs from the name on disk, so this item is found by the path in its data.
    for (Item c : control().children(homeItem))
        if (control().data(c) == home + "/" + invalid) invalidItem = c;
    ASSERT_NE(invalidItem, TreeControl::kNoItem);
    // Each of the two bad bytes becomes one replacement character, which is three bytes long in
    // UTF-8.
    EXPECT_EQ(control().text(invalidItem), "bad\xEF\xBF\xBD\xEF\xBF\xBDname");

    for (const std::string& name : {accented, invalid}) {
        ASSERT_TRUE(tree->selectPath(home + "/" + name)) << name;
        EXPECT_EQ(tree->selectedPath(), home + "/" + name) << name;
    }
    // The loop ends with the invalid name. The item is the one found earlier, so selecting a path
    // did not rebuild the open home branch.
    EXPECT_EQ(control().selected(), invalidItem);
    // The names compare as bytes: the shown text does not select the folder.
    EXPECT_FALSE(tree->selectPath(home + "/bad\xEF\xBF\xBD\xEF\xBF\xBDname"));
}

TEST_F(FolderTreeFixture, TheTopItemHasNoPath) {
    // The home folder itself selects the home item, not an item reached by walking down from "/".
    ASSERT_TRUE(tree->selectPath(home));
    EXPECT_EQ(tree->selectedPath(), home);
    EXPECT_EQ(control().selected(), tree->homeItem());
    control().select(tree->computerItem());
    EXPECT_EQ(tree->selectedPath(), "");
    ASSERT_TRUE(tree->selectPath("/"));
    EXPECT_EQ(control().selected(), tree->fileSystemItem());
    EXPECT_EQ(tree->selectedPath(), "/");
}

TEST_F(FolderTreeFixture, SelectionAndClicksRaiseCommandOne) {
    const Item homeItem = tree->homeItem();
    control().select(homeItem);
    // Selecting through the control raises the tree's command, just as selectPath does.
    EXPECT_EQ(commands.codes, std::vector<int32_t>{1});
    commands.codes.clear();

    // A click on the selected item: no change, but a click command; the
    // keyboard focus goes to the active window, as for every press.
    tree->setFocus();
    EXPECT_TRUE(control().hasFocus());
    control().click(homeItem);
    EXPECT_EQ(commands.codes, std::vector<int32_t>{1});
    EXPECT_FALSE(control().hasFocus());
    EXPECT_EQ(Window::focusWindow(), Window::activeWindow());

    // A click on another item selects it too.
    commands.codes.clear();
    control().click(tree->fileSystemItem());
    // One command comes from the new selection and one from the click.
    EXPECT_EQ(commands.codes, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(tree->selectedPath(), "/");
    // The senders were never cleared, so this covers all four commands of the test. They name the
    // tree, not the control inside it.
    for (UiElement* sender : commands.senders) EXPECT_EQ(sender, tree.get());
}

TEST_F(FolderTreeFixture, TheFilterLeavesOutWhatItNames) {
    // Folder b loses its write permission for owner, group and others, which makes it the one that
    // kRejectReadOnly leaves out.
    fs::permissions(home + "/b", fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::others_read);
    struct Case {
        uint32_t filter;
        Names shown;
    };
    const Case cases[] = {
        {0, {"A", "b", "c"}},
        {ShellFolderTree::kRejectFolders, {}},
        {ShellFolderTree::kRejectNonFolders, {"A", "b", "c"}},
        {ShellFolderTree::kRejectReadOnly, {"A", "c"}},
        {ShellFolderTree::kRejectOutsideFileSystem, {"A", "b", "c"}},
    };
    // A filter takes effect when a branch is read, so each round closes home and opens it again.
    // The home item survives kRejectFolders here because the top items are not rebuilt.
    for (const Case& c : cases) {
        tree->setFilter(c.filter);
        control().collapse(tree->homeItem());
        opened(tree->homeItem());
        EXPECT_EQ(names(tree->homeItem()), c.shown) << c.filter;
    }
    // The filter applies to the top items as well.
    tree->setFilter(ShellFolderTree::kRejectFolders);
    // Rebuilding applies the filter to the home item and "/" too. With both gone a path has no
    // item to start from, so the selection below fails.
    tree->setRootFolder(0);
    EXPECT_TRUE(control().children(tree->computerItem()).empty());
    EXPECT_FALSE(tree->selectPath(home + "/A"));
}

TEST_F(FolderTreeFixture, RootFolderZeroRebuildsTheTreeAndOthersChangeNothing) {
    ASSERT_TRUE(tree->selectPath(home + "/A/deep"));
    const Item oldComputer = tree->computerItem();
    // A value other than 0 is ignored: the items, the open branches and the selection stay.
    tree->setRootFolder(17);
    EXPECT_EQ(tree->computerItem(), oldComputer);
    EXPECT_EQ(tree->selectedPath(), home + "/A/deep");
    tree->setRootFolder(0);
    // The rebuilt tree has new items, so handles kept from before are dead. The open branches and
    // the selection are lost as well.
    EXPECT_NE(tree->computerItem(), oldComputer);
    EXPECT_FALSE(control().exists(oldComputer));
    EXPECT_EQ(names(tree->computerItem()), (Names{"Home Folder", "/"}));
    EXPECT_TRUE(control().children(tree->homeItem()).empty());
    EXPECT_EQ(tree->selectedPath(), "");
}

TEST_F(FolderTreeFixture, WithoutAHomeFolderOnlyTheRootIsListed) {
    ScopedEnv noHome("HOME", dir.file("no-such-home"));
    // The tree was built with a valid home, so it is rebuilt to look at HOME again.
    tree->setRootFolder(0);
    EXPECT_EQ(names(tree->computerItem()), Names{"/"});
    // The same folder can still be reached, now by walking down from "/".
    EXPECT_TRUE(tree->selectPath(home + "/b"));
    EXPECT_EQ(tree->selectedPath(), home + "/b");
}

TEST_F(FolderTreeFixture, TheControlCoversTheInnerRectangleAndTakesTheFocus) {
    tree->setBorder(2, rgb(0, 0, 0), kSidesAll);
    tree->setSize(200, 150);
    EXPECT_EQ(control().window()->rect(), tree->getInnerRect());
    // A border of 2 on each side of 200 x 150 leaves 2 to 198 across and 2 to 148 down.
    EXPECT_EQ(control().window()->rect(), (Rect{2, 2, 198, 148}));
    // The focus given to the tree ends up in the control inside it.
    tree->setFocus();
    EXPECT_TRUE(control().hasFocus());
}

TEST(FolderTreePaths, NormalisedWithoutTouchingTheDisk) {
    // Paths are worked out as text, so the folders need not exist. A ".." removes the part before
    // it and does nothing at the root: "/../a" gives "/a". Just the exact parts "." and ".." are
    // special; "..." and "..b" are ordinary names.
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},
        {"//", "/"},
        {"/a/b/", "/a/b"},
        {"/a//b", "/a/b"},
        {"/a/./b", "/a/b"},
        {"/a/../b", "/b"},
        {"/../a", "/a"},
        {"/a/b/..", "/a"},
        {"/a/.../b", "/a/.../b"},
        {"/a/..b/c", "/a/..b/c"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(ShellFolderTree::normalizePath(in), out) << in;
    // A relative path gets the current folder put in front, so the result depends on where the
    // test runs.
    EXPECT_EQ(ShellFolderTree::normalizePath("x/y"),
              std::filesystem::current_path().string() + "/x/y");
}

}  // namespace
}  // namespace lh
