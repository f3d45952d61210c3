/*
 * Turns property records into the bytes of a keyed record store and back. Each property is stored
 * as a UTF-16LE name with its NUL unit, ten bytes holding kind, two zero bytes and length, and
 * then the value's bytes. put() measures the record, obtains that much space from the base class,
 * encodes into it and then passes linked properties on to the tables they belong to; get() decodes
 * and fills those properties in again. value() answers a single property without building a
 * record. dataSize() and encode() must skip the same names and count the same bytes, or encoding
 * would overrun the space.
 */
#include "library/PropertyRecordDatabase.h"

#include <cstring>

#include "core/ByteOrder.h"
#include "core/Utf16.h"

namespace lh {
namespace {

const std::string kId = "id";

// A property name in the form it is stored in, UTF-16LE without its NUL unit,
// made once for a walk over a record's properties.
class StoredName {
public:
    explicit StoredName(const std::string& name) : name_(name) {
        for (char c : name) ascii_ = ascii_ && static_cast<unsigned char>(c) < 0x80;
        if (!ascii_) {
            appendUtf16le(units_, utf8ToUtf16(name));
            // appendUtf16le ends the text with a NUL unit, but a walk reports name lengths without
            // it, so the two bytes are cut off before comparing.
            units_.resize(units_.size() - 2);
        }
    }

