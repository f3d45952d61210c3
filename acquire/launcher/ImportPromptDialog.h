#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/Dialog.h"

namespace lh {

class ContainerElement;
class DialogElementHost;
class SettingsStore;
class Window;

// The new-pictures prompt (layout kDlgImportPrompt): the name of the folder the photos
// are to be copied into, its parent folder and whether they are deleted from
// the medium afterwards. OK stores the choices and "MassStorage" = "View";
// Cancel stores only "MassStorage" = "Ignore". Only the two buttons end it:
// Enter, Escape and a close box do nothing.
class ImportPromptDialog : public DialogHandler {
public:
    static constexpr int32_t kPicture = 1248;
    static constexpr int32_t kMessage = 1181;
    static constexpr int32_t kFolderName = 1250;
    static constexpr int32_t kDeleteAfter = 1182;
    static constexpr int32_t kBrowse = 1188;
    static constexpr int32_t kImportFolder = 1189;
    static constexpr int32_t kOk = 1178;
    static constexpr int32_t kCancel = 1176;
    static constexpr int32_t kMaxNameCharacters = 64;
    static constexpr uint32_t kBackground = 0xC8D0D4;  // red 212, green 208, blue 200

    explicit ImportPromptDialog(SettingsStore& settings);
    ~ImportPromptDialog() override;

    // Shows the prompt over `owner` (may be null) and waits for its end;
    // answers the button that ended it.
    int32_t run(Window* owner);
    // Ends an open prompt as Cancel would.
    void cancel();

    Dialog* dialog() const { return dialog_.get(); }
    const std::string& folderName() const { return folderName_; }
    const std::string& importFolder() const { return importFolder_; }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    void onInitDialog(Dialog& dialog);
    void onOK(Dialog& dialog);
    void onCancel(Dialog& dialog);
    void onBrowse(Dialog& dialog);

    SettingsStore& settings_;
    std::unique_ptr<Dialog> dialog_;
    std::unique_ptr<DialogElementHost> picture_;
    std::string folderName_;
    std::string importFolder_;
};

// Whether files can be made in the folder at `path`: a new file of a unique
// name is created there and deleted again; nothing already there is touched.
bool canWriteFolder(const std::string& path);

// The folder name typed into the prompt made fit: every character of
// \ / : * ? " < > | becomes "_" (`replaced` tells whether any did), then the
// white space at both ends goes.
std::string cleanFolderName(const std::string& typed, bool& replaced);

}  // namespace lh
