// The order-prints pane's panel and its work on the tray: a real library in a
// data folder of each test's own, real JPEG photos, real widgets clicked on the
// offscreen platform; boxes and dialogs answered by recorders.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/AppServices.h"
#include "app/Application.h"
#include "app/CollectionView.h"
#include "app/OrderPrintsController.h"
#include "app/OrderPrintsPane.h"
#include "app/OrderPrintsPanel.h"
#include "library/ImageSource.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PropertyRecord.h"
#include "library/SelectionModel.h"
#include "library/TaskList.h"
#include "ordering/AppOrderConfig.h"
#include "ordering/CustomerInfo.h"
#include "ordering/DownsizedCopies.h"
#include "ordering/OrderJob.h"
#include "ordering/OrderUi.h"
#include "ordering/PaymentCard.h"
#include "ordering/PhotoLibraryTrays.h"
#include "platform/Launcher.h"
#include "platform/ManualClock.h"
#include "platform/Registry.h"
#include "platform/TimerService.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderDefinition.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/TempDir.h"
#include "ui/ImageButton.h"
#include "ui/PanelHeader.h"
#include "ui/ToggleImageButton.h"
#include "views/PaneNavigator.h"
#include "views/QuantityThumbnailGrid.h"

namespace lh {
namespace {

using test::RecordingLauncher;

namespace fs = std::filesystem;
using Panel = OrderPrintsPanel;
using Checks = OrderPrintsChecks;

// Looks the wording up by id, so an expected box text comes from the same resources the program
// reads and a change of wording breaks no test.
std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// Gives the view a command handler of its own, apart from PaneHandler, so that what the view
// reports through its owner doesn't mix with the panel's commands recorded there.
struct Owner : CollectionViewOwner {
    CommandHandler* commandHandler() override { return &handler; }
    void onPhotosRemoved() override {}
    CommandHandler handler;
};

// The pane's handler: what the panel's buttons report goes to the controller.
struct PaneHandler : CommandHandler {
    // Records the sender's id first, -1 for no sender, and only then forwards it, so a command is
    // on the list even when nobody acts on it. The controller gets the sender's id as the command;
    // the code is ignored. Without a controller or a sender the answer is false.
    bool handleCommand(UiElement* sender, int32_t code) override {
        (void)code;
        commands.push_back(sender ? sender->getId() : -1);
        return controller && sender && controller->handleCommand(sender, sender->getId());
    }
    // Not owned. Null until the end of makePane, so commands sent while the widgets are being
    // built are recorded but not acted on.
    OrderPrintsController* controller = nullptr;
    std::vector<int32_t> commands;
};

// Sends the order job's messages through the application's standard message boxes, where the
// fixture's recorder catches them. Texts from the job and from the controller therefore end up in
// one list, in the order shown.
struct QuietOrderUi : OrderUi {
    void showMessage(uint32_t id) override { AppServices::standard().ui->messageBoxId(id); }
    void showText(const std::string& text) override {
        AppServices::standard().ui->messageBox(text);
    }
    // The true marks the box as a question, unlike the plain one in showText, and the box's answer
    // goes back to the caller.
    bool ask(const std::string& question) override {
        return AppServices::standard().ui->messageBox(question, true);
    }
    void beginWait(uint32_t) override {}
    void endWait() override {}
};

// Each test gets its own folder, settings, library and windows. The usual order is addPhotos, then
// makePane, then controller->activate(), then clicks, with the outcome read from the tray's
// records, the boxes and the launcher. Settings that are read at construction, such as ExpressBuy,
// have to be written before makePane. Tests of the whole pane call makeOrderPane instead.
struct OrderPrintsFixture : ::testing::Test {
    OrderPrintsFixture() {
        ensureApplication();
        // The armed state is static and outlives a fixture. Without arming it here, a test that
        // runs after another one has shown the price dialog would find it already spent.
        OrderPrintsController::armPriceDialog();
        // An own copy of the configuration text, which a test can edit and parse again.
        builtIn = std::string(ResourceLibrary::instance().appConfig());
        EXPECT_TRUE(config.parse(builtIn));
        // The library takes the task list by reference, so the list is made first and released
        // last.
        tasks = RefPtr<TaskList>(new TaskList(dir.file("data"), &clock));
        library = RefPtr<PhotoLibrary>(new PhotoLibrary(dir.file("data"), *tasks, ui, watcher,
                                                        {&settings, &trash, &clock, nullptr}));
        library->open();
        // Starts with no disc writer listed and drive scanning set to 0, so that the number given
        // to makePane decides whether the panel has its upload and CD radios.
        store.writeString("CDWriters", "");
        store.writeDword("CDScanDrives", 0);
    }
    ~OrderPrintsFixture() override {
        // Takes the widgets down while the window's root still exists. The pane goes first, then
        // the controller, since it was built on the view and the panel, then those two, and the
        // library they show last.
        if (pane) frame.root->removeChild(pane.get());
        pane.reset();
        controller.reset();
        if (view) frame.root->removeChild(view.get());
        if (panel) frame.root->removeChild(panel.get());
        view.reset();
        panel.reset();
        library.reset();
        tasks.reset();
    }
    // Photos p0.jpg, p1.jpg, ... of w x h in the library and the tray.
    void addPhotos(int n, int32_t w = 480, int32_t h = 360) {
        // Can be called more than once: names and ids go on from photos.size(). After
        // photos.clear() they start again at p0.jpg and the first id.
        fs::create_directories(dir.file("photos"));
        for (int i = 0; i < n; ++i) {
            const std::string path = dir.file("photos/p" + std::to_string(photos.size()) + ".jpg");
            test::writePhoto(path, w, h);
            char key[40];
            // The id is the photo's number, counted from 1 and padded to twelve digits: the third
            // photo's id ends in 000000000003. The text is 36 characters long, so it fits the
            // buffer with its terminator.
            std::snprintf(key, sizeof key, "00000000-0000-0000-0000-%012zu", photos.size() + 1);
            RefPtr<PhotoItem> item(new PhotoItem(Uuid::parse(key), path));
            // The photo goes into the library's own collection first and is then added to the
            // tray, as a tray photo is one that the library already has.
            library->collection(PhotoLibrary::kLibraryId)->put(item.get(), true);
            library->addToCollection(item.get(), OrderPrintsController::kTrayId);
            photos.push_back(item);
        }
    }
    // Without the second argument the lookup answers null as long as there is no tray. The tests
    // call this only after addPhotos.
    ItemStore* tray() { return library->collection(OrderPrintsController::kTrayId, true); }
    // The tray's record of photo i.
    RefPtr<PhotoItem> trayPhoto(size_t i) { return tray()->get(photos.at(i)->id()); }
    // Reads the tray's record through the library, not the item kept in photos. A property that is
    // absent or isn't an integer counts as 0, so a photo never ordered and one set back to 0 look
    // the same.
    int32_t quantity(size_t i, const std::string& name) {
        RefPtr<PhotoItem> photo = trayPhoto(i);
        const PropertyValue& value = photo->properties()->get(name);
        return value.isInt() ? value.toInt() : 0;
    }
    // Writes to the record directly, past the controller and its limits, so a test can start at a
    // value such as 99 without 99 clicks.
    void setQuantity(size_t i, const std::string& name, int32_t n) {
        trayPhoto(i)->properties()->set(name, PropertyValue::fromInt(n), true);
    }
    // Lists the values in the order the photos were added, whatever order the tray keeps.
    std::vector<int32_t> quantities(const std::string& name) {
        std::vector<int32_t> all;
        for (size_t i = 0; i < photos.size(); ++i) all.push_back(quantity(i, name));
        return all;
    }
    // Builds everything below the pane: order context, panel, view and controller. With writers =
    // 1 the stored list is one line, "stdio:" followed by the path of disc0.iso in the test's
    // folder, so the writer is a file and no drive is needed.
    void makePane(int writers = 0) {
        std::string lines;
        for (int i = 0; i < writers; ++i)
            lines += "stdio:" + dir.file("disc" + std::to_string(i) + ".iso") + "\n";
        // Has to be stored before the panel is made, because the panel gets the store in its
        // constructor and builds its radios there.
        store.writeString("CDWriters", lines);
        // A stand-in wizard in the program folder.
        fs::create_directories(dir.file("bin"));
        const std::string wizard = dir.file("bin/" + text(OrderJob::kWizardFileString));
        writeFile(wizard, "#!/bin/sh\nexit 0\n");
        // owner_all includes the execute bit, which makes the script a file that can be run.
        fs::permissions(wizard, fs::perms::owner_all);
        // The context below is built on these two, so they come first.
        order = std::make_unique<AppOrderConfig>(config);
        trays = std::make_unique<PhotoLibraryTrays>(*library);
        context.reset(new OrderContext{*order,
                                       *trays,
                                       orderUi,
                                       folder,
                                       copies,
                                       ResourceLibrary::instance(),
                                       launcher,
                                       clock,
                                       dir.file("bin"),
                                       &store,
                                       dir.file("UserConfig.dat"),
                                       {.passphrase = [] { return std::string("prints test"); }}});
        // The configuration decides whether there is a photo-on-disc button, and ExpressBuy is
        // read at this moment; a later change to the setting doesn't pass through this argument.
        panel = makeRef<Panel>(&paneHandler, ResourceLibrary::instance(),
                               config.productPhotoCD() != nullptr, settings.readBool("ExpressBuy"),
                               &store);
        panel->setBounds(560, 0, Panel::kPanelWidth, 560);
        view = makeRef<CollectionView>(*library, AppServices::standard(), &owner, false, false,
                                       &settings);
        view->setBounds(0, 0, 560, 560);
        frame.root->addChild(view.get());
        frame.root->addChild(panel.get());
        // The three callbacks only note that preferences, help or prices were asked for, so no
        // such window opens and blocks the test.
        OrderPrintsServices services;
        services.settings = &settings;
        services.store = &store;
        services.credentialStorePath = dir.file("credentials");
        services.showPreferences = [this](int32_t page) { preferences.push_back(page); };
        services.showHelp = [this](uint32_t topic) { help.push_back(topic); };
        services.showPriceDialog = [this] { ++priceDialogs; };
        // Comes last, since it works on the view and the panel made above. The handler is
        // connected only once the controller is complete.
        controller = std::make_unique<OrderPrintsController>(
            *library, AppServices::standard(), config, *context, *view, *panel, services);
        paneHandler.controller = controller.get();
        // Lets events queued while the widgets were built run now, so they don't mix with a test's
        // first click.
        processEvents();
    }
    // The same settings, store and recorders that makePane gives its controller, so a request from
    // the whole pane lands in the same lists and counters.
    OrderPrintsServices services() {
        OrderPrintsServices made;
        made.settings = &settings;
        made.store = &store;
        made.credentialStorePath = dir.file("credentials");
        made.showPreferences = [this](int32_t page) { preferences.push_back(page); };
        made.showHelp = [this](uint32_t topic) { help.push_back(topic); };
        made.showPriceDialog = [this] { ++priceDialogs; };
        return made;
    }
    // The whole pane in the window, without a navigator.
    void makeOrderPane() {
        // Run first for the order context and the other parts the pane needs.
        makePane();
        pane = RefPtr<OrderPrintsPane>(new OrderPrintsPane(
            nullptr, *library, AppServices::standard(), config, *context, services()));
        pane->setAlignment(kAlignStretch, kAlignStretch);
        frame.root->addChild(pane.get());
        // From here on click(id) reaches the pane's own panel. The members view and controller
        // still belong to makePane, so tests of the pane ask pane->view() for its view and
        // selection.
        panel = RefPtr<Panel>(pane->panel());
        processEvents();
    }
    // A click of the left button on the panel's button, as a person makes it.
    void click(ButtonElement* button) {
        // A failed assertion leaves only this helper; the test itself goes on.
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->getWindow(), nullptr);
        // The mouse position is relative to the button, so only its size counts: a button of 40 x
        // 20 is clicked at 20, 10 wherever it stands on the panel.
        const Rect r = button->getRect();
        const Point centre{r.width() / 2, r.height() / 2};
        test::mouse(kMsgLButtonDown, button->getWindow(), centre, kMkLButton);
        // Sent without the button flag, because the left button is no longer down when it is
        // released.
        test::mouse(kMsgLButtonUp, button->getWindow(), centre);
    }
    void click(int32_t id) { click(panel->button(id)); }
    void select(std::initializer_list<size_t> which) {
        // This is the selection of the view made by makePane, so it must be showing the tray; the
        // tests activate the controller first.
        SelectionModel* selection = view->getSelection();
        ASSERT_NE(selection, nullptr);
        // Clearing first makes the list the whole selection. An empty list leaves nothing
        // selected, which the quantity buttons take to mean every photo.
        selection->clear();
        for (size_t i : which) selection->select(photos.at(i)->id(), true);
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
    // Stores all that express buy asks for: a shipping address, a billing record and a card. The
    // card goes to the path that the services name as the credential store, where the controller
    // looks for it.
    void storeCompleteCustomer() {
        CustomerInfo info;
        info.setFirstName("Ann");
        info.setLastName("Lee");
        info.setAddress1("1 Main St");
        info.setCity("Seattle");
        info.setState("WA");
        info.setZip("98101");
        info.setCountry("United States");
        // Saved before the email is set; the billing record below is saved from the same data with
        // the email added.
        info.saveShipping(&store);
        info.setEmail("ann@example.org");
        info.saveBilling(&store);
        PaymentCard card;
        card.setNumber("4111111111111111");
        card.setTypeCode("VISA");
        card.setExpiryMonth("12");
        // Well after the time at which the fixture's clock starts.
        card.setExpiryYear("2030");
        ASSERT_TRUE(card.save(dir.file("credentials")));
    }

    // Declared first because the members below take their paths from it. Members are initialised
    // in declaration order and destroyed in reverse, so the folder also outlasts the files' users.
    TempDir dir;
    MemorySettings settings;
    RecordingUi ui;
    RecordingWatcher watcher;
    FolderTrash trash{dir.path(), &watcher};
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    // Both hives are files in the test's folder, with octal mode 0600, so the user's own registry
    // files stay untouched.
    Registry registry{Registry::Hive{dir.file("user.reg"), 0600},
                      Registry::Hive{dir.file("machine.reg"), 0600}};
    SettingsStore store{registry, "Software\\PrintsTest"};
    std::string builtIn;
    ApplicationConfig config;
    RefPtr<TaskList> tasks;
    RefPtr<PhotoLibrary> library;
    std::vector<RefPtr<PhotoItem>> photos;
    std::unique_ptr<AppOrderConfig> order;
    std::unique_ptr<PhotoLibraryTrays> trays;
    QuietOrderUi orderUi;
    OrderFolder folder{
        dir.file("orders"), "order.xml", {.passphrase = [] { return std::string("prints test"); }}};
    DownsizedCopies copies{dir.file("copies")};
    RecordingLauncher launcher;
    std::unique_ptr<OrderContext> context;
    test::Frame frame{780, 580};
    Owner owner;
    PaneHandler paneHandler;
    // The panel that click(id) works on: makePane's at first, the pane's own after makeOrderPane.
    RefPtr<Panel> panel;
    RefPtr<CollectionView> view;
    std::unique_ptr<OrderPrintsController> controller;
    RefPtr<OrderPrintsPane> pane;
    std::vector<int32_t> preferences;
    std::vector<uint32_t> help;
    int priceDialogs = 0;
    // The recorders are declared last, so they are in place before the constructor's body runs and
    // still are while the destructor takes the widgets down.
    ModalRecorder dialogs;
    MessageBoxRecorder boxes;
};

TEST_F(OrderPrintsFixture, ThePanelsWidgetsAndTheirCommandsReachThePane) {
    addPhotos(1);
    makePane();
    for (int32_t id : {Panel::kHomeCommand, Panel::kTwoOfEachCommand, Panel::kOneOfEachCommand,
                       Panel::kPhotoOnCDCommand, Panel::kExpressBuyCommand, Panel::kMore4x6,
                       Panel::kLess4x6, Panel::kMore5x7, Panel::kLess5x7, Panel::kMore8x10,
                       Panel::kLess8x10, Panel::kPlaceOrderCommand})
        EXPECT_NE(panel->button(id), nullptr) << id;
    EXPECT_EQ(panel->uploadRadio(), nullptr) << "no writer: no radios";
    EXPECT_FALSE(panel->hasWriters());
    click(Panel::kHomeCommand);
    // The whole list is compared, so this also shows that building the panel and the controller
    // reported no command.
    EXPECT_EQ(paneHandler.commands, std::vector<int32_t>{Panel::kHomeCommand})
        << "the pane's handler hears it and passes it on";

    // Without a photo-CD product there is no photo-on-disc button.
    ASSERT_TRUE(config.parse(ResourceLibrary::instance().appConfig()));
    std::string noCD = builtIn;
    // The 12 is the length of SKU="LH-CD1" with its quotes. Only the name changes, so the text
    // still parses but productPhotoCD() finds nothing. Should the name not be in the text, replace
    // throws and the test fails instead of passing by accident.
    noCD.replace(noCD.find("SKU=\"LH-CD1\""), 12, "SKU=\"LH-CD1-GONE\"");
    ASSERT_TRUE(config.parse(noCD));
    RefPtr<Panel> plain = makeRef<Panel>(nullptr, ResourceLibrary::instance(),
                                         config.productPhotoCD() != nullptr, false, &store);
    EXPECT_EQ(plain->photoOnCD(), nullptr);
    EXPECT_EQ(plain->button(Panel::kPhotoOnCDCommand), nullptr);
}

TEST_F(OrderPrintsFixture, PlusAndMinusFollowTheSelectionAndTheLimits) {
    addPhotos(3);
    makePane();
    controller->activate();
    select({});
    click(Panel::kMore4x6);
    EXPECT_EQ(quantities(Checks::k4x6), (std::vector<int32_t>{1, 1, 1}))
        << "no selection: every photo";
    // The button has selected all the photos, not just counted for them.
    EXPECT_EQ(view->getSelection()->count(), 3);
    select({1});
    click(Panel::kMore4x6);
    click(Panel::kMore8x10);
    EXPECT_EQ(quantities(Checks::k4x6), (std::vector<int32_t>{1, 2, 1}));
    EXPECT_EQ(quantities(Checks::k8x10), (std::vector<int32_t>{0, 1, 0}));
    click(Panel::kLess5x7);
    EXPECT_EQ(quantities(Checks::k5x7), (std::vector<int32_t>{0, 0, 0})) << "nothing below 0";
    EXPECT_TRUE(boxes.boxes().empty());

    // 99 is the most for a print size. Photos 0 and 2 stay there while photo 1 goes from 2 to 3,
    // and the two refusals share one message.
    setQuantity(0, Checks::k4x6, 99);
    setQuantity(2, Checks::k4x6, 99);
    select({0, 1, 2});
    click(Panel::kMore4x6);
    EXPECT_EQ(quantities(Checks::k4x6), (std::vector<int32_t>{99, 3, 99}));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(Checks::kLimitReached)}) << "once";

