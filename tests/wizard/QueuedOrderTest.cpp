// The order queue on real files in a temporary folder: what a scan queues,
// how orders are written back, which orders a queue run collects.
#include "wizard/QueuedOrder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "OrderFileKit.h"
#include "platform/ManualClock.h"
#include "platform/TempFolder.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/order/OrderAsset.h"
#include "shared/soap/SOAPParamTimestamp.h"
#include "testsupport/Files.h"
#include "wizard/OrderFolderScan.h"
#include "wizard/OrderQueue.h"
#include "wizard/WizardSettings.h"

namespace lh {
namespace {

using test::OrderBuilder;
using test::plainOrderText;

// A buffer that cannot be decrypted gives an empty string, so a wrong passphrase shows up in the
// callers as text that is not found.
std::string decipher(const std::string& bytes, const char* passphrase = test::kTestPassphrase) {
    FileEncrypt cipher(QueuedOrder::kContainer);
    std::string plain;
    if (!cipher.decryptBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), plain,
                              passphrase))
        return {};
    // Going through c_str() ends the result at the first zero byte; whatever the decrypted buffer
    // holds behind it is dropped.
    return plain.c_str();
}

// Uses the same container as QueuedOrder, so the bytes can be written to a file and loaded as an
// order. Another passphrase gives a well-formed file that the test orders cannot open.
std::string encipher(const std::string& text, const char* passphrase = test::kTestPassphrase) {
    FileEncrypt cipher(QueuedOrder::kContainer);
    std::vector<uint8_t> out;
    cipher.encryptBuffer(text, out, passphrase);
    return std::string(out.begin(), out.end());
}

// Lists hidden files and subfolders too, so a leftover temporary file would show. The directory
// iterator has no fixed order, hence the sort before names are compared.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets fresh folders, a fresh clock and an empty queue. The queue is declared after the
// clock and so destroyed before it, while the clock whose address its orders were given still
// exists.
class OrderQueueFiles : public ::testing::Test {
protected:
    TempFolder folder;  // the order folder
    TempFolder photoFolder;
    // Starts on a whole second, so a test can advance by parts of a second and know that it is
    // still within the same one.
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    OrderQueue queue;
    // Counts the calls of make(), whether they come from a scan, a builder or the test itself. It
    // tells whether a scan created an order at all, even one that was not queued.
    int made = 0;

    RefPtr<QueuedOrder> make() {
        ++made;
        return makeRef<QueuedOrder>(test::testOrderSetup(&clock));
    }
    // The callback captures this, so the returned scan must not outlive the fixture. Orders the
    // scan creates go through make() and are counted in made.
    OrderScan scan() {
        OrderScan s;
        s.folder = folder.path();
        s.baseName = "order";
        s.makeOrder = [this] { return make(); };
        return s;
    }
    // Photos get a folder of their own, so the order folder holds nothing but what the test or a
    // save puts there.
    OrderBuilder builder() { return OrderBuilder(make(), photoFolder.path()); }
    // A set makes the comparison independent of queue order. Only the file name is kept, so two
    // orders of the same name in different folders would appear as one.
    std::set<std::string> queuedNames() const {
        std::set<std::string> names;
        for (const auto& order : queue.orders())
            names.insert(std::filesystem::path(order->path()).filename().string());
        return names;
    }
};

