#include "acquire/launcher/FolderDevice.h"

#include <exception>

#include "acquire/PictureFile.h"
#include "library/FolderScanner.h"

namespace lh {

namespace {

// The earlier of two file times; a time that is not known (0) does not count.
FileTime earlierKnown(FileTime a, FileTime b) {
    const FileTime none{};
    if (FileTime::equals(a, none)) return b;
    if (FileTime::equals(b, none)) return a;
    return FileTime::isEarlier(b, a) ? b : a;
}

}  // namespace

int32_t FolderDevice::countPictures(bool stopAtFirst) {
    stopAtFirst_ = stopAtFirst;
    found_ = false;
    pictures_.clear();
    FolderScanner scanner(this, root(), 0);
    scanner.addExtension("jpg");
    scanner.addExtension("jpeg");
    scanner.run();
    if (stopAtFirst) return found_ ? 1 : 0;
    return pictures_.count();
}

bool FolderDevice::onFileFound(const FoundFile& file) {
    if (stopAtFirst_) {
        found_ = true;
        return false;
    }
    std::unique_ptr<PictureFile> picture = openPictureFile(file.path);
    if (!picture) return true;
    int64_t date = 0;
    try {
        picture->readPictureMetadata(&date, nullptr);
    } catch (const std::exception&) {
        // A damaged file still counts; its file times date it.
        date = 0;
    }
    const DateTime imageDate =
        date != 0 ? DateTime::fromTime(static_cast<time_t>(date))
                  : DateTime::fromFileTime(earlierKnown(file.writeTime, file.creationTime), true);
    pictures_.add(file.path, imageDate);
    return true;
}

}  // namespace lh
