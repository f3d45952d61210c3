/*
 * Opens a property-record file, making it if need be, and deals with damage in one of two ways. If
 * the constructor throws FileDamaged, the file is moved aside, its readable records are salvaged
 * to the same path and the result is opened. If it opens but reports damage, that is reclaimed in
 * place. Both ways complete the caller's DamagedFile and end in one shared report.
 */
#include "library/LibraryFiles.h"

#include "core/Exception.h"
#include "library/FileDamaged.h"
#include "library/LibraryUi.h"
#include "platform/FileHelpers.h"
#include "platform/FileSystem.h"
#include "platform/Logger.h"

namespace lh {
namespace {

constexpr int32_t kBlockSize = 1024;

}  // namespace

void reportDamagedFile(const DamagedFile& about, LibraryUi* ui) {
    Logger::log("library", about.path + ": damaged; kept as " + about.keptAs + ", " +
                               std::to_string(about.recordsRead) + " records read back");
    if (ui) ui->fileDamaged(about);
}

RefPtr<PropertyRecordDatabase> openLibraryFile(const std::string& path, int32_t format,
                                               int32_t minGrowth, DamagedFile about, LibraryUi* ui,
                                               bool* created) {
    // False is no error here: opening the file below decides whether it can be used.
    const bool made = RecordDatabase::create(path, kBlockSize, format);
    if (created) *created = made;
    about.path = path;
    RefPtr<PropertyRecordDatabase> database;
    try {
        database = new PropertyRecordDatabase(path, minGrowth);
    } catch (const FileDamaged&) {
        about.keptAs = keepDamagedFile(path, false);
        if (about.keptAs.empty()) {
            Logger::log("library", path + ": damaged, and it could not be kept aside");
            throw;
        }
        const int32_t read = RecordDatabase::salvage(about.keptAs, path, kBlockSize, format,
                                                     &PropertyRecordDatabase::isWholeRecord);
        // Zero is not a failure: a new file with no records still takes the damaged one's place.
        if (read < 0) {
            // Without a file to use, the damaged one goes back: nothing is lost.
            FileSystem::standard().moveFile(about.keptAs, path);
            Logger::log("library", path + ": damaged, and no repaired file could be written");
            throw Exception("Cannot open database");
        }
        database = new PropertyRecordDatabase(path, minGrowth);
        about.recordsRead = database->count();
        // `made` was false for a file already there, so an empty replacement has to turn the
        // answer to true.
        if (created && about.recordsRead == 0) *created = true;
        reportDamagedFile(about, ui);
        return database;
    }
    if (database->isDamaged()) {
        // Reclaiming comes first, since keptAside() and count() are read for the report
        // afterwards.
        if (database->reclaimDamage()) {
            about.keptAs = database->keptAside();
            about.recordsRead = database->count();
            reportDamagedFile(about, ui);
        } else {
            Logger::log("library", path + ": damaged; read as it stands");
        }
    }
    return database;
}

}  // namespace lh