TEST_F(OrderQueueFiles, OnlyNewAndScheduledOrdersAreQueuedAndNoFileChanges) {
    struct Case {
        const char* file;
        std::string bytes;
        bool queued;
        // Compared only for rows whose order is found in the queue; the 0 in the other rows is not
        // checked.
        int32_t status;
    };
    // The ninth row needs its explicit length: 4 bytes and 19 characters make 23, while a plain C
    // string would end at the first zero byte. The tenth is a proper enciphered NEW order, refused
    // only because its passphrase differs.
    const Case cases[] = {
        {"order1.xml", plainOrderText("NEW"), true, QueuedOrder::kNew},
        {"order2.xml", plainOrderText("new"), true, QueuedOrder::kNew},
        {"order3.xml", plainOrderText("SCHEDULED"), true, QueuedOrder::kScheduled},
        {"order4.xml", plainOrderText("Error"), false, 0},
        {"order5.xml", plainOrderText(""), false, 0},
        {"order6.xml", plainOrderText("COMPLETE"), false, 0},
        {"order7.xml", "<orderDefinition status=\"NEW\"><orderHeader", false, 0},  // cut off
        {"order8.xml", "", false, 0},
        {"order9.xml", std::string("\x10\0\0\0not an order at all", 23), false, 0},
        {"order10.xml", encipher(plainOrderText("NEW"), "another computer"), false, 0},
    };
    // All ten files are in place before the one scan, so a damaged file must not keep the others
    // from being queued.
    for (const Case& c : cases) writeFile(folder.file(c.file), c.bytes);
    scanOrderFolder(queue, scan());
    for (const Case& c : cases) {
        QueuedOrder* order = queue.find(folder.file(c.file));
        EXPECT_EQ(order != nullptr, c.queued) << c.file;
        if (order) {
            EXPECT_EQ(order->status(), c.status) << c.file;
        }
        // Holds for queued and refused files alike: a scan reads only, and does not encipher a
        // plain order or correct the case of its status.
        EXPECT_EQ(readFile(folder.file(c.file)), c.bytes) << c.file;
    }
    // The loop looks up just the ten known paths; the count also catches an order queued under
    // some other path.
    EXPECT_EQ(queue.count(), 3u);
}

TEST_F(OrderQueueFiles, OnlyXmlFilesWhosePathHoldsTheBaseNameAreOrderFiles) {
    std::filesystem::create_directory(folder.file("sub"));
    writeFile(folder.file("notes.xml"), plainOrderText("NEW"));
    writeFile(folder.file("order1.txt"), plainOrderText("NEW"));
    writeFile(folder.file(".order2.xml"), plainOrderText("NEW"));
    writeFile(folder.file("Order3.xml"), plainOrderText("NEW"));  // the test is case-sensitive
    writeFile(folder.file("order4.XML"), plainOrderText("NEW"));
    writeFile(folder.file("sub/order5.xml"), plainOrderText("NEW"));
    scanOrderFolder(queue, scan());
    // notes.xml lacks the base name, order1.txt the extension, .order2.xml begins with a dot, and
    // Order3.xml has a capital letter. What remains shows that the extension is compared without
    // regard to case and that subfolders are searched.
    EXPECT_EQ(queuedNames(), (std::set<std::string>{"order4.XML", "order5.xml"}));
}

TEST_F(OrderQueueFiles, ASecondScanFindsNothingNewWhateverTheCase) {
    writeFile(folder.file("order1.xml"), plainOrderText("NEW"));
    writeFile(folder.file("order2.XML"), plainOrderText("SCHEDULED"));
    scanOrderFolder(queue, scan());
    ASSERT_EQ(queue.count(), 2u);
    EXPECT_EQ(made, 2);
    scanOrderFolder(queue, scan());
    EXPECT_EQ(queue.count(), 2u);
    // An order would have to be made before it could be loaded, so an unchanged counter shows that
    // the path is looked up in the queue first.
    EXPECT_EQ(made, 2);  // a queued path is not even loaded again

    // Paths are one whatever their case: a second entry is refused.
    EXPECT_TRUE(queue.contains(folder.file("ORDER1.XML")));
    RefPtr<QueuedOrder> same = make();
    // Loaded under the file's real name, since a case-sensitive file system has no Order1.Xml; the
    // other spelling is set afterwards, only for the queue to compare.
    ASSERT_TRUE(same->load(folder.file("order1.xml")));
    same->setPath(folder.file("Order1.Xml"));
    queue.add(same);
    EXPECT_EQ(queue.count(), 2u);
    // The lookup has to ignore case here as well: this path differs from the queued one in its
    // extension.
    queue.remove(queue.find(folder.file("order1.XML")));
    EXPECT_EQ(queuedNames(), (std::set<std::string>{"order2.XML"}));
}

