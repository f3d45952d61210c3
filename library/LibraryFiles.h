#pragma once

#include <cstdint>
#include <string>

#include "core/Counted.h"
#include "library/PropertyRecordDatabase.h"

namespace lh {

class LibraryUi;

// A file of the user's own work found damaged, after it was dealt with: the
// damaged file is kept under `keptAs`, and the file in use holds what could
// be read of it.
struct DamagedFile {
    // What the file held, which says what the user may have lost.
    enum Content {
        kLibrary,          // the photos' records: ratings, captions, places
        kCollectionList,   // the user's collections
        kTaskList,         // the tasks behind the trays
        kCollection,       // one collection's or tray's photos
        kArrangedOrder,    // one collection's arranged order
        kOrderingSettings  // the ordering service's configuration
    };
    Content content = kLibrary;
    std::string path;         // the file in use
    std::string keptAs;       // the damaged file, kept
    int32_t recordsRead = 0;  // records (keys of an order) the file in use holds
    std::string name;         // the collection's or tray's name
};

// Tells the log and `ui`, when given, of a damaged file dealt with.
void reportDamagedFile(const DamagedFile& about, LibraryUi* ui);

// Opens the property-record file at `path` (blocks of 1024 bytes, `format`),
// making it first when it is missing. Damage costs only what it touched:
//  - a file damaged in its header (RecordDatabase throws FileDamaged) is kept
//    aside by moving it (keepDamagedFile), and a new file holding every record
//    that can be read of it (RecordDatabase::salvage) takes its place;
//  - damage inside is kept aside by a copy and its blocks are taken back
//    (RecordDatabase::reclaimDamage), so the next open finds none.
// Either way `ui`, when given, hears of it (LibraryUi::fileDamaged) with
// `about` completed, once, and the log gets a line. `created`, when given,
// tells whether the file holds nothing from before (made now, or replaced by
// one into which nothing could be read). A file open for reading only is
// read as it stands. Throws Exception("Cannot open database") when the file
// cannot be opened, or cannot be replaced (the damaged file then stays where
// it was).
RefPtr<PropertyRecordDatabase> openLibraryFile(const std::string& path, int32_t format,
                                               int32_t minGrowth, DamagedFile about, LibraryUi* ui,
                                               bool* created = nullptr);

}  // namespace lh
