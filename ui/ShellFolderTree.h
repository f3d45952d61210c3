#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/TreeControl.h"
#include "ui/InputElement.h"

namespace lh {

// The folders of the file system in a tree over the element's inner
// rectangle, for choosing a folder. The top item stands for the computer and
// has no path; its children are the user's home folder and "/". A branch is
// filled with its folders when it is opened and emptied when it is closed,
// so every opening sees the folders as they are then; a folder that cannot be
// read opens to nothing. Until a folder has been opened it shows an expand
// mark, since looking into every folder as it is listed would stall on slow
// mounts. Symbolic links to folders are listed with a link mark. Names are
// UTF-8 bytes: shown with replacement characters where they are not valid
// UTF-8, kept as they are in paths.
//
// Command 1 goes to the command listeners when the selection changes and on
// a click. User-interface thread only.
class ShellFolderTree : public InputElement, private TreeListener {
public:
    using Item = TreeControl::Item;

    // Filter bits: which listed folders to leave out.
    enum Filter : uint32_t {
        kRejectFolders = 0x1,
        kRejectNonFolders = 0x2,
        kRejectReadOnly = 0x8,  // no write permission bit at all
        kRejectOutsideFileSystem = 0x20,
    };
    static constexpr int32_t kComputerString = 6021;
    static constexpr int32_t kHomeString = 6022;

    // Fills the tree from the top item, selected and open; `listener` (may be
    // null) joins the command listeners.
    explicit ShellFolderTree(CommandHandler* listener);
    ~ShellFolderTree() override;

    // 0 rebuilds the tree from the top item; the tree knows no other root.
    void setRootFolder(int32_t root);
    // The selected folder's path; empty when nothing or the top item is selected.
    std::string selectedPath() const;
    // Opens the tree down to the folder at `path` (made absolute and
    // normalised without resolving links), selects it and scrolls it to the
    // top. False, changing nothing, when the path is no existing folder or
    // cannot be reached through the listed names (a hidden or filtered one).
    bool selectPath(const std::string& path);

    // Take effect at the next opening of a branch.
    void setFilter(uint32_t filter) { filter_ = filter; }
    uint32_t filter() const { return filter_; }
    void setShowHidden(bool show) { showHidden_ = show; }
    bool showHidden() const { return showHidden_; }

    TreeControl& control() const { return *tree_; }
    Item computerItem() const { return computer_; }
    Item homeItem() const { return home_; }
    Item fileSystemItem() const { return fileSystem_; }
    // The folder of the user's home (HOME), normalised; "/" when unknown.
    const std::string& homeFolder() const { return homeFolder_; }

    void onSizeChanged() override;
    void onFocusChanged(bool gained) override;
    bool acceptsFocus() const override { return true; }

    // `path` made absolute (against the current folder) and normalised: no
    // empty, "." or ".." parts, no trailing '/'. Links are not resolved.
    static std::string normalizePath(const std::string& path);

private:
    void onTreeExpanding(Item item) override;
    void onTreeCollapsed(Item item) override;
    void onTreeSelectionChanged() override;
    void onTreeClicked() override;

    void fill(Item item);
    bool accepts(bool isFolder, bool readOnly, bool inFileSystem) const;
    // The child of `parent` named exactly `name` (bytes), opening `parent` first.
    Item childNamed(Item parent, const std::string& name);

    std::unique_ptr<TreeControl> tree_;
    uint32_t filter_ = 0;
    bool showHidden_ = false;
    std::string homeFolder_;
    Item computer_ = TreeControl::kNoItem;
    Item home_ = TreeControl::kNoItem;
    Item fileSystem_ = TreeControl::kNoItem;
};

}  // namespace lh
