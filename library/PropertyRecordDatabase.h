#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "library/PropertyRecord.h"
#include "library/RecordDatabase.h"

namespace lh {

// A record database of property records, keyed by each record's "id". Some
// properties may live in a record of another, linked database, found through
// the value of a link property: a collection store keeps membership and order
// while a photo's shared values live once in the library store.
//
// Record data: for each stored property in name order (never "id", never a
// linked property): the name as UTF-16LE with a NUL unit, the kind (int32),
// two zero bytes, the value's length (int32), the value's bytes.
class PropertyRecordDatabase : public RecordDatabase {
public:
    // Throws Exception("Cannot open database") like RecordDatabase.
    PropertyRecordDatabase(const std::string& path, int32_t minGrowth);

    // A new record with its linked properties filled in, or null.
    RefPtr<PropertyRecord> get(const Uuid& key);
    RefPtr<PropertyRecord> getAt(int32_t index);
    // Stores the record under its "id" (nil when it has none) and writes its
    // linked properties through. False when no record could be placed.
    // `linkedChanged`, when given, tells whether a linked record was written
    // because one of its values differed.
    bool put(const PropertyRecord& record, bool* linkedChanged = nullptr);

    // `table` must outlive this database.
    void link(const std::string& linkName, PropertyRecordDatabase* table);
    void setLinkedProperty(const std::string& linkName, const std::string& propertyName);
    bool isLinkedProperty(const std::string& name) const;

    // Whether `size` bytes are a whole record's data as encode() writes it:
    // how records past damage are told on open.
    static bool isWholeRecord(const uint8_t* data, int32_t size);

    // Data bytes `record` takes in this database.
    int32_t dataSize(const PropertyRecord& record) const;
    // The record at `head`, without its linked properties. Its "id" is always
    // the record's key; a stored "id" property is ignored. A property that
    // would reach past the record's end ends the decode; those before it stay.
    static RefPtr<PropertyRecord> decode(const RecordHead* head);

    // One property of the record at `head`, decoded alone (a linked one from
    // the linked record); a null value when the record has none. Reading a
    // few values of every record this way costs far less than decoding each
    // whole record. The value refers to the file's bytes until the next
    // change of either database.
    PropertyValue value(const RecordHead* head, const std::string& name) const;

    // Walks the records like RecordDatabase::Cursor, decoding each without its
    // linked properties.
    class Cursor {
    public:
        RefPtr<PropertyRecord> operator*() const { return decode(*inner_); }
        Cursor& operator++() {
            ++inner_;
            return *this;
        }
        bool operator!=(const Cursor& other) const { return inner_ != other.inner_; }

    private:
        friend class PropertyRecordDatabase;
        explicit Cursor(RecordDatabase::Cursor inner) : inner_(std::move(inner)) {}
        RecordDatabase::Cursor inner_;
    };
    Cursor begin() { return Cursor(RecordDatabase::begin()); }
    Cursor end() { return Cursor(RecordDatabase::end()); }

private:
    bool isStored(const std::string& name) const;
    // A stored property of the record at `head`; null when absent.
    static PropertyValue storedValue(const RecordHead* head, const std::string& name);
    void encode(const PropertyRecord& record, uint8_t* out) const;
    void pullLinked(PropertyRecord& record);
    // True when a linked record was written.
    bool pushLinked(const PropertyRecord& record);

    std::map<std::string, PropertyRecordDatabase*, WordLess> links_;
    std::map<std::string, std::string, WordLess> linkedProperties_;
};

}  // namespace lh
