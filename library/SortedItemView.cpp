/*
 * Shows the items of a source collection that pass an optional filter, sorted by several
 * properties. Changes asked of the view go to the source, whose events come back through
 * SourceListener and update entries_, the sorted set, together with byKey_, which finds an entry
 * by its key. Apart from that, leadingKeys reads the first few keys of an order straight from a
 * store's records, without building a view.
 */
#include "library/SortedItemView.h"

#include <algorithm>

#include "core/WordSort.h"
#include "library/CollectionEnumerator.h"
#include "library/ItemStore.h"

namespace lh {

SortedItemView::SortedItemView(ItemCollection* source, const std::vector<SortKey>& keys,
                               ItemFilter* filter)
    : keys_(keys), filter_(filter), entries_(EntryOrder{&keys_}) {
    source_.setStore(source);  // its 0x200 builds the entries
}

SortedItemView::~SortedItemView() {
    filter_.reset();
    // Holds iterators into entries_, so it is emptied first.
    byKey_.clear();
    entries_.clear();
    source_.setStore(nullptr);
}

bool SortedItemView::before(const PropertyValue& a, const PropertyValue& b, bool ascending) {
    // Values of different kinds are ordered by kind alone. Descending swaps the two sides rather
    // than negating the result, so equal values come before each other in neither direction, as a
    // sorted set requires.
    if (a.kind() != b.kind()) return ascending ? a.kind() < b.kind() : a.kind() > b.kind();
    return ascending ? a.less(b) : b.less(a);
}

// Finds the first `count` keys in one pass, holding at most one entry more than that. With count
// 2, ascending, and values 5, 3, 4, the list is 5, then 3, 5; then 4 goes in before 5, which drops
// off the end and leaves 3, 4.
std::vector<Uuid> SortedItemView::leadingKeys(ItemStore& store, const SortKey& key, size_t count) {
    std::vector<std::pair<PropertyValue, Uuid>> leading;
    if (count == 0) return {};
    PropertyRecordDatabase& records = *store.database();
    // An item goes after those it equals that come before it in the store's
    // order, as a view inserts it. Without an order index that order is the
    // order of keys, so the records can be read in the order they lie in the
    // file (not jumping about a large one) with ties put in key order.
    const bool byFile = !records.orderIndex();
    const auto ahead = [&](const PropertyValue& value, const Uuid& id, const auto& entry) {
        if (before(value, entry.first, key.ascending)) return true;
        // Among equal values the smaller key goes ahead in a file-order walk. Otherwise the walk
        // already follows the order index, and the later item stays behind.
        return byFile && id < entry.second && !before(entry.first, value, key.ascending);
    };
    const auto visit = [&](RecordHead* head) {
        if (!head) return;
        const PropertyValue value = records.value(head, key.name);
        if (leading.size() == count && !ahead(value, head->key, leading.back())) return;
        auto at = std::find_if(leading.begin(), leading.end(),
                               [&](const auto& entry) { return ahead(value, head->key, entry); });
        leading.insert(at, {PropertyValue(value), head->key});
        if (leading.size() > count) leading.pop_back();
    };
    records.prefault();
    if (byFile)
        records.forEachRecord(visit);
    else
        for (RecordHead* head : static_cast<RecordDatabase&>(records)) visit(head);
    std::vector<Uuid> keys;
    for (const auto& entry : leading) keys.push_back(entry.second);
    return keys;
}

// Compares property by property, and the first difference decides. The key takes no part, so items
// with the same values are equivalent here. Directions are read through a pointer to keys_, which
// must not change while entries exist.
bool SortedItemView::EntryOrder::operator()(const Entry& a, const Entry& b) const {
    const size_t n = std::min(a.values.size(), b.values.size());
    for (size_t i = 0; i < n; ++i) {
        const bool ascending = (*keys)[i].ascending;
        const PropertyValue& x = a.values[i];
        const PropertyValue& y = b.values[i];
        if (x.isString() && y.isString()) {
            // What before() gives for two strings, from the texts kept.
            const int order = compareWords(a.texts[i], b.texts[i]);
            if (order != 0) return ascending ? order < 0 : order > 0;
            continue;
        }
        if (before(x, y, ascending)) return true;
        if (before(y, x, ascending)) return false;
    }
    return a.values.size() < b.values.size();
}

SortedItemView::Entry SortedItemView::entryFor(const PropertyRecord& record) const {
    Entry entry;
    entry.values.reserve(keys_.size());
    entry.texts.reserve(keys_.size());
    for (const SortKey& key : keys_) {
        entry.values.push_back(record.get(key.name));
        // An empty text stands in for the other kinds, so that texts and values share their
        // indexes.
        entry.texts.push_back(entry.values.back().isString() ? entry.values.back().toString()
                                                             : std::string());
    }
    entry.key = record.get("id").toUuid();
    return entry;
}

RefPtr<PhotoItem> SortedItemView::get(const Uuid& key) {
    if (!source() || !contains(key)) return nullptr;
    return source()->get(key);
}

bool SortedItemView::put(PhotoItem* item, bool notify) {
    if (!item || !source() || (filter_ && !filter_->accept(item))) return false;
    return source()->put(item, notify);
}

void SortedItemView::remove(const Uuid& key, bool notify) {
    if (source() && contains(key)) source()->remove(key, notify);
}

void SortedItemView::removeItem(PhotoItem* item, bool notify) {
    if (source() && containsItem(item)) source()->removeItem(item, notify);
}

// Empties the whole source, including items the filter keeps out of the view.
void SortedItemView::clear() {
    if (source()) source()->clear();
}

int32_t SortedItemView::count() {
    return static_cast<int32_t>(entries_.size());
}

bool SortedItemView::contains(const Uuid& key) {
    return byKey_.count(key) != 0;
}

void SortedItemView::ensureOrder() {
    // The keys are listed only when asked for, so a run of insertions does not rebuild the list
    // each time.
    if (!orderEmpty()) return;
    for (const Entry& entry : entries_) appendOrderKey(entry.key);
}

RefPtr<PhotoItem> SortedItemView::findByValues(const PropertyRecord& record) {
    if (entries_.empty() || !source()) return nullptr;
    Entry probe = entryFor(record);
    auto it = entries_.lower_bound(probe);
    // lower_bound gives the first entry not before the probe, which may lie after it. With values
    // 3, 5, 5 a probe of 5 finds the first 5; a probe of 4 lands there too, but 4 comes before 5,
    // so the answer is null.
    if (it == entries_.end() || entries_.key_comp()(probe, *it)) return nullptr;
    return source()->get(it->key);
}

bool SortedItemView::insert(PhotoItem* item) {
    // A key shows once: an item put again stays where it was sorted.
    if (!item || byKey_.count(item->id()) || (filter_ && !filter_->accept(item))) return false;
    Entry entry = entryFor(*item->properties());
    entry.key = item->id();
    auto it = entries_.insert(std::move(entry));  // after any equal entries
    // The iterator stays valid while other entries come and go, so removal needs no search by
    // value.
    byKey_.emplace(it->key, it);
    invalidateOrder();
    return true;
}

bool SortedItemView::removeKey(const Uuid& key) {
    auto found = byKey_.find(key);
    if (found == byKey_.end()) return false;
    // Erased by iterator, as erasing by value would take every entry with equal values. This must
    // precede byKey_.erase, which destroys that iterator.
    entries_.erase(found->second);
    byKey_.erase(found);
    invalidateOrder();
    return true;
}

void SortedItemView::rebuild() {
    byKey_.clear();
    entries_.clear();
    invalidateOrder();
    if (!source()) return;
    // One item at a time: holding them all would keep the source's item cache
    // full, and every insertion into it walks the whole cache.
    RefPtr<CollectionEnumerator> walk = source()->enumerate();
    while (PhotoItem* item = walk->next()) insert(item);
}

void SortedItemView::SourceListener::onEvent(Counted*, const StoreEvent* event) {
    view->onSourceEvent(*event);
}

void SortedItemView::onSourceEvent(const StoreEvent& event) {
    const Uuid first = event.firstKey();
    switch (event.code) {
        case StoreEvent::kAdded: {
            RefPtr<PhotoItem> item = source()->get(first);
            // Listeners hear nothing when the filter refuses the item or its key is already shown.
            if (insert(item.get())) notify(StoreEvent(StoreEvent::kAdded, first));
            break;
        }
        case StoreEvent::kRemoved:
            if (removeKey(first)) notify(StoreEvent(StoreEvent::kRemoved, first));
            break;
        // A changed item keeps its entry and its place in the order; only the event is passed on.
        case StoreEvent::kChanged: {
            // A batch of changes names many photos: passed on as one event.
            std::set<Uuid> changed;
            for (const Uuid& key : event.keys) {
                RefPtr<PhotoItem> item = source()->get(key);
                if (containsItem(item.get())) changed.insert(key);
            }
            if (!changed.empty()) notify(StoreEvent(StoreEvent::kChanged, std::move(changed)));
            break;
        }
        case StoreEvent::kManyAdded: {
            std::set<Uuid> added;
            for (const Uuid& key : std::set<Uuid>(event.keys)) {
                RefPtr<PhotoItem> item = source()->get(key);
                if (insert(item.get())) added.insert(key);
            }
            if (!added.empty()) notify(StoreEvent(StoreEvent::kManyAdded, added));
            break;
        }
        case StoreEvent::kManyRemoved: {
            std::set<Uuid> removed;
            for (const Uuid& key : std::set<Uuid>(event.keys))
                if (removeKey(key)) removed.insert(key);
            if (!removed.empty()) notify(StoreEvent(StoreEvent::kManyRemoved, removed));
            break;
        }
        case StoreEvent::kCleared:
            byKey_.clear();
            entries_.clear();
            invalidateOrder();
            break;
        // Codes without a case, such as the 0x200 that follows setting the source, reread the
        // whole source.
        default:
            rebuild();
            break;
    }
}

}  // namespace lh
