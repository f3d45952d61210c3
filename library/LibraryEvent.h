#pragma once

#include <cstdint>

namespace lh {

// What the photo library tells its listeners.
struct LibraryEvent {
    static constexpr int32_t kTaskBound = 0;               // collectionId: the tray
    static constexpr int32_t kTaskUnbound = 1;             // collectionId: the tray
    static constexpr int32_t kDefaultStoreOpened = 2;      // collectionId: its id
    static constexpr int32_t kUserCollectionsChanged = 3;  // collectionId: 0

    int32_t kind;
    int32_t collectionId;
};

}  // namespace lh
