// The photo-source chooser and the task questions on a real library in a
// data folder of each test's own, answered through the modal-dialog hook.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/PendingTaskNameDialog.h"
#include "app/PhotoSourceDialog.h"
#include "app/TaskQueryDialog.h"
#include "core/TextHelpers.h"
#include "library/ItemStore.h"
#include "library/PhotoLibrary.h"
#include "library/Task.h"
#include "library/TaskList.h"
#include "library/UserCollection.h"
#include "library/UserCollectionList.h"
#include "platform/ManualClock.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/UiApplication.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "ui/ShellFolderTree.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// The chooser's layout without the whole-library choice.
std::string layoutWithout790() {
    std::string layout = ResourceLibrary::instance().dialog(PhotoSourceDialog::kDialog);
    const size_t begin = layout.find("<widget class=\"QRadioButton\" name=\"790\">");
    EXPECT_NE(begin, std::string::npos);
    // The first closing tag after the start is taken as the radio button's own, which holds as
    // long as no other widget is nested in it.
    const size_t end = layout.find("</widget>", begin) + std::string("</widget>").size();
    return layout.erase(begin, end - begin);
}

// A library whose chooser dialogs run against the real layouts; the
// program's LibraryUi asks with the chooser.
struct ChooserFixture : ::testing::Test {
    // Sends the library's questions to the real dialogs, while everything not overridden stays
    // with RecordingUi. The tests can call these methods directly or let the library call them,
    // and the modal hook gives the answers in both cases.
    struct ProgramUi : RecordingUi {
        // Not owned. It is null until the fixture has built the library, because the library
        // itself needs this object in its constructor; chooseSource must not be called before
        // that.
        PhotoLibrary* library = nullptr;
        SourceChoice chooseSource(const std::string& title,
                                  const std::string& startFolder) override {
            calls.push_back("choose " + title);
            return chooseLibrarySource(*library, title, startFolder, nullptr);
        }
        TaskQueryAnswer askTaskQuery(int32_t photoCount, const std::string& trayName) override {
            return TaskQueryDialog(photoCount, trayName).run(nullptr);
        }
        TaskNameAnswer askPendingTaskName(const std::string& name, int32_t limit) override {
            return PendingTaskNameDialog(name, limit).run(nullptr);
        }
    };

    // The order matters: the application has to exist before any dialog, and the task list before
    // the library that is built on it. Only when the library is open does the ui get its pointer
    // back to it.
    ChooserFixture() {
        ensureApplication();
        tasks = RefPtr<TaskList>(new TaskList(data(), &clock));
        library = RefPtr<PhotoLibrary>(
            new PhotoLibrary(data(), *tasks, ui, watcher, {&settings, &trash, &clock, nullptr}));
        library->open();
        ui.library = library.get();
    }
    // Both are released here, before any member is destroyed, so the dialog and message-box
    // recorders, which are declared last, are still in place while the library shuts down. The
    // library goes before the task list it was given.
    ~ChooserFixture() override {
        library.reset();
        tasks.reset();
    }
    std::string data() const { return dir.file("data"); }
    // A folder of `count` photos below the test's folder.
    std::string photoFolder(const std::string& name, int count) {
        const std::string folder = dir.file(name);
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i)
            test::writePhoto(folder + "/p" + std::to_string(i) + ".jpg", 64, 48);
        return folder;
    }
    // Adds a user collection and returns its library-wide id. The table is rebuilt so that the new
    // collection is listed, and the id is worked out from the collection's place in the user list.
    int32_t userCollection(const std::string& name) {
        UserCollection* made = library->userCollections().add(name, 0);
        library->buildCollectionTable();
        return PhotoLibrary::userCollectionId(library->userCollections().indexOf(made));
    }
    std::vector<std::string> listTexts(Dialog& dialog) {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < dialog.listCount(PhotoSourceDialog::kCollectionList); ++i)
            texts.push_back(dialog.listText(PhotoSourceDialog::kCollectionList, i));
        return texts;
    }

    // Declared first and so destroyed last, after everything that keeps files in it; trash also
    // needs its path while the members are being built.
    TempDir dir;
    MemorySettings settings;
    ProgramUi ui;
    RecordingWatcher watcher;
    FolderTrash trash{dir.path(), &watcher};
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
    RefPtr<TaskList> tasks;
    RefPtr<PhotoLibrary> library;
    ModalRecorder dialogs;
    MessageBoxRecorder boxes;
};

