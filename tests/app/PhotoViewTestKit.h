#pragma once

// The photo view and the photo panes on the running program's services: the
// application object with a real library in a data folder of each test's own,
// the program's photo files, real JPEG photos, a main frame that notes what it
// is asked, and recorders for message boxes, dialogs and menus. Timers run on
// a manual clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/AppFrame.h"
#include "app/AppServices.h"
#include "app/Application.h"
#include "app/PendingTaskNameDialog.h"
#include "app/PhotoAreaPane.h"
#include "app/PhotoFileQueries.h"
#include "app/PhotoImageView.h"
#include "app/TaskQueryDialog.h"
#include "core/TextHelpers.h"
#include "imaging/EditingOp.h"
#include "library/ItemFactory.h"
#include "library/ItemStore.h"
#include "library/PhotoFileFactory.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PhotoOverwriteQuery.h"
#include "platform/ManualTimerBackend.h"
#include "platform/Registry.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PopupMenu.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoFixtures.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/EditableLabel.h"
#include "ui/TextLabel.h"
#include "views/NavigatorHost.h"
#include "views/PaneNavigator.h"

namespace lh::test {

inline std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// The main frame as the application sees it: a real window, and what it was asked.
struct NotingFrame : AppFrame {
    NotingFrame() { Application::setMainFrame(this); }
    ~NotingFrame() override { Application::setMainFrame(nullptr); }
    Window* window() override { return frame.top.get(); }
    void requestClose() override {}
    void setFullScreen(bool on) override { fullScreen.push_back(on); }
    Frame frame{200, 100};
    std::vector<bool> fullScreen;
};

// Answers from the sets it is given instead of asking the file system.
struct FakeFileQueries : PhotoFileQueries {
    FakeFileQueries() { install(); }
    bool isOnCd(const std::string& path) override { return onCd.count(path) != 0; }
    bool isReadOnly(const std::string& path) override { return readOnly.count(path) != 0; }
    std::set<std::string> onCd;
    std::set<std::string> readOnly;
};

// The library's questions, noted; with `programDialogs` on they are asked
// through the program's own dialogs (answered through the modal hook), and a
// pane switch the library asks for reaches `navigator`.
struct KitLibraryUi : RecordingUi {
    TaskQueryAnswer askTaskQuery(int32_t photoCount, const std::string& trayName) override {
        TaskQueryAnswer answer = RecordingUi::askTaskQuery(photoCount, trayName);
        if (!programDialogs) return answer;
        return TaskQueryDialog(photoCount, trayName).run(AppServices::standard().ui->mainWindow());
    }
    TaskNameAnswer askPendingTaskName(const std::string& name, int32_t limit) override {
        TaskNameAnswer answer = RecordingUi::askPendingTaskName(name, limit);
        if (!programDialogs) return answer;
        return PendingTaskNameDialog(name, limit).run(AppServices::standard().ui->mainWindow());
    }
    void switchToPane(int32_t paneType, bool withHistory) override {
        RecordingUi::switchToPane(paneType, withHistory);
        if (navigator) navigator->switchTo(paneType, withHistory, false);
    }
    bool programDialogs = false;
    PaneNavigator* navigator = nullptr;
};

// A photo pane of the simplest kind: a photo view filling it, a name label and
// a date label, showing the collection `shown`; notes its hooks.
class TestAreaPane : public PhotoAreaPane {
public:
    TestAreaPane(PaneNavigator* navigator, PhotoLibrary& library, int32_t type)
        : PaneBase(navigator),
          PhotoAreaPane(navigator, library, AppServices::standard()),
          type(type) {
        view = makeRef<PhotoImageView>(library, AppServices::standard(), commandHandler(),
                                       labelUpdater());
        view->setAlignment(kAlignStretch, kAlignStretch);
        addChild(view.get());
        name = makeRef<EditableLabel>(commandHandler(), 0, true);
        name->setId(kNameLabelId);
        name->UiElement::setAlignment(kAlignLeft, kAlignTop);
        name->setSize(200, 20);
        addChild(name.get());
        date = makeRef<TextLabel>(std::string(), true);
        date->setAlignment(kAlignRight, kAlignTop);
        date->setSize(100, 20);
        addChild(date.get());
    }
    PhotoImageView* photoView() override { return view.get(); }
    EditableLabel* nameLabel() override { return name.get(); }
    UiElement* dateLabel() override { return date.get(); }
    int32_t collectionId() override { return shown; }
    void onCollectionChanged(int32_t id) override {
        log.push_back("collection " + std::to_string(id));
    }
    void onPhotosChanged() override { log.push_back("photos"); }
    void onSlideshowChanged() override {
        log.push_back(isSlideshowRunning() ? "show on" : "show off");
    }

