/*
 * Plays a card's arrival through to what the import prompt leaves behind: stored settings, message
 * boxes and program starts. The fixture replaces mounts, timers, settings, launcher, boxes and the
 * modal loop with recorders and fakes, so no program is started and nobody has to answer. A test
 * first queues a callback with modal_.onDialog, which plays the user while the prompt is open. It
 * then calls arrive(), or polls a DeviceWatcher and advances the timers, and checks the results
 * once the prompt has ended. The name cleaning and the write probe are also called directly,
 * without a prompt.
 */
#include <gtest/gtest.h>

#include "LauncherTestSupport.h"
#include "acquire/launcher/DeviceListener.h"
#include "acquire/launcher/DeviceWatcher.h"
#include "acquire/launcher/ImportPromptDialog.h"
#include "library/SpecialFolder.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/FolderChooser.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/Window.h"
#include "testsupport/WriteFaults.h"

namespace lh {
namespace {

using namespace test;

constexpr int32_t kName = ImportPromptDialog::kFolderName;

class ImportPromptTest : public ::testing::Test {
protected:
    // The stub is written in the body because mainProgramPath() points into the temporary folder
    // once starts_ has set the program folder. Without a file there, a launch would end in an
    // error box instead of a recorded start.
    ImportPromptTest()
        : mounts_(dir_.file("mounts")), settings_(dir_.path()), starts_(dir_.file("prefix/bin")) {
        writeFile(ImportMainFrame::mainProgramPath(), "#!stub\n");
    }

    SettingsStore& settings() { return settings_.store(); }
    // Returns the root with a trailing slash, the form used in the mount lines, so it can be
    // compared with busyPath() as it is.
    std::string card(const std::string& name) {
        std::filesystem::create_directories(dir_.file(name));
        writeJpeg(dir_.file(name) + "/DCIM/a.jpg");
        return dir_.file(name) + "/";
    }
    // Runs the listener for an arrival at `root`, the dialog's actions queued before.
    void arrive(const std::string& root) {
        // The prompt runs to its end inside onDeviceArrived, so callers can check settings and
        // starts as soon as this returns.
        DeviceListener listener(settings());
        listener.onDeviceArrived(root);
    }
    const std::vector<RecordingLauncher::Start>& starts() const { return starts_.launcher.starts; }

    // dir_ comes first because the members below take paths inside it. Destruction runs the other
    // way, so the fakes are uninstalled before the folder object goes.
    TempDir dir_;
    FakeMounts mounts_;
    ManualTimers timers_;
    TestSettings settings_;
    StartRecorder starts_;
    MessageBoxRecorder boxes_;
    ModalRecorder modal_;
};

TEST_F(ImportPromptTest, AutoStartWithCameraDecidesWhetherThePromptComes) {
    struct Case {
        int32_t stored;  // -1: absent
        bool prompted;
    };
    // The absent case has to come first: the settings last for the whole test, and a value written
    // in one turn would still be there in the next. Absent counts as 1, so the prompt comes.
    for (const Case& c : {Case{-1, true}, Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.stored);
        // A recorder for each turn makes seen() count from zero.
        ModalRecorder modal;
        if (c.stored >= 0) settings().writeDword("AutoStartWithCamera", c.stored);
        arrive("/media/card/");
        EXPECT_EQ(modal.seen().size(), c.prompted ? 1u : 0u);
        if (c.prompted) {
            EXPECT_EQ(modal.seen()[0].number, 1249);
        }
    }
}

TEST_F(ImportPromptTest, InvalidCharactersAreReplacedAndTheDialogStaysOpen) {
    bool openAfterFirstOk = false;
    std::string shownAfterFirstOk;
    modal_.onDialog([&](Dialog& dialog) {
        EXPECT_EQ(dialog.controlText(kName), "Pictures");
        // Emptied first, so that the typed text is the whole name and does not join the default.
        dialog.setControlText(kName, "");
        dialog.typeText(kName, "My:Photos");
        // The first OK only puts the cleaned name into the field and reports it. The user sees the
        // change and has to press OK again to accept it.
        dialog.clickControl(ImportPromptDialog::kOk);
        openAfterFirstOk = !dialog.isEnded();
        shownAfterFirstOk = dialog.controlText(kName);
        dialog.clickControl(ImportPromptDialog::kOk);
    });
    arrive("/media/me/CARD/");
    EXPECT_TRUE(openAfterFirstOk);
    EXPECT_EQ(shownAfterFirstOk, "My_Photos");
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text,
              "The folder name you entered contained 1 or more invalid characters. They have "
              "been replaced with underscores.");
    EXPECT_EQ(boxes_.boxes()[0].flags, kMbTopmost | kMbTaskModal);
    EXPECT_EQ(settings().readString("DefaultFolderName"), "My_Photos");
    EXPECT_EQ(settings().readString("MassStorage"), "View");
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].arguments, std::vector<std::string>{"/import:/media/me/CARD/"});
}