    bool matches(const uint8_t* p, size_t size) const {
        if (!ascii_) return size == units_.size() && std::memcmp(p, units_.data(), size) == 0;
        // An ASCII name is compared without conversion, each character being its own byte followed
        // by a zero: "id" matches the four bytes 69 00 64 00.
        if (size != 2 * name_.size()) return false;
        for (size_t i = 0; i < name_.size(); ++i)
            if (p[2 * i] != static_cast<unsigned char>(name_[i]) || p[2 * i + 1] != 0) return false;
        return true;
    }

private:
    // Refers to the caller's string, which must outlive this object.
    const std::string& name_;
    bool ascii_ = true;
    std::string units_;
};

}  // namespace

PropertyRecordDatabase::PropertyRecordDatabase(const std::string& path, int32_t minGrowth)
    : RecordDatabase(path, minGrowth, &isWholeRecord) {}

bool PropertyRecordDatabase::isWholeRecord(const uint8_t* data, int32_t size) {
    // Every property as the encoder writes it, the last ending exactly at the
    // record's end: a non-empty name and its NUL unit, a known kind, zero
    // reserved bytes, a length that fits.
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    // A record of no bytes passes, as it must: one whose only property is its id is stored that
    // way.
    while (p < end) {
        const uint8_t* q = p;
        while (q + 1 < end && (q[0] | q[1]) != 0) q += 2;
        // The first test catches an empty name, the second a name that reaches the record's end
        // without a NUL unit.
        if (q == p || q + 1 >= end) return false;
        p = q + 2;
        if (end - p < 10) return false;
        const int32_t kind = readInt32Le(p);
        const int32_t length = readInt32Le(p + 6);
        if (kind < PropertyValue::kNull || kind > PropertyValue::kUuid || p[4] != 0 || p[5] != 0)
            return false;
        p += 10;
        // The length is compared with the bytes left before p moves, so a huge value cannot carry
        // the pointer past the end.
        if (length < 0 || length > end - p) return false;
        p += length;
    }
    return true;
}

void PropertyRecordDatabase::link(const std::string& linkName, PropertyRecordDatabase* table) {
    links_[linkName] = table;
}

void PropertyRecordDatabase::setLinkedProperty(const std::string& linkName,
                                               const std::string& propertyName) {
    // A property belongs to one link at a time; naming it again replaces the earlier link.
    linkedProperties_[propertyName] = linkName;
}

bool PropertyRecordDatabase::isLinkedProperty(const std::string& name) const {
    return linkedProperties_.count(name) != 0;
}

bool PropertyRecordDatabase::isStored(const std::string& name) const {
    // The id is already the record's key, and a linked property is kept by the linked table, so
    // neither takes space here.
    return name != kId && !isLinkedProperty(name);
}

int32_t PropertyRecordDatabase::dataSize(const PropertyRecord& record) const {
    int64_t size = 0;
    for (const auto& [name, value] : record) {
        if (!isStored(name)) continue;
        // The name's units and its NUL at two bytes each, the ten bytes, then the value: "Tag"
        // with a 4-byte value takes 2 * 4 + 10 + 4 = 22.
        size += 2 * (int64_t(utf8ToUtf16(name).size()) + 1) + 10 + value.size();
    }
    // The sum is kept in 64 bits so that it can be checked before narrowing; -1 makes put() refuse
    // the record.
    return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

void PropertyRecordDatabase::encode(const PropertyRecord& record, uint8_t* out) const {
    for (const auto& [name, value] : record) {
        if (!isStored(name)) continue;
        std::string field;
        appendUtf16le(field, utf8ToUtf16(name));
        std::memcpy(out, field.data(), field.size());
        out += field.size();
        writeInt32Le(out, value.kind());
        out[4] = out[5] = 0;
        writeInt32Le(out + 6, value.size());
        out += 10;
        // An empty value may have no bytes to point at, and memcpy must not be given a null
        // pointer even for a length of zero.
        if (value.size() > 0) std::memcpy(out, value.data(), size_t(value.size()));
        out += value.size();
    }
}

namespace {

// Calls visit(name, nameLength, kind, bytes, length) for each property stored
// in a record, in stored order, until it answers false or a damaged entry
// ends the walk.
template <typename Visit>
void forEachStored(const RecordHead* head, Visit&& visit) {
    const uint8_t* p = head->data();
    const uint8_t* end = p + head->dataSize;
    while (p < end) {
        // The name runs to its NUL unit, which must lie inside the record.
        const uint8_t* q = p;
        while (q + 1 < end && (q[0] | q[1]) != 0) q += 2;
        // Properties visited before a damaged entry have already been delivered, so the readable
        // front of a record is still used.
        if (q + 1 >= end) return;
        const uint8_t* name = p;
        const size_t nameLength = size_t(q - p);
        p = q + 2;
        if (end - p < 10) return;
        const int32_t kind = readInt32Le(p);
        const int32_t length = readInt32Le(p + 6);
        p += 10;
        if (length < 0 || length > end - p) return;
        if (!visit(name, nameLength, kind, p, length)) return;
        p += length;
    }
}

}  // namespace

RefPtr<PropertyRecord> PropertyRecordDatabase::decode(const RecordHead* head) {
    if (!head) return nullptr;
    RefPtr<PropertyRecord> record(new PropertyRecord);
    record->set(kId, PropertyValue::fromUuid(head->key), true);
    forEachStored(head, [&](const uint8_t* name, size_t nameLength, int32_t kind,
                            const uint8_t* bytes, int32_t length) {
        // The key is the record's identity: a stored "id" (never written by
        // us, so damage) must not point a later write at another record.
        const std::string text = utf16leToUtf8(name, nameLength);
        if (text != kId) record->set(text, PropertyValue::view(bytes, length, kind), false);
        return true;
    });
    return record;
}

PropertyValue PropertyRecordDatabase::storedValue(const RecordHead* head, const std::string& name) {
    // Names are compared as the bytes they are stored as.
    const StoredName wanted(name);
    PropertyValue found;
    forEachStored(head, [&](const uint8_t* stored, size_t storedLength, int32_t kind,
                            const uint8_t* bytes, int32_t length) {
        if (!wanted.matches(stored, storedLength)) return true;
        found = PropertyValue::view(bytes, length, kind);
        return false;
    });
    return found;
}

PropertyValue PropertyRecordDatabase::value(const RecordHead* head, const std::string& name) const {
    if (!head) return PropertyValue();
    if (name == kId) return PropertyValue::fromUuid(head->key);
    auto linked = linkedProperties_.find(name);
    if (linked != linkedProperties_.end()) {
        // As pullLinked: the linked record's value, when the link finds one.
        auto table = links_.find(linked->second);
        if (table != links_.end()) {
            // The property named like the link holds the key of the record in the other table.
            const Uuid target = value(head, linked->second).toUuid();
            if (const RecordHead* other = table->second->RecordDatabase::get(target)) {
                PropertyValue found = table->second->value(other, name);
                // A null answer falls through to what this record stores itself, such as a value
                // written before the property was declared linked.
                if (!found.isNull()) return found;
            }
        }
    }
    return storedValue(head, name);
}

RefPtr<PropertyRecord> PropertyRecordDatabase::get(const Uuid& key) {
    RefPtr<PropertyRecord> record = decode(RecordDatabase::get(key));
    // Links can be followed only after decoding, because their keys are among the record's own
    // properties.
    if (record) pullLinked(*record);
    return record;
}

RefPtr<PropertyRecord> PropertyRecordDatabase::getAt(int32_t index) {
    RefPtr<PropertyRecord> record = decode(RecordDatabase::getAt(index));
    if (record) pullLinked(*record);
    return record;
}

bool PropertyRecordDatabase::put(const PropertyRecord& record, bool* linkedChanged) {
    const int32_t size = dataSize(record);
    if (size < 0) return false;
    RecordHead* head = RecordDatabase::put(record.get(kId).toUuid(), size);
    if (!head) return false;
    encode(record, head->data());
    // Reached only once this record has its space and bytes, so a refused put leaves the linked
    // tables untouched.
    const bool pushed = pushLinked(record);
    if (linkedChanged) *linkedChanged = pushed;
    return true;
}

void PropertyRecordDatabase::pullLinked(PropertyRecord& record) {
    for (const auto& [linkName, table] : links_) {
        // This is the full get(), so the linked record comes with its own linked properties filled
        // in; a chain of links must therefore end somewhere.
        RefPtr<PropertyRecord> linked = table->get(record.get(linkName).toUuid());
        if (!linked) continue;
        for (const auto& [name, value] : *linked) {
            auto it = linkedProperties_.find(name);
            // The linked record also has an id and properties of its own; only names assigned to
            // this very link are taken over, so the record's id stays.
            if (it != linkedProperties_.end() && it->second == linkName)
                record.set(name, value, false);
        }
    }
}

bool PropertyRecordDatabase::pushLinked(const PropertyRecord& record) {
    bool pushed = false;
    for (const auto& [linkName, table] : links_) {
        RefPtr<PropertyRecord> linked = table->get(record.get(linkName).toUuid());
        if (!linked) continue;
        bool changed = false;
        for (const auto& [name, owner] : linkedProperties_) {
            if (owner != linkName) continue;
            // A name the record lacks reads as null here, so put() expects a record with its
            // linked properties filled in, as get() returns it.
            const PropertyValue& value = record.get(name);
            if (linked->get(name).notEquals(value)) {
                linked->set(name, value, false);
                changed = true;
            }
        }
        // Without a difference nothing is written, so saving a record whose linked values are
        // unchanged costs the other table a read only.
        if (changed) {
            table->put(*linked);
            linked->notifyChanged();
            pushed = true;
        }
    }
    return pushed;
}

}  // namespace lh