TEST_F(ChooserFixture, TheListHoldsTheCollectionsButTheLibraryAndFolderViews) {
    const std::string folder = photoFolder("pics", 1);
    // Creates a collection that shows a folder, the kind that the chooser's list must leave out.
    library->findOrCreateFolderCollection(folder, false, false);
    library->buildCollectionTable();
    const int32_t mine = userCollection("Holiday");
    std::vector<std::string> texts;
    int32_t selectedId = 0;
    dialogs.onDialog([&](Dialog& dialog) {
        texts = listTexts(dialog);
        const int32_t row = dialog.listSelection(PhotoSourceDialog::kCollectionList);
        // Each row carries its collection id as data, so the selected row can be traced back to a
        // collection without relying on its text.
        selectedId = static_cast<int32_t>(dialog.listData(PhotoSourceDialog::kCollectionList, row));
        dialog.clickControl(Dialog::kCancel);
    });
    PhotoSourceDialog chooser(*library, mine, {}, false, false);
    EXPECT_EQ(chooser.run(nullptr), Dialog::kCancel);
    EXPECT_EQ(selectedId, mine) << "the dialog's collection is selected";
    std::vector<std::string> expected;
    // The expected texts come from the library's own table in its order, so the comparison covers
    // the order of the rows as well as their names.
    for (int32_t i = 0; i < library->collectionCount(); ++i) {
        const int32_t id = library->collectionIdAt(i);
        // 166 is the whole library, which has a radio button of its own, 790, and so no row in the
        // list.
        if (id == 166) continue;
        UserCollection* user =
            PhotoLibrary::isUserCollectionId(id) ? library->userCollection(id) : nullptr;
        // Type 1 marks the user collections that only show a folder, like the one made for pics
        // above.
        if (user && user->type() == 1) continue;
        expected.push_back(library->collectionName(id));
    }
    EXPECT_EQ(texts, expected);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Holiday"), texts.end());
    // Looks for the folder's name directly, so the test does not depend on the type check in the
    // loop alone.
    for (const std::string& text : texts) EXPECT_EQ(text.find("pics"), std::string::npos) << text;
}

TEST_F(ChooserFixture, TheStartingChoiceFollowsTheArguments) {
    struct Case {
        int32_t id;
        bool folderChoice;
        int32_t checked;
    };
    const int32_t mine = userCollection("Mine");
    // The folder flag outranks the id: 166 and mine both start on 588 when it is set. Without it
    // 166 gives 790 and another collection gives 590.
    const Case cases[] = {
        {166, false, 790}, {mine, false, 590}, {166, true, 588}, {mine, true, 588}};
    for (const Case& c : cases) {
        // Stays 0 if none of the three buttons is checked, which matches no case and fails the
        // test.
        int32_t checked = 0;
        dialogs.onDialog([&](Dialog& dialog) {
            for (int32_t id : {790, 590, 588})
                if (dialog.isChecked(id)) checked = id;
            dialog.clickControl(Dialog::kCancel);
        });
        PhotoSourceDialog chooser(*library, c.id, {}, c.folderChoice, false);
        chooser.run(nullptr);
        EXPECT_EQ(checked, c.checked) << c.id << " folder " << c.folderChoice;
    }
}

TEST_F(ChooserFixture, OkWaitsForAFolderInTheTree) {
    const std::string folder = photoFolder("pics", 1);
    std::vector<bool> okEnabled;
    dialogs.onDialog([&](Dialog& dialog) {
        okEnabled.push_back(dialog.isControlEnabled(Dialog::kOk));  // the top item: no folder
        // A collection needs no folder, so OK becomes available here and is taken away again on
        // the return to the folder choice, where the tree still stands on its top item.
        dialog.clickControl(590);
        okEnabled.push_back(dialog.isControlEnabled(Dialog::kOk));
        dialog.clickControl(588);
        okEnabled.push_back(dialog.isControlEnabled(Dialog::kOk));
        dialog.clickControl(Dialog::kCancel);
    });
    PhotoSourceDialog chooser(*library, 166, {}, true, false);
    chooser.run(nullptr);
    EXPECT_EQ(okEnabled, (std::vector<bool>{false, true, false}));

    // With the tree on a folder, OK is there and the choice is that folder.
    okEnabled.clear();
    // Built before the hook is registered, because the hook refers to it to look into its folder
    // tree while the dialog runs.
    PhotoSourceDialog second(*library, 166, folder, true, true);
    dialogs.onDialog([&](Dialog& dialog) {
        okEnabled.push_back(dialog.isControlEnabled(Dialog::kOk));
        EXPECT_EQ(second.folderTree()->selectedPath(), folder);
        // The layout holds only a placeholder for the tree; once the real tree is there the
        // placeholder must be hidden.
        EXPECT_FALSE(dialog.isControlShown(PhotoSourceDialog::kTreePlaceholder));
        dialog.clickControl(Dialog::kOk);
    });
    EXPECT_EQ(second.run(nullptr), Dialog::kOk);
    EXPECT_EQ(okEnabled, (std::vector<bool>{true}));
    EXPECT_EQ(second.choice(), PhotoSourceDialog::kChoiceFolder);
    EXPECT_EQ(second.getFolder(), folder);
    EXPECT_TRUE(second.includeSubfolders());
}

