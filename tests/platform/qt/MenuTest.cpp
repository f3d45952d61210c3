/*
 * Tests menus from their text form to the user's choice. parseMenuText turns lines of id, tab and
 * text into numbered submenus, or refuses the whole text with an error naming the line.
 * PopupMenuRecorder and SystemTrayRecorder then stand in for the user: the first answers popup
 * menus from a queue, the second clicks and picks on a tray icon. The icon passes a chosen id to
 * the callback it was built with, and the tests collect those ids in a vector.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/MenuItems.h"
#include "platform/qt/PopupMenu.h"
#include "platform/qt/SystemTrayIcon.h"

namespace lh {
namespace {

TEST(MenuText, ReadsCommandsDefaultSeparatorsAndSubmenus) {
    const MenuResource menu = parseMenuText(
        "[0]\n"
        "*101\tOpen the wizard\n"
        "102\tSend orders now\n"
        "-\n"
        "103\tExit\n"
        "\n"
        "[1]\n"
        "201\tSchedule\n"
        "202\tTonight, 8 pm\n");
    ASSERT_TRUE(menu.isValid()) << menu.error;
    EXPECT_EQ(menu.submenus.size(), 2u);
    MenuItemList first = menu.submenu(0);
    // Three commands and the separator; the blank line before "[1]" adds no item.
    ASSERT_EQ(first.size(), 4u);
    // The expected item is built on the spot by a lambda called at once, as command() alone does
    // not set the default mark. The star sets that mark and is part of neither id nor text.
    EXPECT_EQ(first[0], [] {
        MenuItem item = MenuItem::command(101, "Open the wizard");
        item.isDefault = true;
        return item;
    }());
    EXPECT_EQ(first[1], MenuItem::command(102, "Send orders now"));
    EXPECT_TRUE(first[2].separator);
    EXPECT_EQ(first[3], MenuItem::command(103, "Exit"));
    EXPECT_EQ(defaultMenuId(first), 101);
    MenuItemList second = menu.submenu(1);
    ASSERT_EQ(second.size(), 2u);
    // Only the tab ends the id, so commas, spaces and digits stay in the text.
    EXPECT_EQ(second[1].text, "Tonight, 8 pm");
    // No line of this submenu has a star, and 0 stands for no default. That works because the
    // parser refuses 0 as an id.
    EXPECT_EQ(defaultMenuId(second), 0);
    EXPECT_TRUE(menu.submenu(7).empty());
}

TEST(MenuText, LinesBeforeTheFirstSubmenuBelongToSubmenuZero) {
    const MenuResource menu = parseMenuText("5\tOne\n[2]\n6\tTwo\n");
    ASSERT_TRUE(menu.isValid()) << menu.error;
    EXPECT_EQ(menu.submenu(0).size(), 1u);
    // Submenus are found by the number in brackets, not by position: this one is the second in the
    // text but answers to 2.
    EXPECT_EQ(menu.submenu(2).at(0).id, 6);
}

TEST(MenuText, AnyOtherLineRefusesTheWholeMenu) {
    struct Case {
        std::string text;
        std::string error;
    };
    // One leading star is the default mark, so in "**7" the second star is left in the id and
    // spoils it. Likewise only a lone dash is a separator: "--" is read as an item without a tab.
    const Case cases[] = {
        {"101\tOpen\n102 Send\n", "Menu line 2: expected <id><TAB><text>"},
        {"101\tOpen\nabc\tSend\n", "Menu line 2: the id must be a number"},
        {"-5\tOpen\n", "Menu line 1: the id must be a number"},
        {"0\tOpen\n", "Menu line 1: the id must be a number"},
        {"**7\tOpen\n", "Menu line 1: the id must be a number"},
        {"[1]\n7\tA\n[1]\n8\tB\n", "Menu line 3: submenu 1 twice"},
        {"[x]\n", "Menu line 1: a submenu number must be a number"},
        {"--\n", "Menu line 1: expected <id><TAB><text>"},
    };
    for (const auto& c : cases) {
        const MenuResource menu = parseMenuText(c.text);
        EXPECT_FALSE(menu.isValid()) << c.text;
        EXPECT_EQ(menu.error, c.error) << c.text;
        EXPECT_TRUE(menu.submenus.empty()) << "never half read: " << c.text;
    }
}

TEST(PopupMenuRecorder, NotesTheMenuAndAnswersAnIdThenNothing) {
    PopupMenuRecorder recorder;
    // One answer for two calls: the first gets 102, the second finds the queue empty and gets 0,
    // as if the user had dismissed the menu.
    recorder.queueAnswer(102);
    const MenuItemList items = {MenuItem::command(101, "Open"), MenuItem::line(),
                                MenuItem::command(102, "Send")};
    EXPECT_EQ(trackPopupMenu(items, {40, 50}, nullptr), 102);
    EXPECT_EQ(trackPopupMenu(items, {60, 70}, nullptr), 0) << "dismissed";
    ASSERT_EQ(recorder.menus().size(), 2u);
    EXPECT_EQ(recorder.menus()[0].items, items);
    EXPECT_EQ(recorder.menus()[1].at, (Point{60, 70}));
}

TEST(SystemTrayIcon, NoNotificationAreaOffscreen) {
    EXPECT_FALSE(SystemTrayIcon::isAvailable());
    std::vector<int32_t> commands;
    // Showing an icon where there is no notification area is allowed and has no effect, so callers
    // need not ask isAvailable() first.
    SystemTrayIcon icon([&](int32_t id) { commands.push_back(id); });
    icon.show();
    EXPECT_FALSE(icon.isShown()) << "nothing to add the icon to";
}

TEST(SystemTrayRecorder, SeesTheIconAndActsAsTheUser) {
    // While it lives the recorder provides a notification area, even offscreen. It is declared
    // before the icon, so the icon is destroyed first.
    SystemTrayRecorder tray;
    EXPECT_TRUE(SystemTrayIcon::isAvailable());
    std::vector<int32_t> commands;
    SystemTrayIcon icon([&](int32_t id) { commands.push_back(id); });
    MenuItem open = MenuItem::command(101, "Open");
    open.isDefault = true;
    MenuItem off = MenuItem::command(104, "Unavailable");
    off.enabled = false;
    icon.setIcon(PixelImage(16, 16, rgb(0, 120, 0)));
    icon.setTip("Lumenhaven orders");
    icon.setMenu({open, MenuItem::command(102, "Send now"), MenuItem::line(), off});
    EXPECT_EQ(tray.onlyIcon(), nullptr) << "not shown yet";
    icon.show();
    SystemTrayIcon* seen = tray.onlyIcon();
    ASSERT_EQ(seen, &icon);
    EXPECT_EQ(seen->tip(), "Lumenhaven orders");
    EXPECT_EQ(seen->icon().pixel(3, 3), rgb(0, 120, 0));
    EXPECT_EQ(seen->menu().size(), 4u);

    // A double click runs the default item, 101, and the pick adds 102. Dismissing the menu,
    // picking the disabled 104 and picking the unknown 999 add nothing, which leaves 101 and 102.
    tray.doubleClick(seen);
    tray.pick(seen, 102);
    tray.dismiss(seen);
    tray.pick(seen, 104);  // disabled
    tray.pick(seen, 999);  // not in the menu
    EXPECT_EQ(commands, (std::vector<int32_t>{101, 102}));

    icon.hide();
    EXPECT_TRUE(tray.icons().empty());
    tray.doubleClick(&icon);
    EXPECT_EQ(commands.size(), 2u) << "a hidden icon hears nothing";
}

TEST(SystemTrayRecorder, ARightClickOpensTheMenuThroughThePopupService) {
    SystemTrayRecorder tray;
    PopupMenuRecorder menus;
    // The first right click gets this answer and reports 102. The second gets 0, which is not
    // passed on as a command, so there are two menus but one command.
    menus.queueAnswer(102);
    std::vector<int32_t> commands;
    SystemTrayIcon icon([&](int32_t id) { commands.push_back(id); });
    icon.setMenu({MenuItem::command(102, "Send now")});
    icon.show();
    icon.rightClicked({500, 700});
    icon.rightClicked({500, 700});  // dismissed
    EXPECT_EQ(commands, (std::vector<int32_t>{102}));
    ASSERT_EQ(menus.menus().size(), 2u);
    EXPECT_EQ(menus.menus()[0].at, (Point{500, 700}));
    tray.setAvailable(false);
    EXPECT_FALSE(SystemTrayIcon::isAvailable());
}

}  // namespace
}  // namespace lh
