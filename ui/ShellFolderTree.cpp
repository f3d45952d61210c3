/*
 * Shows the folders of the file system as a tree: a computer item at the top, with the home folder
 * and "/" below it. A folder is listed when its item is opened and forgotten when it is collapsed,
 * so the tree holds only what has been opened. Each folder item carries its full path as data,
 * which filling, the selected path and the search by path all rely on. Selecting a path opens the
 * items level by level and depends on expand having filled an item by the time it returns.
 */
#include "ui/ShellFolderTree.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/WordSort.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "platform/qt/WaitCursor.h"
#include "ui/ResourceStrings.h"

namespace lh {

namespace {

// The root already ends in a slash: "/" and "usr" give "/usr", not "//usr".
std::string childPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Whether the folder at `path` holds a folder (or a link to one) the tree
// would list: its expand mark shows only then.
bool hasSubfolder(const FileSystem& files, const std::string& path, bool showHidden) {
    std::vector<FileSystem::FolderEntry> entries;
    // A folder that cannot be listed gets no expand mark.
    if (files.listFolder(path, &entries) != 0) return false;
    for (const FileSystem::FolderEntry& entry : entries) {
        if (entry.name[0] == '.' && !showHidden) continue;
        if (entry.kind == FileInfo::Kind::Folder) return true;
        FileInfo info;
        // Plain files are passed over without a stat; links and entries of unknown kind need one
        // that follows the link.
        if (entry.kind != FileInfo::Kind::File &&
            files.stat(childPath(path, entry.name), &info) == 0 && info.isFolder())
            return true;
    }
    return false;
}

std::string loadString(int32_t id) {
    std::string text;
    ResourceStrings::load(id, text);
    return text;
}

// No write bit for anyone; FileInfo::readOnly asks the owner's alone.
bool isReadOnly(const FileInfo& info) {
    // Mode 0555 is read-only; 0575 is not, since the group may write.
    return (info.mode & 0222) == 0;
}

std::string lastName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The user's home folder, normalised; empty when HOME names no folder.
std::string findHomeFolder() {
    const char* home = std::getenv("HOME");
    // A relative HOME is refused, because normalizePath would resolve it against the current
    // folder.
    if (!home || home[0] != '/') return {};
    std::string path = ShellFolderTree::normalizePath(home);
    FileInfo info;
    // A home of "/" would repeat the file system item, and fill tells the two top items apart by
    // that very path.
    if (path == "/" || FileSystem::standard().stat(path, &info) != 0 || !info.isFolder()) return {};
    return path;
}

}  // namespace

ShellFolderTree::ShellFolderTree(CommandHandler* listener) : InputElement(0, false) {
    tree_ = std::make_unique<TreeControl>(getWindow(), static_cast<TreeListener*>(this));
    tree_->setRect(getInnerRect());
    // Runs before the listener is added, so the listener does not hear of the first selection.
    setRootFolder(0);
    if (listener) addCommandHandler(listener);
}

ShellFolderTree::~ShellFolderTree() {
    // The tree holds this object as its listener, so it goes first, while the other members still
    // exist.
    tree_.reset();
}

void ShellFolderTree::setRootFolder(int32_t root) {
    // Root 0 is the only one known; any other leaves the tree as it is.
    if (root != 0) return;
    homeFolder_ = findHomeFolder();
    tree_->clear();
    // The old item numbers mean nothing after the clear; opening the computer item below sets them
    // again through fill.
    home_ = fileSystem_ = TreeControl::kNoItem;
    computer_ = tree_->addItem(TreeControl::kNoItem,
                               {loadString(kComputerString), TreeControl::kIconComputer, true, {}});
    tree_->select(computer_);
    tree_->expand(computer_);
}

// Empty for the computer item, whose data holds no path.
std::string ShellFolderTree::selectedPath() const {
    return tree_->data(tree_->selected());
}

// Each filter bit rejects on its own. As fill passes only folders inside the file system,
// kRejectFolders leaves its lists empty and kRejectOutsideFileSystem has no effect on them.
bool ShellFolderTree::accepts(bool isFolder, bool readOnly, bool inFileSystem) const {
    if ((filter_ & kRejectFolders) && isFolder) return false;
    if ((filter_ & kRejectNonFolders) && !isFolder) return false;
    if ((filter_ & kRejectReadOnly) && readOnly) return false;
    if ((filter_ & kRejectOutsideFileSystem) && !inFileSystem) return false;
    return true;
}

void ShellFolderTree::fill(Item item) {
    if (item == computer_) {
        std::vector<TreeControl::NewItem> tops;
        FileSystem& files = FileSystem::standard();
        FileInfo info;
        if (!homeFolder_.empty() && files.stat(homeFolder_, &info) == 0 &&
            accepts(true, isReadOnly(info), true))
            tops.push_back({loadString(kHomeString), TreeControl::kIconHome, true, homeFolder_});
        // If "/" cannot be examined it counts as writable and is still offered.
        const bool rootReadOnly = files.stat("/", &info) == 0 && isReadOnly(info);
        if (accepts(true, rootReadOnly, true))
            tops.push_back({"/", TreeControl::kIconDrive, true, "/"});
        std::vector<Item> ids = tree_->addItems(item, tops);
        // The new ids come in the order of `tops`, but the home item may have been left out, so
        // the path decides which member gets which id.
        for (size_t i = 0; i < ids.size(); ++i)
            (tops[i].data == "/" ? fileSystem_ : home_) = ids[i];
        return;
    }
    const std::string folder = tree_->data(item);
    // An item that already has children was listed before; filling it again would double them.
    if (folder.empty() || !tree_->children(item).empty()) return;
    WaitCursor wait;
    const FileSystem& files = FileSystem::standard();
    std::vector<FileSystem::FolderEntry> entries;
    if (files.listFolder(folder, &entries) != 0) return;
    // The mode costs a stat for each folder, so it is read only when the filter asks for it.
    const bool needMode = (filter_ & kRejectReadOnly) != 0;
    struct Found {
        std::string name;
        bool link;
        bool subfolders;
    };
    std::vector<Found> found;
    for (FileSystem::FolderEntry& entry : entries) {
        if (entry.name[0] == '.' && !showHidden_) continue;
        const std::string path = childPath(folder, entry.name);
        bool link = false;
        bool folderEntry = false;
        bool readOnly = false;
        FileInfo info;
        FileInfo::Kind kind = entry.kind;
        // The link is not followed here, so that a link is still recognised as one and gets its
        // own icon below.
        if (kind == FileInfo::Kind::Other) {
            // The folder did not tell (or it is neither file, folder nor link).
            if (files.stat(path, &info, false) != 0) continue;
            kind = info.kind;
            readOnly = isReadOnly(info);
        }
        if (kind == FileInfo::Kind::Folder) {
            folderEntry = true;
            if (needMode && files.stat(path, &info, false) == 0) readOnly = isReadOnly(info);
        } else if (kind == FileInfo::Kind::Link) {
            // A link counts when it leads to a folder; a dangling one does not.
            if (files.stat(path, &info) != 0 || !info.isFolder()) continue;
            folderEntry = link = true;
            readOnly = isReadOnly(info);
        }
        if (!folderEntry || !accepts(true, readOnly, true)) continue;
        found.push_back({std::move(entry.name), link, hasSubfolder(files, path, showHidden_)});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return compareWords(a.name, b.name) < 0; });
    std::vector<TreeControl::NewItem> items;
    items.reserve(found.size());
    for (Found& f : found) {
        // Built before the name is moved into the new item, which leaves f.name without its text.
        std::string path = childPath(folder, f.name);
        items.push_back({std::move(f.name),
                         f.link ? TreeControl::kIconFolderLink : TreeControl::kIconFolder,
                         f.subfolders, std::move(path)});
    }
    tree_->addItems(item, items);
}