// Follows one order through write, load, status change and second save. While it is scheduled, the
// file carries the request message next to the order; once complete, the request must be gone.
// Both cases use the same path, so the second overwrites the first.
TEST_F(OrderQueueFiles, AScheduledOrderCarriesItsRequestUntilItIsWrittenAgain) {
    struct Case {
        const char* what;
        std::string key;
        bool keyRequest;  // written while the document holds no key
        // The scheduled file is enciphered in both cases, but the completed one only where a key
        // remains in the document.
        bool completeEnciphered;
    };
    const Case cases[] = {
        {"without a key", "", true, false},
        {"with a key", "K-42", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.file("order1.xml");
        OrderBuilder order = builder();
        order.type("UPLOAD").fileId(1).photo(300).photo(500).item();
        order.credentials("", "", c.key, !c.key.empty());
        ASSERT_TRUE(order.write(path, QueuedOrder::kScheduled));

        const std::string bytes = readFile(path);
        // The root element's name serves as the mark of a plain file: it is readable there and
        // cannot be found in an enciphered one.
        EXPECT_EQ(bytes.find("orderDefinition"), std::string::npos) << "written in the clear";
        const std::string text = decipher(bytes);
        EXPECT_NE(text.find("status=\"SCHEDULED\""), std::string::npos) << text;
        EXPECT_NE(text.find("xmlns:m=\"http://www.lumenhaven.com/OVRAService/\""),
                  std::string::npos);
        EXPECT_NE(text.find("<m:Order "), std::string::npos) << text;
        EXPECT_EQ(text.find("RequestKey") != std::string::npos, c.keyRequest) << text;

        RefPtr<QueuedOrder> loaded = make();
        ASSERT_TRUE(loaded->load(path));
        EXPECT_EQ(loaded->status(), QueuedOrder::kScheduled);
        EXPECT_EQ(loaded->typeCode(), 2);
        MessageArray& assets = loaded->transaction().order().array("OrderAsset");
        ASSERT_EQ(assets.itemCount(), 2u);
        // Array items count from 0 while the client file names count from 1, so item 0 is 1.jpg
        // with 300 bytes and item 1 is 2.jpg with 500.
        for (size_t i = 0; i < 2; ++i) {
            const MessageElement& file = assets.item(i)->element("UploadFile");
            EXPECT_EQ(file.localPath(), order.photos()[i]) << "upload path from imageFile";
            EXPECT_EQ(file.text("ClientFileName").value(), std::to_string(i + 1) + ".jpg");
            EXPECT_EQ(file.integer("ClientFileSize").value(), i == 0 ? 300 : 500);
        }
        // The files add up to 300 + 500 = 800, which gives 4408 with the two fixed parts. The
        // three-photo order in the estimate test has the same 512 and 3096, so with one item these
        // do not grow with the photos.
        EXPECT_EQ(loaded->uploadSizeEstimate(), 512u + 3096u + 800u);

        loaded->setStatus(QueuedOrder::kComplete);
        // save() takes no path: it writes back to the file the order was loaded from.
        ASSERT_TRUE(loaded->save());
        const std::string rewritten = readFile(path);
        const bool enciphered = rewritten.find("orderDefinition") == std::string::npos;
        EXPECT_EQ(enciphered, c.completeEnciphered);
        const std::string complete = enciphered ? decipher(rewritten) : rewritten;
        EXPECT_NE(complete.find("status=\"COMPLETE\""), std::string::npos) << complete;
        // The capital letter and the blank matter: they match the opening of the m:Order element
        // but not orderDefinition, which stays in the file.
        EXPECT_EQ(complete.find("Order "), std::string::npos) << complete;
        EXPECT_EQ(complete.find("RequestKey"), std::string::npos) << complete;
        if (!enciphered) {
            // A plain file ends with exactly one line feed.
            ASSERT_GE(complete.size(), 2u);
            EXPECT_EQ(complete.back(), '\n');
            // The size check above keeps size() - 2 from wrapping around on a very short file.
            EXPECT_NE(complete[complete.size() - 2], '\n');
        }
    }
}

TEST_F(OrderQueueFiles, AFileWithCredentialsIsEncipheredAndOneWithoutIsPlain) {
    struct Case {
        const char* login;
        const char* password;
        const char* key;
        bool enciphered;
    };
    // Each enciphered row fills exactly one of the three fields, which shows that any one of them
    // alone is enough.
    const Case cases[] = {
        {"", "", "", false},
        {"ann", "", "", true},
        {"", "secret", "", true},
        {"", "", "K-1", true},
    };
    for (const Case& c : cases) {
        const std::string path = folder.file("order1.xml");
        OrderBuilder order = builder();
        order.type("EMAIL").fileId(3).photo(10).credentials(c.login, c.password, c.key, false);
        ASSERT_TRUE(order.write(path, QueuedOrder::kError));
        const std::string bytes = readFile(path);
        EXPECT_EQ(bytes.find("orderDefinition") == std::string::npos, c.enciphered)
            << c.login << c.password << c.key;
        RefPtr<QueuedOrder> loaded = make();
        ASSERT_TRUE(loaded->load(path));
        // The status goes out as the text ERROR, which statusFromText does not map back: code 3 is
        // written, code 4 is read.
        EXPECT_EQ(loaded->status(), QueuedOrder::kUnknown) << "ERROR never reads back";
        EXPECT_EQ(loaded->document().header().authentication().login().value(), c.login);
        // An empty password must be skipped, because find() reports an empty string at position 0
        // and the check would fail.
        if (c.enciphered && c.password[0]) {
            EXPECT_EQ(bytes.find(c.password), std::string::npos);
        }
    }
}

// An order enciphered before the passphrase came from the installation's id
// (one scheduled before an upgrade) still opens, with the former passphrase.
TEST_F(OrderQueueFiles, AnOrderOfTheFormerPassphraseStillLoads) {
    // The file is written with the ordinary test setup, whose passphrase plays the former one
    // below.
    const std::string path = folder.file("order1.xml");
    OrderBuilder order = builder();
    order.type("EMAIL").fileId(3).photo(10).credentials("ann", "secret", "", false);
    ASSERT_TRUE(order.write(path, QueuedOrder::kScheduled));

    // The new passphrase cannot open the file, so load() has to go on to the former one.
    QueuedOrder::Setup upgraded = test::testOrderSetup(&clock);
    upgraded.cipher.passphrase = [] { return std::string("the installation's id"); };
    upgraded.cipher.formerPassphrase = [] { return std::string(test::kTestPassphrase); };
    QueuedOrder loaded(upgraded);
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.status(), QueuedOrder::kScheduled);
    // The login comes from the enciphered content, so it shows that the whole document was read
    // and not just its status.
    EXPECT_EQ(loaded.document().header().authentication().login().value(), "ann");

    // The counter-check: with no former passphrase to turn to, the same file must not load, so the
    // first load did depend on it.
    upgraded.cipher.formerPassphrase = nullptr;
    QueuedOrder withoutFormer(upgraded);
    EXPECT_FALSE(withoutFormer.load(path));
    // A failed load leaves the order without a path, so it does not pass for the order of that
    // file.
    EXPECT_TRUE(withoutFormer.path().empty());
}

