/*
 * Burns generated photos end to end through CDWriteIface, with plain files standing in for the
 * drives, and compares what xorriso extracts from them with fingerprints of the sources. The
 * fixture lists disc.iso as unit 0 in settings_ and points TMPDIR at a private folder. A test
 * therefore changes settings_ before it constructs its CDWriteIface, queues files with addFile(),
 * and calls burn(). The outcome is then read from the burn result, writeStatus(), the remaining
 * queue, the progress reports and the disc itself. Copy mode takes another path and writes into a
 * mounted folder, leaving the drive alone.
 */
#include "shared/cdwrite/CDWriteIface.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "CdWriteTestSupport.h"
#include "shared/cdwrite/BlockingCallerWait.h"
#include "shared/cdwrite/CdWriteProgress.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace cdtest;

struct Report {
    int code;
    int64_t value;
    bool operator==(const Report& o) const { return code == o.code && value == o.value; }
};

// Keeps each report and the thread it came in on under the same index of two vectors. They have no
// lock, which is enough as long as reports arrive on the thread that called burn(), a rule that
// one of the tests checks.
class RecordingProgress : public CdWriteProgress {
public:
    std::vector<Report> reports;
    std::vector<std::thread::id> threads;
    void cdWriteProgress(int code, int64_t value) override {
        reports.push_back({code, value});
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<int> codes() const {
        std::vector<int> out;
        for (const auto& r : reports) out.push_back(r.code);
        return out;
    }
    // The codes with repeats of the same code in a row folded into one.
    std::vector<int> foldedCodes() const {
        std::vector<int> out;
        // Only neighbours are compared, so 7, 7, 0, 7 folds to 7, 0, 7. A stage that starts again
        // later stays visible, which lets one comparison prove the order of the stages.
        for (const auto& r : reports)
            if (out.empty() || out.back() != r.code) out.push_back(r.code);
        return out;
    }
    std::vector<int64_t> valuesOf(int code) const {
        std::vector<int64_t> out;
        for (const auto& r : reports)
            if (r.code == code) out.push_back(r.value);
        return out;
    }
};

// Cancels the burn from another thread as soon as the first part of the
// track reaches the drive.
class CancellingProgress : public RecordingProgress {
public:
    void cdWriteProgress(int code, int64_t value) override {
        RecordingProgress::cdWriteProgress(code, value);
        // The flag goes up before the thread starts, so later reports with code 7 send no second
        // abort.
        if (code == 7 && !cancelled) {
            cancelled = true;
            std::thread canceller([] { CDWriteIface::abort(); });
            // Joining means abort() has returned before this callback does. An abort() that waited
            // for the burn to end would hang here, because the burn is itself waiting for this
            // callback.
            canceller.join();
        }
    }
    bool cancelled = false;
};

// Stands for a program's event loop: counts how often the waiting thread got
// control back while it waited.
class CountingWait : public CallerWait {
public:
    void wake() override { inner.wake(); }
    // The real waiting is left to the inner object, and only the step function is wrapped, so
    // steps goes up by one for each time the step is evaluated. wake() has to reach the same inner
    // object, as that is the one being waited on.
    void waitUntil(const std::function<bool()>& step) override {
        inner.waitUntil([&] {
            ++steps;
            return step();
        });
    }
    BlockingCallerWait inner;
    int steps = 0;
};

class CDWriteIfaceTest : public ::testing::Test {
protected:
    // Runs before the test constructs its CDWriteIface, so the image file of a burn lands in tmp_,
    // where tempFolderEmpty() can look for leftovers.
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        tmp_ = root() / "tmp";
        fs::create_directories(tmp_);
        const char* old = std::getenv("TMPDIR");
        oldTmp_ = old ? old : "";
        // An unset TMPDIR and an empty one both leave oldTmp_ empty. This flag tells them apart,
        // so that TearDown() can remove the variable instead of setting it to nothing.
        hadTmp_ = old != nullptr;
        ::setenv("TMPDIR", tmp_.c_str(), 1);
        disc_ = root() / "disc.iso";
        // Unit 0 has no mount folder, and its capacity of 0 sets no fixed limit. The disc file is
        // not created here, so each test starts with a blank disc.
        settings_.drives.push_back({"stdio:" + disc_.string(), "", 0});
    }
    void TearDown() override {
        if (hadTmp_)
            ::setenv("TMPDIR", oldTmp_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    // Gives each test file its own seed, so that two files swapped on the disc show up as
    // different fingerprints even where their sizes agree.
    fs::path source(const std::string& name, size_t size, unsigned seed) {
        const fs::path path = root() / "photos" / name;
        writeFile(path, patternBytes(size, seed));
        return path;
    }

    // Extracts the disc with either its Rock Ridge or its Joliet names, each into a folder of its
    // own. The folder is removed first, so files from an earlier extraction can't hide one that is
    // absent from the disc. A failed extraction is reported with EXPECT_TRUE because the ASSERT
    // macros can't be used in a function that returns a value.
    Tree readBack(bool rockRidge = true) {
        const fs::path out = root() / (rockRidge ? "rr" : "joliet");
        fs::remove_all(out);
        EXPECT_TRUE(extractDisc(disc_, out, rockRidge, root() / "xorriso.log"))
            << readFile(root() / "xorriso.log");
        return treeOf(out);
    }

    bool tempFolderEmpty() const { return fs::is_empty(tmp_); }
    fs::path root() const { return dir_.path(); }

    TempDir dir_;
    fs::path tmp_;
    fs::path disc_;
    std::string oldTmp_;
    bool hadTmp_ = false;
    FakeDriveSettings settings_;
};

TEST_F(CDWriteIfaceTest, BlankDiscReceivesTheFilesInTheirFolders) {
    const fs::path one = source("IMG_0001.JPG", 70000, 1);
    const fs::path two = source("holiday photo.jpeg", 5000, 2);
    const fs::path order = source("order.tmp", 300, 3);
    CDWriteIface cd(settings_);
    EXPECT_TRUE(cd.isBlank(0));
    cd.setVolumeLabel("Photo CD");
    // The name on the disc comes from the second argument alone: order.tmp arrives as
    // OrderDocument.xml. Backslashes there part folders, so the extracted path reads Images/1.jpg.
    cd.addFile(one.string(), "Images\\1.jpg");
    cd.addFile(two.string(), "Images\\2.jpeg");
    cd.addFile(order.string(), "OrderDocument.xml");

    ASSERT_EQ(cd.burn(), CDWriteIface::BurnWritten) << cd.lastError();
    EXPECT_EQ(cd.writeStatus(), 0);
    EXPECT_TRUE(cd.files().empty());
    EXPECT_FALSE(cd.isBlank(0));
    EXPECT_TRUE(tempFolderEmpty()) << "the image file is left behind";

    // treeOf() sorts by path and the trees are compared as vectors, so the entries have to be
    // listed in sorted order.
    const Tree expected = {
        {"Images/1.jpg", fingerprint(readFile(one))},
        {"Images/2.jpeg", fingerprint(readFile(two))},
        {"OrderDocument.xml", fingerprint(readFile(order))},
    };
    // The disc carries two separate sets of names, and either could be wrong while the other is
    // right, so both are read.
    EXPECT_EQ(readBack(true), expected) << "Rock Ridge names";
    EXPECT_EQ(readBack(false), expected) << "Joliet names";
}

TEST_F(CDWriteIfaceTest, PhotosOfEverySizeArriveWholeAndALinkedPhotoIsStoredOnce) {
    // Photos are read in pieces of 256 KiB and the image is copied in pieces
    // of the same size: sizes around and across those pieces, and none.
    const fs::path big = source("big.jpg", 600001, 8);
    const fs::path exact = source("exact.jpg", 256 * 1024, 9);
    const fs::path empty = source("empty.jpg", 0, 10);
    const fs::path linked = root() / "photos" / "big-again.jpg";
    // The queue is keyed by source path, so the two names of this one file are queued as two
    // entries. Recognising them as the same file is left to the building of the image.
    fs::create_hard_link(big, linked);
    CDWriteIface cd(settings_);
    cd.addFile(big.string(), "Images/1.jpg");
    cd.addFile(exact.string(), "Images/2.jpg");
    cd.addFile(empty.string(), "Images/3.jpg");
    cd.addFile(linked.string(), "Images/4.jpg");

    ASSERT_EQ(cd.burn(), CDWriteIface::BurnWritten) << cd.lastError();
    const Tree expected = {
        {"Images/1.jpg", fingerprint(readFile(big))},
        {"Images/2.jpg", fingerprint(readFile(exact))},
        {"Images/3.jpg", fingerprint(std::string())},
        {"Images/4.jpg", fingerprint(readFile(big))},
    };
    EXPECT_EQ(readBack(true), expected);
    // Storing the photo twice would take 2 * 600001 + 262144 = 1462146 bytes for the contents
    // alone and so miss this limit. Stored once, the contents take 862145 bytes, which leaves
    // ample room for the file system's own data.
    EXPECT_LT(fs::file_size(disc_), uintmax_t(2 * 600001 + 256 * 1024))
        << "one file on the disc under both names";
}

TEST_F(CDWriteIfaceTest, SecondSessionKeepsTheFilesOfTheFirst) {
    const fs::path first = source("a.jpg", 40000, 4);
    const fs::path second = source("b.jpg", 30000, 5);
    const fs::path replaced = source("c.jpg", 1000, 6);
    const fs::path replacement = source("c2.jpg", 2000, 7);
    {
        // The first burn gets an object of its own that is gone before the second starts, so the
        // second session can learn about the earlier files only from the disc.
        CDWriteIface cd(settings_);
        cd.addFile(first.string(), "Images\\1.jpg");
        cd.addFile(replaced.string(), "Images\\3.jpg");
        ASSERT_EQ(cd.burn(), CDWriteIface::BurnWritten) << cd.lastError();
    }
    CDWriteIface cd(settings_);
    EXPECT_TRUE(cd.mediaUsable()) << "an appendable disc takes more data";
    EXPECT_FALSE(cd.isBlank(0));
    cd.addFile(second.string(), "Images\\2.jpg");
    // Goes to the same destination as c.jpg in the first session. The sizes differ, 1000 against
    // 2000 bytes, and the read-back has to show the newer contents once and no trace of the old.
    cd.addFile(replacement.string(), "Images\\3.jpg");
    ASSERT_EQ(cd.burn(), CDWriteIface::BurnWritten) << cd.lastError();

    const Tree expected = {
        {"Images/1.jpg", fingerprint(readFile(first))},
        {"Images/2.jpg", fingerprint(readFile(second))},
        {"Images/3.jpg", fingerprint(readFile(replacement))},
    };
    EXPECT_EQ(readBack(), expected);
}

TEST_F(CDWriteIfaceTest, CapacityOfPseudoDrives) {
    const int64_t cd650 = 650LL * 1024 * 1024;
    // Adds unit 1 beside the default unit 0, this one with a fixed size of 681574400 bytes.
    settings_.drives.push_back({"stdio:" + (root() / "small.iso").string(), "", cd650});
    CDWriteIface cd(settings_);

    const int64_t unlimited = cd.capacity(0);
    EXPECT_GT(unlimited, 0) << "a file drive holds what its file system has free";
    // Capacity is given in whole sectors of 2048 bytes, whatever the file system has free.
    EXPECT_EQ(unlimited % 2048, 0);

    const int64_t blank = cd.capacity(1);
    EXPECT_LE(blank, cd650);
    // Together with the line above this allows 681508864 to 681574400 bytes.
    EXPECT_GE(blank, cd650 - 65536) << "only the first 64 KiB are kept for the session table";

    // burn() writes to the unit chosen here, while capacity() and isBlank() take the unit as an
    // argument.
    cd.setUnit(1);
    cd.addFile(source("x.jpg", 500000, 8).string(), "x.jpg");
    ASSERT_EQ(cd.burn(), CDWriteIface::BurnWritten) << cd.lastError();
    // The photo's 500000 bytes are the least that must be gone; the file system data and the
    // session's own overhead take more.
    EXPECT_LE(cd.capacity(1), blank - 500000);

    EXPECT_EQ(cd.capacity(7), -1) << "no such unit";
}

TEST_F(CDWriteIfaceTest, ImageLargerThanTheMediumFails) {
    // Leaves 204800 bytes for a photo of 307200, so the image can't fit whatever its overhead is.
    settings_.drives[0].capacity = 200 * 1024;
    CDWriteIface cd(settings_);
    RecordingProgress progress;
    cd.setProgress(&progress);
    const fs::path big = source("big.jpg", 300 * 1024, 9);
    cd.addFile(big.string(), "Images\\1.jpg");

    EXPECT_EQ(cd.burn(), CDWriteIface::BurnFailed);
    EXPECT_EQ(cd.writeStatus(), 1);
    EXPECT_NE(cd.lastError().find("larger than the free space"), std::string::npos)
        << cd.lastError();
    EXPECT_EQ(cd.files().size(), 1u) << "the files stay queued for another try";
    EXPECT_TRUE(cd.isBlank(0));
    EXPECT_TRUE(tempFolderEmpty());
    ASSERT_FALSE(progress.reports.empty());
    // Code 8 closes a failed burn just as it closes a written one, so a listener can rely on it to
    // end its display but not to tell success.
    EXPECT_EQ(progress.reports.back().code, 8);
}

TEST_F(CDWriteIfaceTest, CancelDuringTheWriteEndsCancelledAndKeepsTheFiles) {
    const fs::path photo = source("a.jpg", 400000, 10);
    CDWriteIface cd(settings_);
    CancellingProgress progress;
    cd.setProgress(&progress);
    cd.addFile(photo.string(), "Images\\1.jpg");

    EXPECT_EQ(cd.burn(), CDWriteIface::BurnCancelled);
    EXPECT_TRUE(progress.cancelled) << ::testing::PrintToString(progress.codes());
    EXPECT_EQ(cd.writeStatus(), 1);
    EXPECT_EQ(cd.files().size(), 1u);
    EXPECT_TRUE(tempFolderEmpty());
    EXPECT_EQ(progress.codes().back(), 8);
    const std::vector<int> codes = progress.codes();
    // In a complete burn code 0 comes between the last 7 and the closing 8, so its absence shows
    // that the write stopped partway.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 0) << "no track was completed";
    EXPECT_TRUE(cd.isBlank(0)) << "a cancelled first session leaves the disc blank";

    // The next burn starts without the abort of the last one.
    cd.setProgress(nullptr);
    ASSERT_EQ(cd.burn(), CDWriteIface::BurnWritten) << cd.lastError();
    EXPECT_EQ(cd.writeStatus(), 0);
    EXPECT_EQ(readBack(), (Tree{{"Images/1.jpg", fingerprint(readFile(photo))}}));
}

TEST_F(CDWriteIfaceTest, ProgressArrivesInOrderOnTheCallingThreadWithEndLast) {
    CDWriteIface cd(settings_);
    RecordingProgress progress;
    CountingWait wait;
    cd.setProgress(&progress);
    cd.setCallerWait(&wait);
    cd.addFile(source("a.jpg", 300000, 11).string(), "Images\\1.jpg");
    cd.addFile(source("b.jpg", 200000, 12).string(), "Images\\2.jpg");

    ASSERT_EQ(cd.burn(), CDWriteIface::BurnWritten) << cd.lastError();
    // The whole course of a burn in one line. A stage that was left out, came twice or ran into
    // another would change the folded list.
    EXPECT_EQ(progress.foldedCodes(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 8}));
    // Code 1 carries the number of queued files, here 2.
    EXPECT_EQ(progress.valuesOf(1), (std::vector<int64_t>{2}));
    ASSERT_EQ(progress.valuesOf(3).size(), 1u);
    // The two photos alone hold 300000 + 200000 bytes, so an image with its directories must be
    // larger than that.
    EXPECT_GT(progress.valuesOf(3)[0], 500000) << "the image size";
    const auto building = progress.valuesOf(4);
    EXPECT_EQ(building.front(), 0);
    EXPECT_EQ(building.back(), 100);
    // Values may repeat but never fall, so a progress bar fed from them doesn't jump back. The
    // same is asked of code 7 below.
    EXPECT_TRUE(std::is_sorted(building.begin(), building.end()));
    EXPECT_EQ(progress.valuesOf(5), (std::vector<int64_t>{100}));
    EXPECT_EQ(progress.valuesOf(6), (std::vector<int64_t>{100}));
    const auto writing = progress.valuesOf(7);
    EXPECT_EQ(writing.front(), 0);
    EXPECT_TRUE(std::is_sorted(writing.begin(), writing.end()));
    // The work is done on other threads, yet reports have to be handed back to the thread that
    // called burn(), because a listener may touch the user interface.
    for (const auto& id : progress.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_GT(wait.steps, 2) << "the caller's loop kept running while the workers worked";
}

TEST_F(CDWriteIfaceTest, EmptyFileListFailsWithoutProgress) {
    CDWriteIface cd(settings_);
    RecordingProgress progress;
    cd.setProgress(&progress);
    // This failure comes before the first report, so not even the closing 8 is sent. A listener
    // that opens its display on code 1 has nothing to close.
    EXPECT_EQ(cd.burn(), CDWriteIface::BurnFailed);
    EXPECT_EQ(cd.writeStatus(), 1);
    EXPECT_FALSE(cd.lastError().empty());
    EXPECT_TRUE(progress.reports.empty());
    EXPECT_TRUE(cd.isBlank(0));
}

TEST_F(CDWriteIfaceTest, MissingSourceFileFailsAndKeepsTheList) {
    CDWriteIface cd(settings_);
    RecordingProgress progress;
    cd.setProgress(&progress);
    const fs::path present = source("a.jpg", 1000, 13);
    const std::string missing = (root() / "photos" / "gone.jpg").string();
    cd.addFile(present.string(), "Images\\1.jpg");
    cd.addFile(missing, "Images\\2.jpg");

    EXPECT_EQ(cd.burn(), CDWriteIface::BurnFailed);
    EXPECT_EQ(cd.writeStatus(), 1);
    // The message has to name the path, since with several files queued the user couldn't tell
    // which one is gone.
    EXPECT_NE(cd.lastError().find(missing), std::string::npos) << cd.lastError();
    // The file that was present stays queued too; a failed burn takes nothing off the list.
    EXPECT_EQ(cd.files().size(), 2u);
    EXPECT_TRUE(cd.isBlank(0));
    EXPECT_TRUE(tempFolderEmpty());
    ASSERT_FALSE(progress.reports.empty());
    // Unlike an empty list, a missing file is found after the burn has announced itself, so both
    // the opening 1 and the closing 8 arrive.
    EXPECT_EQ(progress.reports.front().code, 1);
    EXPECT_EQ(progress.reports.back().code, 8);
}

TEST_F(CDWriteIfaceTest, UnsafeDestinationFailsAndWritesNothing) {
    CDWriteIface cd(settings_);
    // The two ".." parts would climb out of Images and above the root of the disc. The destination
    // is refused when burn() runs, not when it is queued.
    cd.addFile(source("a.jpg", 1000, 14).string(), "Images\\..\\..\\escape.jpg");
    EXPECT_EQ(cd.burn(), CDWriteIface::BurnFailed);
    EXPECT_NE(cd.lastError().find("Invalid name"), std::string::npos) << cd.lastError();
    EXPECT_TRUE(cd.isBlank(0));
}

TEST_F(CDWriteIfaceTest, CopyModeCopiesIntoTheMountedFolder) {
    const fs::path mounted = root() / "mounted";
    fs::create_directories(mounted / "Images");
    // Already there under a name that the burn uses, so the copy has to overwrite it.
    writeFile(mounted / "Images" / "1.jpg", "old contents");
    settings_.drives[0].mountFolder = mounted.string();
    CDWriteIface cd(settings_);
    RecordingProgress progress;
    cd.setProgress(&progress);
    cd.setCopyMode(true);
    const fs::path a = source("a.jpg", 3000, 15);
    const fs::path b = source("b.jpg", 4000, 16);
    const fs::path c = source("c.xml", 500, 17);
    cd.addFile(a.string(), "Images\\1.jpg");
    cd.addFile(b.string(), "Images\\2.jpg");
    cd.addFile(c.string(), "order.xml");

    ASSERT_EQ(cd.burn(), CDWriteIface::BurnWritten) << cd.lastError();
    EXPECT_EQ(cd.writeStatus(), 0);
    // Progress counts files and not bytes: after one of three it is 100 / 3 = 33, then 200 / 3 =
    // 66, then 100. By bytes, the first of these files would already give 40.
    EXPECT_EQ(progress.valuesOf(7), (std::vector<int64_t>{0, 33, 66, 100}));
    // Copying builds no image, so codes 2 to 5 don't appear, and neither does the 0 that follows a
    // written track.
    EXPECT_EQ(progress.foldedCodes(), (std::vector<int>{1, 6, 7, 8}));
    EXPECT_EQ(treeOf(mounted), (Tree{
                                   {"Images/1.jpg", fingerprint(readFile(a))},
                                   {"Images/2.jpg", fingerprint(readFile(b))},
                                   {"order.xml", fingerprint(readFile(c))},
                               }));
    EXPECT_TRUE(cd.isBlank(0)) << "copy mode does not touch the drive";
}

TEST_F(CDWriteIfaceTest, CopyModeReportsAFailedCopy) {
    const fs::path mounted = root() / "mounted";
    // The target folder exists, so the missing source is the only reason left for the burn to
    // fail.
    fs::create_directories(mounted);
    settings_.drives[0].mountFolder = mounted.string();
    CDWriteIface cd(settings_);
    cd.setCopyMode(true);
    cd.addFile((root() / "gone.jpg").string(), "Images\\1.jpg");
    EXPECT_EQ(cd.burn(), CDWriteIface::BurnFailed);
    EXPECT_EQ(cd.writeStatus(), 1);
    EXPECT_EQ(cd.files().size(), 1u);
}

TEST_F(CDWriteIfaceTest, CopyModeWithoutAMountedDiscFails) {
    // The default drive is configured with an empty mount folder, which leaves copy mode without a
    // target.
    CDWriteIface cd(settings_);
    cd.setCopyMode(true);
    cd.addFile(source("a.jpg", 100, 18).string(), "1.jpg");
    EXPECT_EQ(cd.mountFolder(0), "");
    EXPECT_EQ(cd.burn(), CDWriteIface::BurnFailed);
    EXPECT_EQ(cd.writeStatus(), 1);
}

TEST_F(CDWriteIfaceTest, ConfiguredWritersComeFirstInSettingOrder) {
    // Replaces the fixture's drive. z stands before a, so sorting by address would be noticed.
    settings_.drives = {
        {"stdio:" + (root() / "z.iso").string(), "/media/z", 0},
        {"stdio:" + (root() / "a.iso").string(), "", 1000000},
    };
    // With scanning on, writers of the machine that runs the test may be added after the two
    // configured ones. That is why the count is only checked to be at least 2.
    settings_.scan = true;
    CDWriteIface cd(settings_);
    std::vector<int> units;
    const int count = cd.findWriters(&units);
    ASSERT_GE(count, 2);
    ASSERT_EQ(units.size(), size_t(count));
    // Unit numbers run from 0 without gaps, so the count is also the first number that isn't a
    // unit.
    for (int i = 0; i < count; ++i) EXPECT_EQ(units[size_t(i)], i);

    CDWriteIface::UnitInfo info;
    ASSERT_TRUE(cd.readUnitInfo(info, 0));
    EXPECT_EQ(info.address, settings_.drives[0].address);
    EXPECT_EQ(info.mountFolder, "/media/z");
    ASSERT_TRUE(cd.readUnitInfo(info, 1));
    EXPECT_EQ(info.address, settings_.drives[1].address);
    EXPECT_EQ(cd.mountFolder(0), "/media/z");
    EXPECT_FALSE(cd.isRewritable(0));
    EXPECT_FALSE(cd.readUnitInfo(info, count));

    // A later run numbers them the same way.
    CDWriteIface again(settings_);
    EXPECT_EQ(again.findWriters(), count);
    ASSERT_TRUE(again.readUnitInfo(info, 1));
    EXPECT_EQ(info.address, settings_.drives[1].address);
}

TEST_F(CDWriteIfaceTest, UnknownUnitIsNotReady) {
    CDWriteIface cd(settings_);
    // Only unit 0 is configured and scanning is off, so 5 can't exist. Choosing it is accepted
    // without complaint; the calls that need the unit are the ones that fail.
    cd.setUnit(5);
    EXPECT_FALSE(cd.ensureReady());
    EXPECT_FALSE(cd.mediaUsable());
    EXPECT_FALSE(cd.isBlank(5));
    cd.addFile(source("a.jpg", 100, 19).string(), "1.jpg");
    EXPECT_EQ(cd.burn(), CDWriteIface::BurnFailed);
    EXPECT_EQ(cd.writeStatus(), 1);
    EXPECT_EQ(cd.files().size(), 1u);
}

TEST_F(CDWriteIfaceTest, WriterThatCannotBeOpenedIsNotUsable) {
    // The folder of the disc file doesn't exist, so the file can't be created. The unit is still
    // listed: ensureReady() is satisfied by that, while the calls about the disc give false, or -1
    // for the capacity.
    settings_.drives[0].address = "stdio:" + (root() / "no such folder" / "disc.iso").string();
    CDWriteIface cd(settings_);
    EXPECT_TRUE(cd.ensureReady()) << "a configured writer keeps its unit number";
    EXPECT_FALSE(cd.mediaUsable());
    EXPECT_FALSE(cd.isBlank(0));
    EXPECT_EQ(cd.capacity(0), -1);
}

TEST_F(CDWriteIfaceTest, AddFileQueuesBySource) {
    CDWriteIface cd(settings_);
    cd.addFile("/photos/a.jpg", "Images\\1.jpg");
    cd.addFile("/photos/b.jpg", "Images\\2.jpg");
    // The same source again replaces its destination, so Images\1.jpg is given up for
    // Images\3.jpg. The next two calls are ignored, as one has no source and the other no
    // destination. The test never creates these files, so queueing can't depend on their being
    // there.
    cd.addFile("/photos/a.jpg", "Images\\3.jpg");
    cd.addFile("", "Images\\4.jpg");
    cd.addFile("/photos/c.jpg", "");
    EXPECT_EQ(cd.files(), (std::map<std::string, std::string>{{"/photos/a.jpg", "Images\\3.jpg"},
                                                              {"/photos/b.jpg", "Images\\2.jpg"}}));
}

TEST_F(CDWriteIfaceTest, AbortWithoutABurnIsIgnored) {
    // abort() is static and can be called with no object around. The request must not be kept, or
    // the burn below would end as cancelled.
    CDWriteIface::abort();
    CDWriteIface cd(settings_);
    cd.addFile(source("a.jpg", 1000, 20).string(), "1.jpg");
    EXPECT_EQ(cd.burn(), CDWriteIface::BurnWritten) << cd.lastError();
}

TEST_F(CDWriteIfaceTest, TestWriteLeavesTheDiscBlank) {
    CDWriteIface cd(settings_);
    cd.setWriteParams(true, true, 2);
    cd.addFile(source("a.jpg", 1000, 21).string(), "1.jpg");
    EXPECT_EQ(cd.burn(), CDWriteIface::BurnWritten) << cd.lastError();
    // A test write ends as BurnWritten like a real one, so that result alone doesn't prove there
    // is data on the disc.
    EXPECT_TRUE(cd.isBlank(0));
}

}  // namespace
}  // namespace lh
