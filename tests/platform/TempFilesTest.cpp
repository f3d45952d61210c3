/*
 * Checks that temporary files and folders are created under TMPDIR with owner-only modes, that a
 * prefix containing a slash is refused, and that a scratch folder deletes its tree when its scope
 * ends. The fixture points TMPDIR at a scratch folder of its own for each test and puts the
 * earlier state back afterwards, so a test may change the variable freely. The last test needs no
 * fixture and works on scratch folders alone.
 */
#include "platform/TempFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/TempFolder.h"

namespace lh {
namespace {

class TempFilesTest : public ::testing::Test {
protected:
    TempFolder outer;
    std::string oldTmp;
    bool hadTmp = false;

    void SetUp() override {
        ASSERT_FALSE(outer.path().empty());
        const char* old = std::getenv("TMPDIR");
        // Unset and empty are different states, so the flag records which one TearDown has to
        // restore.
        hadTmp = old != nullptr;
        if (hadTmp) oldTmp = old;
        // The added slash has to be dropped by folder(), which is compared with the plain
        // outer.path().
        setenv("TMPDIR", (outer.path() + "/").c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp)
            setenv("TMPDIR", oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
};

TEST_F(TempFilesTest, CreatesPrivateFilesAndFoldersUnderTmpdir) {
    EXPECT_EQ(TempFiles::folder(), outer.path());
    std::string a = TempFiles::createFile("img");
    std::string b = TempFiles::createFile("img");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(outer.path() + "/img", 0), 0u) << a;
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string folder = TempFiles::createFolder("job");
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    std::string path;
    int fd = TempFiles::openFile("w", &path);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 3);
}

TEST_F(TempFilesTest, RefusesPrefixesThatLeaveTheFolder) {
    EXPECT_EQ(TempFiles::createFile("../x"), "");
    EXPECT_EQ(TempFiles::createFolder("a/b"), "");
    setenv("TMPDIR", "relative/dir", 1);
    EXPECT_EQ(TempFiles::folder(), "/tmp") << "only an absolute TMPDIR counts";
}

TEST(TempFolder, RemovesItsTreeWithoutFollowingLinks) {
    TempFolder keep;
    std::string kept = keep.file("kept");
    // The link's target is a folder, so a removal that followed the link would delete it.
    ASSERT_EQ(::mkdir(kept.c_str(), 0700), 0);
    std::string path;
    {
        TempFolder scratch;
        path = scratch.path();
        ASSERT_FALSE(path.empty());
        ASSERT_EQ(::mkdir(scratch.file("a").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(scratch.file("a/b").c_str(), 0700), 0);
        FILE* f = std::fopen(scratch.file("a/b/c").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        ASSERT_EQ(::symlink(kept.c_str(), scratch.file("a/link").c_str()), 0);
    }
    // The scratch folder's destructor ran at the closing brace, so its path must be gone.
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    EXPECT_EQ(::access(kept.c_str(), F_OK), 0) << "a link's target survives";
}

}  // namespace
}  // namespace lh