TEST_F(OrderQueueFiles, StatusTextsAndTypeCodes) {
    struct StatusCase {
        const char* text;
        int32_t code;
    };
    // Case is ignored, but the whole text must match: one trailing blank turns NEW into the
    // unknown code 4.
    const StatusCase texts[] = {{"NEW", 0},   {"new", 0},     {"Scheduled", 1}, {"COMPLETE", 2},
                                {"ERROR", 4}, {"UNKNOWN", 4}, {"", 4},          {"NEW ", 4}};
    for (const StatusCase& c : texts)
        EXPECT_EQ(QueuedOrder::statusFromText(c.text), c.code) << '"' << c.text << '"';

    struct WrittenCase {
        int32_t code;
        const char* text;
    };
    // Code 5 lies outside the known range. It is written as UNKNOWN, yet status() still returns 5,
    // so the number is kept as it was set.
    const WrittenCase written[] = {{0, "NEW"},   {1, "SCHEDULED"}, {2, "COMPLETE"},
                                   {3, "ERROR"}, {4, "UNKNOWN"},   {5, "UNKNOWN"}};
    RefPtr<QueuedOrder> order = make();
    for (const WrittenCase& c : written) {
        order->setStatus(c.code);
        EXPECT_EQ(order->document().status(), c.text) << c.code;
        EXPECT_EQ(order->status(), c.code);
    }

    struct TypeCase {
        const char* type;
        int16_t code;
    };
    // Unlike status texts, order types are case-sensitive: cdburn gives -1, the same as an empty
    // or unknown type.
    const TypeCase types[] = {{"CDBURN", 1},  {"UPLOAD", 2}, {"ALBUM", 3}, {"EMAIL", 4},
                              {"cdburn", -1}, {"", -1},      {"PRINT", -1}};
    for (const TypeCase& c : types) {
        order->document().header().setOrderType(c.type);
        EXPECT_EQ(order->typeCode(), c.code) << c.type;
    }
}

