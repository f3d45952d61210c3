/*
 * Runs SecretFile against real files in a temporary folder and checks the permissions it sets, how
 * it replaces an existing file, what a failed write leaves behind and how a read reports its
 * outcome. Small helpers turn a path into mode bits, a text into bytes and a folder into a sorted
 * list of names. Listing the folder after a write is what would reveal a leftover temporary file.
 */
#include "shared/crypto/SecretFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "CryptoTestSupport.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type but keeps setuid, setgid and sticky, so a comparison with 0600
    // also fails on a stray special bit.
    return st.st_mode & 07777;
}

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // Directory iteration has no defined order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SecretFile, WritesOwnerOnlyFileInOwnerOnlyNewFolders) {
    // A umask of 0 strips no bits, so 0600 and 0700 below must come from the modes SecretFile asks
    // for itself.
    test::UmaskGuard loose(0);
    TempDir dir;
    const std::string path = dir.file("data/product/secret.dat");
    ASSERT_TRUE(SecretFile::write(path, bytesOf("hello")));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(dir.file("data/product")), 0700u);
    EXPECT_EQ(modeOf(dir.file("data")), 0700u);
    EXPECT_EQ(namesIn(dir.file("data/product")), std::vector<std::string>{"secret.dat"});

    std::vector<uint8_t> back;
    EXPECT_EQ(SecretFile::read(path, back), SecretFile::ReadResult::Read);
    EXPECT_EQ(back, bytesOf("hello"));
}

TEST(SecretFile, ReplacesAnOpenFileWithANewOwnerOnlyOne) {
    TempDir dir;
    const std::string path = dir.file("secret.dat");
    { std::ofstream(path) << "old content that is longer"; }
    ::chmod(path.c_str(), 0644);

    // Opened before the write and read after it: writing into the same file would change what this
    // stream sees.
    std::ifstream stillOpen(path);
    ASSERT_TRUE(SecretFile::write(path, bytesOf("new")));
    EXPECT_EQ(modeOf(path), 0600u);
    std::vector<uint8_t> back;
    ASSERT_EQ(SecretFile::read(path, back), SecretFile::ReadResult::Read);
    EXPECT_EQ(back, bytesOf("new"));
    // A reader that had the old file keeps reading the old file whole.
    std::string old;
    std::getline(stillOpen, old);
    EXPECT_EQ(old, "old content that is longer");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"secret.dat"});
}

TEST(SecretFile, FailedWriteLeavesNoTemporaryFile) {
    TempDir dir;
    // The target is a folder with content, so the final rename must fail.
    std::filesystem::create_directories(dir.file("secret.dat/inside"));
    EXPECT_FALSE(SecretFile::write(dir.file("secret.dat"), bytesOf("x")));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"secret.dat"});
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("secret.dat/inside")));

    // A parent that is a file cannot become a folder.
    { std::ofstream(dir.file("plain")) << "x"; }
    EXPECT_FALSE(SecretFile::write(dir.file("plain/secret.dat"), bytesOf("x")));
}

TEST(SecretFile, ReadTellsMissingFromUnreadable) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("folder"));
    { std::ofstream(dir.file("empty")); }
    struct Case {
        std::string path;
        SecretFile::ReadResult result;
    };
    const Case cases[] = {
        {dir.file("absent"), SecretFile::ReadResult::Missing},
        {dir.file("absent/below"), SecretFile::ReadResult::Missing},
        {dir.file("folder"), SecretFile::ReadResult::Failed},
        {dir.file("empty"), SecretFile::ReadResult::Read},
    };
    for (const auto& c : cases) {
        // Starts with one byte, so the empty check proves that read clears its output on Missing
        // and Failed too.
        std::vector<uint8_t> data{1};
        EXPECT_EQ(SecretFile::read(c.path, data), c.result) << c.path;
        EXPECT_TRUE(data.empty()) << c.path;
    }
}

}  // namespace
}  // namespace lh
