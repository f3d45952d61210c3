// Sending the e-mail tray and publishing the web-album tray with the real
// application object on a home of the test's own: the built-in configuration,
// real JPEG files in the library's trays, order files read back from the
// order folder, and the order wizard's start noted by a recording launcher.

#include "ordering/TrayOrderSender.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/Application.h"
#include "app/OrderFrontEnd.h"
#include "core/TextHelpers.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderDefinition.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/AppServicesKit.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using test::RecordingLauncher;

namespace fs = std::filesystem;

// Expected messages are fetched from the same resources the program shows, so the tests hold
// whatever their wording.
std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// Runs each test on a complete application object of its own. Photos enter through a library scan,
// a sender is made for each call, and the outcome is read from the order files, the recorded
// message boxes and the recorded program starts.
struct SenderFixture : ::testing::Test {
    void SetUp() override {
        ensureApplication();
        // Has to come before the settings store, the application and the order folder are opened,
        // so that the paths they derive from it lie in the test's own folder.
        env.set("XDG_DATA_HOME", dir.file("data").c_str());
        openSettingsStore();
        createApp(libraryUi, test::servicesWith(launcher), OrderFolder::standard());
        // The wizard program lies in a program folder of the test's own.
        fs::create_directories(dir.file("program"));
        // The folder is given with its trailing slash, so that adding the file name yields the
        // very path in wizard, which the launcher's record is compared with.
        context().programFolder = dir.file("program") + "/";
        wizard = dir.file("program/" + text(OrderJob::kWizardFileString));
        writeFile(wizard, "#!/bin/sh\n");
        // Gives the stub the execute permission a program file needs; writing the text alone would
        // not.
        fs::permissions(wizard, fs::perms::owner_all);
        fs::create_directories(dir.file("photos"));
    }
    // Runs before the members are destroyed, so the application goes while its folder,
    // environment, launcher and recorders still exist.
    void TearDown() override { destroyApp(); }
    OrderContext& context() { return getApp()->getOrderFrontEnd().context(); }
    ApplicationConfig& config() { return getApp()->getAppConfig(); }
    ItemStore* tray(int32_t id) { return getApp()->getLibrary().collection(id, true); }
    // Scanned into the library and the tray, each from a folder of its own.
    void add(int32_t trayId, const std::string& name, int width = 480, int height = 360) {
        // A new folder for each photo means a scan finds just that one: the third call scans
        // photos/3, which holds a single file.
        const std::string folder = dir.file("photos/" + std::to_string(++made));
        fs::create_directories(folder);
        test::writePhoto(folder + "/" + name, width, height);
        getApp()->getLibrary().scanFolders(&folder, false, trayId, nullptr, false);
    }
    // A fresh sender for each call, so nothing in the sender itself carries over from one order to
    // the next.
    TrayOrderSender sender() { return TrayOrderSender(context(), config(), settings); }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
    // Tests start with an empty order folder and therefore expect their orders under the numbers
    // 1, 2 and so on.
    bool read(int32_t number, OrderDefinition& document) {
        return OrderFolder::standard().read(number, document);
    }
    bool orderFileExists(int32_t number) {
        return fs::exists(OrderFolder::standard().filePath(number));
    }

    TempDir dir;
    ScopedEnv env;
    RecordingUi libraryUi;
    RecordingLauncher launcher;
    SettingsAccess settings;
    MessageBoxRecorder boxes;
    std::string wizard;
    int made = 0;
};

using Outcome = TrayOrderSender::Outcome;

TEST_F(SenderFixture, AnEmailOrderCarriesTheTextsAsTypedAndStartsTheWizard) {
    add(103, "a.jpg");
    add(103, "b.jpg");
    EXPECT_EQ(sender().sendEmail(tray(103), "ann@example.com; ben@example.org", "Our holiday",
                                 "Hello both, here they are."),
              Outcome::kSent);
    EXPECT_TRUE(boxes.boxes().empty()) << (boxes.boxes().empty() ? "" : boxes.boxes()[0].text);
    OrderDefinition order;
    ASSERT_TRUE(read(1, order));
    EXPECT_EQ(order.header().orderType(), "EMAIL");
    EXPECT_EQ(order.email().subject().value(), "Our holiday");
    EXPECT_EQ(order.email().addresses().value(), "ann@example.com; ben@example.org");
    EXPECT_EQ(order.email().message().value(), "Hello both, here they are.");
    EXPECT_EQ(order.assetCount(), 2u);
    // One start of the wizard's full path, and below it one empty argument list: the wizard is
    // started without arguments.
    EXPECT_EQ(launcher.started, (std::vector<std::string>{wizard}));
    EXPECT_EQ(launcher.startArguments, (std::vector<std::vector<std::string>>{{}}));
}

