/*
 * Copies the photos found under a source into one destination folder, one at a time, and can
 * remove each source after its copy is checked. copyFolder holds the shared busy flag, the wait
 * cursor and the progress window for the whole run, and hands each file to importFile, whose
 * nonzero errno ends the loop. After a cancel or a failure the earlier copies stay, and the
 * scanner is still marked as having scanned.
 */
#include "library/PhotoImport.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/TextHelpers.h"
#include "library/DatedImportFolder.h"
#include "library/FolderCollector.h"
#include "library/LibraryGuards.h"
#include "library/LibraryScanner.h"
#include "library/LibraryUi.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr const char* kDeleteAfterCopying = "DeleteAfterCopying";

std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

}  // namespace

PhotoImport::PhotoImport(LibraryScanner& scanner, LibraryUi& ui, SettingsAccess& settings,
                         FileSystem& fileSystem, bool& busy)
    : scanner_(scanner), ui_(ui), settings_(settings), fileSystem_(fileSystem), busy_(busy) {}

std::string PhotoImport::newImportFolder(const DateTime& today) {
    return chooseImportFolder(settings_, today, fileSystem_);
}

void PhotoImport::importFiles(const std::string& destination, const std::string& source,
                              bool includeSubfolders) {
    const std::string title = formatText(text(kImportTitleString), {source});
    copyFolder(destination, source, &title, includeSubfolders);
}

void PhotoImport::copyFolder(const std::string& destination, const std::string& source,
                             const std::string* title, bool includeSubfolders) {
    if (destination.empty() || source.empty() || busy_) return;
    BusyFlag busy(busy_);
    WaitCursor wait(ui_);
    const bool deleteAfter = settings_.readBool(kDeleteAfterCopying);
    ProgressCloser progress(
        ui_.openProgress(title ? *title : text(LibraryScanner::kScanTitleString), false));

    // The list is complete before the first copy, so copies landing in a destination below the
    // source are not collected as new sources.
    const std::vector<FoundFile> files =
        scanner_.collectFiles(source, includeSubfolders, progress.get());

    // The added slash makes the destination itself one of the parent folders to create.
    createParentFolders(destination + "/", fileSystem_);
    progress->setRange(static_cast<int32_t>(files.size()));
    // Trailing slashes are cut from the root that bounds the removal of empty folders:
    // "/media/card//" becomes "/media/card", while a lone "/" stays.
    std::string sourceRoot = source;
    while (sourceRoot.size() > 1 && sourceRoot.back() == '/') sourceRoot.pop_back();
    for (size_t i = 0; i < files.size(); ++i) {
        if (progress->isCancelled()) break;
        const int error = importFile(files[i], destination, sourceRoot, deleteAfter);
        if (error != 0) {
            progress.close();
            ui_.messageText(formatText(text(kCopyFailedString), {std::strerror(error)}),
                            kCopyFailedCaption);
            break;
        }
        progress->setPosition(static_cast<int32_t>(i + 1));
    }
    progress.close();
    scanner_.setScanned();
}

int PhotoImport::importFile(const FoundFile& file, const std::string& destination,
                            const std::string& sourceRoot, bool deleteAfter) {
    // Files from different subfolders meet in one folder here, so equal names are possible and the
    // target's name can differ from the source's. An empty result is reported as a name that is
    // too long.
    const std::string target = joinPath(destination, pathFileName(file.path), true, fileSystem_);
    if (target.empty()) return ENAMETOOLONG;
    if (int error = fileSystem_.copyFile(file.path, target, false)) return error;
    // Used for the read-only test and again for the size check. The mask 07777 drops the file type
    // bits: mode 0100444 becomes 0444, and 0644 with the owner's write bit.
    FileInfo copied;
    if (int error = fileSystem_.stat(target, &copied)) return error;
    // A photo from a disc is read-only; its copy is the user's to change.
    if (copied.readOnly())
        if (int error = fileSystem_.setMode(target, (copied.mode & 07777) | S_IWUSR)) return error;
    if (!deleteAfter) return 0;

    // The source goes only when its copy is really there, whole.
    FileInfo original;
    if (int error = fileSystem_.stat(file.path, &original)) return error;
    // Sizes are compared, not contents; a mismatch returns EIO and the source stays.
    if (!copied.isFile() || copied.size != original.size) return EIO;
    if (int error = fileSystem_.removeFile(file.path)) return error;
    // Folders the move emptied go too, up to (not including) the source root.
    removeEmptyFolderChain(sourceRoot, file.path, fileSystem_);
    return 0;
}

}  // namespace lh