    // Photo on disc has a limit of its own: 9998 goes up to 9999, and the second step is refused
    // with the test's second box. The controller is called directly because the panel's button
    // switches the property on or off instead of adding one.
    setQuantity(1, Checks::kPhotoOnCD, 9998);
    select({1});
    controller->changeQuantity(+1, Checks::kPhotoOnCD);
    controller->changeQuantity(+1, Checks::kPhotoOnCD);
    EXPECT_EQ(quantity(1, Checks::kPhotoOnCD), 9999);
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

TEST_F(OrderPrintsFixture, QuantityButtonsWriteTheTrayOnceForAllItsPhotos) {
    addPhotos(3);
    makePane();
    controller->activate();
    // What the tray's listeners hear, and how many boxes had been shown by then.
    struct Heard : Listener<StoreEvent> {
        // The two lists run in parallel: boxesBefore[i] is the number of boxes already shown when
        // events[i] came. That is how the test tells whether storing came before the message.
        explicit Heard(MessageBoxRecorder& boxes) : boxes(boxes) {}
        void onEvent(Counted*, const StoreEvent* event) override {
            events.push_back(*event);
            boxesBefore.push_back(boxes.boxes().size());
        }
        MessageBoxRecorder& boxes;
        std::vector<StoreEvent> events;
        std::vector<size_t> boxesBefore;
    } heard(boxes);
    tray()->listeners().add(&heard);
    // A set, like the event's keys, so the order in which the photos were written doesn't matter.
    const std::set<Uuid> all = {photos[0]->id(), photos[1]->id(), photos[2]->id()};

    click(Panel::kMore4x6);
    ASSERT_EQ(heard.events.size(), 1u) << "one change event for the whole selection";
    EXPECT_EQ(heard.events[0].code, StoreEvent::kChanged);
    EXPECT_EQ(heard.events[0].keys, all);
    click(Panel::kTwoOfEachCommand);
    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(heard.events[1].keys, all);
    // The records themselves hold the new values, not only the cached photos.
    for (const RefPtr<PhotoItem>& photo : photos)
        EXPECT_EQ(tray()->database()->get(photo->id())->get(Checks::k4x6).toInt(), 2);

    // At the limit: the others' change is stored before the message shows.
    setQuantity(1, Checks::k4x6, 99);
    // Drops whatever the steps so far caused, setQuantity included, so that only the next click is
    // judged.
    heard.events.clear();
    heard.boxesBefore.clear();
    click(Panel::kMore4x6);
    EXPECT_EQ(quantities(Checks::k4x6), (std::vector<int32_t>{3, 99, 3}));
    ASSERT_EQ(heard.events.size(), 1u);
    // Photo 1 is at 99 and doesn't change, so its key must be absent from the event.
    EXPECT_EQ(heard.events[0].keys, (std::set<Uuid>{photos[0]->id(), photos[2]->id()}));
    EXPECT_EQ(heard.boxesBefore, std::vector<size_t>{0});
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(Checks::kLimitReached)});
    // The listener lives on the test's stack and the tray outlives it, so it has to be removed
    // before the test returns.
    tray()->listeners().remove(&heard);
}

