// The panels and dialogs of the e-mail, web-album and print panes in real
// windows on the offscreen platform, with real JPEG files in a tray store and
// dialogs and message boxes answered by recorders.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/AddressBookPicker.h"
#include "app/AlbumCaptionsDialog.h"
#include "app/AppServices.h"
#include "app/Application.h"
#include "app/EmailMessagePanel.h"
#include "app/PrintOptionsPanel.h"
#include "core/TextHelpers.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PropertyRecord.h"
#include "library/PropertyValue.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/FileChooser.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/EditBox.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/ToggleImageButton.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Drives the address-book, e-mail message, print-option and caption controls by fired commands,
// typed text and key presses, then compares their state with expected values. Panel tests build a
// panel through place(), which parents it to a shared frame and pumps the event loop. Modal
// dialogs are answered by a script handed to the recorder, so that script must be set before the
// call that opens the dialog. The address-book tests share the program's data folder and settings
// with other tests, and their fixture therefore resets both. The caption tests use a tray store in
// a temporary folder instead.
struct PanelFixture : ::testing::Test {
    PanelFixture() { ensureApplication(); }
    ~PanelFixture() override {
        // The destructor body runs before the members go, so the panels leave the root while both
        // frame and root still exist.
        for (const RefPtr<UiElement>& panel : panels) frame.root->removeChild(panel.get());
    }
    template <class Panel, class... Args>
    RefPtr<Panel> place(Args&&... args) {
        // Every panel receives the address of the fixture's own command handler first; the
        // caller's arguments follow it.
        auto panel = makeRef<Panel>(&pane, std::forward<Args>(args)...);
        panel->setBounds(0, 0, 760, 90);
        frame.root->addChild(panel.get());
        panels.push_back(panel);
        processEvents();
        return panel;
    }
    test::Frame frame{780, 120};
    CommandHandler pane;
    // Declared after pane and frame, so these references are dropped before either of them is
    // destroyed.
    std::vector<RefPtr<UiElement>> panels;
};

// ---- E-mail message panel and address book

TEST_F(PanelFixture, TabAndShiftTabCycleAddressesSubjectAndMessage) {
    auto panel = place<EmailMessagePanel>(AppServices::standard());
    std::vector<int32_t> forward, backward;
    // Gives the id of the edit that has the focus, or 0 when none of the three has it, so a lost
    // focus shows up as a 0 in the recorded sequence.
    auto focused = [&]() -> int32_t {
        for (EditBox* edit : {panel->addressesEdit(), panel->subjectEdit(), panel->messageEdit()})
            if (edit->hasFocus()) return edit->getId();
        return 0;
    };
    // Starting on the message, the last stop of the round, makes the very first step forward a
    // wrap to the addresses.
    panel->messageEdit()->focusEdit();
    processEvents();
    // Four steps over three stops: the fourth must land where the first did, which proves that the
    // round closes.
    for (int i = 0; i < 4; ++i) {
        panel->focusNext();
        processEvents();
        forward.push_back(focused());
    }
    for (int i = 0; i < 4; ++i) {
        panel->focusPrevious();
        processEvents();
        backward.push_back(focused());
    }
    // The ids do not follow the tab order: addresses are 751, subject 750 and message 752. Forward
    // from 752 gives 751, 750, 752, 751.
    EXPECT_EQ(forward, (std::vector<int32_t>{751, 750, 752, 751}));
    // The backward walk begins where the forward one ended, on 751, so its first step wraps to
    // 752.
    EXPECT_EQ(backward, (std::vector<int32_t>{752, 750, 751, 752}));
    EXPECT_EQ(panel->focusCycle().size(), 3);
}

