#pragma once

namespace lh {

class CommandHandler;

// The pane that owns a collection view: it hears the view's own commands
// (CommandEvent 1: open the shown photo, 2: the collection has become empty)
// and every command the view and its photo view do not handle, and is told
// after photos were removed. Every photo-area pane is one.
class CollectionViewOwner {
public:
    virtual ~CollectionViewOwner() = default;
    virtual CommandHandler* commandHandler() = 0;
    virtual void onPhotosRemoved() {}
};

}  // namespace lh
