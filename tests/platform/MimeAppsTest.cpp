// The desktop's choice of program for a type: ours made the default and taken
// back, every other line of the user's file kept as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/MimeApps.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace lh::test {
namespace {

// The type and the desktop entry used throughout; the expected texts below spell out the same two
// values, so they have to change together.
constexpr const char* kType = "x-content/image-dcf";
constexpr const char* kOurs = "lumenhaven-media-arrival.desktop";

// Works on the text alone, without a file. Our entry must end up first in the type's line under
// [Default Applications], because the first program listed is the one preferred.
TEST(MimeAppsTest, MakesOursTheDefaultKeepingTheRest) {
    struct Case {
        const char* name;
        std::string before, after;
    };
    // A missing section is added at the end after a blank line, and a last line without a newline
    // gets one first. In an existing section a new line goes directly below the heading. An
    // existing line is rewritten: ours moves to the front, is not listed twice, and the blanks
    // around "=" go.
    const Case cases[] = {
        {"no file", "",
         "[Default Applications]\nx-content/image-dcf=" + std::string(kOurs) + ";\n"},
        {"another section only", "[Added Associations]\nimage/png=a.desktop;",
         "[Added Associations]\nimage/png=a.desktop;\n\n[Default Applications]\n"
         "x-content/image-dcf=lumenhaven-media-arrival.desktop;\n"},
        {"the section without our type",
         "# mine\n[Default Applications]\ntext/plain=ed.desktop;\n[Added Associations]\n",
         "# mine\n[Default Applications]\nx-content/image-dcf=lumenhaven-media-arrival.desktop;\n"
         "text/plain=ed.desktop;\n[Added Associations]\n"},
        {"another default comes after ours",
         "[Default Applications]\nx-content/image-dcf = "
         "other.desktop;lumenhaven-media-arrival.desktop\n",
         "[Default Applications]\nx-content/image-dcf=lumenhaven-media-arrival.desktop;"
         "other.desktop;\n"},
        {"the type in another section is not the default",
         "[Added Associations]\nx-content/image-dcf=other.desktop;\n",
         "[Added Associations]\nx-content/image-dcf=other.desktop;\n\n[Default Applications]\n"
         "x-content/image-dcf=lumenhaven-media-arrival.desktop;\n"},
    };
    for (const Case& c : cases) {
        // The result is fed in again below, since setting the default repeatedly must not add
        // lines or reorder the list.
        const std::string made = MimeApps::withDefault(c.before, kType, kOurs);
        EXPECT_EQ(made, c.after) << c.name;
        // Asked again, nothing changes.
        EXPECT_EQ(MimeApps::withDefault(made, kType, kOurs), made) << c.name;
    }
}

// Ours is taken out only while it stands first. Once the user has put another program before it,
// the line is left exactly as it is, even though ours is still named further back.
TEST(MimeAppsTest, TakesBackOnlyWhatIsStillOurs) {
    struct Case {
        const char* name;
        std::string before, after;
    };
    // When ours was the only program the whole line goes, but the heading stays in the text. With
    // others behind it, the next one moves up and becomes the default.
    const Case cases[] = {
        {"ours alone",
         "[Default Applications]\nx-content/image-dcf=lumenhaven-media-arrival.desktop;\n",
         "[Default Applications]\n"},
        {"ours before theirs",
         "[Default "
         "Applications]\nx-content/image-dcf=lumenhaven-media-arrival.desktop;b.desktop;\n",
         "[Default Applications]\nx-content/image-dcf=b.desktop;\n"},
        {"the user chose another since",
         "[Default "
         "Applications]\nx-content/image-dcf=b.desktop;lumenhaven-media-arrival.desktop;\n",
         "[Default "
         "Applications]\nx-content/image-dcf=b.desktop;lumenhaven-media-arrival.desktop;\n"},
        {"no line of ours", "[Default Applications]\ntext/plain=ed.desktop;\n",
         "[Default Applications]\ntext/plain=ed.desktop;\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MimeApps::withoutDefault(c.before, kType, kOurs), c.after) << c.name;
}

// Goes through real files, where 0 means success. It covers both a file that exists only because
// of us and one that the user already had.
TEST(MimeAppsTest, TheFileIsMadeForOurLineAndGoesWithIt) {
    TempDir dir;
    const std::string path = dir.file("mimeapps.list");
    ASSERT_EQ(MimeApps::setDefault(path, kType, kOurs), 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(MimeApps::takeBackDefault(path, kType, kOurs), 0);
    // The text left over would be a bare heading, so the file itself is removed and the folder is
    // as it was before.
    EXPECT_FALSE(std::filesystem::exists(path));
    // Nothing of ours to take back is no fault.
    EXPECT_EQ(MimeApps::takeBackDefault(path, kType, kOurs), 0);

    // A file of the user's keeps its lines and its mode.
    writeFile(path, "[Default Applications]\ntext/plain=ed.desktop;\n");
    ::chmod(path.c_str(), 0600);
    // The user's own line keeps the file from being deleted when ours is taken back, and neither
    // rewrite may replace its mode 0600 with the 0644 of a new file.
    ASSERT_EQ(MimeApps::setDefault(path, kType, kOurs), 0);
    ASSERT_EQ(MimeApps::takeBackDefault(path, kType, kOurs), 0);
    EXPECT_EQ(readFile(path), "[Default Applications]\ntext/plain=ed.desktop;\n");
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// An entry counts as installed if it lies in the applications folder of the user's data folder or
// of one of the system's.
TEST(MimeAppsTest, FindsEntriesWhereTheDesktopLooks) {
    TempDir home, data;
    ScopedEnv env("XDG_DATA_HOME", home.path());
    // The list is separated by colons. The XDG rules allow only absolute paths in it, so the
    // second one is to be passed over.
    env.set("XDG_DATA_DIRS", (data.path() + ":relative/ignored").c_str());
    // Neither place has an applications folder yet, so this also covers folders that do not exist.
    EXPECT_FALSE(MimeApps::entryInstalled(kOurs));
    std::filesystem::create_directories(data.file("applications"));
    std::filesystem::create_directories(home.file("applications"));
    writeFile(data.file("applications/" + std::string(kOurs)), "[Desktop Entry]\n");
    EXPECT_TRUE(MimeApps::entryInstalled(kOurs));
    // Removed before the entry is written to the user's folder, so that the last check can succeed
    // only through that one.
    std::filesystem::remove(data.file("applications/" + std::string(kOurs)));
    writeFile(home.file("applications/" + std::string(kOurs)), "[Desktop Entry]\n");
    EXPECT_TRUE(MimeApps::entryInstalled(kOurs));
}

}  // namespace
}  // namespace lh::test
