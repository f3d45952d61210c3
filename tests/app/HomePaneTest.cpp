// The home pane, its new-task and discard-tasks dialogs, on the application
// object with a real library in a data folder of each test's own, real JPEG
// files, and recorders for message boxes and dialogs.

#include "app/HomePane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/Application.h"
#include "app/DiscardTasksDialog.h"
#include "app/NewTaskDialog.h"
#include "app/ProgramPanes.h"
#include "app/TasksPane.h"
#include "imaging/Picture.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/Task.h"
#include "library/TaskList.h"
#include "platform/Launcher.h"
#include "platform/ManualTimerBackend.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "resources/ResourceBitmap.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/AccessTree.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/GridLayout.h"
#include "ui/ImageButton.h"
#include "ui/ImageElement.h"
#include "views/NavigatorHost.h"
#include "views/PaneNavigator.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// Home panes for type 0 (through the program's own factory), plain panes for
// the others; notes help topics and the preferences.
struct HomeHost : NavigatorHost {
    RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) override {
        made.push_back(type);
        if (type == 0) return createProgramPane(0, navigator, getApp()->services());
        return RefPtr<PaneBase>(new PaneBase(&navigator));
    }
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t topic) override { help.push_back(topic); }
    void showPreferences() override { preferences++; }
    std::vector<int32_t> made;
    std::vector<int32_t> help;
    int preferences = 0;
};

struct HomePaneFixture : ::testing::Test {
    void SetUp() override {
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        openSettingsStore();
        fs::create_directories(dir.file("photos"));
        app = createApp(libraryUi, test::servicesWith(launcher), OrderFolder::standard());
        library = &app->getLibrary();
        library->collection(PhotoLibrary::kLibraryId, true);
        area = makeRef<ContainerElement>(0, false);
        area->setAlignment(kAlignLeft, kAlignTop);
        frame.root->addChild(area.get());
        area->setSize(900, 700);
        navigator = std::make_unique<PaneNavigator>(area.get(), host);
    }
    void TearDown() override {
        navigator.reset();
        area.reset();
        destroyApp();
    }

    HomePane* show() {
        navigator->switchTo(0, false, true);
        return dynamic_cast<HomePane*>(navigator->currentPane());
    }
    // A photo file of its own, dated `age` days before the others' clock.
    RefPtr<PhotoItem> addPhoto(const std::string& name, int32_t width, int32_t height, int age) {
        const std::string path = dir.file("photos/" + name);
        writePhoto(path, width, height);
        return addFile(path, age);
    }
    RefPtr<PhotoItem> addFile(const std::string& path, int age) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * age));
        RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
        library->collection(PhotoLibrary::kLibraryId)->put(item.get(), true);
        return item;
    }
    std::string brokenJpeg(const std::string& name) {
        const std::string path = dir.file("photos/" + name);
        writeFile(path, std::string("\xFF\xD8\xFF\xE0 this is no picture", 24));
        return path;
    }
    // A folder of `count` JPEG files.
    std::string photoFolder(const std::string& name, int count) {
        const std::string folder = dir.file(name);
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i)
            writePhoto(folder + "/f" + std::to_string(i) + ".jpg", 64, 48);
        return folder;
    }
    // A task on `tray` holding `photos` photos of a folder of its own.
    void makeTask(int32_t tray, const std::string& name, int photos) {
        const std::string folder = photoFolder("task-" + name, photos);
        ASSERT_TRUE(library->startTaskFromSource(tray, &name, PhotoLibrary::kLibraryId, &folder,
                                                 false, true));
    }
    int32_t libraryCount() { return library->collection(PhotoLibrary::kLibraryId)->count(); }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& box : boxes.boxes()) out.push_back(box.text);
        return out;
    }
    std::vector<int32_t> trayTasks() {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < library->tasks().count(); ++i)
            out.push_back(library->tasks().at(i)->listID());
        return out;
    }
    static int32_t comboIndexOf(Dialog& dialog, int32_t id) {
        for (int32_t i = 0; i < dialog.comboCount(NewTaskDialog::kTrayCombo); ++i)
            if (dialog.comboData(NewTaskDialog::kTrayCombo, i) == id) return i;
        return -1;
    }
    static int32_t listIndexOf(Dialog& dialog, int32_t id) {
        for (int32_t i = 0; i < dialog.listCount(PhotoSourceDialog::kCollectionList); ++i)
            if (dialog.listData(PhotoSourceDialog::kCollectionList, i) == id) return i;
        return -1;
    }
    UiElement* sender(int32_t id) {
        senders.push_back(makeRef<Swatch>(id, rgb(0, 0, 0)));
        return senders.back().get();
    }

    TempDir dir;
    ScopedEnv env;
    ManualTimerBackend timers;
    RecordingUi libraryUi;
    RecordingLauncher launcher;
    MessageBoxRecorder boxes;
    ModalRecorder dialogs;
    Application* app = nullptr;
    PhotoLibrary* library = nullptr;
    Frame frame{960, 760};
    RefPtr<ContainerElement> area;
    HomeHost host;
    std::unique_ptr<PaneNavigator> navigator;
    std::vector<RefPtr<UiElement>> senders;
};

