// Orders as a user places them, end to end: the main program's panes (real
// windows on the offscreen platform, in this process) hand each order to the
// real order wizard, LumenhavenWiz, started as the program starts it, whose
// pages, dialogs and boxes the process-test script answers as a user would.
// The wizard sends to the stand-in ordering service and its FTP server on
// loopback, found through the one setting a user made, or writes a "stdio:"
// disc. Each journey checks what the service received, what reached the FTP
// root or the disc, and what the main program shows afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "JourneyKit.h"
#include "app/AddressBookPicker.h"
#include "app/AlbumCaptionsDialog.h"
#include "app/AlbumTitlePanel.h"
#include "app/EmailMessagePanel.h"
#include "app/EmailPane.h"
#include "app/OrderPrintsPane.h"
#include "app/OrderPrintsPanel.h"
#include "app/PriceInfoDialog.h"
#include "app/WebAlbumPane.h"
#include "core/Base64.h"
#include "platform/Clock.h"
#include "platform/qt/Dialog.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/order/OrderFolder.h"
#include "testsupport/ChildProcess.h"
#include "ui/ImageButton.h"
#include "ui/ToggleImageButton.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using namespace test;
using Lines = std::vector<std::string>;

std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// Every item asset of the CreateOrder text, in order.
Lines itemAssets(const std::string& body) {
    Lines assets;
    for (size_t at = body.find("<m:ItemAsset "); at != std::string::npos;
         at = body.find("<m:ItemAsset ", at + 1))
        assets.push_back(body.substr(at, body.find("</m:ItemAsset>", at) - at));
    return assets;
}

// The prints journey: two photos, two 4x6 prints and one 5x7 print of each,
// the price window on the pane's first showing, the three checkout pages,
// sent now.
TEST_F(OrderJourney, PrintsArePricedCheckedOutAndSent) {
    const Lines photos = addPhotos(PhotoLibrary::kPrintsTray, 2);
    OrderPrintsController::armPriceDialog();
    std::map<int32_t, std::string> priceWindow;
    dialogs.onDialog([&](Dialog& d) {
        ASSERT_EQ(d.number(), PriceInfoDialog::kDialog);
        for (int i = 0; i < 4; ++i)
            for (int32_t id : {PriceInfoDialog::kShipNames[i], PriceInfoDialog::kShipPrices[i]})
                if (d.isControlShown(id)) priceWindow[id] = d.controlText(id);
        priceWindow[PriceInfoDialog::kDiscountText] = d.controlText(PriceInfoDialog::kDiscountText);
        d.end(1);
    });
    auto& pane = show<OrderPrintsPane>(OrderPrintsPane::kPaneType);
    ASSERT_TRUE(pollUntil([&] { return !dialogs.seen().empty(); })) << "the price window";
    EXPECT_EQ(priceWindow[PriceInfoDialog::kShipNames[0]], "First-Class Mail");
    EXPECT_EQ(priceWindow[PriceInfoDialog::kShipPrices[0]], "$1.99");
    EXPECT_EQ(priceWindow[PriceInfoDialog::kShipNames[1]], "Priority Mail");
    EXPECT_EQ(priceWindow[PriceInfoDialog::kShipPrices[1]], "$5.99");
    EXPECT_NE(priceWindow[PriceInfoDialog::kDiscountText].find("Save on your first prints"),
              std::string::npos)
        << priceWindow[PriceInfoDialog::kDiscountText];

    OrderPrintsPanel& panel = *pane.panel();
    for (int32_t button :
         {OrderPrintsPanel::kMore4x6, OrderPrintsPanel::kMore4x6, OrderPrintsPanel::kMore5x7})
        panel.button(button)->fireCommand();
    script(join({printPages(), sendNow(), {"box 1"}}));
    panel.button(OrderPrintsPanel::kPlaceOrderCommand)->fireCommand();
    ASSERT_TRUE(trayEmptied(PhotoLibrary::kPrintsTray)) << record();

    // The main program: the tray is empty, its task gone, the pane takes
    // orders again.
    EXPECT_EQ(library().activeTask(PhotoLibrary::kPrintsTray), nullptr);
    EXPECT_TRUE(
        pollUntil([&] { return panel.button(OrderPrintsPanel::kPlaceOrderCommand)->isEnabled(); }));
    EXPECT_TRUE(launcher.waitForAll());
    EXPECT_EQ(record().find("unscripted"), std::string::npos) << record();
    EXPECT_NE(record().find(text(1078)), std::string::npos) << record();

    const StandInService::Log log = service.log();
    EXPECT_EQ(log.methods,
              "RequestKey BeginTransaction CreateOrder GetAssetInfo GetAssetInfo "
              "CloseOrder:COMMIT EndTransaction GetApplicationConfig");
    const std::string order = createOrderOf(log);
    // 4 x 0.29 + 2 x 0.99 = 3.14; 0.8 oz by First-Class Mail, 1.99; Washington's
    // 6.5 % of 5.13 is 0.33.
    EXPECT_EQ(inner(order, "m:SubtotalAmount"), "3.14") << order;
    EXPECT_EQ(inner(order, "m:ShippingSubtotalAmount"), "1.99");
    EXPECT_EQ(inner(order, "m:ShippingTotalAmount"), "1.99");
    EXPECT_EQ(inner(order, "m:ShipAmount"), "1.99");
    EXPECT_EQ(inner(order, "m:ShipMethodCode"), "FIRST");
    EXPECT_EQ(inner(order, "m:TaxTotalAmount"), "0.33");
    EXPECT_EQ(inner(order, "m:GrandTotalAmount"), "5.46");
    EXPECT_EQ(test::occurrences(order, "<m:SKU>"), 3u) << "4x6, 5x7 and the album";
    const size_t prints4x6 = order.find("<m:SKU>LH-P46</m:SKU>");
    ASSERT_NE(prints4x6, std::string::npos);
    EXPECT_EQ(inner(order, "m:ItemTotalAmount", prints4x6), "1.16");
    EXPECT_EQ(inner(order, "m:ItemContentQuantity", prints4x6), "2");
    EXPECT_EQ(inner(inner(order, "m:Recipient"), "m:LastName"), "Whitfield");
    EXPECT_EQ(inner(order, "m:CreditCardTypeCode"), "VISA");

    // Each photo arrived as it is.
    const auto files = ftpFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at("1.jpg"), readFile(photos[0]));
    EXPECT_EQ(files.at("2.jpg"), readFile(photos[1]));
}

