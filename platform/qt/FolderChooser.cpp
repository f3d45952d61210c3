#include "platform/qt/FolderChooser.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>

#include "platform/qt/QtConvert.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// The desktop's folder dialog (Qt's own, so OK can be governed) with a check
// on every selection.
class CheckedFolderDialog : public QFileDialog {
public:
    CheckedFolderDialog(QWidget* parent, const QString& title, const QString& start,
                        const FolderChooser::Check& check)
        : QFileDialog(parent, title, start), check_(check) {
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, true);
        setOption(QFileDialog::DontUseNativeDialog, true);
        setAcceptMode(QFileDialog::AcceptOpen);
        if (auto* box = findChild<QDialogButtonBox*>()) {
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) ok_ = b;
        }
        // The dialog enables OK by its own rules after every change; the check
        // has the last word.
        if (ok_) ok_->installEventFilter(this);
        // Every road to another selection: a click in the list, a folder
        // entered or set, a name typed.
        connect(this, &QFileDialog::currentChanged, this, [this] { recheck(); });
        connect(this, &QFileDialog::directoryEntered, this, [this] { recheck(); });
        // The folder shown changes after its model says so: look once it has.
        for (auto* model : findChildren<QFileSystemModel*>())
            connect(
                model, &QFileSystemModel::rootPathChanged, this, [this] { recheck(); },
                Qt::QueuedConnection);
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(name, &QLineEdit::textChanged, this, [this] { recheck(); });
        recheck();
    }

    // The folder OK would choose now.
    QString selection() const {
        QStringList files = selectedFiles();
        return files.isEmpty() ? directory().absolutePath() : files.first();
    }

    bool refused() const { return check_ && !check_(selection().toStdString()); }

    void accept() override {
        if (refused()) return;
        QFileDialog::accept();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == ok_ && event->type() == QEvent::EnabledChange && ok_->isEnabled() &&
            refused()) {
            ok_->setEnabled(false);
            disabledByCheck_ = true;
        }
        return QFileDialog::eventFilter(watched, event);
    }

private:
    void recheck() {
        if (!ok_) return;
        if (refused()) {
            ok_->setEnabled(false);
            disabledByCheck_ = true;
        } else if (disabledByCheck_) {
            // Only what the check disabled is enabled again; the dialog's own
            // reasons stay.
            disabledByCheck_ = false;
            ok_->setEnabled(true);
        }
    }

    FolderChooser::Check check_;
    QAbstractButton* ok_ = nullptr;
    bool disabledByCheck_ = false;
};

class DesktopFolderChooser : public FolderChooser {
public:
    std::optional<std::string> choose(Window* owner, const std::string& title,
                                      const std::string& startFolder, const Check& check) override {
        QWidget* parent =
            owner && owner->impl()->widget ? owner->impl()->widget->window() : nullptr;
        CheckedFolderDialog dialog(parent, toQString(title), toQString(startFolder), check);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.selection().toStdString();
    }
};

FolderChooser* installed = nullptr;

}  // namespace

FolderChooser& FolderChooser::current() {
    static DesktopFolderChooser desktop;
    return installed ? *installed : desktop;
}

void FolderChooser::install(FolderChooser* chooser) {
    installed = chooser;
}

FolderChooserRecorder::FolderChooserRecorder() : previous_(&FolderChooser::current()) {
    FolderChooser::install(this);
}

FolderChooserRecorder::~FolderChooserRecorder() {
    if (&FolderChooser::current() == this) FolderChooser::install(previous_);
}

std::optional<std::string> FolderChooserRecorder::choose(Window* owner, const std::string& title,
                                                         const std::string& startFolder,
                                                         const Check& check) {
    std::optional<std::string> answer;
    if (!answers_.empty()) {
        answer = std::move(answers_.front());
        answers_.pop_front();
    }
    bool refused = answer && check && !check(*answer);
    requests_.push_back(Request{owner, title, startFolder, refused});
    if (refused) return std::nullopt;
    return answer;
}

}  // namespace lh
