/*
 * Checks MappedFile, which gives access to one file both through a handle with a position and
 * through a memory view. The tests follow its states: closed, open, and mapped. Reads, writes and
 * truncation through the handle work only while nothing is mapped, whereas readAt and grow work in
 * both open states. Results are checked by reading the file again by its path, so they show what
 * reached the file and not just what the object reports. Failures are expected to leave the file
 * and the object as they were.
 */
#include "platform/MappedFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

class MappedFileTest : public ::testing::Test {
protected:
    TempDir dir;
    // Uses dir in its initializer, so it has to be declared after it: members are set up in the
    // order of declaration.
    std::string path = dir.file("store.db");
    // A fatal failure here keeps the test body from running without a folder to work in.
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }
};

TEST_F(MappedFileTest, CreatesWritesMapsAndReadsBack) {
    auto file = makeRef<MappedFile>(path);
    EXPECT_FALSE(file->isOpen());
    // A closed file has size -1, which keeps it apart from an open file of 0 bytes.
    EXPECT_EQ(file->size(), -1);
    ASSERT_TRUE(file->create(false));
    EXPECT_EQ(file->size(), 0);
    EXPECT_FALSE(file->map()) << "an empty file cannot be mapped";
    EXPECT_TRUE(file->isOpen());

    ASSERT_TRUE(file->write("header-16-bytes!", 16));
    ASSERT_TRUE(file->map());
    EXPECT_EQ(file->viewSize(), 16u);
    EXPECT_EQ(std::memcmp(file->viewBase(), "header-16-bytes!", 16), 0);
    // Offset 7 is where "16" stands in the text, so the two bytes turn "header-16-bytes!" into
    // "header-XX-bytes!".
    std::memcpy(static_cast<char*>(file->viewBase()) + 7, "XX", 2);
    EXPECT_TRUE(file->flush());
    EXPECT_EQ(readFile(path), "header-XX-bytes!") << "the view is the file itself";

    // The view has to go first, because reading through the handle is refused while the file is
    // mapped.
    file->unmap();
    EXPECT_FALSE(file->isMapped());
    ASSERT_TRUE(file->seek(7));
    char two[2];
    ASSERT_TRUE(file->read(two, 2));
    EXPECT_EQ(std::string(two, 2), "XX");
    char tooMuch[32];
    ASSERT_TRUE(file->seek(0));
    EXPECT_FALSE(file->read(tooMuch, sizeof tooMuch)) << "only a full read succeeds";
    file->close();
    EXPECT_FALSE(file->isOpen());
    EXPECT_EQ(MappedFile::fileSize(path), 16);
}