TEST_F(PanelFixture, TheMessageTakesLineBreaksAndClearEmptiesEveryField) {
    auto panel = place<EmailMessagePanel>(AppServices::standard());
    // The flags are bits in one word, so each is masked out and compared with zero.
    EXPECT_NE(panel->messageEdit()->flags() & EditBox::kWantReturn, 0);
    EXPECT_NE(panel->messageEdit()->flags() & EditBox::kMultiLine, 0);
    EXPECT_EQ(panel->addressesEdit()->flags() & EditBox::kMultiLine, 0);
    panel->messageEdit()->focusEdit();
    panel->messageEdit()->control().typeText("one");
    // Return goes in as a key press, not as text, so the "\n" expected below has to come from the
    // edit itself.
    panel->messageEdit()->control().sendKey(kVkReturn);
    panel->messageEdit()->control().typeText("two");
    EXPECT_EQ(panel->message(), "one\ntwo");
    panel->setAddresses("a@b.com");
    panel->setSubject("Hello");
    panel->clear();
    // The joined string is empty only if all three fields are, so one comparison covers them.
    EXPECT_EQ(panel->addresses() + panel->subject() + panel->message(), "");
}

// Starts each test without a contacts file and with an empty file setting. The base constructor
// has already made the application by the time the settings are touched.
struct AddressBookFixture : PanelFixture {
    AddressBookFixture() {
        // The folder may not exist yet, and writeFile() in the tests needs it. Both this call and
        // the remove below accept that there is nothing to do.
        fs::create_directories(getAppDataFolder());
        fs::remove(bookFile());  // the data folder is the whole program's
        SettingsAccess().writeString(AddressBookPicker::kFileSetting, "");
    }
    ~AddressBookFixture() override {
        // A test may leave the setting naming a file in its temporary folder, which is gone
        // afterwards; later tests must not inherit that path.
        SettingsAccess().writeString(AddressBookPicker::kFileSetting, "");
    }
    // The file the picker reads while the setting is empty; it is also the path quoted in the
    // messages about a missing or damaged book.
    std::string bookFile() const { return getAppDataFolder() + "/contacts.vcf"; }
    // Runs the whole exchange, message boxes, file chooser and dialog included, so the answers
    // have to be queued before this is called.
    void clickAddressBook(EmailMessagePanel& panel) {
        panel.addressBookButton()->fireCommand();
        processEvents();
    }
    ModalRecorder dialogs;
};

TEST_F(AddressBookFixture, PickedAddressesFollowTheTypedOnes) {
    // Three cards give two rows. The card without an EMAIL line is left out. Ben's name is folded
    // over two lines: unfolding drops the line break and one space, and the second space remains,
    // giving "Ben Olsen".
    writeFile(bookFile(),
              "BEGIN:VCARD\nVERSION:3.0\nFN:Anna Berg\nEMAIL:anna@example.com\nEND:VCARD\n"
              "BEGIN:VCARD\nVERSION:3.0\nFN:No Address\nTEL:555\nEND:VCARD\n"
              "BEGIN:VCARD\nVERSION:4.0\nFN:Ben\n  Olsen\nEMAIL;TYPE=work:ben@example.org\n"
              "END:VCARD\n");
    auto panel = place<EmailMessagePanel>(AppServices::standard());
    panel->setAddresses("old@example.net");
    std::vector<std::string> rows;
    // The script runs while the dialog is open. It copies the rows out, because the dialog's list
    // can be read only then, and the checks follow after the click returns.
    dialogs.onDialog([&](Dialog& dialog) {
        for (int32_t i = 0; i < dialog.listCount(AddressBookPicker::kList); ++i)
            rows.push_back(dialog.listText(AddressBookPicker::kList, i));
        dialog.clickListRow(AddressBookPicker::kList, 0);
        // The last argument adds this row to the selection instead of replacing it, so both people
        // are picked.
        dialog.clickListRow(AddressBookPicker::kList, 1, true);
        dialog.clickControl(Dialog::kOk);
    });
    clickAddressBook(*panel);
    EXPECT_EQ(rows, (std::vector<std::string>{"Anna Berg <anna@example.com>",
                                              "Ben Olsen <ben@example.org>"}));
    // The typed address stays in front and the picks follow in list order, joined by a comma and a
    // space.
    EXPECT_EQ(panel->addresses(), "old@example.net, anna@example.com, ben@example.org");

    // Into an empty field the picked ones go alone; Cancel changes nothing.
    panel->setAddresses("");
    dialogs.onDialog([](Dialog& dialog) {
        dialog.clickListRow(AddressBookPicker::kList, 1);
        dialog.clickControl(Dialog::kOk);
    });
    clickAddressBook(*panel);
    EXPECT_EQ(panel->addresses(), "ben@example.org");
    // A row is selected before Cancel, so the unchanged field shows that the selection was dropped
    // and not merely empty.
    dialogs.onDialog([](Dialog& dialog) {
        dialog.clickListRow(AddressBookPicker::kList, 0);
        dialog.clickControl(Dialog::kCancel);
    });
    clickAddressBook(*panel);
    EXPECT_EQ(panel->addresses(), "ben@example.org");
    // OK with nothing chosen answers nothing.
    dialogs.onDialog([](Dialog& dialog) { dialog.clickControl(Dialog::kOk); });
    clickAddressBook(*panel);
    EXPECT_EQ(panel->addresses(), "ben@example.org");
    // One dialog for each of the four clicks, including those that ended in Cancel or an empty
    // choice.
    EXPECT_EQ(dialogs.seen().size(), 4u);
}