TEST_F(HomePaneFixture, ThePreviewIsTheNewestPhoto) {
    addPhoto("old.jpg", 120, 240, 3);
    addPhoto("newest.jpg", 300, 150, 1);
    addPhoto("older.jpg", 120, 240, 2);
    HomePane* pane = show();
    ASSERT_TRUE(pane && pane->previewPicture());
    const DibSize size = pane->previewPicture()->getSize();
    EXPECT_EQ(size.width, 2 * size.height) << "the wide photo is the newest";
    const Size shown = pane->previewImage()->getSize();
    EXPECT_GT(shown.width, shown.height);
}

TEST_F(HomePaneFixture, AnUndecodableNewestPhotoGivesTheSecondNewest) {
    addPhoto("old.jpg", 240, 120, 5);
    addPhoto("second.jpg", 100, 200, 2);
    addFile(brokenJpeg("newest.jpg"), 1);
    HomePane* pane = show();
    ASSERT_TRUE(pane && pane->previewPicture());
    const DibSize size = pane->previewPicture()->getSize();
    EXPECT_EQ(size.height, 2 * size.width) << "the second newest, tall";
}

TEST_F(HomePaneFixture, AnOnlyPhotoThatCannotBeDecodedLeavesTheEmptyPicture) {
    addFile(brokenJpeg("only.jpg"), 1);
    HomePane* pane = show();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->previewPicture(), nullptr);
    const auto bitmap = ResourceLibrary::instance().bitmap(HomePane::kNoPreviewBitmap);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(pane->previewImage()->frameSize(), (Size{bitmap->width(), bitmap->height()}));
    EXPECT_EQ(pane->previewImage()->getSize(), (Size{bitmap->width(), bitmap->height()}));
}

TEST_F(HomePaneFixture, PhotosDeletedOutsideLeaveTheLibraryWhenThePaneIsShown) {
    addPhoto("a.jpg", 80, 60, 3);
    addPhoto("b.jpg", 80, 60, 2);
    addPhoto("c.jpg", 80, 60, 1);
    show();
    ASSERT_EQ(libraryCount(), 3);
    fs::remove(dir.file("photos/c.jpg"));
    navigator->switchTo(2, true, false);
    EXPECT_EQ(libraryCount(), 3) << "another pane leaves the library alone";
    HomePane* pane = show();
    EXPECT_EQ(libraryCount(), 2);
    ASSERT_TRUE(pane->previewPicture()) << "the newest photo left now is b.jpg";
}

