// The setup wizard's pages as a user meets them: the buttons each offers, the
// licence text, and the destination with its checks.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/MountTable.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/FolderChooser.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/Sheet.h"
#include "platform/qt/WizardSheet.h"
#include "setup/DestinationPage.h"
#include "setup/LicensePage.h"
#include "setup/SetupSheet.h"
#include "setup/SetupStrings.h"
#include "testsupport/AccessTree.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh::test {
namespace {

// A mount list of the test's own.
class ListedMounts : public MountSource {
public:
    // install() hands back the source that was in force, and previous_ keeps it for the
    // destructor. entries_ is declared first and so filled first, which means the table never gets
    // hold of an object whose list isn't ready.
    explicit ListedMounts(std::vector<MountEntry> entries)
        : entries_(std::move(entries)), previous_(MountTable::install(this)) {}
    // Putting the earlier source back keeps the table from pointing at a dead object. Two of these
    // in one scope unwind correctly, because they are destroyed in reverse order.
    ~ListedMounts() override { MountTable::install(previous_); }
    std::vector<MountEntry> mounts() const override { return entries_; }

private:
    std::vector<MountEntry> entries_;
    // Borrowed, not owned: whatever was installed before must outlive this object.
    const MountSource* previous_;
};

// What a sheet offers at one moment. The defaulted comparison lets a test check a whole walk as
// one vector of these.
struct Buttons {
    bool back, next, finish;
    bool operator==(const Buttons&) const = default;
};

// A button counts as offered only when it is both shown and enabled, so a hidden Finish and a
// greyed Next both come out as false.
Buttons buttonsOf(const Sheet& sheet) {
    auto offered = [&](SheetButton b) {
        return sheet.isButtonShown(b) && sheet.isButtonEnabled(b);
    };
    return {offered(SheetButton::Back), offered(SheetButton::Next), offered(SheetButton::Finish)};
}

// Found by GoogleTest when a comparison fails, so the message names the buttons instead of dumping
// bytes.
std::ostream& operator<<(std::ostream& out, const Buttons& b) {
    return out << "back " << b.back << " next " << b.next << " finish " << b.finish;
}

// The sheet is modal, so the clicks are queued as a callback before run() and happen while run()
// is in progress. Results are collected in captured variables and compared once it has returned.
TEST(SetupPages, WalkThroughOfferingTheRightButtons) {
    TempDir distribution;
    writeFile(distribution.file("eula.txt"), "Line one\r\nLine two\n");
    // 500 megabytes is well above the ten that the destination needs, so Finish isn't held up by
    // the space check.
    SetupSheet sheet(distribution.path(), "/usr/local", [](const std::string&) { return 500; });
    std::vector<Buttons> seen;
    std::string licence;
    ModalRecorder modal;
    modal.onSheet([&](Sheet& s) {
        seen.push_back(buttonsOf(s));  // welcome
        s.clickButton(SheetButton::Next);
        // Pages count from zero: 0 is the welcome page, 1 the licence, 2 the destination.
        licence = s.pageDialog(1)->controlText(LicensePage::kText);
        seen.push_back(buttonsOf(s));  // licence, nothing chosen
        s.pageDialog(1)->clickControl(LicensePage::kAccept);
        seen.push_back(buttonsOf(s));
        // Declining after accepting shows that Next is withdrawn again, not merely enabled once.
        s.pageDialog(1)->clickControl(LicensePage::kDecline);
        seen.push_back(buttonsOf(s));
        s.pageDialog(1)->clickControl(LicensePage::kAccept);
        s.clickButton(SheetButton::Next);
        seen.push_back(buttonsOf(s));  // destination
        s.clickButton(SheetButton::Back);
        seen.push_back(buttonsOf(s));  // the licence again, still accepted
        s.clickButton(SheetButton::Next);
        s.clickButton(SheetButton::Finish);
    });
    EXPECT_EQ(sheet.run(), SetupSheet::kFinished);
    // In the order seen: welcome has only Next; the licence has only Back until accepted, gains
    // Next, and loses it on declining; the destination has Back and Finish; the licence revisited
    // still has Next.
    const std::vector<Buttons> expected = {{false, true, false}, {true, false, false},
                                           {true, true, false},  {true, false, false},
                                           {true, false, true},  {true, true, false}};
    EXPECT_EQ(seen, expected);
    // The file mixes \r\n and \n endings, and the control gives back \n for both.
    EXPECT_EQ(licence, "Line one\nLine two\n");
    EXPECT_EQ(sheet.destinationFolder(), "/usr/local");
}

// A screen reader's toggle of the licence page's choices tells the page as a
// click does, so Next follows the choice.
TEST(SetupPages, TheLicenceChoiceWorksFromAScreenReader) {
    TempDir distribution;
    writeFile(distribution.file("eula.txt"), "Terms\n");
    SetupSheet sheet(distribution.path(), "/usr/local", [](const std::string&) { return 500; });
    struct Step {
        const char* choice;
        bool nextOffered;
    };
    // The third step repeats the first, to show that Next returns after a refusal has taken it
    // away.
    const Step steps[] = {{"I accept", true}, {"I do not accept", false}, {"I accept", true}};
    std::vector<bool> offered;
    bool found = true;
    ModalRecorder modal;
    modal.onSheet([&](Sheet& s) {
        s.clickButton(SheetButton::Next);
        QAccessibleInterface* page = accessOf(s.pageDialog(1)->window());
        for (const Step& step : steps) {
            QAccessibleInterface* radio = findNode(page, QAccessible::RadioButton, step.choice);
            // The chain stops at the first failure, so act() never receives a null radio and found
            // stays false from then on. The button state is still recorded for each step, which
            // keeps offered at three entries.
            found = found && radio && act(radio, QAccessibleActionInterface::toggleAction());
            offered.push_back(buttonsOf(s).next);
        }
        // Ends the modal run, since the test is finished with the sheet. What run() returns
        // doesn't matter here.
        s.clickButton(SheetButton::Cancel);
    });
    sheet.run();
    EXPECT_TRUE(found) << "each choice found as a radio button and toggled";
    EXPECT_EQ(offered, (std::vector<bool>{true, false, true}));
}

// With the destination page taken out, the licence page is the last one, so Finish takes the place
// of Next there and waits for acceptance in the same way.
TEST(SetupPages, AnExistingInstallationEndsOnTheLicencePage) {
    TempDir distribution;
    SetupSheet sheet(distribution.path(), "/usr/local", {});
    sheet.useDestinationPage(false);
    EXPECT_EQ(sheet.wizard().pageCount(), 2);
    sheet.useDestinationPage(true);
    EXPECT_EQ(sheet.wizard().pageCount(), 3);
    // Off, on and off again gives 2, 3 and 2 pages: the page can be put back and removed
    // repeatedly, and the run below uses the short form.
    sheet.useDestinationPage(false);
    std::vector<Buttons> seen;
    ModalRecorder modal;
    modal.onSheet([&](Sheet& s) {
        s.clickButton(SheetButton::Next);
        seen.push_back(buttonsOf(s));
        s.pageDialog(1)->clickControl(LicensePage::kAccept);
        seen.push_back(buttonsOf(s));
        s.clickButton(SheetButton::Finish);
    });
    EXPECT_EQ(sheet.run(), SetupSheet::kFinished);
    EXPECT_EQ(sheet.wizard().pageCount(), 2);
    EXPECT_EQ(seen, (std::vector<Buttons>{{true, false, false}, {true, false, true}}));
}

// Cancel is pressed on the second page, so having moved forward doesn't change the result.
TEST(SetupPages, CancelLeavesTheResultCancelled) {
    TempDir distribution;
    SetupSheet sheet(distribution.path(), "/usr/local", {});
    ModalRecorder modal;
    modal.onSheet([&](Sheet& s) {
        s.clickButton(SheetButton::Next);
        s.clickButton(SheetButton::Cancel);
    });
    EXPECT_EQ(sheet.run(), SetupSheet::kCancelled);
}

// eula.txt wins when both files exist, eula.rtf is used when it is alone, and a fixed sentence
// stands in when there is neither. The rich text is shown as it is in the file, markup included.
TEST(SetupPages, TheLicenceComesFromTheDistributionFolder) {
    struct Case {
        const char* txt;  // null: no such file
        const char* rtf;
        std::string shown;
    };
    const Case cases[] = {
        {"plain licence\n", "{\\rtf1 rich licence}", "plain licence\n"},
        {nullptr, "{\\rtf1 rich licence}", "{\\rtf1 rich licence}"},
        {nullptr, nullptr, "No license information found"},
    };
    for (const Case& c : cases) {
        TempDir distribution;
        if (c.txt) writeFile(distribution.file("eula.txt"), c.txt);
        if (c.rtf) writeFile(distribution.file("eula.rtf"), c.rtf);
        SetupSheet sheet(distribution.path(), "/usr/local", {});
        // Loads the text directly; the sheet is never run, so no modal recorder is needed.
        sheet.licensePage().loadText();
        EXPECT_EQ(sheet.licensePage().text(), c.shown);
    }
}

// Of the drive types listed, only a fixed one is accepted. Each folder is judged by the mount that
// holds it, which need not be the folder itself.
TEST(SetupPages, TheBrowserRefusesDrivesSetupCannotUse) {
    ListedMounts mounts({{"/", "/dev/sda1", "ext4", DriveType::Fixed, true},
                         {"/run/user/0", "tmpfs", "tmpfs", DriveType::RamDisk, true},
                         {"/media/card", "/dev/sdb1", "vfat", DriveType::Removable, true},
                         {"/mnt/share", "server:/share", "nfs", DriveType::Remote, true},
                         {"/media/cdrom", "/dev/sr0", "iso9660", DriveType::CdRom, true},
                         {"/mnt/odd", "odd", "odd", DriveType::Unknown, true}});
    struct Case {
        const char* folder;
        bool allowed;
    };
    // /run/user/0/x lies below both "/" and the RAM disk, and is refused because the deeper mount
    // decides. /opt/apps has only "/" above it and passes. A relative path matches no listed mount
    // point and is allowed.
    const Case cases[] = {{"/opt/apps", true},         {"/run/user/0/x", false},
                          {"/media/card/DCIM", false}, {"/mnt/share/apps", false},
                          {"/media/cdrom", false},     {"/mnt/odd/x", false},
                          {"relative/folder", true}};
    for (const Case& c : cases)
        EXPECT_EQ(DestinationPage::driveAllowsInstall(c.folder), c.allowed) << c.folder;
}

TEST(SetupPages, BrowsingChecksTheRoomOfTheChosenFolder) {
    ListedMounts mounts({{"/", "/dev/sda1", "ext4", DriveType::Fixed, true},
                         {"/media/card", "/dev/sdb1", "vfat", DriveType::Removable, true}});
    TempDir distribution;
    // Free megabytes by folder, one for each outcome: plenty, one short of ten, none, and a
    // negative answer.
    const std::map<std::string, int64_t> room = {
        {"/opt/roomy", 500}, {"/opt/small", 9}, {"/opt/full", 0}, {"/opt/broken", -1}};
    const FreeSpaceQuery freeSpace = [&](const std::string& folder) {
        auto it = room.find(folder);
        // Folders not in the map count as roomy. That covers /usr/local, and also a path asked for
        // with its trailing slash.
        return it == room.end() ? int64_t(500) : it->second;
    };
    struct Case {
        std::optional<std::string> chosen;
        std::string shown;
        std::string message;  // empty: none
    };
    // An accepted folder loses its trailing slash. A refused one leaves the field at /usr/local: 9
    // megabytes brings the message about too little space, while 0 and -1 both bring the one about
    // an unusable drive.
    const Case cases[] = {
        {"/opt/roomy/", "/opt/roomy", ""},
        {"/opt/small", "/usr/local", setupString(kStrTooLittleSpace)},
        {"/opt/full", "/usr/local", setupString(kStrUnusableDrive)},
        {"/opt/broken", "/usr/local", setupString(kStrUnusableDrive)},
        {"/media/card/setup", "/usr/local", ""},  // OK was never offered
        {std::nullopt, "/usr/local", ""},         // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.value_or("cancelled"));
        SetupSheet sheet(distribution.path(), "/usr/local", freeSpace);
        // The recorders are made anew for each case and before run(), so the counts below belong
        // to one press of Browse.
        FolderChooserRecorder chooser;
        chooser.queueAnswer(c.chosen);
        MessageBoxRecorder boxes;
        std::string shown;
        ModalRecorder modal;
        modal.onSheet([&](Sheet& s) {
            s.clickButton(SheetButton::Next);
            s.pageDialog(1)->clickControl(LicensePage::kAccept);
            s.clickButton(SheetButton::Next);
            // Sets a known folder before browsing: it is where the chooser must start and what
            // must remain after a refusal.
            s.pageDialog(2)->setControlText(DestinationPage::kFolder, "/usr/local");
            s.pageDialog(2)->clickControl(DestinationPage::kBrowse);
            shown = s.pageDialog(2)->controlText(DestinationPage::kFolder);
            s.clickButton(SheetButton::Cancel);
        });
        sheet.run();
        // Asserted, not expected, because the next lines index the first request.
        ASSERT_EQ(chooser.requests().size(), 1u);
        EXPECT_EQ(chooser.requests()[0].title, "Browse for destination folder");
        EXPECT_EQ(chooser.requests()[0].startFolder, "/usr/local");
        EXPECT_EQ(shown, c.shown);
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.boxes().empty());
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, c.message);
            EXPECT_EQ(boxes.boxes()[0].caption, "Lumenhaven Image Companion");
        }
    }
}

// destinationFolder() makes its own check when asked, with no page shown. Exactly 10 megabytes is
// enough; 9, 0 and -1 give the word "Error" in place of a path, so a caller has to compare before
// using the answer as a folder.
TEST(SetupPages, TheDestinationAtFinishNeedsTenMegabytes) {
    TempDir distribution;
    struct Case {
        int64_t megabytes;
        std::string answer;
    };
    const Case cases[] = {{10, "/usr/local"}, {9, "Error"}, {0, "Error"}, {-1, "Error"}};
    for (const Case& c : cases) {
        SetupSheet sheet(distribution.path(), "/usr/local",
                         [&](const std::string&) { return c.megabytes; });
        EXPECT_EQ(sheet.destinationFolder(), c.answer) << c.megabytes;
    }
}

}  // namespace
}  // namespace lh::test