// The e-mail journey: recipients from an address book exported in vCard 2.1,
// the sender's page, sent now.
TEST_F(OrderJourney, AnEmailGoesToTheAddressBooksPeople) {
    const Lines photos = addPhotos(PhotoLibrary::kEmailTray, 1);
    writeFile(
        getAppDataFolder() + "/" + AddressBookPicker::kDefaultFile,
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Berg;Anna\r\nEMAIL;INTERNET:anna@example.com\r\n"
        "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:Bj=C3=B6rn\r\n"
        "EMAIL;INTERNET:bjorn@example.org\r\nEND:VCARD\r\n");
    auto& pane = show<EmailPane>(EmailPane::kPaneType);
    dialogs.onDialog([](Dialog& d) {
        d.clickListRow(AddressBookPicker::kList, 0);
        d.clickListRow(AddressBookPicker::kList, 1, true);
        d.clickControl(Dialog::kOk);
    });
    EmailMessagePanel& message = *pane.messagePanel();
    message.addressBookButton()->fireCommand();
    EXPECT_EQ(message.addresses(), "anna@example.com, bjorn@example.org");
    message.setSubject("The harbour");
    message.setMessage("Pictures from Sunday.");
    script(join({senderPage("Eli", "Moreau", "eli@example.com"), sendNow(), {"box 1"}}));
    pane.send();
    ASSERT_TRUE(trayEmptied(PhotoLibrary::kEmailTray)) << record();
    EXPECT_TRUE(pollUntil([&] { return message.addresses().empty(); })) << "the fields are cleared";
    EXPECT_TRUE(launcher.waitForAll());
    EXPECT_EQ(record().find("unscripted"), std::string::npos) << record();

    const StandInService::Log log = service.log();
    const std::string order = createOrderOf(log);
    EXPECT_EQ(test::occurrences(order, "<m:Recipient "), 3u) << "the sender and the two picked";
    EXPECT_NE(order.find("<m:EmailAddress>anna@example.com</m:EmailAddress>"), std::string::npos);
    EXPECT_NE(order.find("<m:EmailAddress>bjorn@example.org</m:EmailAddress>"), std::string::npos);
    EXPECT_NE(order.find("<m:PropertyName>SenderName</m:PropertyName>\n"
                         "<m:PropertyValue>Eli Moreau</m:PropertyValue>"),
              std::string::npos)
        << order;
    EXPECT_NE(order.find("<m:PropertyValue>The harbour</m:PropertyValue>"), std::string::npos);
    EXPECT_EQ(inner(order, "m:PaymentMethod"), "NONE") << "an e-mail costs nothing";
    const auto files = ftpFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->second, readFile(photos[0]));
}

