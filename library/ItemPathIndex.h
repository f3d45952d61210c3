#pragma once

#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Counted.h"
#include "core/Uuid.h"
#include "core/UuidHashMap.h"
#include "library/StoreObserver.h"

namespace lh {

class ItemStore;

// A live lookup of a store's items by "folder" and "filename", hashed. It
// answers what a view of the store sorted by those two keys answers with
// findByValues: texts match only when identical (the word order tells two
// texts apart whenever they differ, case included), of several items with
// the same values the one the view has first (the earliest added), and an
// item whose values change keeps the values it was added with. Items whose
// values are not both texts are not found.
//
// It is built from the store's records, reading only the two values, so a
// scan over a large library does not sort it or make an item of every record.
// User-interface thread only.
class ItemPathIndex : public Counted {
public:
    explicit ItemPathIndex(ItemStore* store);
    ~ItemPathIndex() override;
    ItemPathIndex(const ItemPathIndex&) = delete;
    ItemPathIndex& operator=(const ItemPathIndex&) = delete;

    // The key of the item with these values; nil when none.
    Uuid find(std::string_view folder, std::string_view fileName) const;
    int32_t count() const { return static_cast<int32_t>(paths_.size()); }

private:
    struct SourceListener : StoreObserver {
        explicit SourceListener(ItemPathIndex* index) : index(index) {}
        void onEvent(Counted* source, const StoreEvent* event) override;
        ItemPathIndex* index;
    };

    using Text = std::pmr::string;
    Text joined(std::string_view folder, std::string_view fileName);
    static void join(Text& text, std::string_view folder, std::string_view fileName);
    void add(const Uuid& key, Text path, bool inKeyOrder = false);
    void addFromStore(const Uuid& key);
    void remove(const Uuid& key);
    void rebuild();
    void onSourceEvent(const StoreEvent& event);

    // The keys holding one pair of values, earliest first; more than one
    // only where a library holds a file twice.
    struct Keys {
        Uuid first;
        std::vector<Uuid> more;
    };
    // Joined values to their keys, and each key to its entry's joined
    // values (the map's own text, which stays where it is while the entry
    // lives).
    // The texts and the map's nodes come from a pool of the index's own:
    // a large library's index is a few hundred thousand small pieces, made
    // and let go together.
    std::pmr::unsynchronized_pool_resource pool_;
    std::pmr::unordered_map<Text, Keys> keys_{&pool_};
    UuidHashMap<const Text*> paths_;
    mutable Text probe_;
    SourceListener source_{this};
};

}  // namespace lh
