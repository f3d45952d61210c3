#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/Rect.h"

namespace lh {

class Window;

// What a tree control tells its owner, synchronously on the user-interface thread.
class TreeListener {
public:
    using Item = uint32_t;

    virtual ~TreeListener() = default;
    // `item` opens, by the user or by TreeControl::expand: the owner adds its
    // children now. An item still without children afterwards loses its
    // expand mark and stays closed.
    virtual void onTreeExpanding(Item item) = 0;
    // `item` was closed.
    virtual void onTreeCollapsed(Item item) = 0;
    // The selected item changed.
    virtual void onTreeSelectionChanged() = 0;
    // The user clicked an item with the left button.
    virtual void onTreeClicked() = 0;
};

// A tree of text items of the desktop inside a window of ours, with buttons
// and lines, the selection always shown, and no drag and drop. Items are
// named by numbers the control hands out (never 0, never reused in a
// control's life), so a number kept after its item went names nothing. Each
// item carries an opaque byte string for its owner. The control has a window
// of its own, so the layer's focus rules apply to it. User-interface thread only.
class TreeControl {
public:
    using Item = TreeListener::Item;
    static constexpr Item kNoItem = 0;

    enum Icon : int32_t { kIconComputer, kIconHome, kIconDrive, kIconFolder, kIconFolderLink };

    struct NewItem {
        std::string text;  // UTF-8; invalid sequences show as replacement characters
        Icon icon = kIconFolder;
        bool expandMark = false;  // shown until the item has been opened
        std::string data;
    };

    TreeControl(Window* parent, TreeListener* listener);
    ~TreeControl();
    TreeControl(const TreeControl&) = delete;
    TreeControl& operator=(const TreeControl&) = delete;

    Window* window() const;
    void setRect(const Rect& rect);

    // Adds items as the last children of `parent` (kNoItem: the top level) and
    // answers their numbers in order; nothing for a parent that is gone.
    std::vector<Item> addItems(Item parent, const std::vector<NewItem>& items);
    Item addItem(Item parent, const NewItem& item);
    // Removes the item's children (all their numbers end); the item keeps or
    // takes the expand mark as `expandMark` says, and is closed.
    void removeChildren(Item item, bool expandMark);
    void clear();

    bool exists(Item item) const;
    // Empty for a gone item.
    std::vector<Item> children(Item item) const;
    Item parent(Item item) const;
    // As shown (invalid UTF-8 replaced).
    std::string text(Item item) const;
    std::string data(Item item) const;
    bool hasExpandMark(Item item) const;
    // kIconFolder for a gone item.
    Icon icon(Item item) const;

    // Opens the item as a click on its button does (the listener fills it first).
    void expand(Item item);
    void collapse(Item item);
    bool isExpanded(Item item) const;

    // Selects the item; kNoItem clears the selection. The listener hears of a change.
    void select(Item item);
    Item selected() const;
    // Scrolls so that the item is the first one shown.
    void scrollToTop(Item item);
    Item firstVisible() const;
    // The item's row in the control's window; empty when it is not laid out.
    Rect itemRect(Item item) const;

    void setFocus();
    bool hasFocus() const;

    // A left click on the middle of the item's row, as the desktop delivers it.
    void click(Item item);

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace lh
