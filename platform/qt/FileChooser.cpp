/*
 * Answers requests for a file through one replaceable chooser: a Qt dialog unless another is
 * installed. The recorder puts itself in that place when built, notes requests, answers from its
 * queue, and puts the earlier chooser back when destroyed.
 */
#include "platform/qt/FileChooser.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/qt/QtConvert.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// Qt's own dialog, as the folder chooser uses, so both look alike.
class DesktopFileChooser : public FileChooser {
public:
    std::optional<std::string> chooseFile(Window* owner, const std::string& title,
                                          const std::string& startFolder,
                                          const std::string& filter) override {
        // The dialog is modal to the owner's top-level window; without an owner it has no parent.
        QWidget* parent =
            owner && owner->impl()->widget ? owner->impl()->widget->window() : nullptr;
        QFileDialog dialog(parent, toQString(title), toQString(startFolder), toQString(filter));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first().toStdString();
    }
};

// Not owned: whoever installs a chooser must keep it alive until another, or null for the
// desktop's, replaces it.
FileChooser* installed = nullptr;

}  // namespace

FileChooser& FileChooser::current() {
    static DesktopFileChooser desktop;
    return installed ? *installed : desktop;
}

void FileChooser::install(FileChooser* chooser) {
    installed = chooser;
}

FileChooserRecorder::FileChooserRecorder() : previous_(&FileChooser::current()) {
    FileChooser::install(this);
}

FileChooserRecorder::~FileChooserRecorder() {
    // Left alone if another chooser was installed meanwhile, so that one is not displaced.
    if (&FileChooser::current() == this) FileChooser::install(previous_);
}

std::optional<std::string> FileChooserRecorder::chooseFile(Window*, const std::string& title,
                                                           const std::string& startFolder,
                                                           const std::string& filter) {
    requests_.push_back(Request{title, startFolder, filter});
    // An empty queue and a queued empty answer both read as a cancelled dialog.
    if (answers_.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

}  // namespace lh