TEST_F(AddressBookFixture, TheSettingNamesAnotherFile) {
    TempDir elsewhere;
    writeFile(elsewhere.file("people.vcf"),
              "BEGIN:VCARD\nFN:Carla\nEMAIL:carla@example.com\nEMAIL:c@work.example\nEND:VCARD\n");
    // The picker gets settings of its own, held in memory, so the program-wide setting that the
    // fixture cleared plays no part here.
    MemorySettings settings;
    settings.writeString(AddressBookPicker::kFileSetting, elsewhere.file("people.vcf"));
    AddressBookPicker picker(settings);
    // Checked first, since a book that was not read would offer no row for the script to click.
    ASSERT_TRUE(picker.isOpen());
    dialogs.onDialog([](Dialog& dialog) {
        dialog.clickListRow(AddressBookPicker::kList, 0);
        dialog.clickControl(Dialog::kOk);
    });
    std::string picked;
    ASSERT_TRUE(picker.pick(nullptr, picked));
    // One row stands for the whole card: a person with two EMAIL lines contributes both addresses,
    // in the card's order. The card also reads without a VERSION line.
    EXPECT_EQ(picked, "carla@example.com, c@work.example");
}

// Without a readable book the button says where the book was looked for
// and offers to choose a vCard file, which the setting then names; a file
// that does not read is refused and the setting left alone.
TEST_F(AddressBookFixture, WithoutABookTheUserIsToldWhereAndMayChooseOne) {
    MessageBoxRecorder boxes;
    FileChooserRecorder chooser;
    auto panel = place<EmailMessagePanel>(AppServices::standard());
    panel->setAddresses("old@example.net");
    const ResourceLibrary& strings = ResourceLibrary::instance();
    // The expected texts come from the same resource strings with the path filled in, so rewording
    // a resource does not break the test.
    const std::string missing =
        formatText(strings.string(AddressBookPicker::kNoBookString), {bookFile()});
    const std::string damagedText =
        formatText(strings.string(AddressBookPicker::kUnreadableString), {bookFile()});

    // Missing, and the user declines: nothing more.
    boxes.queueAnswer(kIdCancel);
    clickAddressBook(*panel);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, missing);
    EXPECT_TRUE(chooser.requests().empty());

    // Damaged, and the user picks a file that reads no better.
    TempDir elsewhere;
    // The card breaks off inside its address and has no END line. Such a file counts as
    // unreadable, which brings a different message from a missing one.
    writeFile(bookFile(), "BEGIN:VCARD\nFN:Cut\nEMAIL:cut@exa");
    writeFile(elsewhere.file("notes.vcf"), "not a card\n");
    boxes.queueAnswer(kIdOk);
    chooser.queueAnswer(elsewhere.file("notes.vcf"));
    clickAddressBook(*panel);
    // One box from the first click and two from this one: the first about the damaged book, the
    // second about the chosen file.
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[1].text, damagedText);
    EXPECT_EQ(boxes.boxes()[2].text,
              formatText(strings.string(AddressBookPicker::kUnreadableString),
                         {elsewhere.file("notes.vcf")}));
    ASSERT_EQ(chooser.requests().size(), 1u);
    EXPECT_EQ(chooser.requests()[0].startFolder, getAppDataFolder());
    EXPECT_NE(chooser.requests()[0].filter.find("*.vcf"), std::string::npos);
    // The refused choice was not stored, so the next click looks at the damaged contacts file
    // again.
    EXPECT_EQ(SettingsAccess().readString(AddressBookPicker::kFileSetting), "");

    // A good export chosen: remembered, and its people offered at once.
    writeFile(elsewhere.file("export.vcf"),
              "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Berg;Anna\r\nEMAIL;INTERNET:anna@example.com\r\n"
              "END:VCARD\r\n");
    // contacts.vcf is still damaged at this point, so the question comes up once more and needs
    // its OK before the chooser opens.
    boxes.queueAnswer(kIdOk);
    chooser.queueAnswer(elsewhere.file("export.vcf"));
    std::vector<std::string> rows;
    dialogs.onDialog([&](Dialog& dialog) {
        rows.push_back(dialog.listText(AddressBookPicker::kList, 0));
        dialog.clickListRow(AddressBookPicker::kList, 0);
        dialog.clickControl(Dialog::kOk);
    });
    clickAddressBook(*panel);
    // The export has no FN line, so the shown name is put together from the N field: "Berg;Anna"
    // becomes "Anna Berg". Its CRLF line ends leave no trace in the row.
    EXPECT_EQ(rows, std::vector<std::string>{"Anna Berg <anna@example.com>"});
    EXPECT_EQ(panel->addresses(), "old@example.net, anna@example.com");
    EXPECT_EQ(SettingsAccess().readString(AddressBookPicker::kFileSetting),
              elsewhere.file("export.vcf"));
    // The next click reads the chosen book without a word.
    const size_t before = boxes.boxes().size();
    dialogs.onDialog([](Dialog& dialog) { dialog.clickControl(Dialog::kCancel); });
    clickAddressBook(*panel);
    // The setting now names the good export, so the damaged contacts.vcf is no longer complained
    // about.
    EXPECT_EQ(boxes.boxes().size(), before);
    // Only the last two clicks reached the address dialog; the first two ended at the message
    // boxes.
    EXPECT_EQ(dialogs.seen().size(), 2u);
}

