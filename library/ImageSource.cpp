/*
 * Answers for the file behind a path and goes to the file system only when asked. Zero in a cached
 * time or size means not known: the getter that finds it calls readFile, which fills both times
 * and the size from one stat. Changes of path and refreshes are told to the listeners after the
 * members are updated, so a listener that asks back gets the new state.
 */
#include "library/ImageSource.h"

#include <sys/stat.h>

#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"

namespace lh {

ImageSource::ImageSource(const std::string& path, JpegCodec* provider, const FileTime* writeTime,
                         const FileTime* creationTime, FileSystem* fileSystem)
    : path_(path),
      provider_(provider),
      fileSystem_(fileSystem ? fileSystem : &FileSystem::standard()) {
    if (writeTime) writeTime_ = *writeTime;
    if (creationTime) creationTime_ = *creationTime;
}

ImageSource::~ImageSource() {
    owner_ = nullptr;
}

void ImageSource::setPath(const std::string& newPath) {
    if (newPath == path_) return;
    path_ = newPath;
    listeners_.notify(this, kPathChanged);
}

std::string ImageSource::title() const {
    return pathTitle(path_);
}
std::string ImageSource::fileName() const {
    return pathFileName(path_);
}
std::string ImageSource::folder() const {
    return pathFolder(path_);
}
std::string ImageSource::extension() const {
    return pathExtension(path_);
}
bool ImageSource::exists() const {
    return fileExists(path_, false, *fileSystem_);
}

bool ImageSource::rename(const std::string& newName) {
    if (newName == title() || newName == fileName()) return true;
    const std::string target = replaceFileName(path_, newName, true, *fileSystem_);
    if (target.empty()) return false;
    if (fileSystem_->moveFile(path_, target) != 0) return false;
    // The path follows only after the move has succeeded, so a failed rename leaves the source on
    // its old file and the listeners untold.
    setPath(target);
    return true;
}

bool ImageSource::setFileTimes(FileTime, FileTime lastWrite) {
    // Both entries start as "leave alone". Only the second, the modification time, is filled in
    // below, so the access time stays as it is.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    if (lastWrite.isZero() || !lastWrite.toTimespec(times[1])) return false;
    FileInfo info;
    if (fileSystem_->stat(path_, &info) != 0 || !info.isFile()) return false;
    return fileSystem_->setTimes(path_, times[0], times[1]) == 0;
}

bool ImageSource::isReadOnly() const {
    FileInfo info;
    return fileSystem_->stat(path_, &info) == 0 && info.readOnly();
}

FileTime ImageSource::writeTime() {
    if (writeTime_.isZero()) readFile();
    return writeTime_;
}

FileTime ImageSource::creationTime() {
    if (creationTime_.isZero()) readFile();
    return creationTime_;
}

uint32_t ImageSource::fileSize() {
    // An empty file also has size 0, so it is looked at again at each call.
    if (fileSize_ == 0) readFile();
    return fileSize_;
}

DateTime ImageSource::date() {
    FileTime created = creationTime();
    FileTime written = writeTime();
    // A photo last written on 1 May and copied here on 3 May, with that as its creation time, is
    // dated 1 May.
    return DateTime::fromFileTime(FileTime::isEarlier(created, written) ? created : written, true);
}

void ImageSource::refresh() {
    writeTime_.clear();
    creationTime_.clear();
    listeners_.notify(this, kRefreshed);
}

// Replaces all three values together, including times given to the constructor: asking for the
// size alone can change them, and a failed read clears them.
void ImageSource::readFile() {
    FileInfo info;
    if (fileSystem_->stat(path_, &info) != 0 || !info.isFile()) {
        writeTime_.clear();
        creationTime_.clear();
        fileSize_ = 0;
        return;
    }
    // The birth time where the file system keeps one, else the modification time.
    creationTime_ = FileTime::fromTimespec(info.created);
    writeTime_ = FileTime::fromTimespec(info.modified);
    fileSize_ = static_cast<uint32_t>(info.size);
}

}  // namespace lh
