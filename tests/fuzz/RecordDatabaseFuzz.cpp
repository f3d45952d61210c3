// A record database file as a disk, a copy or a crash may leave it: it opens
// or is refused; every record it shows lies inside the file; and a record
// added and one removed after opening change nothing else of what was read,
// also when the file is opened again.

#include <cstdint>
#include <map>
#include <string>

#include "core/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "library/RecordDatabase.h"

using namespace lh;

namespace {

using Records = std::map<Uuid, std::string>;

// Copies the bytes out, so a snapshot can still be compared after the database has changed or been
// closed. The sign check must come first: a negative size cast to size_t would become a huge
// length.
std::string bytesOf(const RecordHead* head) {
    fuzz::check(head->dataSize >= 0, "a record's size is not negative");
    return std::string(reinterpret_cast<const char*>(head->data()), size_t(head->dataSize));
}

// Reads the database by index and compares each record with the lookup by key, then walks it again
// with the cursor.
Records readAll(RecordDatabase& db) {
    Records records;
    for (int32_t i = 0; i < db.count(); ++i) {
        const RecordHead* head = db.getAt(i);
        fuzz::check(head != nullptr, "every counted record is there");
        // This compares pointers, not bytes: if two positions held one key, the lookup could match
        // only one of them. Keys are therefore distinct, and the map ends with as many entries as
        // the database counts.
        fuzz::check(db.get(head->key) == head, "a record is found by its key");
        records[head->key] = bytesOf(head);
    }
    int32_t walked = 0;
    for (RecordDatabase::Cursor it = db.begin(); it != db.end(); ++it) {
        fuzz::check(*it != nullptr, "the cursor meets records only");
        ++walked;
    }
    fuzz::check(walked == db.count(), "the cursor meets every record");
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch::write("records.db", data, size);
    Records before;
    const Uuid added(0x6675707a, 0x7a7a, 0x7a7a, {1, 2, 3, 4, 5, 6, 7, 8});
    const std::string addedBytes = "a record added after opening";
    bool put = false;
    Uuid removed;
    {
        RefPtr<RecordDatabase> db;
        try {
            db = new RecordDatabase(path, 4);
        } catch (const Throwable&) {
            return 0;
        }
        before = readAll(*db);
        // The size check after the insertion counts on a new key, so an input that already holds
        // it is passed over.
        if (before.count(added)) return 0;
        if (!before.empty()) {
            removed = before.begin()->first;
            db->remove(removed);
            fuzz::check(!db->contains(removed), "a removed record is gone");
            // From here `before` holds just the records that must survive, and both later
            // comparisons rely on that.
            before.erase(before.begin());
        }
        // A refused insertion is no failure; `put` carries the result past the reopening. With
        // three records read and one removed, a successful insertion must give 2 + 1 = 3.
        put = db->putData(added, addedBytes.data(), int32_t(addedBytes.size()));
        if (put) {
            fuzz::check(bytesOf(db->get(added)) == addedBytes, "an added record reads back");
            fuzz::check(readAll(*db).size() == before.size() + 1, "one record was added");
        }
        for (const auto& [key, bytes] : before)
            fuzz::check(db->get(key) && bytesOf(db->get(key)) == bytes,
                        "the other records keep their bytes");
    }

    // The first database's reference ended with the block above, so this one starts from what the
    // file holds.
    RefPtr<RecordDatabase> again;
    try {
        again = new RecordDatabase(path, 4);
    } catch (const Throwable&) {
        // check(false) aborts, so `again` is set wherever the code goes on.
        fuzz::check(false, "a file that opened opens again");
    }
    const Records after = readAll(*again);
    for (const auto& [key, bytes] : before) {
        auto it = after.find(key);
        fuzz::check(it != after.end() && it->second == bytes, "every record read stays");
    }
    fuzz::check(!put || (after.count(added) && after.at(added) == addedBytes),
                "an added record is there after opening again");
    fuzz::check(removed.isNil() || !after.count(removed) || before.count(removed),
                "a removed record stays removed");
    return 0;
}
