/*
 * Checks how mounted file systems are found, classified by medium and matched to a path. Text in
 * the form of the kernel's mountinfo is parsed into MountEntry values, with a made-up sysfs tree
 * answering what kind of drive a device is. mountHolding then picks the entry a path lies on.
 * MountTable does the same for the installed source, which can be the real system or a
 * FakeMountSource that reads a list from a file. Whoever installs a source has to put the former
 * one back.
 */
#include "platform/MountTable.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/Exception.h"
#include "platform/FakeMountSource.h"
#include "platform/MountInfo.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// A sysfs tree with a fixed disk (sda), a removable card reader (sdb) and an
// optical drive (sr1), each reached through /sys/dev/block as the kernel links them.
class FakeSysfs {
public:
    // The optical drive is linked as a whole disk, since discs are mounted without a partition.
    // There is no entry for 11:0, so a reader also meets a device that sysfs does not know.
    explicit FakeSysfs(const TempDir& temp) : root_(temp.file("sys")) {
        disk("devices/pci0/ata1/host0/block/sda", "0", "0");
        partition("devices/pci0/ata1/host0/block/sda", "sda1", "8:1");
        disk("devices/pci0/usb1/1-2/block/sdb", "1", "0");
        partition("devices/pci0/usb1/1-2/block/sdb", "sdb1", "8:17");
        disk("devices/pci0/ata2/host1/block/sr1", "1", "5");
        link("devices/pci0/ata2/host1/block/sr1", "11:1");
    }
    const std::string& root() const { return root_; }

private:
    // Both values end in a newline, as in sysfs, so a reader has to cope with it.
    void disk(const std::string& path, const std::string& removable, const std::string& type) {
        fs::create_directories(root_ + "/" + path + "/device");
        writeFile(root_ + "/" + path + "/removable", removable + "\n");
        writeFile(root_ + "/" + path + "/device/type", type + "\n");
    }
    // The partition's folder has no "removable" file of its own; that lies one level up with the
    // disk. A reader that follows the link for 8:17 has to climb from sdb1 to sdb to learn that
    // the card can be taken out.
    void partition(const std::string& diskPath, const std::string& name, const std::string& dev) {
        fs::create_directories(root_ + "/" + diskPath + "/" + name);
        writeFile(root_ + "/" + diskPath + "/" + name + "/partition", "1\n");
        link(diskPath + "/" + name, dev);
    }
    // The target is relative to the link's own folder: from dev/block, "../../" leads back to the
    // root of this tree, so the link stays inside the temporary folder.
    void link(const std::string& path, const std::string& dev) {
        fs::create_directories(root_ + "/dev/block");
        fs::create_directory_symlink("../../" + path, root_ + "/dev/block/" + dev);
    }
    std::string root_;
};

// Ten lines, of which eight are valid: "garbage line" has too few fields and the last one lacks
// the " - " separator. The optional fields before that separator vary from none to two, so what
// follows it cannot be found by counting. Blanks in a path are written as \040, and in
// HOLIDAY\0402023 exactly three digits belong to the escape while 2023 is part of the name.
const char kMountInfo[] =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "30 22 8:17 / /media/ada/My\\040Card rw,nosuid,nodev shared:5 - vfat /dev/sdb1 rw,uid=1000\n"
    "31 22 11:0 / /media/ada/HOLIDAY\\0402023 ro shared:6 - iso9660 /dev/sr0 ro\n"
    "32 22 11:1 / /media/ada/DISC rw - hfsplus /dev/sr1 rw\n"
    "33 22 0:45 / /mnt/nas rw,relatime shared:7 master:2 - nfs4 server:/export/photos rw\n"
    "34 22 0:46 / /mnt/box rw - fuse.sshfs ada@box:/pics rw\n"
    "35 22 0:26 / /run/user/1000 rw,nosuid shared:8 - tmpfs tmpfs rw,size=1000k\n"
    "36 22 0:5 / /proc rw - proc proc rw\n"
    "garbage line\n"
    "37 22 8:1 / /broken rw\n";

TEST(MountInfo, ReadsEscapedMountPointsAndClassifiesEachMedium) {
    TempDir temp;
    FakeSysfs sys(temp);
    const std::vector<MountEntry> mounts = parseMountInfo(kMountInfo, sys.root());
    struct Case {
        std::string root;
        std::string device;
        std::string fileSystem;
        DriveType type;
    };
    // /dev/sr0 has no sysfs entry and must still come out as an optical drive. /dev/sr1 is marked
    // removable as well and carries a file system also used on disks, yet being optical takes
    // precedence.
    const Case cases[] = {
        {"/", "/dev/sda1", "ext4", DriveType::Fixed},
        {"/media/ada/My Card", "/dev/sdb1", "vfat", DriveType::Removable},
        {"/media/ada/HOLIDAY 2023", "/dev/sr0", "iso9660", DriveType::CdRom},
        {"/media/ada/DISC", "/dev/sr1", "hfsplus", DriveType::CdRom},
        {"/mnt/nas", "server:/export/photos", "nfs4", DriveType::Remote},
        {"/mnt/box", "ada@box:/pics", "fuse.sshfs", DriveType::Remote},
        {"/run/user/1000", "tmpfs", "tmpfs", DriveType::RamDisk},
        {"/proc", "proc", "proc", DriveType::Unknown},
    };
    // Fatal, because the loop below uses the same index for both lists.
    ASSERT_EQ(mounts.size(), std::size(cases)) << "lines not in the form are skipped";
    for (size_t i = 0; i < mounts.size(); ++i) {
        EXPECT_EQ(mounts[i].root, cases[i].root);
        EXPECT_EQ(mounts[i].device, cases[i].device) << cases[i].root;
        EXPECT_EQ(mounts[i].fileSystem, cases[i].fileSystem) << cases[i].root;
        EXPECT_EQ(mounts[i].type, cases[i].type) << cases[i].root;
        EXPECT_TRUE(mounts[i].hasMedium);
    }
}