TEST_F(OrderPrintsFixture, TwoOfEachAndOneOfEachSetAndClear) {
    makePane();
    controller->activate();
    EXPECT_EQ(panel->twoOfEach()->checkState(), 1) << "no photos: two of each checked";
    EXPECT_EQ(panel->oneOfEach()->checkState(), 0);

    addPhotos(2);
    // Activation works out the two check marks from the tray again. The new photos have no prints,
    // so two of each is no longer checked.
    controller->activate();
    EXPECT_EQ(panel->twoOfEach()->checkState(), 0);
    click(Panel::kTwoOfEachCommand);
    EXPECT_EQ(quantities(Checks::k4x6), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(panel->twoOfEach()->checkState(), 1);
    // A click on a button that is already checked clears the quantities to 0 instead of setting
    // them again.
    click(Panel::kTwoOfEachCommand);
    EXPECT_EQ(quantities(Checks::k4x6), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(panel->twoOfEach()->checkState(), 0);
    click(Panel::kOneOfEachCommand);
    EXPECT_EQ(quantities(Checks::k4x6), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(panel->oneOfEach()->checkState(), 1);
    EXPECT_EQ(panel->twoOfEach()->checkState(), 0);
    // Only photo 0 goes up, to 2, while photo 1 stays at 1. A check mark needs the same number on
    // every photo, so both go out.
    select({0});
    click(Panel::kMore4x6);
    EXPECT_EQ(panel->oneOfEach()->checkState(), 0) << "1 and 2: neither";
    EXPECT_EQ(panel->twoOfEach()->checkState(), 0);
    click(Panel::kOneOfEachCommand);
    EXPECT_EQ(quantities(Checks::k4x6), (std::vector<int32_t>{1, 1})) << "was unchecked: sets 1";
}

TEST_F(OrderPrintsFixture, PhotoOnDiscTogglesThePropertyAndTheHighlight) {
    addPhotos(2);
    makePane();
    controller->activate();
    EXPECT_FALSE(controller->pod);
    select({});
    click(Panel::kPhotoOnCDCommand);
    EXPECT_TRUE(controller->pod);
    EXPECT_EQ(panel->photoOnCD()->checkState(), 1);
    EXPECT_EQ(quantities(Checks::kPhotoOnCD), (std::vector<int32_t>{1, 1}));
    EXPECT_TRUE(view->grid()->highlight());
    click(Panel::kPhotoOnCDCommand);
    EXPECT_FALSE(controller->pod);
    EXPECT_EQ(quantities(Checks::kPhotoOnCD), (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(view->grid()->highlight());

    // A tray with photo on disc set: activation carries it over and adds one.
    setQuantity(1, Checks::kPhotoOnCD, 1);
    // With pod off and 1 found on photo 1, activation switches pod on and adds one to each photo:
    // 0 and 1 become 1 and 2.
    controller->activate();
    EXPECT_TRUE(controller->pod);
    EXPECT_EQ(panel->photoOnCD()->checkState(), 1);
    EXPECT_EQ(quantities(Checks::kPhotoOnCD), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(view->grid()->highlight());
    EXPECT_EQ(view->getSelection()->count(), 2) << "every photo selected";
}

TEST_F(OrderPrintsFixture, ExpressBuyPrerequisitesAndBothDirections) {
    makePane();
    // Off, nothing stored: the preferences open at the account page and the
    // check runs again; express buy stays off.
    click(Panel::kExpressBuyCommand);
    EXPECT_EQ(preferences, std::vector<int32_t>{1});
    // Two equal messages: one from the check before the preferences open and one from the check
    // after them, as the recorder stores no address in between.
    EXPECT_EQ(boxTexts(), std::vector<std::string>(2, text(Checks::kShippingIncomplete)));
    EXPECT_FALSE(controller->expressBuy);
    EXPECT_EQ(panel->expressBuy()->checkState(), 0);
    EXPECT_FALSE(settings.readBool("ExpressBuy"));

    // Complete: on, image 219; Cancel to the question keeps the preferences shut.
    storeCompleteCustomer();
    boxes.queueAnswer(kIdCancel);
    click(Panel::kExpressBuyCommand);
    EXPECT_TRUE(controller->expressBuy);
    EXPECT_TRUE(settings.readBool("ExpressBuy"));
    EXPECT_EQ(panel->expressBuy()->checkState(), 1);
    EXPECT_EQ(boxes.boxes().back().text, text(OrderPrintsController::kExpressOnQuestion));
    EXPECT_EQ(preferences.size(), 1u);

    // On: Cancel keeps it on, OK turns it off.
    boxes.queueAnswer(kIdCancel);
    click(Panel::kExpressBuyCommand);
    EXPECT_TRUE(controller->expressBuy);
    EXPECT_EQ(boxes.boxes().back().text, text(OrderPrintsController::kExpressOffQuestion));
    // No answer is queued this time, so the recorder gives OK and express buy goes off.
    click(Panel::kExpressBuyCommand);
    EXPECT_FALSE(controller->expressBuy);
    EXPECT_FALSE(settings.readBool("ExpressBuy"));
    EXPECT_EQ(panel->expressBuy()->checkState(), 0);

    // Read at construction.
    settings.writeBool("ExpressBuy", true);
    OrderPrintsServices services;
    services.settings = &settings;
    services.store = &store;
    // A second controller on the same view and panel, which only has to show what its constructor
    // reads. It needs no callbacks, and the panel's commands still go to the first one.
    OrderPrintsController again(*library, AppServices::standard(), config, *context, *view, *panel,
                                services);
    EXPECT_TRUE(again.expressBuy);
    EXPECT_EQ(panel->expressBuy()->checkState(), 1);
}

TEST_F(OrderPrintsFixture, UploadOrCDOnlyWithAWriter) {
    addPhotos(1);
    makePane(1);
    ASSERT_TRUE(panel->hasWriters());
    ASSERT_NE(panel->uploadRadio(), nullptr);
    EXPECT_EQ(panel->uploadRadio()->checkState(), 1) << "upload checked at construction";
    // The radios exclude each other, and the controller and the grid follow them: writing a CD
    // sets cdBurn and clears the grid's lookup flag, and upload reverses both.
    click(panel->writeCDRadio());
    EXPECT_TRUE(controller->cdBurn);
    EXPECT_FALSE(view->grid()->quantityLookupFlag()) << "the CD limits";
    EXPECT_EQ(panel->writeCDRadio()->checkState(), 1);
    EXPECT_EQ(panel->uploadRadio()->checkState(), 0);
    click(panel->uploadRadio());
    EXPECT_FALSE(controller->cdBurn);
    EXPECT_TRUE(view->grid()->quantityLookupFlag());
    EXPECT_EQ(panel->writeCDRadio()->checkState(), 0);
}

TEST_F(OrderPrintsFixture, ThePriceDialogShowsOnTheFirstActivationOnly) {
    makePane();
    ASSERT_TRUE(OrderPrintsController::priceDialogArmed());
    // Called directly, with no pane or timer. The dialog shows because ShowPriceDlg is absent and
    // the run is still armed; showing it stores false, so the next call does nothing.
    controller->showPriceDialog();
    EXPECT_EQ(priceDialogs, 1) << "first in the run, the value absent";
    EXPECT_FALSE(settings.readBool("ShowPriceDlg"));
    EXPECT_TRUE(settings.exists("ShowPriceDlg"));
    controller->showPriceDialog();
    EXPECT_EQ(priceDialogs, 1);
    // A stored true shows the dialog even though it has already been shown in this run, and is set
    // back to false afterwards.
    settings.writeBool("ShowPriceDlg", true);
    controller->showPriceDialog();
    EXPECT_EQ(priceDialogs, 2) << "something asked for it again";
    EXPECT_FALSE(settings.readBool("ShowPriceDlg"));
    // The header's buttons: prices on request, help topic 1003.
    EXPECT_TRUE(controller->handleCommand(nullptr, OrderPrintsController::kPriceCommand));
    EXPECT_EQ(priceDialogs, 3);
    EXPECT_TRUE(controller->handleCommand(nullptr, OrderPrintsController::kHelpCommand));
    EXPECT_EQ(help, std::vector<uint32_t>{1003});
}

TEST_F(OrderPrintsFixture, PlacingAnOrderWritesItAndKeepsThePanelDisabled) {
    addPhotos(2);
    makePane();
    controller->activate();
    EXPECT_FALSE(controller->placeOrder()) << "nothing ordered";
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(OrderJob::kNothingToOrder)});

    click(Panel::kOneOfEachCommand);
    click(Panel::kPlaceOrderCommand);
    // The one box is the earlier refusal's; placing the order added none. If it did, the failure
    // prints that second text.
    ASSERT_EQ(boxes.boxes().size(), 1u) << (boxes.boxes().size() > 1 ? boxTexts()[1] : "");
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0], dir.file("bin") + "/" + text(OrderJob::kWizardFileString));
    OrderDefinition saved;
    // The folder is new, so the first order written is number 1.
    ASSERT_TRUE(folder.read(1, saved));
    EXPECT_EQ(saved.status(), OrderDefinition::kStatusNew);
    EXPECT_EQ(saved.assetCount(), 2u);
    EXPECT_FALSE(panel->button(Panel::kPlaceOrderCommand)->isEnabled());
    EXPECT_FALSE(panel->button(Panel::kMore4x6)->isEnabled());
    EXPECT_FALSE(view->isEnabled());
    // A placed order leaves the panel and the view disabled. They come back only through this
    // call.
    controller->enable(true);
    EXPECT_TRUE(panel->button(Panel::kPlaceOrderCommand)->isEnabled());
    EXPECT_TRUE(view->isEnabled());
}

TEST_F(OrderPrintsFixture, RefusedOrdersLeaveThePanelEnabled) {
    makePane();
    // A new library has no tray until a photo is added to it. Placing an order is then refused
    // without a message, unlike with the empty tray below.
    ASSERT_EQ(library->collection(OrderPrintsController::kTrayId), nullptr);
    EXPECT_FALSE(controller->placeOrder()) << "no tray";
    EXPECT_TRUE(boxes.boxes().empty());
    addPhotos(1);
    // Leaves a tray that exists but holds nothing. Clearing photos as well keeps its indexes in
    // step with the tray for the next addPhotos.
    tray()->removeItem(photos[0].get(), true);
    photos.clear();
    EXPECT_FALSE(controller->placeOrder()) << "an empty tray";
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(Checks::kEmptyTray)});

    // The photo's longer side is 200 pixels, below the 320 that the message names.
    addPhotos(1, 200, 150);
    controller->activate();
    click(Panel::kOneOfEachCommand);
    EXPECT_FALSE(controller->placeOrder());
    std::string tooSmall = text(Checks::kTooSmall);
    tooSmall.replace(tooSmall.find("%s"), 2, "320");
    EXPECT_EQ(boxes.boxes().back().text, tooSmall);
    EXPECT_TRUE(panel->button(Panel::kPlaceOrderCommand)->isEnabled());
    EXPECT_TRUE(launcher.started.empty());
    // The refusal came before anything was written, so there is no file for order 1.
    EXPECT_FALSE(fs::exists(folder.filePath(1)));
}