TEST_F(SenderFixture, SeparatorsOnlyAreSentAsTyped) {
    add(103, "a.jpg");
    // The text holds no address, only separators, and still passes the check, while an empty text
    // is refused in the next test.
    EXPECT_EQ(sender().sendEmail(tray(103), ",;", "Subject", "Message"), Outcome::kSent);
    OrderDefinition order;
    ASSERT_TRUE(read(1, order));
    EXPECT_EQ(order.email().addresses().value(), ",;");
}

TEST_F(SenderFixture, EachRefusalTellsTheUserAndSavesNothing) {
    // The limits are read from the configuration, so the cases below always sit one character
    // under whatever is set.
    const int32_t subjectMin = config().emailSubjectMinLength();
    const int32_t messageMin = config().emailMessageMinLength();
    struct Case {
        const char* addresses;
        std::string subject;
        std::string message;
        std::string told;
    };
    // In turn: no text at all, two addresses parted by a space instead of a separator, two @ signs
    // in one address, and angle brackets.
    const std::vector<Case> cases = {
        {"", "Subject", "Message", text(TrayOrderSender::kBadAddresses)},
        {"a@b.com c@d.com", "Subject", "Message", text(TrayOrderSender::kBadAddresses)},
        {"a@b@c.com", "Subject", "Message", text(TrayOrderSender::kBadAddresses)},
        {"<a@b.com>", "Subject", "Message", text(TrayOrderSender::kBadAddresses)},
    };
    std::vector<Case> all = cases;
    // With a minimum of 0 no subject is too short, and 0 - 1 turned into a size_t would ask for a
    // gigantic string. A minimum of 3, for example, gives the subject "ss" and a message that
    // names 3.
    if (subjectMin > 0)
        all.push_back(
            {"a@b.com", std::string(size_t(subjectMin - 1), 's'), "Message",
             formatText(text(TrayOrderSender::kSubjectTooShort), {std::to_string(subjectMin)})});
    if (messageMin > 0)
        all.push_back(
            {"a@b.com", "Subject", std::string(size_t(messageMin - 1), 'm'),
             formatText(text(TrayOrderSender::kMessageTooShort), {std::to_string(messageMin)})});
    // An empty tray is told first.
    EXPECT_EQ(sender().sendEmail(tray(103), "a@b.com", "S", "M"), Outcome::kRefused);
    // One box only: the one-letter subject and message are not complained about as well, because
    // the empty tray ends the check.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{text(TrayOrderSender::kNoPhotosToSend)}));
    add(103, "a.jpg");
    for (const Case& c : all) {
        // The recorder keeps earlier boxes, beginning with the one for the empty tray, so each
        // case is measured by growth: exactly one more.
        const size_t before = boxes.boxes().size();
        EXPECT_EQ(sender().sendEmail(tray(103), c.addresses, c.subject, c.message),
                  Outcome::kRefused)
            << c.addresses;
        ASSERT_EQ(boxes.boxes().size(), before + 1) << c.addresses;
        EXPECT_EQ(boxes.boxes().back().text, c.told) << c.addresses;
    }
    // Number 1 would be the first order saved, so its absence covers all the refusals above.
    EXPECT_FALSE(orderFileExists(1));
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(SenderFixture, AFailedPhotoCheckIsReportedApart) {
    // Much smaller than the 480 x 360 of the other photos. The address and texts are ones that
    // pass, so the refusal must come from the photo check.
    add(103, "tiny.jpg", 100, 80);
    EXPECT_EQ(sender().sendEmail(tray(103), "a@b.com", "Subject", "Message"),
              Outcome::kPhotosRefused);
    EXPECT_FALSE(orderFileExists(1));
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(SenderFixture, AnAlbumOrderCarriesItsTitleEvenAnEmptyOne) {
    add(105, "a.jpg");
    EXPECT_EQ(sender().publishAlbum(tray(105), "Lake trip"), Outcome::kSent);
    // The same tray is published a second time and gets the next order number. An empty title is
    // no reason to refuse, unlike an empty address text for an e-mail.
    EXPECT_EQ(sender().publishAlbum(tray(105), ""), Outcome::kSent);
    OrderDefinition first, second;
    ASSERT_TRUE(read(1, first));
    ASSERT_TRUE(read(2, second));
    EXPECT_EQ(first.header().orderType(), "ALBUM");
    EXPECT_EQ(first.header().collectionTitle(), "Lake trip");
    EXPECT_EQ(second.header().collectionTitle(), "");
    EXPECT_EQ(launcher.started.size(), 2u);
}

TEST_F(SenderFixture, AnEmptyAlbumTrayIsTold) {
    EXPECT_EQ(sender().publishAlbum(tray(105), "x"), Outcome::kRefused);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{text(TrayOrderSender::kNoPhotosToPublish)}));
    // No tray at all is refused like an empty one and must not be dereferenced.
    EXPECT_EQ(sender().publishAlbum(nullptr, "x"), Outcome::kRefused);
}

}  // namespace
}  // namespace lh