TEST(HomePaneLayout, PlacesThePreviewByTheRule) {
    struct Case {
        Rect inner;
        int32_t buttonWidth, buttonHeight;
        Size image;
        Rect box, imageRect, frame;
        Point button;
    };
    // Worked by hand: box = inner + (26, 26, -44, -(h + 51)); the image centred
    // with truncating division; the frame around it; the button centred below.
    const Case cases[] = {
        {{0, 0, 600, 500},
         150,
         30,
         {300, 200},
         {26, 26, 556, 419},
         {141, 122, 441, 322},
         {125, 106, 475, 408},
         {216, 345}},
        {{20, 40, 520, 440},
         150,
         30,
         {201, 101},
         {46, 66, 476, 359},
         {160, 162, 361, 263},
         {144, 146, 395, 349},
         {185, 286}},
        {{0, 0, 300, 200},
         100,
         21,
         {0, 0},
         {26, 26, 256, 128},
         {141, 77, 141, 77},
         {125, 61, 175, 149},
         {91, 95}},
    };
    for (const Case& c : cases) {
        const Rect box = HomePane::previewBox(c.inner, c.buttonHeight);
        EXPECT_EQ(box, c.box) << c.inner.right;
        const auto places = HomePane::placePreview(box, c.image, {c.buttonWidth, c.buttonHeight});
        EXPECT_EQ(places.image, c.imageRect) << c.inner.right;
        EXPECT_EQ(places.frame, c.frame) << c.inner.right;
        EXPECT_EQ(places.button, c.button) << c.inner.right;
    }
}

TEST_F(HomePaneFixture, TheShownPreviewFollowsTheRuleInThePane) {
    addPhoto("wide.jpg", 400, 200, 1);
    HomePane* pane = show();
    ASSERT_TRUE(pane && pane->previewPicture());
    const Rect inner = pane->previewArea()->getInnerRect();
    ASSERT_FALSE(inner.isEmpty());
    const Size button = pane->libraryButton()->getSize();
    const Rect box = HomePane::previewBox(inner, button.height);
    const Size image = pane->previewImage()->getSize();
    EXPECT_LE(image.width, box.width());
    EXPECT_LE(image.height, box.height());
    EXPECT_LE(image.width, 400) << "never enlarged";
    const auto places = HomePane::placePreview(box, image, button);
    EXPECT_EQ(pane->previewImage()->getRect(), places.image);
    EXPECT_EQ(pane->previewFrame()->getRect(), places.frame);
    EXPECT_EQ(pane->libraryButton()->getRect().left, places.button.x);
    EXPECT_EQ(pane->libraryButton()->getRect().top, places.button.y);
}

TEST_F(HomePaneFixture, TheTaskSectionTakesWholeRows) {
    for (int i = 0; i < 5; ++i)
        makeTask(PhotoLibrary::kPrintAtHomeTray, "t" + std::to_string(i), 1);
    HomePane* pane = show();
    ASSERT_TRUE(pane);
    const int32_t r0 = pane->taskGrid()->rowHeight(0);
    const int32_t r2 = pane->taskGrid()->rowHeight(2);
    const int32_t content = pane->tasksPane()->contentHeight();
    ASSERT_GT(content, 4 * HomePane::kTaskRow);
    struct Case {
        double rows;
        int32_t listHeight;
    };
    const Case cases[] = {{3.5, 3 * HomePane::kTaskRow}, {0.5, 0}, {1.0, HomePane::kTaskRow}};
    for (const Case& c : cases) {
        const int32_t height = r0 + r2 + 110 + static_cast<int32_t>(c.rows * HomePane::kTaskRow);
        area->setSize(900, height);
        ASSERT_EQ(pane->getSize().height, height);
        EXPECT_EQ(pane->taskSection()->getSize().height, c.listHeight + r0 + r2 + 22)
            << c.rows << " rows of room";
    }
}