TEST_F(OrderPrintsFixture, ExpressDefaultsApplyWhenTheOrderIsPlaced) {
    addPhotos(2);
    storeCompleteCustomer();
    // Written before makePane, since the controller reads ExpressBuy in its constructor.
    settings.writeBool("ExpressBuy", true);
    settings.writeBool("OrderPOD", true);
    settings.writeDword("OrderSets", 3);
    makePane();
    controller->activate();
    ASSERT_TRUE(controller->expressBuy);
    ASSERT_TRUE(controller->placeOrder()) << (boxes.boxes().empty() ? "" : boxTexts()[0]);
    // No quantity button was clicked: the 3 prints of each photo come from OrderSets, and pod
    // comes from OrderPOD.
    EXPECT_EQ(quantities(Checks::k4x6), (std::vector<int32_t>{3, 3}));
    EXPECT_TRUE(controller->pod);
    OrderDefinition saved;
    ASSERT_TRUE(folder.read(1, saved));
    EXPECT_TRUE(saved.header().expressBuy().value());
}

TEST_F(OrderPrintsFixture, ThePaneShowsThePriceListOnItsFirstActivationAfterItsTimer) {
    addPhotos(2);
    makeOrderPane();
    pane->onActivate();
    ASSERT_NE(pane->priceTimer(), 0u);
    EXPECT_EQ(priceDialogs, 0) << "not before the timer";
    EXPECT_EQ(pane->view()->collectionId(), OrderPrintsController::kTrayId);
    EXPECT_EQ(pane->view()->getSelection()->count(), 2);
    // Runs the timer's work at once, so the test doesn't wait for real time to pass.
    TimerService::fire(pane->priceTimer());
    EXPECT_EQ(priceDialogs, 1);
    EXPECT_EQ(pane->priceTimer(), 0u) << "stopped before the dialog";

    // Leaving and coming back in the same run: the dialog was used up by the first activation, so
    // the count stays at 1.
    pane->onDeactivate();
    pane->onActivate();
    TimerService::fire(pane->priceTimer());
    EXPECT_EQ(priceDialogs, 1) << "once in a run";

    // The header's price button and help, F1 included.
    click(pane->header()->extraButton());
    EXPECT_EQ(priceDialogs, 2);
    click(pane->header()->helpButton());
    EXPECT_TRUE(pane->onKeyDown(kVkF1, false, false, false, true));
    EXPECT_EQ(help, (std::vector<uint32_t>{1003, 1003}));
}

