// Photo-CD orders run end to end in this process: the tray window finds a
// due CDBURN order file, the processor writes its photos and the order
// document for the lab onto a "stdio:" pseudo-drive behind the real progress
// dialog, and the disc is read back with xorriso.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "../OrderFileKit.h"
#include "WizardProgramKit.h"
#include "core/Base64.h"
#include "platform/TempFiles.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/ModalHook.h"
#include "shared/cdwrite/CDWriteIface.h"
#include "shared/cdwrite/SettingsCdDriveSettings.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/crypto/SystemFingerprint.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "wizard/EmbeddedOrder.h"
#include "wizard/program/CdProgressDialog.h"
#include "wizard/program/OrderProcessor.h"
#include "wizard/program/PhotoCdBurner.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using namespace test;
using Lines = std::vector<std::string>;

// The last number of the reports these tests expect, as in "1 1 7".
constexpr int32_t kFileId = 7;
// 681,574,400 bytes. The LL makes the product 64-bit, as other capacities in this file exceed 32
// bits.
constexpr int64_t kCd650 = 650LL * 1024 * 1024;

// Returns the order's XML from a plain or an enciphered file, told apart by the root element's
// name. If decryption fails the result is empty, and what follows the first NUL is cut off.
std::string decipher(const std::string& bytes) {
    if (bytes.find("orderDefinition") != std::string::npos) return bytes;
    std::string plain;
    FileEncrypt cipher(QueuedOrder::kContainer);
    if (!cipher.decryptBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), plain,
                              kTestPassphrase))
        return {};
    return plain.c_str();
}

// Lists one folder without its subfolders. Two such sets taken before and after a run show whether
// a temporary file was left behind or removed.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().string());
    return names;
}

// The files of a disc as relative paths with their bytes.
std::map<std::string, std::string> discFiles(const std::string& disc, const std::string& into) {
    std::string log;
    // xorriso restores files to disk when osirrox is on. Its error output is joined to the log, so
    // a failed extraction explains itself in the test's message.
    const int status = ChildProcess::run({"xorriso", "-abort_on", "FAILURE", "-osirrox", "on",
                                          "-indev", "stdio:" + disc, "-extract", "/", into},
                                         &log, ChildProcess::Errors::kToOutput);
    EXPECT_EQ(status, 0) << log;
    std::map<std::string, std::string> files;
    // A disc with nothing to extract may leave the target folder uncreated, and iterating over it
    // would throw. Files already in the folder are counted too, so each extraction needs one that
    // is empty or new.
    if (!fs::exists(into)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(into))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), into).string()] = readFile(entry.path().string());
    return files;
}

std::string volumeLabel(const std::string& disc) {
    std::string out;
    ChildProcess::run({"xorriso", "-indev", "stdio:" + disc, "-pvd_info"}, &out,
                      ChildProcess::Errors::kToOutput);
    // Takes the text between the colon and the end of the line and trims the blanks: "Volume Id
    // : ABC " gives "ABC". If there is no such line the label is empty.
    const size_t at = out.find("Volume Id");
    if (at == std::string::npos) return {};
    const size_t colon = out.find(':', at);
    const size_t end = out.find('\n', colon);
    std::string label = out.substr(colon + 1, end - colon - 1);
    label.erase(0, label.find_first_not_of(' '));
    label.erase(label.find_last_not_of(' ') + 1);
    return label;
}

// Notes the reports the progress dialog handled and the status it then
// showed; may press Cancel at the first report of the track being written.
class CdProgressWitness : public CdProgressDialog::Observer {
public:
    // Registers in the dialog class's static observer slot and leaves it on destruction, so a
    // dialog shown later does not call a dead witness.
    CdProgressWitness() { CdProgressDialog::setObserver(this); }
    ~CdProgressWitness() override { CdProgressDialog::setObserver(nullptr); }
    void progressHandled(CdProgressDialog& dialog, int code, int64_t) override {
        codes.push_back(code);
        // Code 7 repeats as the track is written, so the flag keeps the click to the first report.
        // The status is read straight after the click, before another report could change it.
        if (code == 7 && cancelAtWrite && !cancelled) {
            cancelled = true;
            dialog.dialog().clickControl(Dialog::kCancel);
            afterCancel = dialog.dialog().controlText(CdProgressDialog::kStatusText);
        }
    }
    std::vector<int> codes;
    bool cancelAtWrite = false;
    bool cancelled = false;
    std::string afterCancel;
};