// ---- Print options

TEST_F(PanelFixture, TheCopiesStayBetweenOneAndNinetyNine) {
    auto panel = place<PrintOptionsPanel>();
    EditBox* copies = panel->copiesEdit();
    EXPECT_EQ(copies->getText(), "1");
    // The text put into the edit, the text it must show after correction, and the number the panel
    // must report.
    struct Case {
        const char* typed;
        const char* shown;
        int32_t copies;
    };
    // Characters that are not digits are dropped and the rest is held between 1 and 99, with 1
    // when no digit is left: "-5" gives 5 and "--7-" gives 7. 4294967297 is 2^32 + 1, which would
    // wrap to 1 in 32 bits; it must give 99.
    const Case cases[] = {
        {"-5", "5", 5},
        {"150", "99", 99},
        {"", "1", 1},
        {"0", "1", 1},
        {"abc", "1", 1},
        {"42", "42", 42},
        {"4294967297", "99", 99},
        {"--7-", "7", 7},
    };
    for (const Case& c : cases) {
        copies->setText(c.typed);
        // The command is handed to the panel directly, as if the edit had sent it, and the
        // corrected text is read back right after.
        panel->handleCommand(copies, 7);
        EXPECT_EQ(copies->getText(), c.shown) << c.typed;
        EXPECT_EQ(panel->copies(), c.copies) << c.typed;
    }
}

TEST_F(PanelFixture, TheStepButtonsAddAndTakeOneButNeverBelowOne) {
    auto panel = place<PrintOptionsPanel>();
    // At 1 already, so this press must change nothing. The two that follow lead to 3, and one step
    // back to 2.
    panel->fewerButton()->fireCommand();
    EXPECT_EQ(panel->copiesEdit()->getText(), "1");
    panel->moreButton()->fireCommand();
    panel->moreButton()->fireCommand();
    EXPECT_EQ(panel->copiesEdit()->getText(), "3");
    panel->fewerButton()->fireCommand();
    EXPECT_EQ(panel->copies(), 2);
    // Auto-repeat lets a held button go on counting, so both step buttons need the style bit.
    EXPECT_NE(panel->moreButton()->getStyle() & ButtonElement::kAutoRepeat, 0);
    EXPECT_NE(panel->fewerButton()->getStyle() & ButtonElement::kAutoRepeat, 0);
}

