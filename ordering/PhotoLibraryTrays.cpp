/*
 * Opens three trays of a PhotoLibrary to the ordering code. Fetching a tray, removing a photo and
 * discarding a task first pass isOrderTray, and another id is turned away before the library is
 * touched. setGlobalId has no tray to check, so it goes straight to the library with the
 * identifier text.
 */
#include "ordering/PhotoLibraryTrays.h"

#include "core/Exception.h"
#include "library/ItemStore.h"
#include "library/PhotoLibrary.h"

namespace lh {

bool PhotoLibraryTrays::isOrderTray(int32_t trayId) {
    return trayId == PhotoLibrary::kPrintsTray || trayId == PhotoLibrary::kWebAlbumTray ||
           trayId == PhotoLibrary::kEmailTray;
}

RefPtr<ItemCollection> PhotoLibraryTrays::tray(int32_t trayId) {
    if (!isOrderTray(trayId)) return {};
    try {
        return RefPtr<ItemCollection>(library_.collection(trayId, false));
    } catch (const Exception&) {
        return {};  // a damaged tray file: nothing to order from or take out of
    }
}

void PhotoLibraryTrays::removeFromTray(int32_t trayId, PhotoItem* photo) {
    if (!isOrderTray(trayId) || !photo) return;
    library_.removeItem(trayId, photo);
}

void PhotoLibraryTrays::setGlobalId(const std::string& uuidText, const std::string& globalId) {
    try {
        library_.setGlobalId(uuidText, globalId);
    } catch (const Exception&) {
        // Not an identifier: no photo of ours.
    }
}

void PhotoLibraryTrays::discardActiveTask(int32_t trayId) {
    if (!isOrderTray(trayId)) return;
    // Without an active task there is nothing to discard.
    if (Task* task = library_.activeTask(trayId)) library_.discardTask(task);
}

}  // namespace lh
