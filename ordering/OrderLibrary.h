#pragma once

#include <cstdint>
#include <string>

#include "library/ItemCollection.h"

namespace lh {

class PhotoItem;

// The least the order job needs of the photo library: its trays, taking a
// sent photo out of one, remembering the service's id of a photo, and ending
// a tray's task once the tray is empty. The main program answers from its
// photo library.
class OrderLibrary {
public:
    virtual ~OrderLibrary() = default;
    // The tray's collection (OrderJob::kPrintsTray, kAlbumTray, kEmailTray), or
    // null when it does not exist; never created here.
    virtual RefPtr<ItemCollection> tray(int32_t trayId) = 0;
    virtual void removeFromTray(int32_t trayId, PhotoItem* photo) = 0;
    // Stores "GlobalID" on the library item with that identifier; nothing
    // when the item is unknown.
    virtual void setGlobalId(const std::string& uuidText, const std::string& globalId) = 0;
    // Discards the tray's active task, when it has one.
    virtual void discardActiveTask(int32_t trayId) = 0;
};

}  // namespace lh