TEST_F(PanelFixture, OneLayoutIsChosenAtATime) {
    auto panel = place<PrintOptionsPanel>();
    EXPECT_EQ(panel->selectedLayout(), PrintOptionsPanel::kOnePhoto);
    // A click is a press and a release, and the test sends both halves itself.
    panel->layoutButton(PrintOptionsPanel::kFourPhotos)->onClick(kClickLeftDown);
    panel->layoutButton(PrintOptionsPanel::kFourPhotos)->onClick(kClickLeftUp);
    EXPECT_EQ(panel->selectedLayout(), PrintOptionsPanel::kFourPhotos);
    // The former choice must be switched off by the panel, as nothing in the test touches that
    // button.
    EXPECT_EQ(panel->layoutButton(PrintOptionsPanel::kOnePhoto)->checkState(), 0);
}

// Needs no window or fixture, because layoutFor() and frameWidthFor() are static and work from the
// button id alone.
TEST(PrintLayouts, EachButtonGivesItsLayout) {
    struct Case {
        int32_t id;
        int32_t count;
        int32_t frame;
    };
    // Button id, photos per page and frame width. Ids 428 and 429 both place one photo and differ
    // only in the frame, 0 against 10; the lowest id, 427, has the most photos, 16.
    const Case cases[] = {{428, 1, 0}, {429, 1, 10}, {430, 2, 0}, {431, 4, 0}, {427, 16, 0}};
    for (const Case& c : cases) {
        const PrintLayout layout = PrintOptionsPanel::layoutFor(c.id);
        EXPECT_EQ(layout.id, c.id);
        EXPECT_EQ(layout.count, c.count) << c.id;
        EXPECT_EQ(layout.gap, 10) << c.id;
        EXPECT_EQ(layout.mode, 2) << c.id;
        EXPECT_EQ(layout.width + layout.height, 0) << c.id;
        EXPECT_EQ(PrintOptionsPanel::frameWidthFor(c.id), c.frame) << c.id;
    }
    // An id that belongs to no button gives a layout with id 0 and mode 0, which tells it from the
    // real ones, where the mode is 2.
    const PrintLayout other = PrintOptionsPanel::layoutFor(500);
    EXPECT_EQ(other.id, 0);
    EXPECT_EQ(other.mode, 0);
}

// ---- Captions

struct CaptionsFixture : ::testing::Test {
    // The store file is created first and then opened as the tray; the photos folder must be there
    // before add() writes into it.
    CaptionsFixture() {
        ensureApplication();
        fs::create_directories(dir.file("photos"));
        ItemStore::create(dir.file("tray.vsq"));
        tray = RefPtr<ItemStore>(new ItemStore(dir.file("tray.vsq")));
    }
    // File names start again at photo1 on each call, so a second call in one test would write over
    // the first call's files.
    void add(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string path = dir.file("photos/photo" + std::to_string(i + 1) + ".jpg");
            test::writePhoto(path, 160, 120);
            tray->put(RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), path)).get(), false);
        }
    }
    std::string caption(int32_t index) {
        PropertyRecord* record = tray->getAt(index)->properties();
        if (!record->contains("albumCaption")) return "<none>";
        return record->get("albumCaption").toString();
    }
    // The dialog goes through the photos in the tray's order.
    std::string title(int32_t index) { return tray->getAt(index)->source()->title(); }
    // A copy of what the dialog showed at one moment, taken inside the script so that it can be
    // checked after run() has returned.
    struct Shown {
        std::string name;
        std::string caption;
        bool previous;
        bool next;
        bool picture;
    };
    // The picture counts as shown only when the view exists and holds one; the first test guards
    // the second against a null view.
    static Shown shown(Dialog& dialog, AlbumCaptionsDialog& captions) {
        return {dialog.controlText(AlbumCaptionsDialog::kFileName),
                dialog.controlText(AlbumCaptionsDialog::kCaptionEdit),
                dialog.isControlEnabled(AlbumCaptionsDialog::kPreviousButton),
                dialog.isControlEnabled(AlbumCaptionsDialog::kNextButton),
                captions.imageView() && captions.imageView()->getPicture() != nullptr};
    }
    TempDir dir;
    // Declared after dir, so this reference to the store is released before the temporary folder
    // goes.
    RefPtr<ItemStore> tray;
    ModalRecorder dialogs;
};

