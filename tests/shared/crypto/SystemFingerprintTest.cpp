/*
 * Checks how SystemFingerprint turns facts about a machine into two descriptions and a passphrase
 * for each. The current description uses the machine id and the user id, the former one uses
 * processor, system, memory and disk, and the former one also stands in when there is no machine
 * id. Most tests start from fixtureSources, which replaces the system's files and calls with fixed
 * ones, and override a source or two. The parsers and the rounding of figures are also tested
 * directly as static functions, and the last test runs on the real machine.
 */
#include "shared/crypto/SystemFingerprint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

const std::string kData = std::string(LH_TEST_DATA) + "/crypto/";

// Describes an invented machine with 16 GiB of memory, a 250 GiB volume and user 1000. The
// expected strings and hashes in the tests depend on these values and on the data files, so they
// must change together.
SystemFingerprint::Sources fixtureSources() {
    SystemFingerprint::Sources s;
    s.cpuinfo = kData + "cpuinfo";
    s.osRelease = {kData + "os-release"};
    s.physicalMemory = [] { return uint64_t{16} << 30; };
    s.volumeSize = [] { return uint64_t{250} << 30; };
    s.machineId = {kData + "machine-id"};
    s.userId = [] { return 1000u; };
    return s;
}

TEST(SystemFingerprint, ComposesTheDescriptionFromItsSources) {
    const SystemFingerprint f(fixtureSources());
    EXPECT_EQ(f.processorId(), "Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHz");
    EXPECT_EQ(f.osName(), "Debian GNU/Linux");
    EXPECT_EQ(f.osDetail(), "12");
    EXPECT_EQ(f.browser(), "No information found");
    // 16 GiB does not fit in 32 bits, so the figure stops at its maximum.
    EXPECT_EQ(f.memory(), 0xFFFFFFFFu);
    // 250 GiB is 250 * 1024 = 256000 MiB.
    EXPECT_EQ(f.diskMegabytes(), 256000u);
    // The parts are joined without separators. The memory figure is printed as a signed number, so
    // 0xFFFFFFFF shows as -1, directly followed by the disk figure 256000.
    EXPECT_EQ(f.hardwareDescription(),
              "Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHzDebian GNU/Linux12"
              "No information found-1256000");
    // MD5 of the description above, computed outside the project.
    EXPECT_EQ(f.formerPassphrase(), "8a0fabc493766af9c565009aaf1b2831");
    EXPECT_EQ(f.description(), "machine-id:5f1e0c77a4b24c3c9d2e6b8a0f4d3c21:user:1000");
    EXPECT_EQ(f.passphrase(), "1cab143eb607eade7061360734626939");
}

// New memory, a grown disk or a distribution upgrade leave the passphrase
// as it was; another installation or another user get another one; without a
// machine id the hardware stands in.
TEST(SystemFingerprint, ThePassphraseFollowsTheInstallationNotTheHardware) {
    TempDir dir;
    const std::string before = SystemFingerprint(fixtureSources()).passphrase();
    auto upgraded = fixtureSources();
    upgraded.physicalMemory = [] { return uint64_t{64} << 30; };
    upgraded.volumeSize = [] { return uint64_t{2000} << 30; };
    upgraded.cpuinfo = dir.file("no-cpuinfo");
    EXPECT_EQ(SystemFingerprint(upgraded).passphrase(), before);
    // Shows that the changed hardware really reaches the former passphrase; otherwise the equality
    // above would prove little.
    EXPECT_NE(SystemFingerprint(upgraded).formerPassphrase(),
              SystemFingerprint(fixtureSources()).formerPassphrase());

    auto otherUser = fixtureSources();
    otherUser.userId = [] { return 1001u; };
    EXPECT_NE(SystemFingerprint(otherUser).passphrase(), before);

    // The D-Bus copy is read when systemd's file is missing.
    writeFile(dir.file("dbus-id"), "0123456789ABCDEF0123456789abcdef\n");
    auto dbus = fixtureSources();
    dbus.machineId = {dir.file("missing"), dir.file("dbus-id")};
    // The id is trimmed and put in lower case, so the same id in another spelling gives the same
    // passphrase.
    EXPECT_EQ(SystemFingerprint(dbus).machineId(), "0123456789abcdef0123456789abcdef");

    auto none = fixtureSources();
    none.machineId = {dir.file("missing")};
    const SystemFingerprint bare(none);
    // With no machine id the user id is not used either: the description is the hardware text
    // alone, and both passphrases become equal.
    EXPECT_EQ(bare.description(), bare.hardwareDescription());
    EXPECT_EQ(bare.passphrase(), bare.formerPassphrase());
}

