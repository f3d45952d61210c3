#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Counted.h"
#include "core/DateTime.h"
#include "core/FileTime.h"
#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "imaging/Picture.h"
#include "library/PhotoRecipe.h"

namespace lh {

class FileSystem;
class JpegCodec;
class PhotoItem;

// The file behind a photo item: its path, and its times and size read lazily
// from the file. Listeners hear 1 when the source was refreshed and 2 when its
// path changed. Sources are made by the installed ItemFactory, never directly
// by library code; ImageFile is the one concrete kind. User-interface thread
// only.
class ImageSource : public Counted {
public:
    static constexpr int32_t kRefreshed = 1;
    static constexpr int32_t kPathChanged = 2;

    // A given time seeds the cache, so the file need not be read for it.
    ImageSource(const std::string& path, JpegCodec* provider, const FileTime* writeTime,
                const FileTime* creationTime, FileSystem* fileSystem = nullptr);
    ~ImageSource() override;

    // A new picture fitting the width x height box; null when the file gives
    // none.
    virtual RefPtr<Picture> thumbnail(int32_t width, int32_t height) = 0;
    // How the source's pictures are made, for a thread that makes them
    // instead: a source that answers promises that makeThumbnail of the
    // recipe, with a plain JpegCodec over the recipe's file system, gives what
    // thumbnail() would. None by default.
    virtual std::optional<PhotoRecipe> pictureRecipe() const { return std::nullopt; }
    // Two operations kept for kinds of source the system does not have: no
    // caller asks them.
    virtual void spareOperation(int32_t argument) = 0;
    virtual void* spareQuery() = 0;

    std::string path() const { return path_; }
    // Re-points the source (listeners told 2) when `newPath` differs; nothing
    // changes on disk.
    void setPath(const std::string& newPath);
    std::string title() const;
    std::string fileName() const;
    std::string folder() const;
    std::string extension() const;
    bool exists() const;
    // Renames the file on disk within its folder. A name without extension
    // keeps the old one; a taken name gets "-2", "-3", ... The same name
    // answers true and touches nothing. False, with nothing changed, when the
    // name cannot be made or the move fails.
    bool rename(const std::string& newName);
    // Sets the file's modification time. A creation time cannot be set here
    // and is ignored; false when there is no modification time to set or the
    // file cannot be changed. The cached times stay.
    bool setFileTimes(FileTime creation, FileTime lastWrite);
    bool isReadOnly() const;
    JpegCodec* provider() const { return provider_; }

    // Zero when the file cannot be read; read again at the next request.
    FileTime writeTime();
    FileTime creationTime();
    uint32_t fileSize();
    // The earlier of creation and last-write time, in local time.
    virtual DateTime date();
    // Forgets the cached times (listeners told 1).
    virtual void refresh();

    PhotoItem* owner() const { return owner_; }
    void setOwner(PhotoItem* owner) { owner_ = owner; }

    ListenerSet<CodeListener>& listeners() { return listeners_; }

protected:
    FileSystem& fileSystem() const { return *fileSystem_; }

private:
    void readFile();

    ListenerSet<CodeListener> listeners_;
    std::string path_;
    FileTime writeTime_;
    FileTime creationTime_;
    JpegCodec* provider_;
    PhotoItem* owner_ = nullptr;
    uint32_t fileSize_ = 0;
    FileSystem* fileSystem_;
};

}  // namespace lh
