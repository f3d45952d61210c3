// Every pane of the real main frame as a screen reader and the keyboard meet
// it: read through Qt's accessibility interfaces on the offscreen platform,
// each control found by role and name, worked through its action, and
// reached with Tab.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProgramTestKit.h"
#include "app/Application.h"
#include "app/EmailPane.h"
#include "app/MainFrame.h"
#include "app/OrderFrontEnd.h"
#include "app/OrderPrintsPane.h"
#include "app/PrintPane.h"
#include "app/ProgramLibraryUi.h"
#include "app/ProgramPanes.h"
#include "app/WebAlbumPane.h"
#include "library/ItemStore.h"
#include "library/PhotoLibrary.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PrinterService.h"
#include "platform/qt/Sheet.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowImpl.h"
#include "resources/ResourceLibrary.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/AccessTree.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/EventLoop.h"
#include "testsupport/Files.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"
#include "views/SinglePhotoPane.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using test::act;
using test::findNode;
using test::nameOf;

// Roles of the things a person works or reads as content: each needs a name.
bool isControl(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::EditableText:
        case QAccessible::List:
        case QAccessible::ListItem:
        case QAccessible::ComboBox:
        case QAccessible::ScrollBar:
        case QAccessible::Graphic:
            return true;
        default:
            return false;
    }
}

std::string describe(QAccessibleInterface* node) {
    return std::to_string(int(node->role())) + " '" + nameOf(node) + "'";
}

// The element window a node belongs to: its own, or the nearest one holding
// its widget (an edit box's field).
Window* windowOf(QAccessibleInterface* node) {
    for (QObject* o = node ? node->object() : nullptr; o; o = o->parent())
        if (auto* w = dynamic_cast<WindowWidget*>(o)) return w->owner;
    return nullptr;
}

// The panes a person meets: the main frame's, and the photo pane laid over
// the library.
constexpr int32_t kPhotoPane = -1;
const int32_t kPanes[] = {0, 1, 2, 3, 4, 5, 6, 7, kPhotoPane};

struct PaneAccessTest : ::testing::Test {
    void SetUp() override {
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        startAppGlobals();
        openSettingsStore();
        for (const char* name : {"EmailAddresses", "LastEmailSubject", "LastEmailMessage"})
            SettingsAccess().writeString(name, "");
        createApp(ui, test::servicesWith(launcher), OrderFolder::standard());
        frame = std::make_unique<MainFrame>(bus, getApp()->services(), createProgramPane,
                                            createProgramPhotoPane);
        ui.setFrame(frame.get());
        frame->window()->setRect(Rect::fromSize(0, 0, 1100, 800));
        frame->window()->show(true);
        frame->window()->raiseAndActivate();
        for (int32_t tray : {int32_t(PhotoLibrary::kLibraryId), int32_t(PhotoLibrary::kPrintsTray),
                             EmailPane::kTray, WebAlbumPane::kTray, PrintPane::kTray,
                             int32_t(PhotoLibrary::kProjectsTray)})
            add(tray, 2);
        processEvents();
    }
    void TearDown() override {
        ui.setFrame(nullptr);
        frame.reset();
        destroyApp();
        stopAppGlobals();
    }
    PhotoLibrary& library() { return getApp()->getLibrary(); }
    void add(int32_t trayId, int count) {
        const std::string folder = dir.file("photos/" + std::to_string(trayId));
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i)
            test::writePhoto(
                folder + "/t" + std::to_string(trayId) + "-" + std::to_string(i) + ".jpg", 480,
                360);
        library().scanFolders(&folder, false, trayId, nullptr, false);
    }
    // Shows pane `type` afresh; kPhotoPane: the library's first photo in
    // the photo pane.
    void showPane(int32_t type) {
        PaneNavigator& navigator = frame->navigator();
        if (navigator.isPhotoPaneShown()) navigator.leavePhotoPane();
        navigator.switchTo(type == kPhotoPane ? 2 : type, true, true);
        processEvents();
        if (type != kPhotoPane) return;
        // A double click on a photo shows it alone; one on that picture opens the pane.
        act(findNode(top(), QAccessible::ListItem, "t166-0"), QStringLiteral("Open"));
        processEvents();
        act(findNode(top(), QAccessible::Graphic, "t166-0"), QStringLiteral("Open"));
        processEvents();
        ASSERT_TRUE(navigator.isPhotoPaneShown());
    }
    QAccessibleInterface* top() { return test::accessOf(frame->window()); }
    // Every control shown in the frame, in reading order.
    std::vector<QAccessibleInterface*> controls() {
        std::vector<QAccessibleInterface*> out;
        test::walk(top(), [&](QAccessibleInterface* n) {
            const QAccessible::State s = n->state();
            if (isControl(n->role()) && !s.invisible && !s.offscreen) out.push_back(n);
            return false;
        });
        return out;
    }
    // The windows Tab visits from the start of the pane's round until it
    // comes back to the first.
    std::vector<Window*> tabRound() {
        Window::clearFocus();
        auto tab = [&] {
            frame->navigator().keyDown(kVkTab, false, false, false, true);
            return Window::focusWindow();
        };
        std::vector<Window*> round;
        for (Window* w = tab(); w && round.size() < 200; w = tab()) {
            if (!round.empty() && w == round.front()) break;
            round.push_back(w);
        }
        return round;
    }

    TempDir dir;
    ScopedEnv env;
    MessageBus bus;
    ProgramLibraryUi ui{AppServices::standard()};
    test::RecordingLauncher launcher;
    MessageBoxRecorder boxes;
    ModalRecorder dialogs;
    std::unique_ptr<MainFrame> frame;
};

