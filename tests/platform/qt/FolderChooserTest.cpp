/*
 * Tests chooseFolder in two ways: against a FolderChooserRecorder, which answers from a queue in
 * place of a dialog, and against the real QFileDialog. The real dialog is modal, so chooseFolder
 * does not return until it is closed. Those tests therefore set a zero-length timer first; its
 * lambda runs inside the dialog's event loop, drives the dialog and closes it.
 */
#include "platform/qt/FolderChooser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTimer>

#include <string>
#include <vector>

#include "testsupport/TempDir.h"

namespace lh {
namespace {

TEST(FolderChooserRecorder, AnswersAsQueuedUnlessTheCheckRefuses) {
    FolderChooserRecorder recorder;
    recorder.queueAnswer(std::string("/media/card/DCIM"));
    recorder.queueAnswer(std::string("/proc"));
    // rfind from position 0 can match only at the start: "/proc" gives 0 and is refused,
    // "/media/card/DCIM" gives npos and passes.
    auto noProc = [](const std::string& folder) { return folder.rfind("/proc", 0) != 0; };
    EXPECT_EQ(chooseFolder(nullptr, "Import folder", "/home/ada", noProc),
              std::optional<std::string>("/media/card/DCIM"));
    EXPECT_EQ(chooseFolder(nullptr, "Import folder", "/home/ada", noProc), std::nullopt);
    EXPECT_EQ(chooseFolder(nullptr, "Destination", "/opt"), std::nullopt) << "none queued";
    // Refused and unanswered calls are noted as well, so two queued answers still leave three
    // requests.
    ASSERT_EQ(recorder.requests().size(), 3u);
    EXPECT_EQ(recorder.requests()[0].title, "Import folder");
    EXPECT_EQ(recorder.requests()[0].startFolder, "/home/ada");
    EXPECT_FALSE(recorder.requests()[0].refused);
    EXPECT_TRUE(recorder.requests()[1].refused);
}

// Picks the button by its role, so the wording of its label does not matter; null when no button
// has the accept role.
QAbstractButton* okButton(QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
    return nullptr;
}

TEST(FolderChooser, OpensAtItsStartFolderAndARefusedFolderDisablesOk) {
    TempDir temp;
    const std::string locked = temp.file("locked");
    const std::string open = temp.file("open");
    ::mkdir(locked.c_str(), 0700);
    ::mkdir(open.c_str(), 0700);
    std::vector<std::string> checked;
    auto check = [&](const std::string& folder) {
        checked.push_back(folder);
        return folder.find("locked") == std::string::npos;
    };
    // Each flag starts as the opposite of what is expected, so a lambda that never ran, or stopped
    // at an ASSERT, fails the checks below.
    struct Seen {
        std::string directory;
        bool okAtLocked = true;
        bool stillOpenAfterAccept = false;
        bool okAtOpen = false;
    } seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen.directory = dialog->directory().absolutePath().toStdString();
        QAbstractButton* ok = okButton(dialog);
        ASSERT_NE(ok, nullptr);
        seen.okAtLocked = ok->isEnabled();
        // QFileDialog makes accept() protected; the cast reaches the public one of QDialog, and
        // the virtual call still lands in the dialog's own override.
        static_cast<QDialog*>(dialog)->accept();  // as Enter would: refused
        seen.stillOpenAfterAccept = dialog->isVisible();
        dialog->setDirectory(QString::fromStdString(open));
        // Lets whatever the folder change has queued run before the button's state is read.
        QCoreApplication::processEvents();
        seen.okAtOpen = ok->isEnabled();
        ok->click();
        if (dialog->isVisible()) dialog->reject();  // never leave the test waiting
    });
    std::optional<std::string> chosen = chooseFolder(nullptr, "Import folder", locked, check);
    EXPECT_EQ(seen.directory, locked);
    EXPECT_FALSE(seen.okAtLocked);
    EXPECT_TRUE(seen.stillOpenAfterAccept);
    EXPECT_TRUE(seen.okAtOpen);
    EXPECT_EQ(chosen, std::optional<std::string>(open));
    EXPECT_FALSE(checked.empty());
}

TEST(FolderChooser, CancelAnswersNothing) {
    TempDir temp;
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) qobject_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(chooseFolder(nullptr, "Destination", temp.path()), std::nullopt);
}

}  // namespace
}  // namespace lh