TEST_F(HomePaneFixture, AShortTaskListTakesItsOwnHeight) {
    makeTask(PhotoLibrary::kPrintAtHomeTray, "one", 2);
    HomePane* pane = show();
    const int32_t r0 = pane->taskGrid()->rowHeight(0);
    const int32_t r2 = pane->taskGrid()->rowHeight(2);
    const int32_t content = pane->tasksPane()->contentHeight();
    ASSERT_GT(content, 0);
    ASSERT_LT(content, 3 * HomePane::kTaskRow);
    EXPECT_EQ(pane->taskSection()->getSize().height, content + r0 + r2 + 22);
}

TEST_F(HomePaneFixture, TheTaskColumnWidensWithThePane) {
    struct Case {
        int32_t pane;
        int32_t column;
    };
    for (const Case& c : {Case{800, 251}, Case{960, 288}, Case{1280, 384}, Case{1920, 400}})
        EXPECT_EQ(HomePane::taskColumnWidth(c.pane), c.column) << c.pane;
    HomePane* pane = show();
    EXPECT_EQ(pane->taskSection()->getSize().width,
              HomePane::taskColumnWidth(pane->getSize().width) - HomePane::kSectionRightMargin)
        << "clear of the window's edge";
}

TEST_F(HomePaneFixture, DiscardIsEnabledExactlyWhileATaskExists) {
    HomePane* pane = show();
    ImageButton* discard = pane->button(HomePane::kDiscardCommand);
    ASSERT_TRUE(discard);
    EXPECT_FALSE(discard->isEnabled());
    makeTask(PhotoLibrary::kPrintAtHomeTray, "first", 1);
    pane->refreshTasks();
    EXPECT_TRUE(discard->isEnabled());
}

TEST_F(HomePaneFixture, ANewTaskFromAFolderFillsTheChosenTray) {
    const std::string folder = photoFolder("trip", 3);
    SettingsAccess().writeString(HomePane::kViewFolderSetting, folder);
    HomePane* pane = show();
    dialogs.onDialog([&](Dialog& dialog) {
        EXPECT_EQ(dialog.number(), NewTaskDialog::kDialog);
        EXPECT_TRUE(dialog.isChecked(PhotoSourceDialog::kFolderRadio));
        const int32_t index = comboIndexOf(dialog, PhotoLibrary::kPrintAtHomeTray);
        ASSERT_GE(index, 0);
        dialog.chooseComboItem(NewTaskDialog::kTrayCombo, index);
        dialog.clickControl(Dialog::kOk);
    });
    pane->handleCommand(sender(HomePane::kNewTaskCommand), 1);
    EXPECT_EQ(dialogs.seen().size(), 1u);
    EXPECT_EQ(trayTasks(), (std::vector<int32_t>{PhotoLibrary::kPrintAtHomeTray}));
    EXPECT_EQ(library->collection(PhotoLibrary::kPrintAtHomeTray)->count(), 3);
    EXPECT_TRUE(pane->button(HomePane::kDiscardCommand)->isEnabled());
    SettingsAccess settings;
    EXPECT_EQ(settings.readDword("ViewList"), -1);
    EXPECT_EQ(settings.readString("ViewFolder"), folder);
    EXPECT_FALSE(settings.readBool("ViewSubfolders"));
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(HomePaneFixture, TheTrayOfTheSourceCollectionIsRefusedUnlessTheSourceIsAFolder) {
    const std::string folder = photoFolder("prints", 2);
    const std::string name = "seed";
    ASSERT_TRUE(library->startTaskFromSource(PhotoLibrary::kPrintsTray, &name,
                                             PhotoLibrary::kLibraryId, &folder, false, true));
    library->discardTask(library->tasks().at(0));
    library->collection(PhotoLibrary::kPrintsTray, true);
    // Photos in collection 167 to choose as the source.
    for (int i = 0; i < 2; ++i) {
        RefPtr<PhotoItem> item = addPhoto("p" + std::to_string(i) + ".jpg", 64, 48, 1);
        library->collection(PhotoLibrary::kPrintsTray)->put(item.get(), true);
    }
    SettingsAccess().writeString(HomePane::kViewFolderSetting, folder);
    HomePane* pane = show();
    const int32_t tasksBefore = library->tasks().count();
    auto chooseCollection = [&](Dialog& dialog) {
        dialog.clickControl(PhotoSourceDialog::kCollectionRadio);
        const int32_t row = listIndexOf(dialog, PhotoLibrary::kPrintsTray);
        ASSERT_GE(row, 0);
        dialog.clickListRow(PhotoSourceDialog::kCollectionList, row);
        dialog.chooseComboItem(NewTaskDialog::kTrayCombo,
                               comboIndexOf(dialog, PhotoLibrary::kPrintsTray));
        dialog.clickControl(Dialog::kOk);
    };
    bool keptCollection = false;
    dialogs.onDialog(chooseCollection);
    dialogs.onDialog([&](Dialog& dialog) {
        // Shown again with the choices kept; cancelled.
        keptCollection = dialog.isChecked(PhotoSourceDialog::kCollectionRadio);
        dialog.clickControl(Dialog::kCancel);
    });
    pane->handleCommand(sender(HomePane::kNewTaskCommand), 1);
    EXPECT_EQ(dialogs.seen().size(), 2u);
    EXPECT_TRUE(keptCollection);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{text(HomePane::kTrayIsSourceString)}));
    EXPECT_EQ(library->tasks().count(), tasksBefore);

    // The same tray from a folder is a task.
    dialogs.onDialog([&](Dialog& dialog) {
        dialog.clickControl(PhotoSourceDialog::kFolderRadio);
        dialog.chooseComboItem(NewTaskDialog::kTrayCombo,
                               comboIndexOf(dialog, PhotoLibrary::kPrintsTray));
        dialog.clickControl(Dialog::kOk);
    });
    pane->handleCommand(sender(HomePane::kNewTaskCommand), 1);
    EXPECT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(library->tasks().count(), tasksBefore + 1);
}