TEST_F(MappedFileTest, ReadAtSeesTheViewAndLeavesThePositionAlone) {
    auto file = makeRef<MappedFile>(path);
    char bytes[8] = {};
    EXPECT_EQ(file->readAt(0, bytes, 4), -1) << "closed";
    ASSERT_TRUE(file->create(false));
    ASSERT_TRUE(file->write("0123456789abcdef", 16));
    ASSERT_TRUE(file->seek(3));
    // In this text the byte at offset 10 is 'a', so four bytes give "abcd". The read after it
    // continues at 3, where seek left the position.
    ASSERT_EQ(file->readAt(10, bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "abcd");
    ASSERT_TRUE(file->read(bytes, 2));
    EXPECT_EQ(std::string(bytes, 2), "34") << "the position did not move";

    ASSERT_TRUE(file->map());
    std::memcpy(static_cast<char*>(file->viewBase()) + 12, "XY", 2);
    // Starts one byte before the change and ends one after it: 'b' at 11, the new "XY" at 12 and
    // 13, and 'e' at 14.
    ASSERT_EQ(file->readAt(11, bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "bXYe") << "a change in the view, not yet flushed";
    // Offset 14 of 16 leaves two bytes, so 2 is returned. Unlike read, readAt counts a short read
    // as success. Exactly at the end it gives 0, and -1 is kept for errors such as a negative
    // offset.
    EXPECT_EQ(file->readAt(14, bytes, 8), 2) << "short at the end";
    EXPECT_EQ(std::string(bytes, 2), "ef");
    EXPECT_EQ(file->readAt(16, bytes, 8), 0);
    EXPECT_EQ(file->readAt(-1, bytes, 1), -1);
}

TEST_F(MappedFileTest, CreateRefusesAnExistingFileAndLeavesItAlone) {
    writeFile(path, "precious");
    // The file was made beforehand, so create must fail without emptying it and without leaving it
    // open.
    MappedFile file(path);
    EXPECT_FALSE(file.create(false));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readFile(path), "precious");

    MappedFile missing(dir.file("missing.db"));
    EXPECT_FALSE(missing.open(false));
    EXPECT_EQ(MappedFile::fileSize(dir.file("missing.db")), -1);
    EXPECT_EQ(MappedFile::fileSize(dir.path()), -1) << "a folder has no file size";
}

TEST_F(MappedFileTest, HandleTransfersAreRefusedWhileMapped) {
    writeFile(path, "0123456789");
    MappedFile file(path);
    ASSERT_TRUE(file.open(false));
    ASSERT_TRUE(file.map());
    char buffer[4] = {};
    EXPECT_FALSE(file.read(buffer, 4));
    EXPECT_FALSE(file.write("abcd", 4));
    EXPECT_FALSE(file.truncate(100));
    EXPECT_FALSE(file.map()) << "already mapped";
    EXPECT_EQ(file.size(), 10);
    // Closing with the view still in place is allowed, and the content shows that the refused
    // write and truncate changed nothing.
    file.close();
    EXPECT_EQ(readFile(path), "0123456789");
}

TEST_F(MappedFileTest, TruncateToALargerSizeThenMapCoversTheWholeFile) {
    writeFile(path, "abc");
    MappedFile file(path);
    ASSERT_TRUE(file.open(false));
    // Truncating also lengthens: 3 bytes become 8192 and the new ones read as zero, as the last
    // byte of the view shows.
    ASSERT_TRUE(file.truncate(8192));
    EXPECT_EQ(file.size(), 8192);
    ASSERT_TRUE(file.map());
    ASSERT_EQ(file.viewSize(), 8192u);
    const char* view = static_cast<const char*>(file.viewBase());
    EXPECT_EQ(std::string(view, 3), "abc");
    EXPECT_EQ(view[8191], 0);
    static_cast<char*>(file.viewBase())[8191] = 'z';
    // Truncating is refused while mapped, so the view is given up before the file is cut to 2
    // bytes.
    file.unmap();
    ASSERT_TRUE(file.truncate(2));
    EXPECT_EQ(file.size(), 2);
    file.close();
    EXPECT_EQ(readFile(path), "ab");
}

TEST_F(MappedFileTest, GrowRemapsAndKeepsTheContent) {
    writeFile(path, std::string(4096, 'a'));
    MappedFile file(path);
    ASSERT_TRUE(file.open(false));
    ASSERT_TRUE(file.map());
    // Written through the old view and not flushed, so finding it after grow shows that the
    // remapping loses no changes.
    static_cast<char*>(file.viewBase())[4095] = 'b';

    ASSERT_TRUE(file.grow(1 << 20));
    ASSERT_TRUE(file.isMapped());
    ASSERT_EQ(file.viewSize(), size_t{1} << 20);
    // The base has to be fetched again after grow, since the new view may lie at another address
    // and old pointers into it are no longer valid.
    char* view = static_cast<char*>(file.viewBase());
    EXPECT_EQ(view[0], 'a');
    EXPECT_EQ(view[4095], 'b');
    EXPECT_EQ(view[4096], 0);
    view[(1 << 20) - 1] = 'c';
    EXPECT_TRUE(file.flush());
    EXPECT_FALSE(file.grow(100)) << "grow never shrinks";
    // Asking for the size the file already has succeeds; only a smaller one is refused.
    EXPECT_TRUE(file.grow(1 << 20));
    file.close();

    std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), size_t{1} << 20);
    EXPECT_EQ(bytes[4095], 'b');
    EXPECT_EQ(bytes.back(), 'c');

    MappedFile unmapped(path);
    ASSERT_TRUE(unmapped.open(false));
    // Without a view, grow only lengthens the file and does not map it.
    ASSERT_TRUE(unmapped.grow(2 << 20));
    EXPECT_FALSE(unmapped.isMapped());
    EXPECT_EQ(unmapped.size(), 2 << 20);
}