TEST_F(ImportPromptTest, FolderNamesAreCleanedByTheRules) {
    struct Case {
        std::string typed;
        std::string cleaned;
        bool replaced;
    };
    // Trimming and replacing are separate: blanks at the ends go without setting the flag, while
    // an invalid character becomes an underscore and sets it. " x? " gets both and ends as "x_".
    // The no-break space (C2 A0) is trimmed like a blank, but the two bytes of an accented letter
    // stay whole.
    const Case cases[] = {
        {"My:Photos", "My_Photos", true},
        {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j", true},
        {"  Holiday 2024  ", "Holiday 2024", false},
        {" \t ", "", false},
        {"Caf\xC3\xA9", "Caf\xC3\xA9", false},
        {"\xC2\xA0Zoo\xC2\xA0", "Zoo", false},
        {" x? ", "x_", true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the flag untouched
        // fails in both directions.
        bool replaced = !c.replaced;
        EXPECT_EQ(cleanFolderName(c.typed, replaced), c.cleaned) << c.typed;
        EXPECT_EQ(replaced, c.replaced) << c.typed;
    }
}

TEST_F(ImportPromptTest, BlankNameAsksForOne) {
    modal_.onDialog([&](Dialog& dialog) {
        dialog.setControlText(kName, "");
        // Four blanks are trimmed to an empty name, which OK refuses with a question while the
        // prompt stays open.
        dialog.typeText(kName, "    ");
        dialog.clickControl(ImportPromptDialog::kOk);
        EXPECT_FALSE(dialog.isEnded());
        dialog.clickControl(ImportPromptDialog::kCancel);
    });
    arrive("/media/card/");
    ASSERT_EQ(boxes_.boxes().size(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text,
              "Please enter a folder name for your photos to be copied into.");
    // The test did not write this entry; it reads as the default name, so the typed blanks were
    // not stored.
    EXPECT_EQ(settings().readString("DefaultFolderName"), "Pictures");
    EXPECT_TRUE(starts().empty());
}

TEST_F(ImportPromptTest, StoredNameIsCutTo64CharactersWithoutBackslashes) {
    std::string stored;
    for (int i = 0; i < 7; ++i) stored += "abcd\\fghi\\";  // 70 characters
    settings().writeString("DefaultFolderName", stored);
    std::string shown;
    modal_.onDialog([&](Dialog& dialog) { shown = dialog.controlText(kName); });
    arrive("/media/card/");
    // The cut comes before the backslashes are removed, and the order shows in the length. The
    // first 64 characters are six whole groups of ten plus "abcd"; without their 12 backslashes 52
    // remain. Removing all 14 backslashes first would leave 56 characters and nothing to cut.
    std::string expected = stored.substr(0, 64);
    std::erase(expected, '\\');
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown.size(), 52u);
}

TEST_F(ImportPromptTest, OkStoresTheChoicesAndStartsTheImport) {
    // Makes sure the unchecked box below comes from an absent entry and not from a stored 0.
    EXPECT_FALSE(settings().exists("DeleteAfterCopying"));
    std::string folderShown;
    modal_.onDialog([&](Dialog& dialog) {
        EXPECT_FALSE(dialog.isChecked(ImportPromptDialog::kDeleteAfter));
        folderShown = dialog.controlText(ImportPromptDialog::kImportFolder);
        dialog.setControlText(kName, "");
        dialog.typeText(kName, "From the card");
        dialog.clickControl(ImportPromptDialog::kDeleteAfter);
        dialog.clickControl(ImportPromptDialog::kOk);
        EXPECT_TRUE(dialog.isEnded());
        EXPECT_EQ(dialog.result(), ImportPromptDialog::kOk);
    });
    arrive("/media/me/NIKON D50/");
    EXPECT_EQ(folderShown, specialFolderPath(kMyPictures));
    EXPECT_EQ(settings().readString("DefaultFolderName"), "From the card");
    EXPECT_EQ(settings().readString("DefaultImportFolder"), specialFolderPath(kMyPictures));
    EXPECT_EQ(settings().readDword("DeleteAfterCopying"), 1);
    EXPECT_EQ(settings().readString("MassStorage"), "View");
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].program, ImportMainFrame::mainProgramPath());
    // The space in the root does not split it: the whole path travels in one argument.
    EXPECT_EQ(starts()[0].arguments, std::vector<std::string>{"/import:/media/me/NIKON D50/"});
    EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(ImportPromptTest, CancelStoresIgnoreAndStartsNothingAndTheKeysEndNothing) {
    settings().writeString("DefaultFolderName", "Kept");
    modal_.onDialog([&](Dialog& dialog) {
        EXPECT_FALSE(dialog.hasDefaultKeys());
        EXPECT_FALSE(dialog.window()->hasCloseBox());
        // Enter, Escape and a close request must all leave the prompt open, so a stray key cannot
        // answer for the user. Only the click on Cancel below ends it.
        dialog.pressKey(0x0D);  // Enter
        dialog.pressKey(0x1B);  // Escape
        dialog.requestClose();
        EXPECT_FALSE(dialog.isEnded());
        // Changed before Cancel to show that the edit is dropped: the stored name is still "Kept"
        // afterwards.
        dialog.setControlText(kName, "Changed");
        dialog.clickControl(ImportPromptDialog::kCancel);
    });
    arrive("/media/card/");
    EXPECT_EQ(settings().readString("MassStorage"), "Ignore");
    EXPECT_EQ(settings().readString("DefaultFolderName"), "Kept");
    EXPECT_TRUE(starts().empty());
}

TEST_F(ImportPromptTest, MediumRemovedWhileThePromptIsOpenCancelsIt) {
    const std::string root = card("card");
    DeviceWatcher watcher(false, false);
    DeviceListener listener(settings());
    watcher.listeners().add(&listener);
    mounts_.write({root + "\tremovable\tvfat"});
    watcher.pollMountTable();
    bool endedByRemoval = false;
    // Queued after the poll and still in time, because the prompt comes when the timers advance
    // and not from the poll itself.
    modal_.onDialog([&](Dialog& dialog) {
        EXPECT_EQ(listener.busyPath(), root);
        // The card goes while the prompt is open. The poll then ends the dialog from inside its
        // own callback, with the same result as a click on Cancel, so "Ignore" is stored and no
        // import starts.
        mounts_.write({});
        watcher.pollMountTable();
        endedByRemoval = dialog.isEnded() && dialog.result() == ImportPromptDialog::kCancel;
    });
    timers_.advance(1000);
    EXPECT_TRUE(endedByRemoval);
    EXPECT_EQ(modal_.seen().size(), 1u);
    EXPECT_EQ(settings().readString("MassStorage"), "Ignore");
    EXPECT_TRUE(starts().empty());
    EXPECT_TRUE(listener.busyPath().empty());
    EXPECT_EQ(listener.openPrompt(), nullptr);
}

TEST_F(ImportPromptTest, MediaArrivingTogetherArePromptedOneAfterTheOther) {
    const std::string first = card("first");
    const std::string second = card("second");
    const std::string third = card("third");
    DeviceWatcher watcher(false, false);
    DeviceListener listener(settings());
    watcher.listeners().add(&listener);
    mounts_.write({first + "\tremovable\tvfat", second + "\tremovable\tvfat"});
    watcher.pollMountTable();
    int open = 0;
    // Serves all three prompts. The counter is raised on entry and lowered on exit, so a prompt
    // opened inside another would count 2 and fail.
    auto answer = [&](Dialog& dialog) {
        EXPECT_EQ(++open, 1);  // never two prompts at once
        if (listener.busyPath() == first) {
            // A third medium comes while the first prompt is open.
            mounts_.write({first + "\tremovable\tvfat", second + "\tremovable\tvfat",
                           third + "\tremovable\tvfat"});
            watcher.pollMountTable();
            // With no timer running, the third medium cannot be announced while the first prompt
            // is open; it has to wait until the prompts are done.
            EXPECT_EQ(TimerService::runningCount(), 0u);
        }
        dialog.clickControl(ImportPromptDialog::kOk);
        --open;
    };
    for (int i = 0; i < 3; ++i) modal_.onDialog(answer);
    timers_.advance(1000);
    // One advance brings the first two prompts in mount order. The third medium needs the further
    // advance below, since its wait had not begun when it was found.
    ASSERT_EQ(starts().size(), 2u);
    EXPECT_EQ(starts()[0].arguments[0], "/import:" + first);
    EXPECT_EQ(starts()[1].arguments[0], "/import:" + second);
    timers_.advance(3000);
    ASSERT_EQ(starts().size(), 3u);
    EXPECT_EQ(starts()[2].arguments[0], "/import:" + third);
    EXPECT_EQ(modal_.seen().size(), 3u);
}

TEST_F(ImportPromptTest, BrowseTakesOnlyAWritableFolder) {
    const std::string good = dir_.file("good");
    const std::string locked = dir_.file("locked");
    std::filesystem::create_directories(good);
    std::filesystem::create_directories(locked);
    FolderChooserRecorder chooser;
    // The four answers are, in order, a cancelled chooser, a folder that does not exist, one that
    // cannot be written and a good one. The cancelled one changes nothing silently and the next
    // two raise a box each, which gives two boxes for four requests.
    chooser.queueAnswer(std::nullopt);
    chooser.queueAnswer(dir_.file("missing"));
    chooser.queueAnswer(locked);
    chooser.queueAnswer(good);
    std::vector<std::string> shown;
    bool lockedBinds = false;
    modal_.onDialog([&](Dialog& dialog) {
        for (int i = 0; i < 2; ++i) {
            dialog.clickControl(ImportPromptDialog::kBrowse);
            shown.push_back(dialog.controlText(ImportPromptDialog::kImportFolder));
        }
        {
            // The folder is locked for this block alone. Whether the lock took hold is noted
            // before the click and asserted after the arrival, because without it the refusal
            // would prove nothing.
            ReadOnlyFolder readOnly(locked);
            lockedBinds = readOnly.binds();
            dialog.clickControl(ImportPromptDialog::kBrowse);
        }
        shown.push_back(dialog.controlText(ImportPromptDialog::kImportFolder));
        dialog.clickControl(ImportPromptDialog::kBrowse);
        shown.push_back(dialog.controlText(ImportPromptDialog::kImportFolder));
        dialog.clickControl(ImportPromptDialog::kOk);
    });
    arrive("/media/card/");
    ASSERT_TRUE(lockedBinds);
    const std::string pictures = specialFolderPath(kMyPictures);
    EXPECT_EQ(shown, (std::vector<std::string>{pictures, pictures, pictures, good}));
    ASSERT_EQ(chooser.requests().size(), 4u);
    EXPECT_EQ(chooser.requests()[0].title, "Lumenhaven Acquire");
    ASSERT_EQ(boxes_.boxes().size(), 2u);
    for (const auto& box : boxes_.boxes())
        EXPECT_EQ(box.text,
                  "The folder you selected is not valid. Please choose a different folder.");
    EXPECT_EQ(settings().readString("DefaultImportFolder"), good);
    EXPECT_TRUE(std::filesystem::is_empty(good));  // the probe file is gone
}

// The probe may not overwrite or delete a file that is already in the folder, even one called
// x###x. The folder is probed with and without a trailing slash.
TEST_F(ImportPromptTest, WriteProbeLeavesAUsersFileOfTheOldNameAlone) {
    const std::string folder = dir_.file("photos");
    writeFile(folder + "/x###x", "the user's own file");
    EXPECT_TRUE(canWriteFolder(folder));
    EXPECT_TRUE(canWriteFolder(folder + "/"));
    std::ifstream in(folder + "/x###x");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own file");
    // One entry means that the user's file is still there and neither probe left a file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    EXPECT_FALSE(canWriteFolder(folder + "/x###x"));  // a file is no folder
    EXPECT_FALSE(canWriteFolder(dir_.file("absent")));
}

}  // namespace
}  // namespace lh

namespace lh {
namespace {

TEST_F(ImportPromptTest, APromptCutShortStartsNothingWhateverWasStoredBefore) {
    settings().writeString("MassStorage", "View");  // an earlier prompt's answer
    // end(0) closes the prompt with neither OK nor Cancel. The "View" stored earlier must not pass
    // for this prompt's answer, or an import would start that nobody confirmed.
    modal_.onDialog([&](Dialog& dialog) { dialog.end(0); });
    arrive("/media/card/");
    EXPECT_EQ(modal_.seen().size(), 1u);
    EXPECT_TRUE(starts().empty());
}

}  // namespace
}  // namespace lh