TEST_F(HomePaneFixture, AFolderWithoutPhotosStartsNoTask) {
    const std::string empty = dir.file("empty");
    fs::create_directories(empty);
    SettingsAccess().writeString(HomePane::kViewFolderSetting, empty);
    HomePane* pane = show();
    dialogs.onDialog([&](Dialog& dialog) { dialog.clickControl(Dialog::kOk); });
    pane->handleCommand(sender(HomePane::kNewTaskCommand), 1);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{text(HomePane::kTaskFailedString)}));
    EXPECT_EQ(library->tasks().count(), 0);
}

TEST_F(HomePaneFixture, ATypedNameSurvivesSourceChangesButNotAnotherTray) {
    const std::string folder = photoFolder("trip", 1);
    SettingsAccess().writeString(HomePane::kViewFolderSetting, folder);
    HomePane* pane = show();
    std::string suggested, afterCollection, afterFolder, afterTray, expectedForTray;
    dialogs.onDialog([&](Dialog& dialog) {
        suggested = dialog.controlText(NewTaskDialog::kNameEdit);
        dialog.focusControl(NewTaskDialog::kNameEdit);
        dialog.setControlText(NewTaskDialog::kNameEdit, "");
        dialog.typeText(NewTaskDialog::kNameEdit, "Summer");
        dialog.clickControl(PhotoSourceDialog::kCollectionRadio);
        afterCollection = dialog.controlText(NewTaskDialog::kNameEdit);
        dialog.clickControl(PhotoSourceDialog::kFolderRadio);
        afterFolder = dialog.controlText(NewTaskDialog::kNameEdit);
        const int32_t index = comboIndexOf(dialog, PhotoLibrary::kProjectsTray);
        dialog.chooseComboItem(NewTaskDialog::kTrayCombo, index);
        afterTray = dialog.controlText(NewTaskDialog::kNameEdit);
        expectedForTray =
            library->makeTaskName(PhotoLibrary::kProjectsTray, PhotoLibrary::kLibraryId, &folder);
        dialog.clickControl(Dialog::kCancel);
    });
    pane->handleCommand(sender(HomePane::kNewTaskCommand), 1);
    EXPECT_FALSE(suggested.empty());
    EXPECT_EQ(afterCollection, "Summer");
    EXPECT_EQ(afterFolder, "Summer");
    EXPECT_EQ(afterTray, expectedForTray);
    EXPECT_NE(afterTray, "Summer");
}

