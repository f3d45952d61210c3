#pragma once

#include <cstdint>
#include <string>

#include "app/PhotoSourceDialog.h"

namespace lh {

// The home pane's dialog for a new task: the photo-source chooser with the
// tray to fill (combo 645: every collection of the library's table but the
// library itself and the user's own collections) and the task's name (edit
// 644, at most 50 characters). The name follows the tray and the source
// with the library's suggestion until the user types a name of their own;
// choosing another tray suggests again. Running it again after a refusal
// keeps every choice. While it runs it is the frame's current dialog.
// Modal; user-interface thread only.
class NewTaskDialog : public PhotoSourceDialog {
public:
    static constexpr int32_t kDialog = 722;
    static constexpr int32_t kTrayCombo = 645;
    static constexpr int32_t kNameEdit = 644;
    static constexpr int32_t kNameLimit = 50;
    static constexpr int32_t kNameReadLimit = 255;
    static constexpr int32_t kFirstUserCollection = 10000;

    // Opens on `folder` in folder mode, subfolders off, from the whole library;
    // `library` must outlive the dialog.
    NewTaskDialog(PhotoLibrary& library, const std::string& folder);

    int32_t trayId() const { return trayId_; }
    const std::string& taskName() const { return name_; }
    bool isNameEdited() const { return edited_; }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

protected:
    void onInitDialog(Dialog& dialog) override;
    void updateOkButton(Dialog& dialog) override;
    void readControls(Dialog& dialog) override;

private:
    void fillTrays(Dialog& dialog);
    void suggestName(Dialog& dialog);

    int32_t trayId_ = 0;
    std::string name_;
    std::string remembered_;
    bool hasRemembered_ = false;
    bool edited_ = false;
    bool ready_ = false;
};

}  // namespace lh
