// The upload checks of the e-mail and web-album panes over a tray of real
// JPEG files, with the built-in configuration (or one with other limits) and
// the message boxes answered by a recorder.

#include "ordering/UploadPhotoCheck.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/ProgramOrderUi.h"
#include "core/TextHelpers.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Runs the checks that stand before an upload against photos written to a temporary folder. A test
// fills the tray, queues an answer where a question is expected and calls the check, then compares
// its return value, the file names left in the tray and the boxes recorded. Tests that need other
// limits edit the built-in XML and load it again, which swaps the configuration and the checker
// but keeps the tray, the settings and the recorder. Boxes therefore add up over a test, and later
// counts include the earlier ones.
std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// The built-in configuration with the upload block's longest side replaced
// (an empty text drops the element).
std::string configWithMaximum(const std::string& maximum) {
    // The search for the closing tag starts at the opening one. If the opening tag is missing,
    // begin is npos and so is end, so the one expectation covers both tags. The replaced span
    // includes the newline after the element: "400" leaves a whole line in its place, and an empty
    // text removes the line altogether.
    std::string xml = ResourceLibrary::instance().appConfig();
    const std::string open = "<MaxImageDimensionLong>";
    const std::string close = "</MaxImageDimensionLong>\n";
    const size_t begin = xml.find(open);
    const size_t end = xml.find(close, begin);
    EXPECT_NE(end, std::string::npos);
    const std::string element = maximum.empty() ? "" : open + maximum + close;
    return xml.replace(begin, end + close.size() - begin, element);
}

struct UploadCheckFixture : ::testing::Test {
    UploadCheckFixture() {
        ensureApplication();
        useConfig(ResourceLibrary::instance().appConfig());
        ItemStore::create(dir.file("tray.vsq"));
        tray = RefPtr<ItemStore>(new ItemStore(dir.file("tray.vsq")));
        fs::create_directories(dir.file("photos"));
    }
    // The checker is constructed from *config, and the first assignment destroys the previous
    // configuration. Both are therefore replaced together, with the parse between them so that the
    // new checker gets a filled configuration.
    void useConfig(const std::string& xml) {
        config = std::make_unique<ApplicationConfig>();
        ASSERT_TRUE(config->parse(xml));
        check = std::make_unique<UploadPhotoCheck>(*config, settings, ui);
    }
    // The default size passes the built-in limits, but its longest side of 480 exceeds the 400
    // that some tests set. The same call thus makes an ordinary or an oversize photo, depending on
    // the configuration loaded.
    std::string add(const std::string& name, int width = 480, int height = 360) {
        const std::string path = dir.file("photos/" + name);
        test::writePhoto(path, width, height);
        tray->put(RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), path)).get(), false);
        return path;
    }
    // The file has the default size of add() and differs in its single 8-bit channel, so a refusal
    // can come only from the colour check.
    std::string addGrey(const std::string& name) {
        const std::string path = dir.file("photos/" + name);
        QImage grey(480, 360, QImage::Format_Grayscale8);
        grey.fill(128);
        EXPECT_TRUE(grey.save(QString::fromStdString(path), "JPEG", 90));
        tray->put(RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), path)).get(), false);
        return path;
    }
    std::vector<std::string> trayNames() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < tray->count(); ++i)
            names.push_back(tray->getAt(i)->source()->fileName());
        std::sort(names.begin(), names.end());  // a store keeps no order of its own
        return names;
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }

    // Members are destroyed from the bottom up: the store, the checker and the configuration go
    // before the settings and boxes the checker was given, and the temporary folder goes last.
    TempDir dir;
    MemorySettings settings;
    MessageBoxRecorder boxes;
    // The program's message boxes, which `boxes` records.
    ProgramOrderUi ui{AppServices::standard()};
    std::unique_ptr<ApplicationConfig> config;
    std::unique_ptr<UploadPhotoCheck> check;
    RefPtr<ItemStore> tray;
};