// Gives each test a pseudo-drive, a changed configuration and the tray rig. The usual order is
// build(), write(), make(), then rig.runOnce(). The witnesses take the rig's bus and so must be
// declared after it.
class PhotoCdRun : public ::testing::Test {
public:
    void SetUp() override {
        useDrive(kCd650);
        settings.writeBool("CDScanDrives", false);
        settings.writeString(EmbeddedOrder::kCdOrderKeySetting, "");
        std::string xml = readFile(std::string(LH_SOURCE_DIR) + "/resources/appconfig/builtin.xml");
        const std::string photos = "<ImageStorageRootURI>Photos</ImageStorageRootURI>";
        // Guards the replacement below: if the text were not found, find() would give npos and
        // replace() would throw instead of failing with a clear message.
        ASSERT_NE(xml.find(photos), std::string::npos);
        // The folder on the disc is taken from the configuration. With Images in place of the
        // built-in Photos, a burner that used a fixed name would put the files where the tests do
        // not look.
        xml.replace(xml.find(photos), photos.size(),
                    "<ImageStorageRootURI>Images</ImageStorageRootURI>");
        configText = xml;
        for (const auto& [name, value] :
             std::vector<std::pair<std::string, std::string>>{{"BillFName", "Ann"},
                                                              {"BillLName", "Lee"},
                                                              {"BillAddr1", "1 Main St"},
                                                              {"BillCity", "Springfield"},
                                                              {"BillState", "IL"},
                                                              {"BillZip", "62701"},
                                                              {"BillCountry", "US"},
                                                              {"CustEmail", "ann@example.com"}})
            settings.writeString(name, value);
    }
    void TearDown() override {
        // Settings are put back so that the pseudo-drive, whose files are deleted with the
        // fixture, does not stay configured for later tests.
        settings.writeString("CDWriters", "");
        settings.writeString(EmbeddedOrder::kCdOrderKeySetting, "");
    }

    // The writer of unit 0: a fresh disc file, a folder standing for the
    // mounted disc, and the medium's size.
    void useDrive(int64_t capacity) {
        // The counter gives each call new names, disc1.iso with mount1, then disc2.iso with
        // mount2, so no case sees what an earlier one wrote. Only the mount folder is created
        // here; the disc file appears when something is written.
        disc = drives.file("disc" + std::to_string(++discs) + ".iso");
        mount = drives.file("mount" + std::to_string(discs));
        fs::create_directories(mount);
        // One drive is three fields separated by tabs: device, mount folder and capacity in bytes.
        // The capacity is simply stated, so a test can have a 4.4 GB disc without making one.
        settings.writeString("CDWriters",
                             "stdio:" + disc + "\t" + mount + "\t" + std::to_string(capacity));
    }
    // Writes a file onto the disc, so it is appendable rather than blank.
    void writeEarlierSession() {
        const std::string earlier = drives.file("earlier.txt");
        writeFile(earlier, "an earlier session");
        // The writer finds its drive through the CDWriters setting, so useDrive() must have been
        // called first, and the session goes to the disc it chose last.
        SettingsCdDriveSettings writers(*openSettingsStore());
        CDWriteIface cd(writers);
        cd.addFile(earlier, "earlier.txt");
        ASSERT_EQ(cd.burn(), CDWriteIface::BurnWritten) << cd.lastError();
    }