TEST_F(OrderPrintsFixture, ThePanesPanelReachesThePhotosAndAnOrderReportEnablesItAgain) {
    addPhotos(2);
    makeOrderPane();
    pane->onActivate();
    // Activation has selected both photos, so one click gives each a 5x7. The tray belongs to the
    // library, so the fixture's quantities sees what the pane's own controller wrote.
    click(Panel::kMore5x7);
    EXPECT_EQ(quantities(Checks::k5x7), (std::vector<int32_t>{1, 1}));
    click(Panel::kPlaceOrderCommand);
    ASSERT_EQ(launcher.started.size(), 1u) << (boxes.boxes().empty() ? "" : boxTexts()[0]);
    EXPECT_FALSE(pane->panel()->button(Panel::kMore5x7)->isEnabled());
    EXPECT_FALSE(pane->view()->isEnabled());
    // An event with 0 leaves the pane disabled after the order; one with 1 enables the panel and
    // the view again.
    pane->onOrderEvent(0);
    EXPECT_FALSE(pane->view()->isEnabled()) << "only a report enables it again";
    pane->onOrderEvent(1);
    EXPECT_TRUE(pane->panel()->button(Panel::kMore5x7)->isEnabled());
    EXPECT_TRUE(pane->view()->isEnabled());
}

}  // namespace
}  // namespace lh