// The web-album journey: a title and a caption for each of three photos in
// the captions dialog, published; each caption reaches the service on its
// own photo.
TEST_F(OrderJourney, EveryCaptionOfAnAlbumIsSent) {
    addPhotos(PhotoLibrary::kWebAlbumTray, 3);
    auto& pane = show<WebAlbumPane>(WebAlbumPane::kPaneType);
    const Lines captions = {"The quay at dawn", "Gulls", "Rain & boats"};
    dialogs.onDialog([&](Dialog& d) {
        for (size_t i = 0; i < captions.size(); ++i) {
            d.setControlText(AlbumCaptionsDialog::kCaptionEdit, "");
            d.typeText(AlbumCaptionsDialog::kCaptionEdit, captions[i]);
            if (i + 1 < captions.size()) d.clickControl(AlbumCaptionsDialog::kNextButton);
        }
        d.clickControl(Dialog::kOk);
    });
    pane.titlePanel()->captionsButton()->fireCommand();
    ASSERT_EQ(dialogs.seen().size(), 1u);
    pane.titlePanel()->setTitle("Harbour walk");
    script(join({senderPage("Ida", "Kaur", "ida@example.com"), sendNow(), {"box 1"}}));
    pane.publish();
    ASSERT_TRUE(trayEmptied(PhotoLibrary::kWebAlbumTray)) << record();
    EXPECT_TRUE(launcher.waitForAll());
    EXPECT_EQ(record().find("unscripted"), std::string::npos) << record();

    const std::string order = createOrderOf(service.log());
    EXPECT_EQ(test::occurrences(order, "<m:PropertyValue>Harbour walk</m:PropertyValue>"), 1u)
        << order;
    const Lines assets = itemAssets(order);
    ASSERT_EQ(assets.size(), 3u) << order;
    // The tray's order decides which photo is which; every caption is there
    // once, each on an item asset of its own.
    std::multiset<std::string> sent;
    for (const std::string& asset : assets) {
        ASSERT_EQ(test::occurrences(asset, "<m:PropertyName>Caption</m:PropertyName>"), 1u)
            << asset;
        sent.insert(inner(asset.substr(asset.find("<m:PropertyName>Caption")), "m:PropertyValue"));
    }
    EXPECT_EQ(sent, (std::multiset<std::string>{"Gulls", "Rain &amp; boats", "The quay at dawn"}));
    EXPECT_EQ(ftpFiles().size(), 3u);
}