    // A due photo-CD order of IMG_1.JPG, IMG_2.jpeg and `more` photos
    // IMG_n.JPG, for unit 0.
    OrderBuilder build(int more = 0) {
        OrderBuilder order(makeRef<QueuedOrder>(testOrderSetup()), photos.path());
        order.type("CDBURN").fileId(kFileId).photo(5000, 'a').photo(7000, 'b');
        for (int n = 0; n < more; ++n) order.photo(3000, 'c');
        order.item();
        QueuedOrder& queued = order.order();
        const std::string jpeg = photos.file("IMG_2.jpeg");
        // photos() counts from 0 and assetAt() from 1, so both mean the second photo. In a loop
        // the rename replaces the IMG_2.jpeg left by the case before.
        fs::rename(order.photos()[1], jpeg);
        queued.assetAt(2).setImageFile(jpeg);
        // The path is held in two places, the asset and the upload element of the CreateOrder
        // message. Both must follow the rename or one would name a file that no longer exists.
        queued.findCreateOrderAsset(2)->element("UploadFile").setLocalPath(jpeg);
        // Numbers the assets 1, 2 and so on, in the order they were added. The names on the disc,
        // 1.jpg and 2.jpeg, follow the same count.
        for (size_t n = 1; n <= queued.document().assetCount(); ++n)
            queued.assetAt(n).clientId().setValue(static_cast<int>(n));
        queued.document().header().cdDevice().setAttribute("activeDrive", "0", false);
        return order;
    }
    std::string photoPath(size_t n) const {
        // Knows the first two photos; any other number gives the second one's path.
        return n == 1 ? photos.file("IMG_1.JPG") : photos.file("IMG_2.jpeg");
    }
    // The bytes the order sends are `bytes`: the photos' stated sizes make
    // up the difference, each at most 2 GB (a 32-bit field).
    void estimateBytes(OrderBuilder& order, uint64_t bytes) {
        QueuedOrder& queued = order.order();
        const int32_t count = static_cast<int32_t>(queued.document().assetCount());
        // Starts from the whole estimate and takes off each photo's stated size. What remains is
        // the part that does not depend on the photos, such as the order's messages.
        uint64_t fixed = queued.uploadSizeEstimate();
        for (int32_t n = 1; n <= count; ++n)
            fixed -= static_cast<uint64_t>(queued.findCreateOrderAsset(n)
                                               ->element("UploadFile")
                                               .integer("ClientFileSize")
                                               .value());
        // The wanted total must not be smaller than that fixed part, since the unsigned difference
        // would wrap. The check after the loop would then fail.
        uint64_t rest = bytes - fixed;
        for (int32_t n = 1; n <= count; ++n) {
            // Fills the photos one after another. For 4,400,000,000 bytes the first two get
            // 2,000,000,000 each and the third gets the remaining 400,000,000 less the fixed part.
            // Photos after the rest is used up get 0.
            const uint64_t part = std::min<uint64_t>(rest, 2000000000);
            queued.findCreateOrderAsset(n)
                ->element("UploadFile")
                .integer("ClientFileSize")
                .setValue(static_cast<int32_t>(part));
            rest -= part;
        }
        // A rest means there are too few photos for the total: two can state at most 4,000,000,000
        // bytes.
        ASSERT_EQ(rest, 0u);
        ASSERT_EQ(queued.uploadSizeEstimate(), bytes);
    }
    void write(OrderBuilder& order) {
        ASSERT_TRUE(order.write(rig.orderPath(1), QueuedOrder::kScheduled));
    }
    OrderTrayWindow& make() {
        OrderTrayWindow& tray = rig.make();
        // Tests here use this instead of rig.make(), because it also puts the changed
        // configuration in place before the run starts.
        EXPECT_TRUE(rig.config.parse(configText));
        return tray;
    }
    std::string fileText() { return decipher(readFile(rig.orderPath(1))); }
    Lines completions(size_t n) {
        // Lets the event loop run until at least n reports are in, then returns all of them, so a
        // report too many is noticed as well.
        EXPECT_TRUE(runUntil([&] { return mainFrame.completions().size() >= n; }));
        return mainFrame.completions();
    }
    std::vector<int32_t> modalNumbers() const {
        std::vector<int32_t> out;
        for (const auto& seen : modals.seen()) out.push_back(seen.number);
        return out;
    }
    // Makes the fixture ready for the next case of a loop. The hook must go because it may refer
    // to locals of the case before, and the tray because the next order uses the same file path.
    void clearWitnesses() {
        boxes.boxes.clear();
        boxes.answers.clear();
        boxes.hook = nullptr;
        mainFrame.heard.clear();
        rig.tray.reset();
    }