TEST_F(ChooserFixture, ATreeCommandChoosesTheFolder) {
    const std::string folder = photoFolder("pics", 1);
    PhotoSourceDialog chooser(*library, 166, {}, false, false);
    dialogs.onDialog([&](Dialog& dialog) {
        EXPECT_TRUE(dialog.isChecked(790));
        // No radio button is clicked in this test. The checks follow at once, so the tree's
        // command must have moved the choice from 790 to 588 by the time selectPath returns.
        ASSERT_TRUE(chooser.folderTree()->selectPath(folder));  // raises the tree's command
        EXPECT_TRUE(dialog.isChecked(588));
        EXPECT_FALSE(dialog.isChecked(790));
        EXPECT_TRUE(dialog.isControlEnabled(Dialog::kOk));
        dialog.clickControl(Dialog::kOk);
    });
    ASSERT_EQ(chooser.run(nullptr), Dialog::kOk);
    EXPECT_EQ(chooser.choice(), PhotoSourceDialog::kChoiceFolder);
    EXPECT_EQ(chooser.getFolder(), folder);
}

TEST_F(ChooserFixture, ALayoutWithoutTheLibraryChoiceNeverGivesIt) {
    PhotoSourceDialog chooser(*library, 166, {}, false, false);
    // The layout has to be replaced before run(), which builds the dialog from it.
    chooser.useLayout(layoutWithout790());
    dialogs.onDialog([&](Dialog& dialog) {
        EXPECT_FALSE(dialog.hasControl(790));
        EXPECT_TRUE(dialog.isChecked(590)) << "the library's start shows as the collection";
        dialog.clickControl(Dialog::kOk);
    });
    ASSERT_EQ(chooser.run(nullptr), Dialog::kOk);
    EXPECT_EQ(chooser.choice(), PhotoSourceDialog::kChoiceCollection);
    // The chooser was started with 166, yet OK must not hand that id back, since this layout
    // offers no way to choose the whole library.
    EXPECT_NE(chooser.collectionId(), 166);
}

TEST_F(ChooserFixture, AFolderPickedThenACollectionStillSavesTheFolder) {
    const std::string folder = photoFolder("pics", 1);
    const int32_t mine = userCollection("Mine");
    PhotoSourceDialog chooser(*library, 166, {}, false, false);
    chooser.requestSave(settings);
    dialogs.onDialog([&](Dialog& dialog) {
        // First the tree moves the choice to the folder, then the click on a list row moves it to
        // the collection, while the tree keeps its selection.
        ASSERT_TRUE(chooser.folderTree()->selectPath(folder));
        const int32_t count = dialog.listCount(PhotoSourceDialog::kCollectionList);
        for (int32_t row = 0; row < count; ++row)
            if (dialog.listData(PhotoSourceDialog::kCollectionList, row) == mine)
                dialog.clickListRow(PhotoSourceDialog::kCollectionList, row);
        EXPECT_TRUE(dialog.isChecked(590));
        EXPECT_FALSE(dialog.isChecked(588));
        dialog.clickControl(Dialog::kOk);
    });
    ASSERT_EQ(chooser.run(nullptr), Dialog::kOk);
    EXPECT_EQ(chooser.choice(), PhotoSourceDialog::kChoiceCollection);
    EXPECT_EQ(chooser.collectionId(), mine);
    EXPECT_EQ(chooser.getFolder(), folder);
    // What is answered and what is saved differ here: the caller gets the collection, but the
    // settings get the folder, with -1 where a collection id would otherwise stand.
    EXPECT_EQ(settings.dwords["ViewList"], -1);
    EXPECT_EQ(settings.strings["ViewFolder"], folder);
    EXPECT_EQ(settings.dwords["ViewSubfolders"], 0);

    // Without a folder in the tree the collection is what is saved.
    MemorySettings other;
    PhotoSourceDialog plain(*library, mine, {}, false, false);
    plain.requestSave(other);
    dialogs.onDialog([&](Dialog& dialog) { dialog.clickControl(Dialog::kOk); });
    ASSERT_EQ(plain.run(nullptr), Dialog::kOk);
    EXPECT_EQ(other.dwords["ViewList"], mine);
    // count() looks without inserting, whereas the index operator would create the very key that
    // must be absent.
    EXPECT_EQ(other.strings.count("ViewFolder"), 0u);

    // Cancel saves nothing.
    MemorySettings untouched;
    // Starts on a folder that OK could have saved, so the empty settings are due to Cancel and not
    // to a lack of anything to save.
    PhotoSourceDialog cancelled(*library, mine, folder, true, false);
    cancelled.requestSave(untouched);
    dialogs.onDialog([&](Dialog& dialog) { dialog.clickControl(Dialog::kCancel); });
    EXPECT_EQ(cancelled.run(nullptr), Dialog::kCancel);
    EXPECT_TRUE(untouched.dwords.empty());
}

