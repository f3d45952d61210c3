#pragma once

#include <cstdint>
#include <string>

#include "core/DateTime.h"

namespace lh {

class FileSystem;
class LibraryScanner;
class LibraryUi;
class SettingsAccess;
struct FoundFile;

// Copies photos from a camera, card or disc into a new dated folder. The files
// a scan would take under the source (ignored folders skipped as the last scan
// read them) are copied flat into the destination, keeping their times; a
// repeated name gets "-2", "-3", ... With "DeleteAfterCopying" each source
// goes once its copy is verified whole, and so do the source's subfolders it
// leaves empty. An import counts as this run's scan of the watch list.
//
// Every object given to the constructor must outlive this one.
// Failures: the first file that cannot be copied (or removed after its copy)
// ends the import with a message naming the error (string kCopyFailedString);
// what was copied stays. A source folder that cannot be walked throws what the
// folder walk throws. Refused (nothing done) while a job of the library runs.
// Threads: user-interface thread only.
class PhotoImport {
public:
    static constexpr uint32_t kImportTitleString = 386;
    static constexpr uint32_t kCopyFailedString = 391;
    static constexpr uint32_t kCopyFailedCaption = 392;

    // `busy` is the library's one flag for a running job, shared with scans.
    PhotoImport(LibraryScanner& scanner, LibraryUi& ui, SettingsAccess& settings,
                FileSystem& fileSystem, bool& busy);
    PhotoImport(const PhotoImport&) = delete;
    PhotoImport& operator=(const PhotoImport&) = delete;

    // A new dated folder for an import on `today` under "DefaultImportFolder"
    // (My Pictures when empty), named after "DefaultFolderName".
    std::string newImportFolder(const DateTime& today);
    // copyFolder titled with string kImportTitleString and the source.
    void importFiles(const std::string& destination, const std::string& source,
                     bool includeSubfolders);
    // Copies (or moves) the supported files under `source` into `destination`
    // itself; `title` null means the scan's title.
    void copyFolder(const std::string& destination, const std::string& source,
                    const std::string* title, bool includeSubfolders);

private:
    // Copies one file into the import folder; 0 or the errno of the failure.
    int importFile(const FoundFile& file, const std::string& destination,
                   const std::string& sourceRoot, bool deleteAfter);

    LibraryScanner& scanner_;
    LibraryUi& ui_;
    SettingsAccess& settings_;
    FileSystem& fileSystem_;
    bool& busy_;
};

}  // namespace lh
