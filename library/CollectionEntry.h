#pragma once

#include <cstdint>
#include <string>

#include "core/Counted.h"
#include "core/Uuid.h"
#include "library/ItemStore.h"
#include "library/OrderIndex.h"

namespace lh {

// One row of the photo library's collection table.
struct CollectionEntry {
    int32_t id = 0;
    std::string name;
    int32_t badgeImage = -1;        // bitmap id, -1 none
    int32_t paneType = -1;          // pane navigator's pane type, -1 none
    RefPtr<ItemStore> store;        // opened on first use
    int32_t sortMode = -1;          // the view's last sort mode, this run only
    RefPtr<OrderIndex> orderIndex;  // opened on request
    Uuid collectionKey;             // nil for the fixed rows
};

}  // namespace lh