TEST(MountInfo, TheSystemSourceReadsItsInjectedFiles) {
    TempDir temp;
    FakeSysfs sys(temp);
    writeFile(temp.file("mountinfo"), kMountInfo);
    SystemMountSource source(temp.file("mountinfo"), sys.root());
    EXPECT_EQ(source.mounts().size(), 8u);
    // A missing table gives an empty list and no exception.
    EXPECT_TRUE(SystemMountSource(temp.file("missing"), sys.root()).mounts().empty());
    // The real table has a root mount at least.
    EXPECT_TRUE(SystemMountSource().mounts().size() >= 1u);
}

TEST(MountHolding, TheLongestMountPointByPathComponents) {
    // The order matters: of two entries for the same folder the later one lies on top and hides
    // the earlier. The slash at the end of one of them must not keep the two from being seen as
    // the same place.
    std::vector<MountEntry> mounts(5);
    mounts[0].root = "/";
    mounts[1].root = "/media/card";
    mounts[2].root = "/media/card2";
    mounts[3].root = "/media/card/";  // mounted again on top
    mounts[3].device = "top";
    mounts[4].root = "relative";
    struct Case {
        std::string path;
        std::string root;  // empty: nothing
        std::string device;
    };
    // /media/cardboard begins with the text "/media/card" but is a different folder, so it falls
    // to "/". The path with ".." is resolved before matching and ends up on card2. Relative and
    // empty paths lie on no mount.
    const Case cases[] = {
        {"/media/card2/DCIM/IMG_0001.JPG", "/media/card2", ""},
        {"/media/card/DCIM", "/media/card/", "top"},
        {"/media/card", "/media/card/", "top"},
        {"/media/cardboard/x", "/", ""},
        {"/media/card/../card2", "/media/card2", ""},
        {"/", "/", ""},
        {"media/card", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::optional<MountEntry> m = mountHolding(mounts, c.path);
        // Nothing may be found here, so the checks that look into the entry are skipped.
        if (c.root.empty()) {
            EXPECT_FALSE(m) << c.path;
            continue;
        }
        ASSERT_TRUE(m) << c.path;
        EXPECT_EQ(m->root, c.root) << c.path;
        EXPECT_EQ(m->device, c.device) << c.path;
    }
}

TEST(FakeMountSource, ReadsMediaAndReadersWithoutACard) {
    TempDir temp;
    const std::string list = temp.file("media.txt");
    // Fields are separated by tabs; the comment and the blank line are skipped, leaving four
    // entries. A reader without a card has "no medium" in place of a type and needs no file
    // system.
    writeFile(list,
              "# root, drive type, file system\n"
              "/\tfixed\text4\n"
              "/media/card\tremovable\tvfat\n"
              "/media/reader2\tno medium\n"
              "\n"
              "/media/cdrom\tcdrom\tiso9660\n");
    FakeMountSource fake(list);
    std::vector<MountEntry> mounts = fake.mounts();
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[1], (MountEntry{"/media/card", "", "vfat", DriveType::Removable, true}));
    // An empty reader is still listed, as a removable drive with hasMedium false.
    EXPECT_EQ(mounts[2], (MountEntry{"/media/reader2", "", "", DriveType::Removable, false}));
    EXPECT_EQ(mounts[3].type, DriveType::CdRom);

    // install hands back the source used until now. It is put back below, before the fake is
    // destroyed at the end of the test.
    const MountSource* before = MountTable::install(&fake);
    EXPECT_EQ(MountTable::list().size(), 4u);
    EXPECT_EQ(MountTable::holding("/media/card/DCIM/100CANON")->root, "/media/card");
    writeFile(list, "/\tfixed\text4\n");  // the card was taken out
    // The list is read anew at each call, so rewriting the file acts like pulling the card: the
    // same path now falls to the root mount.
    EXPECT_EQ(MountTable::holding("/media/card/DCIM/100CANON")->root, "/");
    MountTable::install(before);

    // No file means no mounts, whereas a file with a faulty line throws.
    EXPECT_TRUE(FakeMountSource(temp.file("none.txt")).mounts().empty());
    // One fault each: an unknown drive type, blanks instead of tabs, an empty root, and a drive
    // with a medium but no file system.
    for (const char* bad :
         {"/media/x\tfloppy\tvfat\n", "/media/x vfat\n", "\tfixed\text4\n", "/media/x\tfixed\n"}) {
        writeFile(list, bad);
        EXPECT_THROW(fake.mounts(), Exception) << bad;
    }
}

}  // namespace
}  // namespace lh