TEST_F(HomePaneFixture, DiscardingTakesTheSelectedTasksOnly) {
    makeTask(PhotoLibrary::kPrintAtHomeTray, "one", 1);
    makeTask(PhotoLibrary::kProjectsTray, "two", 1);
    makeTask(PhotoLibrary::kPrintsTray, "three", 1);
    HomePane* pane = show();
    std::vector<std::string> names;
    bool okBefore = true, okAfter = false;
    dialogs.onDialog([&](Dialog& dialog) {
        EXPECT_EQ(dialog.number(), DiscardTasksDialog::kDialog);
        for (int32_t i = 0; i < dialog.listCount(DiscardTasksDialog::kTaskList); ++i)
            names.push_back(dialog.listText(DiscardTasksDialog::kTaskList, i));
        okBefore = dialog.isControlEnabled(Dialog::kOk);
        dialog.clickListRow(DiscardTasksDialog::kTaskList, 0);
        dialog.clickListRow(DiscardTasksDialog::kTaskList, 2);
        okAfter = dialog.isControlEnabled(Dialog::kOk);
        dialog.clickControl(Dialog::kOk);
    });
    pane->handleCommand(sender(HomePane::kDiscardCommand), 1);
    // The list's order: the newest task first.
    EXPECT_EQ(names, (std::vector<std::string>{"three", "two", "one"}));
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(okAfter);
    ASSERT_EQ(library->tasks().count(), 1);
    EXPECT_EQ(library->tasks().at(0)->name(), "two");
}

TEST_F(HomePaneFixture, ClearingTheSelectionDisablesDiscard) {
    makeTask(PhotoLibrary::kPrintAtHomeTray, "one", 1);
    HomePane* pane = show();
    bool okSelected = false, okCleared = true;
    dialogs.onDialog([&](Dialog& dialog) {
        dialog.clickListRow(DiscardTasksDialog::kTaskList, 0);
        okSelected = dialog.isControlEnabled(Dialog::kOk);
        dialog.clickListRow(DiscardTasksDialog::kTaskList, 0);
        okCleared = dialog.isControlEnabled(Dialog::kOk);
        dialog.clickControl(Dialog::kCancel);
    });
    pane->handleCommand(sender(HomePane::kDiscardCommand), 1);
    EXPECT_TRUE(okSelected);
    EXPECT_FALSE(okCleared);
    EXPECT_EQ(library->tasks().count(), 1);
}

TEST_F(HomePaneFixture, TheLogoOpensOnlyAWebHomePage) {
    const std::string builtIn = ResourceLibrary::instance().appConfig();
    const std::string marker = "HomePageURI=\"https://www.lumenhaven.com/\"";
    ASSERT_NE(builtIn.find(marker), std::string::npos);
    struct Case {
        std::string uri;
        bool opened;
    };
    const Case cases[] = {{"https://www.example.org/home", true},
                          {"HTTP://example.org/", true},
                          {"file:///etc/passwd", false},
                          {"/usr/bin/xterm", false},
                          {"calculator", false},
                          {"", false}};
    HomePane* pane = show();
    for (const Case& c : cases) {
        std::string config = builtIn;
        config.replace(config.find(marker), marker.size(), "HomePageURI=\"" + c.uri + "\"");
        const std::string path = dir.file("config.xml");
        {
            ApplicationConfig writer(CipherSetup{});
            writer.setPath(path);
            ASSERT_TRUE(writer.save(config));
        }
        ApplicationConfig& appConfig = app->getAppConfig();
        appConfig.release();
        appConfig.createEmpty();
        ASSERT_TRUE(appConfig.load(path));
        ASSERT_EQ(appConfig.homePageUri(), c.uri);
        launcher.opened.clear();
        pane->handleCommand(sender(HomePane::kHomePageCommand), 1);
        EXPECT_EQ(launcher.opened,
                  c.opened ? std::vector<std::string>{c.uri} : std::vector<std::string>{})
            << c.uri;
        EXPECT_TRUE(launcher.started.empty()) << c.uri;
    }
}