void ShellFolderTree::onTreeExpanding(Item item) {
    fill(item);
}

void ShellFolderTree::onTreeCollapsed(Item item) {
    // The next opening lists the folders anew.
    tree_->removeChildren(item, true);
}

void ShellFolderTree::onTreeSelectionChanged() {
    // A listener may drop the last reference during the command, so one is held until it returns.
    // With a count of 0, as during construction, releasing a held reference would itself delete
    // the object.
    RefPtr<ShellFolderTree> hold(refCount() > 0 ? this : nullptr);
    raiseCommand(kCmdClicked, this);
}

void ShellFolderTree::onTreeClicked() {
    RefPtr<ShellFolderTree> hold(refCount() > 0 ? this : nullptr);
    InputElement::onClick(kClickLeftDown);
    raiseCommand(kCmdClicked, this);
}

// Opening the parent makes onTreeExpanding fill it, so its children can be searched right after.
// Names are compared exactly, with the last part of the child's path rather than its caption. A
// folder that the filter or the hidden setting leaves out is not found.
ShellFolderTree::Item ShellFolderTree::childNamed(Item parent, const std::string& name) {
    if (!tree_->isExpanded(parent)) tree_->expand(parent);
    for (Item child : tree_->children(parent))
        if (lastName(tree_->data(child)) == name) return child;
    return TreeControl::kNoItem;
}

