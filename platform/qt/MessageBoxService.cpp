#include "platform/qt/MessageBoxService.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/QtConvert.h"
#include "platform/qt/TitleBar.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// A box sizes itself to its text; a short text under a long caption would
// leave the window manager to cut the caption. A strut across the box's
// layout keeps it as wide as the whole caption needs.
void keepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle().toStdString()), 0,
                                  QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

class DialogMessageBoxes : public MessageBoxService {
public:
    int32_t show(Window* owner, const std::string& text, const std::string& caption,
                 uint32_t flags) override {
        QWidget* parent =
            owner && owner->impl()->widget ? owner->impl()->widget->window() : nullptr;
        QMessageBox box(parent);
        box.setWindowTitle(toQString(caption));
        box.setText(toQString(text));
        switch (flags & 0xF0) {
            case kMbIconError:
                box.setIcon(QMessageBox::Critical);
                break;
            case kMbIconQuestion:
                box.setIcon(QMessageBox::Question);
                break;
            case kMbIconWarning:
                box.setIcon(QMessageBox::Warning);
                break;
            case kMbIconInformation:
                box.setIcon(QMessageBox::Information);
                break;
            default:
                break;
        }
        std::vector<std::pair<QMessageBox::StandardButton, int32_t>> buttons;
        switch (flags & 0xF) {
            case kMbOkCancel:
                buttons = {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
                break;
            case kMbYesNoCancel:
                buttons = {{QMessageBox::Yes, kIdYes},
                           {QMessageBox::No, kIdNo},
                           {QMessageBox::Cancel, kIdCancel}};
                break;
            case kMbYesNo:
                buttons = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
                break;
            default:
                buttons = {{QMessageBox::Ok, kIdOk}};
                break;
        }
        for (const auto& b : buttons) box.addButton(b.first);
        keepTitleWhole(box);
        size_t defaultIndex = (flags & kMbDefButton2) ? 1 : 0;
        if (defaultIndex < buttons.size()) box.setDefaultButton(buttons[defaultIndex].first);
        // A desktop has no system-wide modality: such a box blocks the whole
        // program and stays above every window.
        if (flags & (kMbSystemModal | kMbTopmost)) {
            box.setWindowModality(Qt::ApplicationModal);
            box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        }
        if (flags & kMbSetForeground) {
            box.raise();
            box.activateWindow();
        }
        int chosen = box.exec();
        for (const auto& b : buttons)
            if (chosen == b.first) return b.second;
        // Closed by the window's close button: what Escape would give.
        return buttons.size() > 1 ? buttons.back().second : kIdOk;
    }
};

MessageBoxService* installed = nullptr;

}  // namespace

MessageBoxService& MessageBoxService::current() {
    static DialogMessageBoxes dialogs;
    return installed ? *installed : dialogs;
}

void MessageBoxService::install(MessageBoxService* service) {
    installed = service;
}

}  // namespace lh
