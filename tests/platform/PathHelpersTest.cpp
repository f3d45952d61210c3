/*
 * Checks the helpers that split, clean, join and number paths, make and remove folders, create
 * temporary files, and pass files to the trash or programs and addresses to a launcher. Text rules
 * are checked in tables of input and result, while rules about existing files use a temporary
 * folder or a file system whose stat fails with a chosen error. The recording trash and launcher
 * keep what reaches them, which shows that a refused input was not passed on. Helpers that build
 * paths report failure as an empty string, the others as false. Tests that change an environment
 * variable put it back before they check anything.
 */
#include "platform/PathHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/FreedesktopTrash.h"
#include "platform/PosixFileSystem.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// Leaves a file of one byte, cutting down an existing one. The stream is a temporary, so the file
// is closed by the end of the statement. A missing parent folder makes it fail without a message.
void touch(const std::string& path) {
    std::ofstream(path) << "x";
}

// Counts files and folders alike, whereas fileExists counts folders only when asked. Links are
// followed, so one with a missing target counts as absent.
bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Answers every stat with a chosen errno, as a file system would.
class FailingStat : public PosixFileSystem {
public:
    explicit FailingStat(int error) : error_(error) {}
    // The FileInfo is left as it came, so the class is meant for nonzero codes: a 0 would claim
    // success with nothing filled in.
    int stat(const std::string&, FileInfo*, bool) const override { return error_; }
    mutable int calls = 0;

private:
    int error_;
};