    TempFolder photos;
    TempFolder drives;
    std::string disc;
    std::string mount;
    int discs = 0;
    std::string configText;
    TrayRig rig;
    MainFrameWitness mainFrame{rig.bus};
    BoxWitness boxes;
    ModalRecorder modals;
    CdProgressWitness progress;
    SettingsAccess settings;
};

TEST_F(PhotoCdRun, ADuePhotoCdOrderIsWrittenWithTheLabsDocument) {
    OrderBuilder order = build();
    write(order);
    const std::string photo1 = readFile(photoPath(1));
    const std::string photo2 = readFile(photoPath(2));
    // Taken before the tray exists, so whatever the run adds to the temporary folder and fails to
    // remove shows up as a difference.
    const std::set<std::string> tempBefore = namesIn(TempFiles::folder());
    OrderTrayWindow& tray = make();
    // Look at the order once the burn is over, before the queue lets it go.
    bool twoFieldsLeft = true;
    // Wraps the real burn: the processor's own method does the work, and the order is inspected
    // while it is still held. The result is passed on, or the queue would take the order for
    // failed.
    tray.processor().context().burnOrderToCd = [&](QueuedOrder& queued) {
        const bool written = tray.processor().burnOrderToCd(queued);
        MessageElement& element = queued.transaction().order();
        // Both fields belong in the document on the disc, which is checked further down, but they
        // must be off the order's own message again once the burn is over.
        twoFieldsLeft = element.findChild("SystemCode") || element.findChild("ApplicationCode");
        return written;
    };
    rig.runOnce();

    EXPECT_EQ(boxes.texts(), Lines{text(1076)});
    EXPECT_EQ(modalNumbers(), std::vector<int32_t>{877}) << "the mailing label follows";
    EXPECT_NE(fileText().find("status=\"COMPLETE\""), std::string::npos) << fileText();
    // Type 1 is the photo-CD order, outcome 1 means complete, and 7 is kFileId.
    EXPECT_EQ(completions(1), Lines{"1 1 7"});
    EXPECT_FALSE(twoFieldsLeft);
    EXPECT_EQ(namesIn(TempFiles::folder()), tempBefore) << "the temporary files are gone";
    EXPECT_EQ(progress.codes.back(), 8);

    const auto files = discFiles(disc, drives.file("read"));
    // Two photos and the order document. Neither a list file nor any other helper may end up on
    // the disc.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files.at("Images/1.jpg"), photo1);
    EXPECT_EQ(files.at("Images/2.jpeg"), photo2);
    EXPECT_EQ(volumeLabel(disc), text(1074));

    const std::string stored = files.at(text(1075));
    EXPECT_EQ(stored.find_first_of("\r\n"), std::string::npos);
    std::string written = base64Decode(stored);
    // The document is scrambled first and then Base64-encoded, so reading it goes the other way
    // round. Scrambling again with the same key restores the text.
    StreamScrambler().scramble(written, EmbeddedOrder::kBuiltInCdOrderKey);
    // The writer breaks lines between elements; the order of things is
    // checked without them.
    std::string plain;
    for (char c : written)
        if (c != '\n') plain += c;
    const std::string start = std::string(EmbeddedOrder::kXmlDeclaration) + "<m:EmbeddedOrder ";
    // rfind() with position 0 looks at the very start, so this tests for a prefix: the declaration
    // with the root element right behind it.
    ASSERT_EQ(written.rfind(start, 0), 0u) << written.substr(0, 200);
    EXPECT_EQ(plain.find("SystemInformation"), std::string::npos);
    size_t last = 0;
    for (const char* child : {"<m:AuthenticationKey>", "<m:ApplicationInstanceGUID>",
                              "<m:ApplicationJobReference>", "<m:SysInfoMD5>", "<m:Order "}) {
        const size_t at = plain.find(child);
        ASSERT_NE(at, std::string::npos) << child;
        // Each element must start after the one before it, which pins the order of the children
        // and not just their presence. The position left in last is that of the Order element.
        EXPECT_GT(at, last) << child;
        last = at;
    }
    // The Order tag carries attributes, so its content begins after the next closing bracket. The
    // 14 characters compared there are the length of "<m:SystemCode>".
    const size_t body = plain.find('>', last) + 1;
    EXPECT_EQ(plain.compare(body, 14, "<m:SystemCode>"), 0) << plain.substr(body, 80);
    EXPECT_LT(plain.find("<m:ApplicationCode>", body), plain.find("<m:OrderForm", body));
    // This computer's passphrase: 32 lower-case hexadecimal characters.
    const size_t md5 = plain.find("<m:SysInfoMD5>") + 14;
    const std::string passphrase = SystemFingerprint::machinePassphrase();
    EXPECT_EQ(plain.substr(md5, 32), passphrase);
    // The closing tag, 15 characters long, must follow the 32 characters at once, so the value can
    // be neither longer nor padded.
    EXPECT_EQ(plain.compare(md5 + 32, 15, "</m:SysInfoMD5>"), 0);
    EXPECT_EQ(passphrase.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(PhotoCdRun, WithoutAWriterNothingIsShownAndTheOrderFails) {
    // Takes away the drive that SetUp() configured. The order must then fail on its own, with no
    // box and no dialog, and still be reported and marked in its file.
    settings.writeString("CDWriters", "");
    OrderBuilder order = build();
    write(order);
    make();
    rig.runOnce();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(modals.seen().empty());
    EXPECT_EQ(completions(1), Lines{"1 0 7"});
    EXPECT_NE(fileText().find("status=\"ERROR\""), std::string::npos);
}

TEST_F(PhotoCdRun, ADiscThatCannotTakeTheOrderAsksForAnother) {
    // kOkAsIs is OK with the check box 920 ticked, which uses the disc as it is. Plain OK has the
    // disc checked again, so the same dialog returns if nothing has changed.
    enum Answer { kCancel, kOk, kOkAsIs };
    struct Case {
        const char* what;
        bool appendable;   // the disc holds an earlier session
        bool orderOnDisc;  // the mounted disc holds an earlier order's document
        std::vector<Answer> answers;
        // The dialogs expected in turn: 867 asks for another disc and 877 is the mailing label,
        // which follows a written order and not a refused one.
        std::vector<int32_t> dialogs;
        const char* status;
        const char* report;
    };
    const Case cases[] = {
        {"an appendable disc, Cancel", true, false, {kCancel}, {867}, "ERROR", "1 0 7"},
        {"an appendable disc, OK checks again",
         true,
         false,
         {kOk, kCancel},
         {867, 867},
         "ERROR",
         "1 0 7"},
        {"a disc holding an order document", false, true, {kCancel}, {867}, "ERROR", "1 0 7"},
        {"the rewritable disc as it is", true, false, {kOkAsIs}, {867, 877}, "COMPLETE", "1 1 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearWitnesses();
        // A recorder of its own for each case, so answers and seen dialogs do not carry over from
        // the case before.
        ModalRecorder recorder;
        useDrive(kCd650);
        if (c.appendable) writeEarlierSession();
        // The earlier order's document is recognised on the mounted disc, so a file of that name
        // in the mount folder is enough. The disc file itself stays blank.
        if (c.orderOnDisc) writeFile(mount + "/" + text(1075), "an earlier order");
        for (Answer answer : c.answers)
            recorder.onDialog([answer](Dialog& dialog) {
                // Leaves other dialogs alone, such as the mailing label, which has no check box
                // 920 to set.
                if (dialog.number() != 867) return;
                if (answer == kCancel) {
                    dialog.clickControl(Dialog::kCancel);
                    return;
                }
                dialog.setChecked(920, answer == kOkAsIs);
                dialog.clickControl(Dialog::kOk);
            });
        OrderBuilder order = build();
        write(order);
        make();
        rig.runOnce();
        std::vector<int32_t> numbers;
        for (const auto& seen : recorder.seen()) numbers.push_back(seen.number);
        EXPECT_EQ(numbers, c.dialogs);
        EXPECT_NE(fileText().find(std::string("status=\"") + c.status + "\""), std::string::npos);
        EXPECT_EQ(completions(1), Lines{c.report});
        if (std::string(c.status) == "COMPLETE") {
            // The choice is kept in the order file as well. In this case the files are found in
            // the mount folder, so they are looked for there and not in the disc image.
            EXPECT_NE(fileText().find("CDRW=\"TRUE\""), std::string::npos) << fileText();
            EXPECT_EQ(readFile(mount + "/Images/1.jpg"), readFile(photoPath(1)));
            EXPECT_EQ(readFile(mount + "/Images/2.jpeg"), readFile(photoPath(2)));
            EXPECT_FALSE(readFile(mount + "/" + text(1075)).empty());
        } else {
            // After a refusal not even the photo folder may have been made on the disc.
            EXPECT_FALSE(fs::exists(mount + "/Images"));
        }
    }
}

TEST_F(PhotoCdRun, AnOrderLargerThanTheDiscOrTheTemporaryRoomIsRefused) {
    struct Case {
        const char* what;
        int64_t capacity;
        uint64_t estimate;
        int64_t tempFree;
        Lines boxes;  // filled in below
        const char* report;
    };
    // Above 4 GiB a 32-bit size would wrap to about 100 MB and pass.
    const uint64_t over4GiB = 4400000000ULL;
    // The boxes state the needed size in whole KB: 734,003,200 / 1024 is 716,800, and 300,000 /
    // 1024 is 292 with the fraction dropped. The first two cases have 1 TiB of temporary room, so
    // the disc's size alone refuses them. The last fits both limits.
    const Case cases[] = {
        {"700 MB for a 650 MB disc",
         kCd650,
         734003200,
         int64_t{1} << 40,
         {fillText(text(806), {"716800"})},
         "1 0 7"},
        {"4.4 GB for a 4.3 GB disc",
         4300000000LL,
         over4GiB,
         int64_t{1} << 40,
         {fillText(text(806), {std::to_string(over4GiB / 1024)})},
         "1 0 7"},
        {"no room in the temporary folder",
         kCd650,
         300000,
         1000,
         {fillText(text(807), {std::to_string(300000 / 1024)})},
         "1 0 7"},
        {"4.35 GB for a 4.4 GB disc with room to spare",
         4400000000LL,
         4350000000ULL,
         4360000000LL,
         {text(1076)},
         "1 1 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file-backed drive holds no more than its file system has free, so
        // an order that fits the disc needs that much room here as well.
        const bool fits = std::string(c.report) == "1 1 7";
        // Skips the case with a note instead of failing on a machine whose disk is too full, since
        // the failure would say nothing about the code under test.
        if (fits && fs::space(drives.path()).available < c.estimate) {
            std::cout << "[ NOTE ] not checked, too little free disk space: " << c.what << "\n";
            continue;
        }
        clearWitnesses();
        useDrive(c.capacity);
        // A third photo is needed here: two photos can state 4,000,000,000 bytes at most, less
        // than the 4,350,000,000 of the largest case.
        OrderBuilder order = build(1);
        estimateBytes(order, c.estimate);
        write(order);
        OrderTrayWindow& tray = make();
        const int64_t free = c.tempFree;
        // The stated free space replaces a real query of the disk. It is set after make(), which
        // creates the processor, and before the run.
        tray.processor().context().tempFreeSpace = [free](const std::string&) { return free; };
        rig.runOnce();
        EXPECT_EQ(boxes.texts(), c.boxes);
        EXPECT_EQ(completions(1), Lines{c.report});
        if (std::string(c.report) == "1 0 7") {
            // The disc file may be missing or empty, as opening the drive could create it. What
            // counts is that no byte was written.
            EXPECT_FALSE(fs::exists(disc) && fs::file_size(disc) > 0) << "nothing written";
            EXPECT_TRUE(modals.seen().empty());
        }
    }
}

TEST_F(PhotoCdRun, AFailedWriteIsOfferedOnceMore) {
    struct Case {
        int32_t answer;
        Lines boxes;
        const char* status;
        const char* report;
        // 0 means the disc is not read back at all, because after No there is no finished disc to
        // extract.
        size_t filesOnDisc;
    };
    const Case cases[] = {
        {kIdYes, {text(808), text(1076)}, "COMPLETE", "1 1 7", 3},
        {kIdNo, {text(808)}, "ERROR", "1 0 7", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        clearWitnesses();
        useDrive(kCd650);
        OrderBuilder order = build();
        write(order);
        OrderTrayWindow& tray = make();
        // The fault: a photo is gone when the writing starts; it is back by
        // the time the user is asked.
        const std::string photo = photoPath(2);
        const std::string saved = readFile(photo);
        // Fires once the writer has been set up, so the order passes the earlier checks with all
        // its photos and fails in the writing itself.
        tray.processor().context().cdWriterReady = [photo](CDWriteIface&) { fs::remove(photo); };
        boxes.answers = {c.answer};
        boxes.hook = [&](const BoxWitness::Box& box) {
            // Puts the photo back while the question is on screen, before the answer takes effect.
            // With Yes the second attempt then finds all it needs.
            if (box.text == text(808)) writeFile(photo, saved);
        };
        rig.runOnce();
        EXPECT_EQ(boxes.texts(), c.boxes);
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes[0].flags & kMbYesNo, kMbYesNo);
        EXPECT_NE(fileText().find(std::string("status=\"") + c.status + "\""), std::string::npos);
        EXPECT_EQ(completions(1), Lines{c.report});
        if (c.filesOnDisc) {
            EXPECT_EQ(discFiles(disc, drives.file("read")).size(), c.filesOnDisc);
        }
    }
}

TEST_F(PhotoCdRun, CancelStopsTheWritingWithoutAskingAgain) {
    OrderBuilder order = build();
    write(order);
    make();
    // The witness presses Cancel at the first report with code 7, when the writing has already
    // begun, and not during the preparation.
    progress.cancelAtWrite = true;
    rig.runOnce();
    EXPECT_TRUE(progress.cancelled);
    EXPECT_EQ(progress.afterCancel, CdProgressDialog::kCancelling);
    // A cancelled write also ends without a finished disc, but it must not bring up the question
    // whether to try again.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts()[0];
    EXPECT_TRUE(modals.seen().empty()) << "no mailing label";
    EXPECT_EQ(completions(1), Lines{"1 0 7"});
    EXPECT_NE(fileText().find("status=\"UNKNOWN\""), std::string::npos)
        << "a cancelled order keeps its file and says so: no later run writes it";
}

TEST_F(PhotoCdRun, TheCdOrderKeyIsASetting) {
    EXPECT_EQ(PhotoCdBurner::cdOrderKey(settings), EmbeddedOrder::kBuiltInCdOrderKey);
    // Once set, the setting takes precedence over the built-in key. TearDown() resets it, so later
    // tests are not affected.
    settings.writeString(EmbeddedOrder::kCdOrderKeySetting, "Aa1Bb2Cc3Dd4Ee5Ff6Gg7Hh8Ii9Jj0Kk");
    EXPECT_EQ(PhotoCdBurner::cdOrderKey(settings), "Aa1Bb2Cc3Dd4Ee5Ff6Gg7Hh8Ii9Jj0Kk");

    OrderBuilder order = build();
    write(order);
    make();
    rig.runOnce();
    // Stops here if the burn failed, since reading the document from an unwritten disc would end
    // in an exception from at().
    ASSERT_EQ(completions(1), Lines{"1 1 7"});
    const std::string stored = discFiles(disc, drives.file("read")).at(text(1075));
    std::string plain = base64Decode(stored);
    StreamScrambler().scramble(plain, "Aa1Bb2Cc3Dd4Ee5Ff6Gg7Hh8Ii9Jj0Kk");
    // With another key the scrambling would not come undone, so finding the XML declaration at the
    // start proves which key was used.
    EXPECT_EQ(plain.rfind(EmbeddedOrder::kXmlDeclaration, 0), 0u) << "scrambled with the setting";
}

TEST(CdProgressDialog, FollowsTheWritersReports) {
    // The dialog needs a transaction just to pass on the cancel request, so an empty environment
    // is enough and nothing is run.
    OrderTransaction transaction{OrderTransaction::Environment{}};
    CdProgressDialog dialog(nullptr, &transaction);
    dialog.show();
    struct Step {
        int code;
        int64_t value;
        uint32_t text;  // 0: unchanged
        int32_t high;
        int32_t pos;
    };
    // Code 3 sets the bar's range and code 4 its position: 5000, then 2500. Code 6 with 100 sets a
    // range of 110, so code 7 at 100 leaves the bar short of its end and code 8 fills it. Code 7
    // changes its text on reaching 100, and codes 0 and 9 change nothing.
    const Step steps[] = {
        {1, 3, 1064, 100, 0},        {2, 0, 1065, 100, 0},       {3, 5000, 1066, 5000, 0},
        {4, 2500, 1067, 5000, 2500}, {5, 100, 1068, 5000, 2500}, {6, 100, 1069, 110, 0},
        {7, 40, 1070, 110, 40},      {7, 100, 1071, 110, 100},   {0, 0, 0, 110, 100},
        {8, 0, 1071, 110, 110},      {9, 7, 0, 110, 110},
    };
    std::string shown = dialog.dialog().controlText(CdProgressDialog::kStatusText);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.code) + " " + std::to_string(s.value));
        dialog.cdWriteProgress(s.code, s.value);
        // Keeps the last expected text, so a step with 0 checks that the status from the step
        // before is still shown.
        if (s.text) shown = wizardString(s.text);
        EXPECT_EQ(dialog.dialog().controlText(CdProgressDialog::kStatusText), shown);
        EXPECT_EQ(dialog.dialog().progressHigh(CdProgressDialog::kProgressBar), s.high);
        EXPECT_EQ(dialog.dialog().progressPos(CdProgressDialog::kProgressBar), s.pos);
    }
    // An image larger than the bar counts fills it, it does not wrap.
    dialog.cdWriteProgress(3, int64_t{5} << 32);
    // 5 << 32 is 21,474,836,480, whose low 32 bits are all zero. A plain cast would give a range
    // of 0, so the value has to be capped at INT32_MAX.
    EXPECT_EQ(dialog.dialog().progressHigh(CdProgressDialog::kProgressBar), INT32_MAX);

    dialog.dialog().clickControl(Dialog::kCancel);
    EXPECT_EQ(dialog.dialog().controlText(CdProgressDialog::kStatusText), "Cancelling");
    // Cancel is a request to the transaction: the writer stops when it next looks. Closing the
    // dialog at once would leave the burn running without a window.
    EXPECT_TRUE(transaction.isCancelRequested());
    EXPECT_FALSE(dialog.dialog().isEnded()) << "it stays until the burn returns";
}

}  // namespace
}  // namespace lh