TEST_F(UploadCheckFixture, OrdinaryPhotosPassWithTheBuiltInLimits) {
    add("a.jpg");
    add("b.jpg", 3000, 2000);
    EXPECT_TRUE(check->checkPhotos(*tray, "Email"));
    EXPECT_TRUE(check->checkPhotos(*tray, "WebAlbum"));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(trayNames(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

// The expected text is put together before the check runs, because the check takes the missing
// photos out of the tray and their order could not be read afterwards. The two find() expectations
// prove that both paths really entered that text.
TEST_F(UploadCheckFixture, MissingFilesAreRemovedAndListedAfterTheWalk) {
    add("a.jpg");
    const std::string gone = add("gone.jpg");
    const std::string gone2 = add("gone2.jpg");
    fs::remove(gone);
    fs::remove(gone2);
    // Listed in the tray's order, each on a line of its own.
    std::string listed = text(UploadPhotoCheck::kMissingFiles) + "\n";
    for (int32_t i = 0; i < tray->count(); ++i) {
        const std::string path = tray->getAt(i)->source()->path();
        if (path != dir.file("photos/a.jpg")) listed += path + "\n";
    }
    EXPECT_TRUE(check->checkPhotos(*tray, "Email"));
    EXPECT_EQ(trayNames(), (std::vector<std::string>{"a.jpg"}));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{listed}));
    EXPECT_NE(listed.find(gone + "\n"), std::string::npos);
    EXPECT_NE(listed.find(gone2 + "\n"), std::string::npos);
}

TEST_F(UploadCheckFixture, OversizePhotosAreAskedAboutUnlessDownsizedAutomatically) {
    useConfig(configWithMaximum("400"));
    add("big1.jpg");
    // With a longest side of exactly 400 this photo is at the limit and raises no question; only
    // the 480 pixels of the other one do.
    add("small.jpg", 400, 330);
    boxes.queueAnswer(kIdOk);
    EXPECT_TRUE(check->checkPhotos(*tray, "Email"));
    EXPECT_EQ(trayNames(), (std::vector<std::string>{"big1.jpg", "small.jpg"}));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              formatText(text(UploadPhotoCheck::kTooLarge), {"big1.jpg", "400"})}));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].flags & kMbOkCancel, 0u);

    // Cancel takes the photo out; the others are still checked.
    tray->clear();
    add("big2.jpg");
    add("small.jpg", 400, 330);
    boxes.queueAnswer(kIdCancel);
    EXPECT_TRUE(check->checkPhotos(*tray, "Email"));
    EXPECT_EQ(trayNames(), (std::vector<std::string>{"small.jpg"}));
    // One box from the first half and one from this half: the recorder was not emptied with the
    // tray.
    EXPECT_EQ(boxes.boxes().size(), 2u);

    // With this setting on, the 480-pixel photo stays in the tray without a question, so no answer
    // is queued and the box count remains 2.
    settings.writeBool("ImageAutoDownsize", true);
    add("big3.jpg");
    EXPECT_TRUE(check->checkPhotos(*tray, "WebAlbum"));
    EXPECT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(trayNames(), (std::vector<std::string>{"big3.jpg", "small.jpg"}));
}

TEST_F(UploadCheckFixture, DecliningTheOnlyPhotoEndsTheCheckQuietly) {
    useConfig(configWithMaximum("400"));
    add("big.jpg");
    boxes.queueAnswer(kIdCancel);
    // Cancel removes the photo, which leaves nothing to upload. The result is false, and the
    // question itself remains the only box.
    EXPECT_FALSE(check->checkPhotos(*tray, "Email"));
    EXPECT_EQ(tray->count(), 0);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(UploadCheckFixture, AConfigurationWithoutAMaximumAsksNothing) {
    // A missing element, zero and a negative number all mean that there is no limit, so 2400
    // pixels pass in each round.
    for (const char* maximum : {"", "0", "-1"}) {
        SCOPED_TRACE(maximum);
        useConfig(configWithMaximum(maximum));
        tray->clear();
        add("huge.jpg", 2400, 1800);
        EXPECT_TRUE(check->checkPhotos(*tray, "Email"));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(tray->count(), 1);
    }
}

TEST_F(UploadCheckFixture, APhotoBelowTheMinimumStopsTheCheck) {
    add("a.jpg");
    add("tiny.jpg", 200, 150);
    add("c.jpg");
    EXPECT_FALSE(check->checkPhotos(*tray, "Email"));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{text(UploadPhotoCheck::kTooSmall)}));
    // Unlike a missing or declined photo, one that is too small stays in the tray; the check only
    // reports it and returns false.
    EXPECT_EQ(tray->count(), 3);
}

TEST_F(UploadCheckFixture, AGreyPhotoFailsTheBitsPerPixelCheckThoughGreyIsListed) {
    add("a.jpg");
    addGrey("grey.jpg");
    EXPECT_FALSE(check->checkPhotos(*tray, "WebAlbum"));
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{text(UploadPhotoCheck::kWrongColour)}));
    EXPECT_EQ(tray->count(), 2);
}

TEST_F(UploadCheckFixture, AnEmptyOrAllMissingTrayFails) {
    EXPECT_FALSE(check->checkPhotos(*tray, "Email"));
    // The record is stored while its file exists, and the file is deleted afterwards. The check
    // drops the record and fails because the tray is then empty.
    fs::remove(add("gone.jpg"));
    EXPECT_FALSE(check->checkPhotos(*tray, "Email"));
    EXPECT_EQ(tray->count(), 0);
}

TEST_F(UploadCheckFixture, AConfigurationWithoutAPhotoMaximumTakesAnyNumber) {
    std::string xml = ResourceLibrary::instance().appConfig();
    const std::string element = "<MaximumImagesAllowed>500</MaximumImagesAllowed>";
    const size_t at = xml.find(element);
    ASSERT_NE(at, std::string::npos);
    useConfig(xml.erase(at, element.size()));
    // Without the element, a count two hundred times the built-in 500 is accepted.
    EXPECT_TRUE(check->checkPhotoCount(100000));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(UploadCheckFixture, ThePhotoCountIsLimitedByTheConfiguration) {
    // The limit is inclusive: 500 passes silently, while 501 is refused with a box that names the
    // 500.
    EXPECT_TRUE(check->checkPhotoCount(500));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(check->checkPhotoCount(501));
    EXPECT_EQ(
        boxTexts(),
        (std::vector<std::string>{formatText(text(UploadPhotoCheck::kTooManyPhotos), {"500"})}));
}

}  // namespace
}  // namespace lh