TEST(PathHelpers, SplitsPathsIntoTheirParts) {
    struct Case {
        const char* path;
        const char* fileName;
        const char* title;
        const char* folder;
        const char* extension;
    };
    // Only the last extension is split off, and it comes back in lower case: archive.tar.GZ gives
    // archive.tar and gz. A leading dot starts no extension, so .hidden is all title. In /a.b/c
    // the dot belongs to the folder, so c has no extension.
    const Case cases[] = {
        {"/Photos/Trip/img_01.JPG", "img_01.JPG", "img_01", "/Photos/Trip", "jpg"},
        {"/img.jpg", "img.jpg", "img", "/", "jpg"},
        {"img.jpg", "img.jpg", "img", "", "jpg"},
        {"/Photos/README", "README", "README", "/Photos", ""},
        {"/a/archive.tar.GZ", "archive.tar.GZ", "archive.tar", "/a", "gz"},
        {"/a/.hidden", ".hidden", ".hidden", "/a", ""},
        {"/a/name.", "name.", "name", "/a", ""},
        {"/a.b/c", "c", "c", "/a.b", ""},
        {"/Photos/Trip/", "", "", "/Photos/Trip", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pathFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(pathTitle(c.path), c.title) << c.path;
        // The folder ends without a slash, except for the root: /img.jpg gives "/", while a bare
        // img.jpg gives an empty string.
        EXPECT_EQ(pathFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(pathExtension(c.path), c.extension) << c.path;
    }
}

TEST(PathHelpers, MakesNamesValidAndKeepsThemInTheirFolder) {
    struct Case {
        // A std::string, because one name holds a NUL byte that would end a C string. Its length
        // of 8 is 3 letters, the NUL and 4 letters.
        std::string name;
        std::string valid;
    };
    // Each forbidden character turns into one underscore, so the length stays: a:b?.jpg becomes
    // a_b_.jpg. Names made of dots alone are replaced whole, since "." and ".." mean folders, but
    // ..jpg is an ordinary name. Characters beyond ASCII pass unchanged.
    const Case cases[] = {
        {"a:b?.jpg", "a_b_.jpg"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"..", "__"},
        {".", "_"},
        {"...", "___"},
        {"..jpg", "..jpg"},
        {"a\\b/c*d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {std::string("nul\0byte", 8), "nul_byte"},
        {"Été 2024 – plage.jpg", "Été 2024 – plage.jpg"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(makeValidName(c.name), c.valid) << c.name;
}

TEST(PathHelpers, MakeValidPathReplacesOnlyInTheFileName) {
    struct Case {
        const char* path;
        const char* defaultExtension;
        const char* result;
    };
    // The colon in /Pho:tos stays because only the part after the last slash is cleaned. A default
    // extension works with or without its dot and is used only where the name has none: img. with
    // .png gives img.png, not img..png, while img.gif keeps gif. A null or empty default adds
    // nothing.
    const Case cases[] = {
        {"/Photos/a:b?.jpg", nullptr, "/Photos/a_b_.jpg"},
        {"/Pho:tos/a|b.j*g", nullptr, "/Pho:tos/a_b.j_g"},
        {"/Photos/img", "jpg", "/Photos/img.jpg"},
        {"/Photos/img.", ".png", "/Photos/img.png"},
        {"/Photos/img.gif", "jpg", "/Photos/img.gif"},
        {"/Photos/img", "", "/Photos/img"},
        {"", nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeValidPath(c.path, false, c.defaultExtension), c.result) << c.path;
}

TEST(PathHelpers, LengthLimitsFollowTheSystemsLimits) {
    const std::string folder = "/" + std::string(3999, 'f');  // 4000 bytes
    // PATH_MAX on Linux is 4096 with the closing NUL, which leaves 4095 bytes of text. A result
    // past that is refused whole, since a shortened path would name a different file. The folder
    // is one part of 3999 bytes, which shows that the name limit is applied to the added name and
    // not to the folder's parts.
    EXPECT_EQ(joinPath(folder, std::string(94, 'n')).size(), 4095u) << "4000 + 1 + 94 fits";
    EXPECT_EQ(joinPath(folder, std::string(95, 'n')), "") << "4000 + 1 + 95 > 4095";

    // 251 letters and the 4 bytes of .jpg make 255, the longest name allowed; one more letter
    // below makes 256.
    const std::string name255 = std::string(251, 'n') + ".jpg";
    EXPECT_EQ(joinPath("/p", name255), "/p/" + name255);
    EXPECT_EQ(joinPath("/p", "n" + name255), "") << "a 256-byte name";
    EXPECT_EQ(makeValidPath(std::string(4096, 'p'), false), "");
    // 252 bytes fit by themselves, but .jpg makes them 256, so the length has to be checked after
    // the extension is added.
    EXPECT_EQ(makeValidPath("/p/" + std::string(252, 'n'), false, "jpg"), "")
        << "the default extension makes the name too long";
}

TEST(PathHelpers, JoinSanitisesTheNameBeforeJoining) {
    struct Case {
        const char* folder;
        const char* name;
        const char* result;
    };
    // Slashes in the name become underscores before the join, so a name cannot leave the folder:
    // ../img.jpg ends as .._img.jpg inside /Photos. A folder that already ends in a slash gets no
    // second one, and an empty folder leaves the bare name instead of a path from the root.
    const Case cases[] = {
        {"/Photos", "img.jpg", "/Photos/img.jpg"},
        {"/Photos/", "img.jpg", "/Photos/img.jpg"},
        {"/", "img.jpg", "/img.jpg"},
        {"", "img.jpg", "img.jpg"},
        {"/Photos", "2024/05/06", "/Photos/2024_05_06"},
        {"/Photos", "../img.jpg", "/Photos/.._img.jpg"},
        {"/Photos", "..", "/Photos/__"},
        {"/Photos", "a:b?.jpg", "/Photos/a_b_.jpg"},
        {"/Photos", "/etc/cron.d/x", "/Photos/_etc_cron.d_x"},
    };
    for (const Case& c : cases) EXPECT_EQ(joinPath(c.folder, c.name), c.result) << c.name;
}

TEST(PathHelpers, ReplaceFileNameKeepsTheFolderAndTheOldExtension) {
    EXPECT_EQ(replaceFileName("/Photos/img.jpg", "beach", false), "/Photos/beach.jpg");
    EXPECT_EQ(replaceFileName("/Photos/img.jpg", "beach.png", false), "/Photos/beach.png");
    // The dot of ".." starts an extension, so no old extension is added; the
    // name stays in its folder all the same.
    EXPECT_EQ(replaceFileName("/Photos/img.jpg", "../beach", false), "/Photos/.._beach");
    // The old extension is added in lower case, so JPG comes back as jpg.
    EXPECT_EQ(replaceFileName("/img.JPG", "b", false), "/b.jpg");
}

TEST(PathHelpers, UniquifyTakesTheFirstFreeNumberedName) {
    TempDir dir;
    touch(dir.file("img.jpg"));
    touch(dir.file("img-2.jpg"));
    // img.jpg is taken, numbering starts at 2, and img-2.jpg is taken too, which leaves img-3.jpg.
    // The call picks a name without creating the file, so the later calls get img-3.jpg again.
    EXPECT_EQ(makeValidPath(dir.file("img.jpg"), true), dir.file("img-3.jpg"));
    EXPECT_EQ(joinPath(dir.path(), "img.jpg", true), dir.file("img-3.jpg"));
    EXPECT_EQ(makeValidPath(dir.file("other.jpg"), true), dir.file("other.jpg"));
    // x.jpg does not exist and need not: it only lends its folder and its extension to the new
    // name.
    EXPECT_EQ(replaceFileName(dir.file("x.jpg"), "img", true), dir.file("img-3.jpg"));

    ASSERT_EQ(::mkdir(dir.file("album.jpg").c_str(), 0700), 0);
    EXPECT_EQ(makeValidPath(dir.file("album.jpg"), true), dir.file("album.jpg"))
        << "a folder of that name does not count as a file";

    // The name has exactly 255 bytes. With "-2" put in it would have 257, so no numbered name can
    // be made.
    const std::string longName = std::string(251, 'n') + ".jpg";
    touch(dir.file(longName));
    EXPECT_EQ(makeValidPath(dir.file(longName), true), "")
        << "the numbered name would pass the name limit";
}

TEST(PathHelpers, UniquifyGivesUpWhenNothingCanBeExamined) {
    // EACCES does not tell whether a name is free, and each numbered name would meet the same
    // answer, so the search ends with an empty string. Without the request for a unique name the
    // failing stat has no effect on the result.
    FailingStat denied(EACCES);
    EXPECT_EQ(makeValidPath("/locked/img.jpg", true, nullptr, denied), "");
    EXPECT_EQ(makeValidPath("/locked/img.jpg", false, nullptr, denied), "/locked/img.jpg");
}

TEST(PathHelpers, FileExistsAnswersByTheErrorTable) {
    struct Case {
        int error;
        bool exists;
    };
    // Errors that mean nothing can be there give false. The others only say that the look failed,
    // so the file is taken to be present, and a caller will not treat its name as free.
    const Case cases[] = {{ENOENT, false},    {ENOTDIR, false}, {ENAMETOOLONG, false},
                          {ENOMEDIUM, false}, {EACCES, true},   {EIO, true},
                          {ELOOP, true},      {EPERM, true}};
    for (const Case& c : cases) {
        FailingStat fs(c.error);
        EXPECT_EQ(fileExists("/some/file.jpg", false, fs), c.exists) << strerror(c.error);
        EXPECT_EQ(fileExists("/some/file.jpg", true, fs), c.exists) << strerror(c.error);
    }
}

TEST(PathHelpers, FileExistsOnRealFilesAndFolders) {
    TempDir dir;
    touch(dir.file("img.jpg"));
    // The folder has an entry called dangling, but there is no file behind it, so it does not
    // count below.
    ASSERT_EQ(::symlink("nowhere", dir.file("dangling").c_str()), 0);
    EXPECT_TRUE(fileExists(dir.file("img.jpg")));
    EXPECT_FALSE(fileExists(dir.path()));
    EXPECT_TRUE(fileExists(dir.path(), true));
    EXPECT_FALSE(fileExists(dir.file("missing.jpg"), true));
    EXPECT_FALSE(fileExists(dir.file("img.jpg/below"), true)) << "ENOTDIR";
    // 300 bytes are more than one name may have, so no such file can exist.
    EXPECT_FALSE(fileExists(dir.file(std::string(300, 'n')), true)) << "ENAMETOOLONG";
    EXPECT_FALSE(fileExists(dir.file("dangling")));
    EXPECT_FALSE(fileExists(""));
}

TEST(PathHelpers, CreateParentFoldersBuildsEveryLevel) {
    TempDir dir;
    EXPECT_TRUE(createParentFolders(dir.file("a/b/c/img.jpg")));
    struct stat st {};
    EXPECT_EQ(::stat(dir.file("a/b/c").c_str(), &st), 0);
    EXPECT_FALSE(exists(dir.file("a/b/c/img.jpg"))) << "the file itself is not made";

    // With a slash at the end the file name is empty, so e belongs to the folder part and is made
    // as well.
    EXPECT_TRUE(createParentFolders(dir.file("d/e/")));
    ASSERT_EQ(::stat(dir.file("d/e").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The doubled slash adds no level: a//f means a/f.
    EXPECT_TRUE(createParentFolders(dir.file("a//f/img.jpg")));
    EXPECT_EQ(::stat(dir.file("a/f").c_str(), &st), 0);
    EXPECT_TRUE(createParentFolders(dir.file("a/b/c/img.jpg"))) << "existing folders count";

    touch(dir.file("plain"));
    EXPECT_FALSE(createParentFolders(dir.file("plain/img.jpg"))) << "a file is in the way";
    // Here the file blocks a level further up, so x cannot be made beneath it.
    EXPECT_FALSE(createParentFolders(dir.file("plain/x/img.jpg")));
    EXPECT_TRUE(createParentFolders("img.jpg")) << "a bare name needs nothing";
    EXPECT_TRUE(createParentFolders("/img.jpg"));
}

TEST(PathHelpers, RemoveEmptyFolderChainStaysStrictlyInsideTheRoot) {
    // Folders made under a fresh folder; `root` and `file` are relative to it;
    // `kept` holds a file that keeps its folder; `gone` and `stay` are checked.
    struct Case {
        const char* name;
        std::vector<std::string> folders;
        const char* kept;
        const char* root;
        const char* file;
        std::vector<std::string> gone;
        std::vector<std::string> stay;
    };
    // From Photos/2004/05/img.jpg with root Photos, 05 goes first, then 2004, and Photos stays
    // although it is empty by then. With other.jpg in 2004, removal ends after 05. PhotosOld is
    // left alone because the root must match a whole folder name, not just its first letters. An
    // empty root removes nothing.
    const Case cases[] = {
        {"both emptied",
         {"Photos/2004/05"},
         nullptr,
         "Photos",
         "Photos/2004/05/img.jpg",
         {"Photos/2004/05", "Photos/2004"},
         {"Photos"}},
        {"root given with its slash",
         {"Photos/2004/05"},
         nullptr,
         "Photos/",
         "Photos/2004/05/img.jpg",
         {"Photos/2004"},
         {"Photos"}},
        {"a file keeps its folder",
         {"Photos/2004/05"},
         "Photos/2004/other.jpg",
         "Photos",
         "Photos/2004/05/img.jpg",
         {"Photos/2004/05"},
         {"Photos/2004", "Photos"}},
        {"a file in the root", {"Photos"}, nullptr, "Photos", "Photos/img.jpg", {}, {"Photos"}},
        {"an unrelated, longer path",
         {"Photos", "Other/x/y"},
         nullptr,
         "Photos",
         "Other/x/y/img.jpg",
         {},
         {"Other/x/y", "Other/x", "Photos"}},
        {"a sibling sharing the root's name",
         {"Photos", "PhotosOld/x"},
         nullptr,
         "Photos",
         "PhotosOld/x/img.jpg",
         {},
         {"PhotosOld/x", "PhotosOld"}},
        {"no root", {"Photos/2004"}, nullptr, "", "Photos/2004/img.jpg", {}, {"Photos/2004"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The slash added to each path makes its last folder part of what is created.
        for (const auto& folder : c.folders)
            ASSERT_TRUE(createParentFolders(dir.file(folder) + "/"));
        if (c.kept) touch(dir.file(c.kept));
        // "No root" must arrive as an empty string; joined to the temporary folder it would no
        // longer be empty.
        const std::string root = *c.root ? dir.file(c.root) : std::string();
        // The image is not created: its path alone tells where removal starts.
        removeEmptyFolderChain(root, dir.file(c.file));
        for (const auto& folder : c.gone)
            EXPECT_FALSE(exists(dir.file(folder))) << c.name << ": " << folder;
        for (const auto& folder : c.stay)
            EXPECT_TRUE(exists(dir.file(folder))) << c.name << ": " << folder;
    }
}

TEST(PathHelpers, TempFilePathReturnsACreatedFile) {
    TempDir dir;
    const char* old = std::getenv("TMPDIR");
    // The text is copied because setenv may change what getenv's pointer shows. The pointer itself
    // still tells an unset variable from an empty one when the old state is put back.
    std::string saved = old ? old : "";
    setenv("TMPDIR", dir.path().c_str(), 1);
    // All three names are made while TMPDIR points into the test's folder. The checks wait until
    // it is restored, because a failed ASSERT leaves the function at once.
    std::string a = tempFilePath("lumen");
    std::string b = tempFilePath(nullptr);
    std::string c = tempFilePath("é/x");
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");

    ASSERT_FALSE(a.empty());
    // At most three characters of the prefix are used, so lumen becomes lum, followed by six more
    // characters. A null prefix gives ###.
    EXPECT_EQ(a.rfind(dir.file("lum"), 0), 0u) << a;
    EXPECT_EQ(a.size(), dir.file("lum").size() + 6);
    EXPECT_EQ(b.rfind(dir.file("###"), 0), 0u) << b;
    // The limit counts characters, not bytes: é takes two bytes in UTF-8, so this prefix is four
    // bytes long.
    EXPECT_EQ(c.rfind(dir.file("é_x"), 0), 0u) << "three characters, the slash replaced: " << c;
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0) << "the file exists, so no one else can take the name";
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(a, b);
}

// Moves nothing: it notes each path and returns result, which a test sets to 0 for success or to
// an errno for failure.
class RecordingTrash : public Trash {
public:
    int result = 0;
    std::vector<std::string> paths;
    int moveToTrash(const std::string& path) override {
        paths.push_back(path);
        return result;
    }
};

TEST(PathHelpers, DeleteToRecycleBinReportsTheTrashsAnswer) {
    RecordingTrash trash;
    EXPECT_TRUE(deleteToRecycleBin("/p/img.jpg", trash));
    trash.result = EXDEV;
    EXPECT_FALSE(deleteToRecycleBin("/p/img.jpg", trash));
    // The slash and 4095 letters make 4096 bytes, one too many. The EXDEV call before did reach
    // the trash, hence the same path twice in the list below.
    EXPECT_FALSE(deleteToRecycleBin("/" + std::string(4095, 'p'), trash));
    EXPECT_FALSE(deleteToRecycleBin("", trash));
    EXPECT_EQ(trash.paths, (std::vector<std::string>{"/p/img.jpg", "/p/img.jpg"}))
        << "over-long and empty paths never reach the trash";
}

TEST(PathHelpers, DeleteToRecycleBinMovesARealFileOrLeavesIt) {
    TempDir dir;
    PosixFileSystem fs;
    FreedesktopTrash trash(fs);
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    // The trash then lies in data/Trash, away from the user's own, and data has to be created on
    // the way. The trash object was built before this line, so the variable must be read when a
    // file is moved, not on construction.
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    touch(dir.file("img.jpg"));
    bool moved = deleteToRecycleBin(dir.file("img.jpg"), trash);
    bool missing = deleteToRecycleBin(dir.file("gone.jpg"), trash);
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(moved);
    EXPECT_FALSE(exists(dir.file("img.jpg")));
    EXPECT_TRUE(exists(dir.file("data/Trash/files/img.jpg")));
    EXPECT_FALSE(missing);
}

// Starts nothing. Programs and addresses go into separate lists, so a test sees which route a call
// took. The process id is left unset.
class RecordingLauncher : public Launcher {
public:
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
        std::string workingFolder;
        // Lets whole lists be compared at once, which also checks the number and order of starts.
        bool operator==(const Start&) const = default;
    };
    std::vector<Start> starts;
    std::vector<std::string> urls;
    int result = 0;

    int start(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& workingFolder, pid_t*) override {
        starts.push_back({program, arguments, workingFolder});
        return result;
    }
    int openUrl(const std::string& url, pid_t*) override {
        urls.push_back(url);
        return result;
    }
};

TEST(PathHelpers, ShellOpenStartsProgramsWithOneParameterArgument) {
    RecordingLauncher launcher;
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    // The true flag places the program in programFolder() and makes that its working folder too.
    // The folder text must end in a slash, as the name follows it directly below.
    EXPECT_TRUE(shellOpen("Lumenhaven", true, "/import:/media/My Card/DCIM", launcher));
    EXPECT_TRUE(shellOpen("/opt/lh/LumenhavenWiz", false, "", launcher));
    EXPECT_TRUE(shellOpen("tool", false, "a b", launcher));
    using Start = RecordingLauncher::Start;
    // The parameter stays one argument even with a space in it, and an empty one gives no argument
    // at all. A bare tool becomes ./tool, which rules out a search along PATH.
    const std::vector<Start> expected = {
        {folder + "Lumenhaven", {"/import:/media/My Card/DCIM"}, folder},
        {"/opt/lh/LumenhavenWiz", {}, ""},
        {"./tool", {"a b"}, ""},
    };
    EXPECT_EQ(launcher.starts, expected);
    launcher.result = ENOENT;
    EXPECT_FALSE(shellOpen("/opt/lh/missing", false, "", launcher));
    EXPECT_TRUE(launcher.urls.empty());
}

TEST(PathHelpers, ShellOpenOpensOnlyWebAddresses) {
    RecordingLauncher launcher;
    EXPECT_TRUE(shellOpen("https://example.com/home?a=1", false, "", launcher));
    // The scheme is matched without regard to case, yet the address is passed on as written. The
    // flag and the parameter have no effect on an address.
    EXPECT_TRUE(shellOpen("HTTP://example.com", true, "ignored", launcher));
    for (const char* refused : {"file:///etc/passwd", "mailto:a@b.c", "javascript:x()",
                                "smb://server/share", "http://", ""})
        EXPECT_FALSE(shellOpen(refused, false, "", launcher)) << refused;
    EXPECT_EQ(launcher.urls,
              (std::vector<std::string>{"https://example.com/home?a=1", "HTTP://example.com"}));
    EXPECT_TRUE(launcher.starts.empty()) << "an address is never run as a program";
}

}  // namespace
}  // namespace lh

namespace lh {
namespace {

TEST(PathHelpers, FormatDateFollowsThePicture) {
    // The "C" locale of the tests gives English names.
    const DateTime date(2004, 3, 7, 10, 0, 0, 0);
    struct Case {
        const char* picture;
        const char* text;
    };
    // The number of letters picks the form: d gives 7, dd 07 and ddd Sun; MM gives 03, MMM Mar and
    // MMMM March. Text in single quotes is copied, so the y in 'Day' does not start a year.
    const Case cases[] = {
        {"yyyy-MM-dd", "2004-03-07"},
        {"d MMMM yyyy", "7 March 2004"},
        {"ddd, d MMM yy", "Sun, 7 Mar 04"},
        {"'Day' d", "Day 7"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatDate(date, c.picture), c.text) << c.picture;
}

}  // namespace
}  // namespace lh

namespace lh {
namespace {

TEST(PathHelpers, PrivateFolderIsTheUsersAlone) {
    TempDir dir;
    const std::string folder = dir.file("data/Lumenhaven");
    ::umask(022);
    // One call makes two levels with different modes: the last folder gets 0700, while its parent
    // gets 0777 less the umask of 022, which is 0755.
    ASSERT_TRUE(createPrivateFolder(folder));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(dir.file("data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "parents are made as usual";
    ::chmod(folder.c_str(), 0750);
    EXPECT_TRUE(createPrivateFolder(folder));
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u) << "an existing folder keeps its mode";
    writeFile(dir.file("data/plain"), "x");
    EXPECT_FALSE(createPrivateFolder(dir.file("data/plain/inner"))) << "a file is in the way";
}

}  // namespace
}  // namespace lh
