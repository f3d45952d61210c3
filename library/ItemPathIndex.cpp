#include "library/ItemPathIndex.h"

#include <algorithm>

#include "library/ItemStore.h"

namespace lh {
namespace {

const std::string kFolder = "folder";
const std::string kFileName = "filename";

}  // namespace

ItemPathIndex::ItemPathIndex(ItemStore* store) {
    source_.setStore(store);  // its 0x200 builds the index
}

ItemPathIndex::~ItemPathIndex() {
    source_.setStore(nullptr);
}

ItemPathIndex::Text ItemPathIndex::joined(std::string_view folder, std::string_view fileName) {
    Text text(&pool_);
    text.reserve(folder.size() + fileName.size() + 1);
    join(text, folder, fileName);
    return text;
}

void ItemPathIndex::join(Text& text, std::string_view folder, std::string_view fileName) {
    // A NUL never occurs in a path, so the pair maps to one text and back.
    text.assign(folder);
    text.push_back('\0');
    text.append(fileName);
}

Uuid ItemPathIndex::find(std::string_view folder, std::string_view fileName) const {
    join(probe_, folder, fileName);  // a text kept for it: a scan asks once a found file
    auto it = keys_.find(probe_);
    return it == keys_.end() ? Uuid() : it->second.first;
}

void ItemPathIndex::add(const Uuid& key, Text path, bool inKeyOrder) {
    if (paths_.contains(key)) return;
    auto [entry, made] = keys_.try_emplace(std::move(path), Keys{key, {}});
    if (!made) {
        // Added later comes later; met out of the store's order, a key takes
        // its place by the store's order of keys.
        Keys& keys = entry->second;
        if (!inKeyOrder) {
            keys.more.push_back(key);
        } else if (key < keys.first) {
            keys.more.insert(keys.more.begin(), keys.first);
            keys.first = key;
        } else {
            keys.more.insert(std::upper_bound(keys.more.begin(), keys.more.end(), key), key);
        }
    }
    paths_.set(key, &entry->first);
}

void ItemPathIndex::addFromStore(const Uuid& key) {
    auto* store = static_cast<ItemStore*>(source_.store());
    if (paths_.contains(key)) return;  // as in the view: added once, values kept
    PropertyRecordDatabase& records = *store->database();
    const RecordHead* head = records.RecordDatabase::get(key);
    if (!head) return;
    const PropertyValue folder = records.value(head, kFolder);
    const PropertyValue name = records.value(head, kFileName);
    if (!folder.isString() || !name.isString()) return;
    add(key, joined(folder.toString(), name.toString()));
}

void ItemPathIndex::remove(const Uuid& key) {
    const Text* const* path = paths_.find(key);
    if (!path) return;
    auto entry = keys_.find(**path);
    paths_.erase(key);
    if (entry == keys_.end()) return;
    Keys& keys = entry->second;
    if (keys.first != key) {
        keys.more.erase(std::find(keys.more.begin(), keys.more.end(), key));
    } else if (keys.more.empty()) {
        keys_.erase(entry);
    } else {
        keys.first = keys.more.front();
        keys.more.erase(keys.more.begin());
    }
}

void ItemPathIndex::rebuild() {
    keys_.clear();
    paths_.clear();
    auto* store = static_cast<ItemStore*>(source_.store());
    if (!store) return;
    PropertyRecordDatabase& records = *store->database();
    records.prefault();
    paths_.reserve(size_t(records.count()));
    keys_.reserve(size_t(records.count()));
    // Records of one folder mostly follow each other: its text is made
    // again only when the stored folder differs from the last record's.
    std::string lastStored, folderText;
    const auto addRecord = [&](RecordHead* head, bool inKeyOrder) {
        if (!head) return;
        const PropertyValue folder = records.value(head, kFolder);
        const PropertyValue name = records.value(head, kFileName);
        if (!folder.isString() || !name.isString()) return;
        const std::string_view stored(reinterpret_cast<const char*>(folder.data()),
                                      size_t(folder.size()));
        if (stored != lastStored) {
            lastStored.assign(stored);
            folderText = folder.toString();
        }
        add(head->key, joined(folderText, name.toString()), inKeyOrder);
    };
    // Of two items with the same values the one first in the store's order
    // is found, as in a view. Without an order index that is the order of
    // keys, which the records are put in as they are met in the file (read
    // in the order they lie, not jumping about a large file).
    if (records.orderIndex()) {
        for (RecordHead* head : static_cast<RecordDatabase&>(records)) addRecord(head, false);
    } else {
        records.forEachRecord([&](RecordHead* head) { addRecord(head, true); });
    }
}

void ItemPathIndex::SourceListener::onEvent(Counted*, const StoreEvent* event) {
    index->onSourceEvent(*event);
}

void ItemPathIndex::onSourceEvent(const StoreEvent& event) {
    switch (event.code) {
        case StoreEvent::kAdded:
            addFromStore(event.firstKey());
            break;
        case StoreEvent::kManyAdded:
            for (const Uuid& key : event.keys) addFromStore(key);
            break;
        case StoreEvent::kRemoved:
            remove(event.firstKey());
            break;
        case StoreEvent::kManyRemoved:
            for (const Uuid& key : event.keys) remove(key);
            break;
        case StoreEvent::kChanged:
            break;  // the values it was added with stay, as in a sorted view
        case StoreEvent::kCleared:
            keys_.clear();
            paths_.clear();
            break;
        default:
            rebuild();
            break;
    }
}

}  // namespace lh