TEST_F(ChooserFixture, TheProgramsChooserFillsATrayFromAFolder) {
    // The library opens the chooser at the pictures folder; the photos lie in
    // a folder below it, taken with the subfolders box. The pictures folder is
    // the test's own, never the user's.
    ScopedEnv home("HOME", dir.file("home"));
    // A user-dirs file in the configuration folder can name another pictures folder, so moving
    // HOME alone would not be enough.
    home.set("XDG_CONFIG_HOME", dir.file("config").c_str());
    const std::string pictures = PhotoLibrary::myPicturesFolder();
    // An ASSERT and not an EXPECT: if the redirection failed, the test has to stop before it
    // writes photos into a real pictures folder.
    ASSERT_EQ(pictures, dir.file("home/Pictures"));
    // Pictures itself gets no photos, only trip does, so a tray count of 3 proves that the
    // subfolders box, 598, took effect.
    fs::create_directories(pictures + "/trip");
    for (int i = 0; i < 3; ++i)
        test::writePhoto(pictures + "/trip/t" + std::to_string(i) + ".jpg", 64, 48);
    dialogs.onDialog([&](Dialog& dialog) {
        EXPECT_TRUE(dialog.isChecked(588)) << "opens on the folder choice";
        EXPECT_TRUE(dialog.isControlEnabled(Dialog::kOk)) << "the tree stands on the folder";
        dialog.setChecked(598, true);
        dialog.clickControl(Dialog::kOk);
    });
    // The library calls ProgramUi::chooseSource from inside this call, and the hook above answers
    // the chooser before it returns.
    EXPECT_TRUE(library->chooseSourceForTray(103));
    ASSERT_EQ(dialogs.seen().size(), 1u);
    // The title is resource string 355 with the tray's name filled in.
    EXPECT_EQ(dialogs.seen()[0].title,
              formatText(resourceString(355), {library->collectionName(103)}));
    ItemStore* tray = library->collection(103);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->count(), 3);
}

TEST_F(ChooserFixture, CancelAnswersCancelled) {
    dialogs.onDialog([&](Dialog& dialog) { dialog.clickControl(Dialog::kCancel); });
    const LibraryUi::SourceChoice choice =
        chooseLibrarySource(*library, "Title", dir.path(), nullptr);
    EXPECT_EQ(choice.kind, LibraryUi::SourceChoice::kCancelled);
}

TEST_F(ChooserFixture, ACollectionChoiceAnswersItsId) {
    const int32_t mine = userCollection("Mine");
    dialogs.onDialog([&](Dialog& dialog) {
        // 593 is the collection list; the row is again found by the id in its data.
        for (int32_t row = 0; row < dialog.listCount(593); ++row)
            if (dialog.listData(593, row) == mine) dialog.clickListRow(593, row);
        dialog.clickControl(Dialog::kOk);
    });
    const LibraryUi::SourceChoice choice = chooseLibrarySource(*library, "Title", "", nullptr);
    EXPECT_EQ(choice.kind, LibraryUi::SourceChoice::kCollection);
    EXPECT_EQ(choice.collectionId, mine);
}

// ---- The task questions