// The window excludes the previous run and includes the present one. Runs that follow each other
// therefore share no moment and leave none out, and an order due exactly at a run is collected
// once.
TEST_F(OrderQueueFiles, ARunCollectsWhatFellDueSinceThePreviousRun) {
    const double day = 1.0;
    // Times are in days, so one second is 1/86400.
    const double second = 1.0 / 86400;
    struct Case {
        double due;  // relative to the run
        bool collected;
    };
    const Case cases[] = {
        {-day, false},        // before the previous run: collected back then
        {-0.5 * day, false},  // exactly the previous run
        {-0.25 * day, true},  // between the runs
        {0, true},            // exactly now
        {second, false},      // after now
    };
    // The previous run is at 45000.0 and the third order is due at 45000.25. Halves and quarters
    // are exact in a double, so the two boundary rows compare truly equal and do not hang on
    // rounding.
    const double now = 45000.5;
    const double previous = now - 0.5 * day;
    // Hides the fixture's counter of the same name inside this test; make() still increments the
    // counter.
    std::vector<RefPtr<QueuedOrder>> made;
    for (size_t i = 0; i < std::size(cases); ++i) {
        RefPtr<QueuedOrder> order = make();
        // The paths must differ, since the queue refuses a second order with the same one.
        order->setPath(folder.file("order" + std::to_string(i) + ".xml"));
        order->setProcessTime(now + cases[i].due);
        queue.add(order);
        made.push_back(order);
    }
    OrderQueue::List due;
    queue.collectDue(due, previous, now);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const bool collected = std::find(due.begin(), due.end(), made[i]) != due.end();
        EXPECT_EQ(collected, cases[i].collected) << i;
    }
}

// Guards the fraction of a second in the scheduled time. The run is at .2 and the load at .5 of
// the same second; cut to whole seconds, the order would be due at .0, before the previous run,
// and no later run would collect it.
TEST_F(OrderQueueFiles, AnOrderLoadedInTheSecondOfThePreviousRunIsCollectedNextTime) {
    clock.advance(std::chrono::milliseconds(200));
    const double previousRun = nowAsOleDate(clock);
    clock.advance(std::chrono::milliseconds(300));  // the same second
    writeFile(folder.file("order1.xml"), plainOrderText("NEW"));
    scanOrderFolder(queue, scan());
    ASSERT_EQ(queue.count(), 1u);
    // Strictly greater, because collectDue leaves out an order due exactly at the previous run.
    EXPECT_GT(queue.orders()[0]->scheduledTime(), previousRun);
    clock.advance(std::chrono::minutes(2));
    OrderQueue::List due;
    queue.collectDue(due, previousRun, nowAsOleDate(clock));
    EXPECT_EQ(due.size(), 1u);
}

// assetAt counts from 1. A number outside the document yields one shared empty asset instead of a
// null pointer, so callers need no check, but nothing may ever write to that asset.
TEST_F(OrderQueueFiles, AssetsOutsideTheDocumentAreTheSharedEmptyOne) {
    OrderBuilder order = builder();
    order.photo(10).photo(20);
    QueuedOrder& queued = order.order();
    EXPECT_EQ(queued.assetAt(1).imageFile(), order.photos()[0]);
    EXPECT_EQ(queued.assetAt(2).imageFile(), order.photos()[1]);
    OrderAsset& below = queued.assetAt(0);
    OrderAsset& above = queued.assetAt(3);
    EXPECT_EQ(&below, &above);
    EXPECT_EQ(below.imageFile(), "");

    MessageArray& assets = queued.transaction().order().array("OrderAsset");
    assets.item(0)->text("GlobalAssetID").setValue("G-1");
    assets.item(1)->text("GlobalAssetID").setValue("G-2");
    // The second asset already has an id before the orders are marked, so G-2 from the message
    // must not replace it; the first has none and takes G-1.
    queued.assetAt(2).globalAssetId().setValue("KEPT");
    // A message entry with client id 0 belongs to no asset in the document. Looked up through
    // assetAt(0) it would reach the shared asset, and G-0 would then show in every later
    // out-of-range lookup.
    MessageElement& stray = assets.appendNew();
    stray.integer("ClientAssetID").setValue(0);
    stray.text("GlobalAssetID").setValue("G-0");
    queued.markAssetsSent();
    EXPECT_EQ(queued.assetAt(1).globalAssetId().value(), "G-1");
    EXPECT_EQ(queued.assetAt(1).assetStatus().value(), "assetSent");
    EXPECT_EQ(queued.assetAt(2).globalAssetId().value(), "KEPT");
    EXPECT_EQ(queued.assetAt(2).assetStatus().value(), "assetSent");
    EXPECT_EQ(below.globalAssetId().value(), "") << "the shared asset was written";
    EXPECT_EQ(below.assetStatus().value(), "");
    EXPECT_EQ(queued.findCreateOrderAsset(2), assets.item(1));
    // Unlike assetAt, this lookup has no shared fallback: an unknown id gives null, which callers
    // must expect.
    EXPECT_EQ(queued.findCreateOrderAsset(7), nullptr);
}