TEST(SystemFingerprint, ReadsOnlyAWellFormedMachineId) {
    struct Case {
        const char* text;
        const char* id;
    };
    // Only the first line counts, trimmed and in lower case, and it must be exactly 32 hex digits.
    // A text with 31 digits or with dashes gives an empty id, which sends the caller to the next
    // source.
    const Case cases[] = {
        {"5f1e0c77a4b24c3c9d2e6b8a0f4d3c21\n", "5f1e0c77a4b24c3c9d2e6b8a0f4d3c21"},
        {"  5F1E0C77A4B24C3C9D2E6B8A0F4D3C21  \nmore\n", "5f1e0c77a4b24c3c9d2e6b8a0f4d3c21"},
        {"uninitialized\n", ""},
        {"00000000000000000000000000000000\n", ""},
        {"5f1e0c77a4b24c3c9d2e6b8a0f4d3c2\n", ""},
        {"5f1e0c77-a4b2-4c3c-9d2e-6b8a0f4d3c21\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemFingerprint::parseMachineId(c.text), c.id) << c.text;
}

TEST(SystemFingerprint, TakesTheFirstOsReleaseThatOpens) {
    TempDir dir;
    auto s = fixtureSources();
    s.osRelease = {dir.file("missing"), kData + "os-release"};
    EXPECT_EQ(SystemFingerprint(s).osName(), "Debian GNU/Linux");

    s.osRelease = {dir.file("missing"), dir.file("also-missing")};
    s.cpuinfo = dir.file("no-cpuinfo");
    // Sources that cannot be opened give empty parts, not an error. The machine id is still the
    // fixture's here, so the passphrase keeps its full 32 digits.
    const SystemFingerprint bare(s);
    EXPECT_EQ(bare.osName(), "");
    EXPECT_EQ(bare.osDetail(), "");
    EXPECT_EQ(bare.processorId(), "");
    EXPECT_EQ(bare.passphrase().size(), 32u);
}

TEST(SystemFingerprint, ReadsTheFirstModelName) {
    struct Case {
        const char* text;
        std::string expected;
    };
    // The key must be "model name" as a whole, so a "model" line does not match. Blanks around the
    // value go, and the last line needs no newline.
    const Case cases[] = {
        {"processor\t: 0\nmodel name\t: First CPU  \nmodel name\t: Second\n", "First CPU"},
        {"model name: no tab\n", "no tab"},
        {"processor\t: 0\nmodel\t\t: 85\n", ""},
        {"model name\t: last line without newline", "last line without newline"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemFingerprint::processorFromCpuinfo(c.text), c.expected) << c.text;
    // Names are cut to 260 characters: 300 go in, 260 come out.
    const std::string longName = "model name\t: " + std::string(300, 'x') + "\n";
    EXPECT_EQ(SystemFingerprint::processorFromCpuinfo(longName), std::string(260, 'x'));
}

TEST(SystemFingerprint, ReadsNameAndVersionIdOfOsRelease) {
    struct Case {
        const char* text;
        const char* name;
        const char* version;
    };
    // Values may be bare or in single or double quotes, a backslash escape inside double quotes is
    // resolved, and a carriage return at the line end is dropped. NAME must start its line, so
    // PRETTY_NAME and a comment that mentions NAME are passed over.
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", "Debian GNU/Linux", "12"},
        {"NAME=Fedora\nVERSION_ID=39\n", "Fedora", "39"},
        {"NAME='Arch Linux'\nBUILD_ID=rolling\n", "Arch Linux", ""},
        {"# comment NAME=x\nPRETTY_NAME=\"P\"\nNAME=\"Say \\\"hi\\\" \\$HOME\"\n",
         "Say \"hi\" $HOME", ""},
        {"VERSION_ID=\"22.04\"\r\nNAME=\"Ubuntu\"\r\n", "Ubuntu", "22.04"},
    };
    for (const auto& c : cases) {
        // The old contents show that a key absent from the text clears its output, as for the case
        // without VERSION_ID.
        std::string name = "stale", version = "stale";
        SystemFingerprint::parseOsRelease(c.text, name, version);
        EXPECT_EQ(name, c.name) << c.text;
        EXPECT_EQ(version, c.version) << c.text;
    }
}

TEST(SystemFingerprint, MemoryFigureSaturatesAndRounds) {
    constexpr uint64_t MiB = uint64_t{1} << 20;
    struct Case {
        uint64_t bytes;
        uint32_t figure;
    };
    // Figures are rounded down to a multiple of 256 MiB: 2000 MiB is 7 * 256 + 208, so 1792 MiB
    // remain. From 0xFFFFFFFF bytes upwards the result is 0xFFFFFFFF unrounded, while one byte
    // less still rounds down to 0xF0000000.
    const Case cases[] = {
        {0, 0},
        {255 * MiB, 0},
        {256 * MiB, 256 * MiB},
        {2000 * MiB, 1792 * MiB},
        {2048 * MiB - 1, 1792 * MiB},
        {0xFFFFFFFEu, 0xF0000000u},
        {0xFFFFFFFFu, 0xFFFFFFFFu},
        {uint64_t{4} << 30, 0xFFFFFFFFu},
        {uint64_t{64} << 30, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemFingerprint::memoryFigure(c.bytes), c.figure) << c.bytes;

    // A machine under 2 GiB prints its figure as it is, one above as negative.
    const std::string prefix =
        "Intel(R) Xeon(R) Gold 6148 CPU @ 2.40GHzDebian GNU/Linux12No information found";
    auto s = fixtureSources();
    s.physicalMemory = [] { return uint64_t{1536} << 20; };
    EXPECT_EQ(SystemFingerprint(s).hardwareDescription(), prefix + "1610612736256000");
    // 3 GiB is 3221225472, which read as a signed 32-bit number is 3221225472 - 4294967296 =
    // -1073741824.
    s.physicalMemory = [] { return uint64_t{3} << 30; };
    EXPECT_EQ(SystemFingerprint(s).hardwareDescription(), prefix + "-1073741824256000");
}

TEST(SystemFingerprint, DiskFigureIsWholeMegabytesInThirtyTwoBits) {
    struct Case {
        uint64_t bytes;
        uint32_t figure;
    };
    // A part of a megabyte is dropped, and a count beyond 32 bits wraps instead of saturating as
    // memory does: 0x100000001 MiB becomes 1.
    const Case cases[] = {
        {0, 0},
        {(uint64_t{1} << 20) - 1, 0},
        {uint64_t{100} << 20, 100},
        {uint64_t{3} << 40, 3u << 20},
        {uint64_t{0x1'0000'0001} << 20, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemFingerprint::diskFigure(c.bytes), c.figure) << c.bytes;
}

// The user's session must not enter the passphrase: every program, run by
// any start-up path, must find the files of the others readable.
TEST(SystemFingerprint, ThisMachineGivesTheSamePassphraseEveryRun) {
    const std::string first = SystemFingerprint().passphrase();
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child changes only its own copy of the environment, and it leaves through _exit so that
    // the test program does not carry on in two processes.
    if (child == 0) {
        ::setenv("HOME", "/nonexistent", 1);
        ::setenv("USER", "someone-else", 1);
        ::setenv("LANG", "de_DE.UTF-8", 1);
        ::setenv("PROCESSOR_IDENTIFIER", "x86 Family 6", 1);
        const std::string again = SystemFingerprint::machinePassphrase();
        const bool ok =
            ::write(pipeFds[1], again.data(), again.size()) == static_cast<ssize_t>(again.size());
        ::_exit(ok ? 0 : 1);
    }
    ::close(pipeFds[1]);
    char buffer[64] = {};
    // The parent has closed its own write end, so a child that dies without writing makes this
    // read return 0 instead of waiting forever. The 32 digits fit easily into the buffer.
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), first);
    EXPECT_EQ(SystemFingerprint().passphrase(), first);
}

}  // namespace
}  // namespace lh