TEST_F(MappedFileTest, RangedFlushTakesOnlyRangesInsideTheView) {
    writeFile(path, std::string(3 * 4096, 'a'));
    MappedFile file(path);
    ASSERT_TRUE(file.open(false));
    EXPECT_FALSE(file.flush(0, 10)) << "nothing is mapped yet";
    ASSERT_TRUE(file.map());
    // With pages of 4096 bytes this byte lies in the second one, and the case starting at 4999
    // covers it.
    static_cast<char*>(file.viewBase())[5000] = 'b';
    struct Case {
        int64_t offset, length;
        bool accepted;
    };
    // The system flushes from page boundaries, so a start such as 4999 has to be widened down to
    // one. A range that runs past the end is cut short, while one that starts at or past the end,
    // before the file, or has no length is refused.
    const Case cases[] = {
        {0, 44, true},          // a header inside the first page
        {4999, 2, true},        // an unaligned start
        {8000, 1 << 20, true},  // clipped at the end of the view
        {-1, 10, false},        // before the file
        {0, 0, false},          // empty
        {3 * 4096, 10, false},  // at the end of the view
    };
    for (const Case& c : cases)
        EXPECT_EQ(file.flush(c.offset, c.length), c.accepted) << c.offset << " + " << c.length;
    file.close();
    EXPECT_EQ(readFile(path)[5000], 'b');
}

TEST_F(MappedFileTest, ReadOnlyFilesMapButNeverChange) {
    writeFile(path, "read only");
    MappedFile file(path);
    ASSERT_TRUE(file.open(true));
    EXPECT_FALSE(file.write("x", 1));
    EXPECT_FALSE(file.truncate(100));
    EXPECT_FALSE(file.grow(100));
    ASSERT_TRUE(file.map());
    EXPECT_EQ(std::string(static_cast<const char*>(file.viewBase()), 9), "read only");
    // Flushing a read-only view counts as success, as there is nothing to write.
    EXPECT_TRUE(file.flush());
    EXPECT_FALSE(file.open(true)) << "already open";
}

// Lowers the largest file this process may write, as a full disk would stop
// it; SIGXFSZ is ignored so the refusal comes back as EFBIG.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, so no write can meet the limit while the
    // signal would still end the process. Only the soft limit changes; the hard one stays, so the
    // old value can be set again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // Undone in the reverse order: the limit is raised first, then the handler comes back.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

TEST_F(MappedFileTest, GrowthRefusedForLackOfSpaceLeavesEverythingAsItWas) {
    writeFile(path, std::string(8192, 'a'));
    MappedFile file(path);
    ASSERT_TRUE(file.open(false));
    ASSERT_TRUE(file.map());
    void* before = file.viewBase();
    {
        // 64 KiB lies above the 8192 bytes in the file and below the 1 MiB asked for, so only the
        // growth is stopped. The limit holds for the whole process, hence the short scope.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(file.grow(1 << 20));
        // Checked straight after grow, before another call can change errno.
        EXPECT_EQ(errno, EFBIG);
        EXPECT_TRUE(file.isMapped());
        EXPECT_EQ(file.viewBase(), before) << "the old view stays in place";
        EXPECT_EQ(file.viewSize(), 8192u);
        EXPECT_EQ(file.size(), 8192) << "a refused growth does not lengthen the file";
        static_cast<char*>(file.viewBase())[8191] = 'z';  // and stays usable

        // With the view in place truncate would be refused for that reason alone, and the limit
        // would not be tested.
        file.unmap();
        EXPECT_FALSE(file.truncate(1 << 20)) << "the same reservation without a mapping";
        EXPECT_EQ(file.size(), 8192);
    }
    file.close();
    std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 8192u);
    EXPECT_EQ(bytes.back(), 'z');
}

}  // namespace
}  // namespace lh
