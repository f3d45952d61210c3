/*
 * Checks how SettingsCdDriveSettings reads the list of disc writers and the scan switch from a
 * settings store held in temporary registry files. The tests write through store and read through
 * settings, which see the same values.
 */
#include "shared/cdwrite/SettingsCdDriveSettings.h"

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

struct SettingsCdDriveSettingsTest : ::testing::Test {
    // Members are built in this order and each uses the one before it, so the order has to stay.
    TempDir dir;
    Registry registry{Registry::Hive{dir.file("user.reg"), 0600},
                      Registry::Hive{dir.file("machine.reg"), 0600}};
    SettingsStore store{registry, "Software\\Lumenhaven\\Lumenhaven Image Companion"};
    SettingsCdDriveSettings settings{store};
};

TEST_F(SettingsCdDriveSettingsTest, ReadsWritersInTheirOrder) {
    // One writer per line, with address, mount folder and capacity parted by tabs. Of these four
    // lines the blank one is skipped, the carriage return is dropped, and absent fields become
    // empty or 0.
    store.writeString("CDWriters",
                      "stdio:/tmp/b.iso\t/media/b\t681574400\r\n\n/dev/sr0\n"
                      "stdio:/tmp/a.iso\t\tnot a size\n");
    const auto drives = settings.configuredDrives();
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].address, "stdio:/tmp/b.iso");
    EXPECT_EQ(drives[0].mountFolder, "/media/b");
    EXPECT_EQ(drives[0].capacity, 681574400);
    EXPECT_EQ(drives[1].address, "/dev/sr0");
    EXPECT_EQ(drives[1].mountFolder, "");
    EXPECT_EQ(drives[1].capacity, 0);
    EXPECT_EQ(drives[2].address, "stdio:/tmp/a.iso");
    EXPECT_EQ(drives[2].capacity, 0) << "a size that is not a number is none";
}

TEST_F(SettingsCdDriveSettingsTest, ScanningIsOnUnlessTurnedOff) {
    EXPECT_TRUE(settings.configuredDrives().empty());
    EXPECT_TRUE(settings.scanDrives());
    store.writeBool("CDScanDrives", false);
    EXPECT_FALSE(settings.scanDrives());
    store.writeBool("CDScanDrives", true);
    EXPECT_TRUE(settings.scanDrives());
}

}  // namespace
}  // namespace lh