bool ShellFolderTree::selectPath(const std::string& path) {
    if (path.empty()) return false;
    const std::string target = normalizePath(path);
    FileInfo info;
    if (target.empty() || FileSystem::standard().stat(target, &info) != 0 || !info.isFolder())
        return false;

    Item at;
    std::string rest;
    // Collapsing the computer item removes the top items while their numbers stay in the members,
    // hence the check with exists. The added slash keeps a home of "/home/user" from claiming
    // "/home/user2".
    if (home_ != TreeControl::kNoItem && tree_->exists(home_) &&
        (target == homeFolder_ ||
         target.compare(0, homeFolder_.size() + 1, homeFolder_ + "/") == 0)) {
        at = home_;
        // Keeps its leading slash: "/home/user/a/b" leaves "/a/b", and the home folder itself
        // leaves nothing, so the loop is skipped.
        rest = target.substr(homeFolder_.size());
    } else {
        if (fileSystem_ == TreeControl::kNoItem || !tree_->exists(fileSystem_)) {
            // The top items come back when the computer item is opened again.
            if (!tree_->isExpanded(computer_)) tree_->expand(computer_);
            if (fileSystem_ == TreeControl::kNoItem || !tree_->exists(fileSystem_)) return false;
        }
        at = fileSystem_;
        rest = target.substr(1);
    }
    size_t start = 0;
    while (start < rest.size()) {
        size_t slash = rest.find('/', start);
        if (slash == std::string::npos) slash = rest.size();
        // Empty pieces are skipped: "/a/b" yields nothing at first, then "a", then "b".
        if (slash > start) {
            at = childNamed(at, rest.substr(start, slash - start));
            // The selection is not moved to a partial match, though items opened on the way stay
            // open.
            if (at == TreeControl::kNoItem) return false;
        }
        start = slash + 1;
    }
    tree_->select(at);
    tree_->scrollToTop(at);
    return true;
}

void ShellFolderTree::onSizeChanged() {
    InputElement::onSizeChanged();
    tree_->setRect(getInnerRect());
}

void ShellFolderTree::onFocusChanged(bool gained) {
    // The tree takes the keyboard focus in this element's place.
    if (gained) tree_->setFocus();
}

// Works on the text alone and does not resolve links: "/a/./b/../c/" becomes "/a/c". A relative
// path starts from the current folder, and an empty one is that folder. The result is empty only
// when the current folder is needed and cannot be found.
std::string ShellFolderTree::normalizePath(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute[0] != '/') {
        std::string current;
        if (FileSystem::standard().currentFolder(&current) != 0) return {};
        absolute = current + "/" + absolute;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= absolute.size()) {
        size_t slash = absolute.find('/', start);
        if (slash == std::string::npos) slash = absolute.size();
        std::string part = absolute.substr(start, slash - start);
        if (part == "..") {
            // A ".." at the root is dropped, so "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = slash + 1;
    }
    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    return result.empty() ? "/" : result;
}

}  // namespace lh