TEST_F(CaptionsFixture, OnePhotoHasBothStepButtonsOff) {
    add(1);
    // The number is the longest caption allowed, here far above anything the test needs.
    AlbumCaptionsDialog captions(*tray, 40);
    Shown first;
    // The script clicks neither OK nor Cancel, and run() must then answer false.
    dialogs.onDialog([&](Dialog& dialog) { first = shown(dialog, captions); });
    EXPECT_FALSE(captions.run(nullptr));
    EXPECT_EQ(first.name, "photo1");
    EXPECT_FALSE(first.previous);
    EXPECT_FALSE(first.next);
    EXPECT_TRUE(first.picture);
}

TEST_F(CaptionsFixture, StepsKeepTypedCaptionsAndOkWritesThemAll) {
    add(3);
    // Only the first photo starts with a caption; the other two have no such property at all.
    tray->getAt(0)->properties()->set("albumCaption", PropertyValue::fromString("Old one"), true);
    AlbumCaptionsDialog captions(*tray, 40);
    std::vector<Shown> seen;
    // The walk goes over photos 0, 1, 2, 1, 0 with snapshots at the first four stops. OK is
    // pressed on photo 0, so the text typed for photo 1 must have been kept by the dialog.
    dialogs.onDialog([&](Dialog& dialog) {
        seen.push_back(shown(dialog, captions));
        dialog.clickControl(AlbumCaptionsDialog::kNextButton);
        seen.push_back(shown(dialog, captions));
        dialog.typeText(AlbumCaptionsDialog::kCaptionEdit, "Second");
        dialog.clickControl(AlbumCaptionsDialog::kNextButton);
        seen.push_back(shown(dialog, captions));
        dialog.clickControl(AlbumCaptionsDialog::kPreviousButton);
        seen.push_back(shown(dialog, captions));
        dialog.clickControl(AlbumCaptionsDialog::kPreviousButton);
        dialog.clickControl(Dialog::kOk);
    });
    EXPECT_TRUE(captions.run(nullptr));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].caption, "Old one");
    EXPECT_FALSE(seen[0].previous);
    EXPECT_TRUE(seen[0].next);
    EXPECT_EQ(seen[0].name, title(0));
    EXPECT_EQ(seen[1].name, title(1));
    EXPECT_TRUE(seen[1].previous && seen[1].next);
    EXPECT_EQ(seen[2].name, title(2));
    EXPECT_TRUE(seen[2].previous);
    EXPECT_FALSE(seen[2].next);
    // Back on the second photo, the typed text must come from the dialog's memory, as nothing has
    // been confirmed yet.
    EXPECT_EQ(seen[3].caption, "Second");
    EXPECT_EQ(caption(0), "Old one");
    EXPECT_EQ(caption(1), "Second");
    EXPECT_EQ(caption(2), "");
}

TEST_F(CaptionsFixture, CancelDropsTypedCaptionsAndTheLimitCutsThem) {
    add(2);
    AlbumCaptionsDialog captions(*tray, 5);
    dialogs.onDialog([&](Dialog& dialog) {
        dialog.typeText(AlbumCaptionsDialog::kCaptionEdit, "Typed");
        dialog.clickControl(AlbumCaptionsDialog::kNextButton);
        // Cancel comes after a step away from the typed caption, so stepping alone must not write
        // it to the photo.
        dialog.clickControl(Dialog::kCancel);
    });
    EXPECT_FALSE(captions.run(nullptr));
    // Not even an empty caption may be left behind.
    EXPECT_EQ(caption(0), "<none>");
    dialogs.onDialog([&](Dialog& dialog) {
        dialog.typeText(AlbumCaptionsDialog::kCaptionEdit, "Longer than five");
        dialog.clickControl(Dialog::kOk);
    });
    EXPECT_TRUE(captions.run(nullptr));
    // With the limit of 5 given above, "Longer than five" keeps its first five characters. The
    // same dialog object is run a second time for this.
    EXPECT_EQ(caption(0), "Longe");
}

}  // namespace
}  // namespace lh
