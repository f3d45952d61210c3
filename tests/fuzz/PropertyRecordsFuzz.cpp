// A library store's property records from a damaged or foreign file: every
// record decodes without reading past it, becomes a photo item, and a record
// written back reads back with the same properties.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "library/PhotoItem.h"
#include "library/PropertyRecordDatabase.h"

using namespace lh;

namespace {

// Every property as name, kind and bytes, for comparing records. The lines
// are sorted by their bytes: the records' own order follows the word order,
// which is not consistent for names beyond ASCII.
std::string dump(const PropertyRecord& record) {
    std::vector<std::string> lines;
    for (const auto& [name, value] : record) {
        std::string line = name + " kind " + std::to_string(value.kind()) + ":";
        for (int32_t i = 0; i < value.size(); ++i) line += " " + std::to_string(value.data()[i]);
        lines.push_back(line + "\n");
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& line : lines) out += line;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch::write("store.db", data, size);
    RefPtr<PropertyRecordDatabase> db;
    try {
        db = new PropertyRecordDatabase(path, 4);
    } catch (const Throwable&) {
        return 0;
    }
    RefPtr<PropertyRecord> first;
    for (int32_t i = 0; i < db->count(); ++i) {
        RefPtr<PropertyRecord> record = db->getAt(i);
        fuzz::check(record != nullptr, "every counted record decodes");
        RefPtr<PhotoItem> item(new PhotoItem(*record));
        item->id();
        item->source();
        if (!first) first = record;
    }
    for (PropertyRecordDatabase::Cursor it = db->begin(); it != db->end(); ++it) *it;
    if (!first) return 0;

    // Written back under its own key, the record reads back the same.
    const Uuid key = first->get("id").toUuid();
    first->set("rating", PropertyValue::fromInt(3), false);
    if (!db->put(*first)) return 0;
    RefPtr<PropertyRecord> back = db->get(key);
    fuzz::check(back != nullptr, "a record written reads");
    fuzz::checkEqual(dump(*first), dump(*back), "a record written reads back the same");
    return 0;
}