// Each control of the home pane as a screen reader finds it, pressed through
// its action, doing what its click does.
TEST_F(HomePaneFixture, EveryControlWorksThroughItsAction) {
    addPhoto("one.jpg", 120, 90, 1);
    struct Case {
        QAccessible::Role role;
        const char* name;
        std::function<bool()> done;
    };
    int dialogsSeen = 0;
    dialogs.onDialog([&](Dialog& dialog) {
        ++dialogsSeen;
        dialog.pressKey(kVkEscape);
    });
    const Case cases[] = {
        {QAccessible::Button, "View My Library", [&] { return navigator->currentType() == 2; }},
        {QAccessible::Graphic, "Newest photo", [&] { return navigator->currentType() == 2; }},
        {QAccessible::Button, "New Task", [&] { return dialogsSeen == 1; }},
        {QAccessible::Button, "Help", [&] { return host.help == std::vector<int32_t>{1000}; }},
        {QAccessible::Button, "Preferences", [&] { return host.preferences == 1; }},
    };
    for (const auto& c : cases) {
        show();
        QAccessibleInterface* node = findNode(accessOf(frame.top.get()), c.role, c.name);
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_TRUE(act(node, QAccessibleActionInterface::pressAction())) << c.name;
        EXPECT_TRUE(c.done()) << c.name;
    }
    HomePane* pane = show();
    EXPECT_GT(expectLinksHold(accessOf(frame.top.get())), 5);
    // Tab reaches every button of the pane, in order.
    Window::clearFocus();
    std::vector<int32_t> ids;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(pane->onKeyDown(kVkTab, false, false, false, true));
        for (int32_t id : {HomePane::kLibraryCommand, HomePane::kNewTaskCommand,
                           HomePane::kHelpCommand, HomePane::kPreferencesCommand})
            if (pane->button(id) && pane->button(id)->hasFocus()) ids.push_back(id);
    }
    for (int32_t id : {HomePane::kLibraryCommand, HomePane::kNewTaskCommand, HomePane::kHelpCommand,
                       HomePane::kPreferencesCommand})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

TEST_F(HomePaneFixture, HelpAndTheNavigatorsCommands) {
    HomePane* pane = show();
    EXPECT_TRUE(pane->onKeyDown(kVkF1, false, false, false, true));
    pane->handleCommand(sender(HomePane::kHelpCommand), 1);
    EXPECT_EQ(host.help, (std::vector<int32_t>{1000, 1000}));
    // 462 and 465 climb to the navigator; 465 names the library as the
    // organise pane's source, whatever it showed last.
    SettingsAccess().writeDword(HomePane::kViewListSetting, -1);
    EXPECT_FALSE(pane->handleCommand(sender(HomePane::kPreferencesCommand), 1));
    EXPECT_EQ(SettingsAccess().readDword(HomePane::kViewListSetting), -1);
    EXPECT_FALSE(pane->handleCommand(sender(HomePane::kLibraryCommand), 1));
    EXPECT_EQ(SettingsAccess().readDword(HomePane::kViewListSetting), PhotoLibrary::kLibraryId);
    Window* button = pane->libraryButton()->getWindow();
    mouse(kMsgMouseMove, button, {10, 10});
    mouse(kMsgLButtonDown, button, {10, 10}, kMkLButton);
    mouse(kMsgLButtonUp, button, {10, 10});
    EXPECT_EQ(navigator->currentType(), 2);
}

}  // namespace
}  // namespace lh::test