// In every pane each control has a name, and Tab reaches every one that
// takes the focus.
TEST_F(PaneAccessTest, EveryControlHasANameAndTabReachesIt) {
    for (int32_t type : kPanes) {
        showPane(type);
        const std::string pane = "pane " + std::to_string(type);
        std::vector<QAccessibleInterface*> shown = controls();
        EXPECT_GT(shown.size(), 5u) << pane;
        std::vector<std::string> unnamed;
        for (QAccessibleInterface* n : shown)
            if (nameOf(n).empty()) unnamed.push_back(describe(n));
        EXPECT_EQ(unnamed, std::vector<std::string>{}) << pane;

        const std::vector<Window*> round = tabRound();
        std::vector<std::string> missed;
        for (QAccessibleInterface* n : shown) {
            const QAccessible::State s = n->state();
            if (!s.focusable || s.disabled) continue;
            Window* own = windowOf(n);
            // The focus may land inside it: an editable name hands it to its editor.
            const bool reached = std::any_of(round.begin(), round.end(), [&](Window* w) {
                for (; w; w = w->isTopLevel() ? nullptr : w->parent())
                    if (w == own) return true;
                return false;
            });
            if (!reached) missed.push_back(describe(n));
        }
        EXPECT_EQ(missed, std::vector<std::string>{}) << pane << ": not reached with Tab";
        const std::set<Window*> distinct(round.begin(), round.end());
        EXPECT_EQ(distinct.size(), round.size()) << pane << ": a stop visited twice in a round";
    }
}