// The photo-CD journey: the order written by the wizard onto a "stdio:"
// disc, read back with xorriso; the written disc empties the tray.
TEST_F(OrderJourney, APhotoCdIsWrittenAndItsPhotosLeaveTheTray) {
    const std::string disc = dir.file("disc.iso");
    fs::create_directories(dir.file("mount"));
    settings.writeBool("CDScanDrives", false);
    settings.writeString("CDWriters",
                         "stdio:" + disc + "\t" + dir.file("mount") + "\t" + "681574400");
    const Lines photos = addPhotos(PhotoLibrary::kPrintsTray, 2);
    auto& pane = show<OrderPrintsPane>(OrderPrintsPane::kPaneType);
    OrderPrintsPanel& panel = *pane.panel();
    ASSERT_NE(panel.writeCDRadio(), nullptr) << "the writer of the settings";
    panel.writeCDRadio()->fireCommand();
    panel.button(OrderPrintsPanel::kMore4x6)->fireCommand();
    script(join({printPages(), {"dialog 877", "end 1", "box 1"}}));
    panel.button(OrderPrintsPanel::kPlaceOrderCommand)->fireCommand();
    ASSERT_TRUE(trayEmptied(PhotoLibrary::kPrintsTray)) << record();
    EXPECT_EQ(library().activeTask(PhotoLibrary::kPrintsTray), nullptr);
    EXPECT_TRUE(launcher.waitForAll());
    EXPECT_EQ(record().find("unscripted"), std::string::npos) << record();
    EXPECT_NE(record().find("dialog 877 -> 1"), std::string::npos) << "the mailing label";
    EXPECT_EQ(service.log().methods, "") << "a disc goes by post";

    const std::string read = dir.file("read");
    ASSERT_EQ(ChildProcess::run(
                  {"xorriso", "-osirrox", "on", "-indev", "stdio:" + disc, "-extract", "/", read}),
              0);
    EXPECT_EQ(readFile(read + "/Photos/1.jpg"), readFile(photos[0]));
    EXPECT_EQ(readFile(read + "/Photos/2.jpg"), readFile(photos[1]));
    EXPECT_TRUE(fs::exists(read + "/" + text(1075))) << "the lab's order document";
}

// Sent later: the checkout schedules the order and the photos leave the tray
// at once; nothing reaches the service until the order is due, when a
// wizard started afresh (as at log-on) sends it.
TEST_F(OrderJourney, AnOrderSentLaterGoesFromARestartedWizard) {
    const Lines photos = addPhotos(PhotoLibrary::kPrintsTray, 1);
    auto& pane = show<OrderPrintsPane>(OrderPrintsPane::kPaneType);
    OrderPrintsPanel& panel = *pane.panel();
    panel.button(OrderPrintsPanel::kMore4x6)->fireCommand();
    script(join({printPages(),
                 {"dialog 870", "check 927 1", "click 1", "dialog 871", "select 930 0", "click 1",
                  "box 1"}}));
    panel.button(OrderPrintsPanel::kPlaceOrderCommand)->fireCommand();
    ASSERT_TRUE(trayEmptied(PhotoLibrary::kPrintsTray)) << record();
    EXPECT_NE(record().find(text(1146)), std::string::npos) << record();
    EXPECT_EQ(service.log().methods, "") << "nothing is sent yet";

    // The wizard waits in the tray for the order; the installer's close ends it.
    ASSERT_TRUE(pollUntil([&] {
        return BusClient(bus)
                   .close("LHORDERCOMPLETIONWND", std::chrono::milliseconds(500))
                   .status == BusReply::kPosted;
    }));
    ASSERT_TRUE(launcher.waitForAll());
    const OrderFolder& folder = getApp()->getOrderFrontEnd().context().folder;
    ASSERT_TRUE(fs::exists(folder.filePath(1))) << "the scheduled order waits";

    // Its time comes: the order file says it is due now.
    {
        QueuedOrder::Setup setup;
        auto order = makeRef<QueuedOrder>(setup);
        ASSERT_TRUE(order->load(folder.filePath(1)));
        EXPECT_EQ(order->status(), QueuedOrder::kScheduled);
        order->setProcessTime(nowAsOleDate(Clock::system()) - 1.0 / 24);
        ASSERT_TRUE(order->save());
    }
    script({});
    ASSERT_EQ(launcher.start(std::string(LH_BINARY_DIR) + "/bin/LumenhavenWiz", {},
                             std::string(LH_BINARY_DIR) + "/bin", nullptr),
              0);
    ASSERT_TRUE(pollUntil([&] { return !fs::exists(folder.filePath(1)); }))
        << "the report of the sent order lets the main program delete its file";
    EXPECT_TRUE(launcher.waitForAll());
    EXPECT_EQ(record(), "") << "nobody waits at the screen for a scheduled order";

    const StandInService::Log log = service.log();
    EXPECT_EQ(log.methods,
              "RequestKey BeginTransaction CreateOrder GetAssetInfo CloseOrder:COMMIT "
              "EndTransaction GetApplicationConfig");
    EXPECT_EQ(inner(createOrderOf(log), "m:ShipMethodCode"), "FIRST");
    EXPECT_EQ(ftpFiles().at("1.jpg"), readFile(photos[0]));
}

}  // namespace
}  // namespace lh
