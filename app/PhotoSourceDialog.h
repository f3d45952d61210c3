#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "library/LibraryUi.h"
#include "platform/qt/Dialog.h"
#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"
#include "ui/ShellFolderTree.h"

namespace lh {

class DialogElementHost;
class PhotoLibrary;
class SettingsAccess;
class Window;

// The chooser of what a collection view shows: the whole library, one
// collection, or a folder on disk with or without its subfolders. The folder
// tree lies over placeholder 592 in a framed host of its own. Whatever is
// chosen, the dialog's folder after OK is the tree's selection, so a folder
// picked in the tree travels even when a collection is chosen afterwards.
// The home pane's new-task dialog derives from it and replaces onInitDialog,
// updateOkButton and readControls. Modal; user-interface thread only.
class PhotoSourceDialog : public DialogHandler {
public:
    static constexpr int32_t kDialog = 241;
    static constexpr int32_t kLibraryRadio = 790;  // optional in the layout
    static constexpr int32_t kCollectionRadio = 590;
    static constexpr int32_t kFolderRadio = 588;
    static constexpr int32_t kCollectionList = 593;
    static constexpr int32_t kSubfoldersBox = 598;
    static constexpr int32_t kTreePlaceholder = 592;
    static constexpr int32_t kLibraryId = 166;

    enum Choice : int32_t { kChoiceLibrary = 0, kChoiceCollection = 1, kChoiceFolder = 2 };

    // The choice starts as the folder when `folderChoice`, else the library
    // for collection 166 and the collection for any other id. `library` lists
    // the collections and must outlive the dialog; an empty caption keeps the
    // layout's title.
    PhotoSourceDialog(PhotoLibrary& library, int32_t collectionId, std::string folder,
                      bool folderChoice, bool includeSubfolders, std::string caption = {});
    ~PhotoSourceDialog() override;

    // Shows the dialog modally over `owner` (null: the screen); Dialog::kOk
    // or Dialog::kCancel.
    int32_t run(Window* owner);
    // A layout of this dialog's controls to use instead of kDialog's.
    void useLayout(std::string layoutText) { layout_ = std::move(layoutText); }
    // Another dialog of the resource library that holds these controls.
    void useDialog(int32_t number) { number_ = number; }

    int32_t collectionId() const { return collectionId_; }
    int32_t choice() const { return choice_; }
    bool includeSubfolders() const { return includeSubfolders_; }
    virtual void setFolder(const std::string& folder) { folder_ = folder; }
    virtual std::string getFolder() const { return folder_; }
    // OK also stores the choice in the options "ViewList", "ViewFolder" and
    // "ViewSubfolders" through `settings` (must outlive the dialog).
    virtual void requestSave(SettingsAccess& settings) { saveTo_ = &settings; }
    // Stores the choice: the folder when there is one, else the collection.
    virtual void saveChoice(SettingsAccess& settings);

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

    // While the dialog runs: the dialog and its folder tree.
    Dialog* dialog() const { return dialog_; }
    ShellFolderTree* folderTree() const { return tree_.get(); }

protected:
    virtual void onInitDialog(Dialog& dialog);
    virtual void onChoiceClicked(Dialog& dialog);
    virtual void updateOkButton(Dialog& dialog);
    virtual void applyToControls(Dialog& dialog);
    virtual void readControls(Dialog& dialog);
    void onTreeCommand();

    PhotoLibrary& library_;

private:
    class TreeHandler : public CommandHandler {
    public:
        explicit TreeHandler(PhotoSourceDialog* owner) : owner_(owner) {}
        bool handleCommand(UiElement*, int32_t) override {
            owner_->onTreeCommand();
            return true;
        }

    private:
        PhotoSourceDialog* owner_;
    };

    int32_t collectionId_;
    int32_t choice_;
    std::string folder_;
    bool includeSubfolders_;
    std::string caption_;
    std::optional<std::string> layout_;
    int32_t number_ = kDialog;
    SettingsAccess* saveTo_ = nullptr;
    Dialog* dialog_ = nullptr;
    TreeHandler treeHandler_{this};
    RefPtr<ContainerElement> folderHost_;
    RefPtr<ShellFolderTree> tree_;
    std::unique_ptr<DialogElementHost> host_;
};

// The program's source choice for the library (filling a tray): the chooser
// titled `title`, opening at `startFolder` with the folder chosen, over
// `owner`. A folder choice answers the folder with its subfolder flag; the
// library or a collection answers that collection; Cancel answers kCancelled.
LibraryUi::SourceChoice chooseLibrarySource(PhotoLibrary& library, const std::string& title,
                                            const std::string& startFolder, Window* owner);

}  // namespace lh
