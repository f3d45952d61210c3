#pragma once

#include <cstdint>
#include <string>

#include "ordering/OrderLibrary.h"

namespace lh {

class PhotoLibrary;

// The order job's view of the photo library: the three order trays
// (PhotoLibrary::kPrintsTray for prints and photo CDs, kWebAlbumTray,
// kEmailTray) and nothing else. Any other
// id answers no tray and removes nothing, so an order report can never take a
// photo out of the library itself, whose removal moves the file to the trash.
// User-interface thread only.
class PhotoLibraryTrays : public OrderLibrary {
public:
    // `library` must outlive this object.
    explicit PhotoLibraryTrays(PhotoLibrary& library) : library_(library) {}

    static bool isOrderTray(int32_t trayId);

    // The tray's store when its task has one; null otherwise, also when the
    // store file cannot be opened (the order then finds no photos).
    RefPtr<ItemCollection> tray(int32_t trayId) override;
    void removeFromTray(int32_t trayId, PhotoItem* photo) override;
    // Nothing for an unknown item or a key that is no identifier text.
    void setGlobalId(const std::string& uuidText, const std::string& globalId) override;
    void discardActiveTask(int32_t trayId) override;

private:
    PhotoLibrary& library_;
};

}  // namespace lh