    int32_t type;
    int32_t shown = PhotoLibrary::kLibraryId;
    RefPtr<PhotoImageView> view;
    RefPtr<EditableLabel> name;
    RefPtr<TextLabel> date;
    std::vector<std::string> log;
};

// Makes TestAreaPanes of every type and notes help topics.
struct PaneHost : NavigatorHost {
    explicit PaneHost(PhotoLibrary*& library) : library(library) {}
    RefPtr<PaneBase> createPane(int32_t type, PaneNavigator& navigator) override {
        made.push_back(type);
        return RefPtr<PaneBase>(new TestAreaPane(&navigator, *library, type));
    }
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t topic) override { help.push_back(topic); }
    void showPreferences() override {}
    PhotoLibrary*& library;
    std::vector<int32_t> made;
    std::vector<int32_t> help;
};

// Everything a photo pane needs, and photos to show. The navigator's panes
// live in a window of 640 x 480.
struct PhotoViewFixture : ::testing::Test {
    void SetUp() override {
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        // The tests of a suite share one process and its home: no options an
        // earlier test stored are left for this one.
        Registry::shared().deleteKey(RegRoot::CurrentUser, openSettingsStore()->keyPath());
        SettingsAccess settings;
        settings.writeDword(PhotoImageView::kCropSetting, -1);
        settings.writeBool(PhotoAreaPane::kDeleteWarningSetting, true);
        settings.writeBool(PhotoAreaPane::kRemoveWarningSetting, true);
        settings.writeBool(PhotoOverwriteQuery::kOverwriteSetting, true);
        std::filesystem::create_directories(dir.file("photos"));
        app = createApp(libraryUi, AppServices::standard(), OrderFolder::standard());
        library = &app->getLibrary();
        // The program's photo files, unless the application object made them.
        if (!dynamic_cast<PhotoFileFactory*>(&ItemFactory::installed())) {
            factory = std::make_unique<PhotoFileFactory>(
                PhotoFileContext{library, &libraryUi, &app->getAppConfig(), nullptr});
            factory->install();
            query = std::make_unique<PhotoOverwriteQuery>();
            query->install();
        }
        // Stores keep the order photos came in, so tests can name positions.
        for (int32_t id : {PhotoLibrary::kLibraryId, PhotoLibrary::kPrintsTray,
                           PhotoLibrary::kEmailTray, PhotoLibrary::kWebAlbumTray,
                           PhotoLibrary::kProjectsTray, PhotoLibrary::kPrintAtHomeTray}) {
            library->collection(id, true);
            library->orderIndex(id);
        }
    }
    void TearDown() override {
        navigator.reset();
        factory.reset();
        query.reset();
        destroyApp();
    }

    std::string photoPath(const std::string& name) const { return dir.file("photos/" + name); }
    // A photo file in the library.
    RefPtr<PhotoItem> addPhoto(const std::string& name, int32_t width = 160, int32_t height = 120) {
        const std::string path = photoPath(name);
        if (!std::filesystem::exists(path)) writeQuadrantJpeg(path, width, height);
        return addFile(path);
    }
    RefPtr<PhotoItem> addFile(const std::string& path) {
        RefPtr<PhotoItem> item(new PhotoItem(Uuid::create(), path));
        store(PhotoLibrary::kLibraryId)->put(item.get(), true);
        return store(PhotoLibrary::kLibraryId)->get(item->id());
    }
    // Photos p1.jpg .. p<n>.jpg in the library, in that order.
    std::vector<RefPtr<PhotoItem>> addPhotos(int n) {
        std::vector<RefPtr<PhotoItem>> items;
        for (int i = 1; i <= n; ++i) items.push_back(addPhoto(numberedPhoto("p", i)));
        return items;
    }
    ItemStore* store(int32_t id, bool create = false) { return library->collection(id, create); }
    int32_t count(int32_t id) {
        ItemStore* s = store(id);
        return s ? s->count() : 0;
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& box : boxes.boxes()) out.push_back(box.text);
        return out;
    }
    // A pane of the navigator's home type showing `collection`.
    TestAreaPane* showAreaPane(int32_t collection = PhotoLibrary::kLibraryId) {
        navigator->switchTo(0, false, true);
        auto* pane =
            static_cast<TestAreaPane*>(dynamic_cast<PhotoAreaPane*>(navigator->currentPane()));
        pane->shown = collection;
        pane->view->setCollection(store(collection));
        return pane;
    }
    // A sender of commands with `id`.
    UiElement* sender(int32_t id) {
        senders.push_back(makeRef<Swatch>(id, rgb(0, 0, 0)));
        return senders.back().get();
    }

    TempDir dir;
    ScopedEnv env;
    ManualTimerBackend timers;
    KitLibraryUi libraryUi;
    MessageBoxRecorder boxes;
    ModalRecorder dialogs;
    PopupMenuRecorder menus;
    FakeFileQueries queries;
    NotingFrame mainFrame;
    Application* app = nullptr;
    PhotoLibrary* library = nullptr;
    std::unique_ptr<PhotoFileFactory> factory;
    std::unique_ptr<PhotoOverwriteQuery> query;
    Frame frame{640, 480};
    PaneHost host{library};
    std::unique_ptr<PaneNavigator> navigator =
        std::make_unique<PaneNavigator>(frame.root.get(), host);
    std::vector<RefPtr<UiElement>> senders;
};

}  // namespace lh::test