TEST_F(OrderQueueFiles, TheUploadEstimateCountsItemsAssetsAndFileSizes) {
    OrderBuilder three = builder();
    three.photo(1000000).photo(1000000).photo(1000000).item();
    // 3 x 1000000 for the files, plus 512 and 3096, makes 3003608.
    EXPECT_EQ(three.order().uploadSizeEstimate(), 3003608u);

    OrderBuilder none = builder();
    none.photo(100);  // no item: one asset is assumed, no item counted
    EXPECT_EQ(none.order().uploadSizeEstimate(), 100u + 3096u);

    // Past 4 GiB the estimate keeps counting.
    OrderBuilder large = builder();
    // The files on disk stay at 10 bytes; only the sizes in the message are raised, so the
    // estimate must come from the message.
    large.photo(10).photo(10).photo(10).item();
    MessageArray& assets = large.order().transaction().order().array("OrderAsset");
    for (size_t i = 0; i < 3; ++i)
        assets.item(i)->element("UploadFile").integer("ClientFileSize").setValue(2000000000);
    // Each size fits a signed 32-bit integer, but their sum does not fit 32 bits at all: it would
    // wrap to 1705032704.
    EXPECT_EQ(large.order().uploadSizeEstimate(), 6000000000ull + 512 + 3096);
}

// Writes can be cut short by the file-size limit: the write fails part way,
// as on a full disk.
class FileSizeLimit {
public:
    // Lowers only the soft limit, which a process may raise again up to the hard one. It applies
    // to the whole process, so keep the object's scope down to the one write under test.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error instead,
        // so it must be set before the limit drops.
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    sighandler_t previous_;
};

TEST_F(OrderQueueFiles, AFailedSaveLeavesTheFileAsItWasAndNoTemporaryFile) {
    const std::string path = folder.file("order1.xml");
    const std::string before = plainOrderText("NEW");
    writeFile(path, before);
    RefPtr<QueuedOrder> order = make();
    ASSERT_TRUE(order->load(path));
    // Twenty photos make the new document much longer than the old file, so the limit is sure to
    // cut it.
    for (int i = 0; i < 20; ++i) OrderBuilder(order, photoFolder.path()).photo(10);
    order->setStatus(QueuedOrder::kComplete);
    bool saved = true;
    {
        // Ten bytes more than the old file: the write begins and breaks off part way. The block
        // ends before the checks, so these run without the limit.
        FileSizeLimit limit(before.size() + 10);
        saved = order->save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(path), before);
    // The full listing also catches a partly written temporary file under any name.
    EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"order1.xml"});
    // Shows that the limit caused the failure, and that a failed save leaves the order fit to be
    // saved again.
    EXPECT_TRUE(order->save()) << "the same save without the limit";
    EXPECT_NE(readFile(path), before);
}

TEST_F(OrderQueueFiles, AnEncipheredFileWhoseLengthBeginsWithALessThanSignLoads) {
    std::string text = "<orderDefinition status=\"NEW\"></orderDefinition>";
    // The closing tag is 18 characters long, so the blanks go in just before it and the XML stays
    // well formed. The text has 48 characters and gets 12 blanks to reach 60.
    text.insert(text.size() - 18, std::string(60 - text.size(), ' '));
    ASSERT_EQ(text.size(), 60u);  // the code of "<"
    const std::string bytes = encipher(text);
    // The enciphered file begins with the text's length, and 60 is also the character that opens
    // an XML file. A loader that judged by the first byte alone would take this file for plain
    // text.
    ASSERT_EQ(bytes[0], '<');
    writeFile(folder.file("order1.xml"), bytes);
    scanOrderFolder(queue, scan());
    ASSERT_EQ(queue.count(), 1u);
    EXPECT_EQ(queue.orders()[0]->status(), QueuedOrder::kNew);
}

}  // namespace
}  // namespace lh
