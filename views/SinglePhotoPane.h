#pragma once

#include <cstdint>

#include "views/PaneBase.h"

namespace lh {

class ItemCollection;
class PhotoItem;

// The pane that shows one photo at a time over the pane it was opened from.
// The navigator keeps one for its whole life and hands it what to show
// before it activates it (PaneNavigator::openPhotoPane).
//
// The pane base is virtual: the program's photo pane is also one of the
// panes that share the photo commands, which derive from the pane base too.
// So the most derived class constructs PaneBase itself.
class SinglePhotoPane : public virtual PaneBase {
public:
    explicit SinglePhotoPane(PaneNavigator* navigator) : PaneBase(navigator) {}

    // The collection to step through (held by the pane until it leaves) and its id.
    virtual void setCollection(ItemCollection* collection) = 0;
    virtual void setCollectionId(int32_t id) = 0;
    // Seconds between photos of a slide show; -1 for none.
    virtual void setSlideshowSeconds(int32_t seconds) = 0;
    // The photo shown first; null for the collection's first.
    virtual void setCurrentPhoto(PhotoItem* photo) = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    // The pane that leave() activates again; the photo pane holds it until then.
    virtual void setReturnPane(PaneBase* pane) = 0;
    // Goes back to the return pane.
    virtual void leave() = 0;
};

}  // namespace lh