// Controls of each pane found by role and name and worked through their
// actions alone, each doing what its click does.
TEST_F(PaneAccessTest, ControlsWorkThroughTheirActions) {
    struct Step {
        QAccessible::Role role;
        const char* name;
        QString action;
    };
    struct Case {
        const char* what;
        int32_t pane;
        std::vector<Step> steps;
        std::function<bool()> done;
    };
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const QString open = QStringLiteral("Open");
    auto nodeNamed = [&](QAccessible::Role role, const std::string& name) {
        return findNode(top(), role, name);
    };
    std::string afterFirst;  // the photo after the first one the photo pane shows
    auto checked = [&](QAccessible::Role role, const char* name) {
        QAccessibleInterface* n = nodeNamed(role, name);
        return n && n->state().checked;
    };
    const Case cases[] = {
        {"a photo pressed is selected",
         2,
         {{QAccessible::ListItem, "t166-1", press}},
         [&] {
             QAccessibleInterface* n = nodeNamed(QAccessible::ListItem, "t166-1");
             QAccessibleInterface* other = nodeNamed(QAccessible::ListItem, "t166-0");
             return n && n->state().selected && other && !other->state().selected;
         }},
        {"a photo opened shows it alone",
         2,
         {{QAccessible::ListItem, "t166-1", open}},
         [&] {
             return nodeNamed(QAccessible::Graphic, "t166-1") != nullptr &&
                    nodeNamed(QAccessible::ListItem, "t166-0") == nullptr;
         }},
        {"the photo shown alone opened fills the photo pane",
         2,
         {{QAccessible::ListItem, "t166-1", open}, {QAccessible::Graphic, "t166-1", open}},
         [&] { return frame->navigator().isPhotoPaneShown(); }},
        {"a star toggled rates the selected photo",
         2,
         {{QAccessible::ListItem, "t166-0", press}, {QAccessible::CheckBox, "2 stars", toggle}},
         [&] { return checked(QAccessible::CheckBox, "2 stars"); }},
        {"the collection's name pressed begins its renaming",
         2,
         {{QAccessible::Button, "My Photo Library", press}},
         [&] {
             QAccessibleInterface* field = nodeNamed(QAccessible::EditableText, "Name");
             return field && field->text(QAccessible::Value) == "My Photo Library";
         }},
        {"Home goes home",
         2,
         {{QAccessible::Button, "Home", press}},
         [&] { return frame->navigator().currentType() == 0; }},
        {"a layout chosen is checked",
         6,
         {{QAccessible::CheckBox, "Four photos", toggle}},
         [&] {
             return checked(QAccessible::CheckBox, "Four photos") &&
                    !checked(QAccessible::CheckBox, "One photo");
         }},
        {"the address book opens",
         5,
         {{QAccessible::Button, "Address book", press}},
         [&] { return dialogs.seen().size() == 1; }},
        {"next shows the next photo",
         kPhotoPane,
         {{QAccessible::Button, "Next", press}},
         [&] { return nodeNamed(QAccessible::Graphic, afterFirst) != nullptr; }},
    };
    // Photos written within one second sort as equals, so the library's grid,
    // not the order they were written in, says which photo comes next.
    showPane(2);
    std::vector<std::string> order;
    test::walk(top(), [&](QAccessibleInterface* n) {
        if (n->role() == QAccessible::ListItem) order.push_back(nameOf(n));
        return false;
    });
    const auto first = std::find(order.begin(), order.end(), "t166-0");
    ASSERT_TRUE(first != order.end() && first + 1 != order.end());
    afterFirst = *(first + 1);
    const std::string book = dir.file("book.vcf");
    writeFile(book, "BEGIN:VCARD\nVERSION:3.0\nFN:Anna Berg\nEMAIL:anna@example.com\nEND:VCARD\n");
    SettingsAccess().writeString("AddressBookFile", book);
    dialogs.onDialog([](Dialog& dialog) { dialog.pressKey(kVkEscape); });
    for (const Case& c : cases) {
        showPane(c.pane);
        bool acted = true;
        for (const Step& step : c.steps) {
            QAccessibleInterface* node = nodeNamed(step.role, step.name);
            EXPECT_NE(node, nullptr) << c.what << ": " << step.name;
            acted = acted && act(node, step.action);
            processEvents();
        }
        EXPECT_TRUE(acted) << c.what;
        // A photo shown is decoded off the main thread: its picture comes later.
        EXPECT_TRUE(test::runUntil(c.done)) << c.what;
    }
}

}  // namespace
}  // namespace lh