TEST_F(ChooserFixture, TheTaskQueryShowsTheCountAndTheTrayAndAnswersBoth) {
    struct Case {
        int32_t button;
        bool tick;
    };
    // All four pairs of button and tick are tried, because the two answers are independent: a tick
    // is reported even when the question is cancelled.
    const Case cases[] = {{Dialog::kOk, false},
                          {Dialog::kOk, true},
                          {Dialog::kCancel, true},
                          {Dialog::kCancel, false}};
    for (const Case& c : cases) {
        std::string text;
        dialogs.onDialog([&](Dialog& dialog) {
            EXPECT_EQ(dialog.number(), 332);
            text = dialog.controlText(TaskQueryDialog::kTextControl);
            dialog.setChecked(TaskQueryDialog::kDontAskBox, c.tick);
            dialog.clickControl(c.button);
        });
        const LibraryUi::TaskQueryAnswer answer = ui.askTaskQuery(7, "E-mail");
        EXPECT_EQ(answer.ok, c.button == Dialog::kOk) << c.button << c.tick;
        EXPECT_EQ(answer.dontAskAgain, c.tick) << c.button << c.tick;
        EXPECT_NE(text.find("7 photos in E-mail"), std::string::npos) << text;
        // A leftover %s would mean that a placeholder of the resource text was not filled with the
        // count or the tray name.
        EXPECT_EQ(text.find("%s"), std::string::npos) << text;
    }
}

TEST_F(ChooserFixture, ThePendingTaskNameIsLimitedAndPrefilled) {
    std::string shown;
    dialogs.onDialog([&](Dialog& dialog) {
        EXPECT_EQ(dialog.number(), 333);
        shown = dialog.controlText(PendingTaskNameDialog::kNameEdit);
        // The whole proposed name is selected, so a user who starts typing replaces it.
        EXPECT_EQ(dialog.selectedText(PendingTaskNameDialog::kNameEdit), shown);
        // Emptied first so that the limit applies to the typed text alone: of "Birthday party
        // photos" the first 10 characters remain, "Birthday p".
        dialog.setControlText(PendingTaskNameDialog::kNameEdit, "");
        dialog.typeText(PendingTaskNameDialog::kNameEdit, "Birthday party photos");
        dialog.setChecked(PendingTaskNameDialog::kDontAskBox, true);
        dialog.clickControl(Dialog::kOk);
    });
    LibraryUi::TaskNameAnswer answer = ui.askPendingTaskName("Prints to order", 10);
    // The limit counts every character, spaces too: "Prints to order" cut to 10 ends in the space
    // after "to".
    EXPECT_EQ(shown, "Prints to ") << "cut to the limit";
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.name, "Birthday p") << "typing stops at the limit";
    EXPECT_TRUE(answer.dontAskAgain);

    dialogs.onDialog([&](Dialog& dialog) { dialog.clickControl(Dialog::kCancel); });
    // The 9 characters are well below the limit of 50, so the name comes back uncut, and Cancel
    // returns it as it was proposed.
    answer = ui.askPendingTaskName("Web album", 50);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.name, "Web album");
    EXPECT_FALSE(answer.dontAskAgain);
}

TEST_F(ChooserFixture, TheLibrarysPendingTaskQuestionsGoThroughTheDialogs) {
    // A new task of the e-mail tray with photos: the query, Cancel, then the name.
    const std::string folder = photoFolder("mail", 2);
    ASSERT_TRUE(library->startTaskFromSource(103, nullptr, 0, &folder, false, false));
    // Marked as new by hand so that queryPendingTasks has a task to ask about.
    library->activeTask(103)->setNew(true);
    std::vector<int32_t> seen;
    // The two hooks are used up in the order they are registered: this one cancels the task query,
    // and the next one gives the name that is asked for as a result.
    dialogs.onDialog([&](Dialog& dialog) {
        seen.push_back(dialog.number());
        dialog.clickControl(Dialog::kCancel);
    });
    dialogs.onDialog([&](Dialog& dialog) {
        seen.push_back(dialog.number());
        dialog.setControlText(PendingTaskNameDialog::kNameEdit, "Mail to Ann");
        dialog.clickControl(Dialog::kOk);
    });
    // The answer is false although the name dialog ended with OK. The task is then still the
    // active one of tray 103 and carries the typed name.
    EXPECT_FALSE(library->queryPendingTasks(false));
    // The order of the numbers proves that the query, 332, came before the name dialog, 333, and
    // that neither was shown twice.
    EXPECT_EQ(seen, (std::vector<int32_t>{332, 333}));
    ASSERT_NE(library->activeTask(103), nullptr);
    EXPECT_EQ(library->activeTask(103)->name(), "Mail to Ann");
}

}  // namespace
}  // namespace lh
