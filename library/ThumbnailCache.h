#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/FileTime.h"
#include "core/Uuid.h"
#include "core/UuidHashMap.h"
#include "imaging/DibSize.h"
#include "imaging/Picture.h"
#include "library/RecordDatabase.h"

namespace lh {

class JpegCodec;
class PhotoItem;

// One small JPEG per photo item in a record database keyed by the item's id,
// with the last-write time of the file it was made from. Record data: the
// time (FILETIME low, high), width, height (little-endian 32-bit), then the
// JPEG and unused bytes up to a whole-block capacity. A thumbnail is current
// while the photo file is not later than that time. Only the times are kept
// in memory, read with the record heads on open, so that telling whether a
// thumbnail is current never touches the file's pages (a start-up asks it of
// every photo); every get decodes from the mapped file. The times are
// written by this class alone; a record removed through database() is no
// longer current. Thumbnails of items that left the library
// stay. User-interface thread only.
class ThumbnailCache {
public:
    static constexpr int32_t kFormat = 1;
    static constexpr int32_t kMinGrowth = 100;
    static constexpr int32_t kHeaderSize = 16;

    // Makes a new, empty cache file; false when it exists or cannot be made.
    static bool create(const std::string& path, int32_t blockSize);

    // Opens the file; new thumbnails are made to fit width x height. Throws
    // Exception("Cannot open database") when it is missing or damaged.
    // Thumbnails are encoded and decoded by `codec` when one is given (not
    // owned), else by a short-lived codec of the cache's own.
    ThumbnailCache(const std::string& path, int32_t width, int32_t height,
                   JpegCodec* codec = nullptr);
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;
    virtual ~ThumbnailCache();

    // The current thumbnail as a new picture. Without one, and with `build`,
    // it is made from the photo file once and read back; null when it cannot
    // be. The codec's failure to decode a stored thumbnail reaches the caller.
    RefPtr<Picture> get(PhotoItem* item, bool build);
    // For a photo whose file was last written at `fileTime`, known without
    // asking the file again: whether its thumbnail is current, and that
    // thumbnail as a new picture (null when none is current).
    bool isCurrent(const Uuid& key, FileTime fileTime) const;
    RefPtr<Picture> get(const Uuid& key, FileTime fileTime);
    // The current thumbnail's size, on the same terms; (0, 0) without one.
    DibSize thumbnailSize(PhotoItem* item, bool build);
    // Stores `picture`, or without one a thumbnail made from the item's file,
    // under the file's present last-write time.
    bool build(PhotoItem* item, Picture* picture);
    // Encodes the picture into the smallest whole-block record it fits,
    // replacing the key's earlier record. False, with no record of the key
    // left behind once a round has started, when there is no picture, the
    // file cannot grow, or the encoder fails with an Exception; an Error
    // reaches the caller.
    bool store(const Uuid& key, FileTime sourceTime, Picture* picture);
    // The JPEG store() would write for `picture`, made ahead on any thread
    // with a plain codec of its own (store() encodes at the codec's default
    // quality). Throws what the encoder throws.
    static std::vector<uint8_t> encodeAhead(Picture& picture, JpegCodec& codec);
    // store() with the JPEG made by encodeAhead for a picture of `size`: the
    // same record, for a cache that encodes with the default codec (none
    // given at construction). False when the file cannot grow.
    bool storeEncoded(const Uuid& key, FileTime sourceTime, DibSize size,
                      const std::vector<uint8_t>& jpeg);
    // Marks the item's thumbnail as to be rebuilt; false without a record or
    // on a cache open for reading only.
    bool invalidate(PhotoItem* item);
    // A record with a time (which may still be stale).
    bool hasThumbnail(PhotoItem* item) const;

    RecordDatabase& database() const { return *database_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

private:
    // An empty table with room for a record a block of the file at `path`.
    static UuidHashMap<FileTime> timesFor(const std::string& path);
    // The item's record when it is current, else null.
    RecordHead* currentRecord(PhotoItem* item) const;
    RecordHead* currentRecord(const Uuid& key, FileTime fileTime) const;
    RefPtr<Picture> decode(const RecordHead* head);
    // Writes the record's time and keeps it.
    void setSourceTime(RecordHead* head, FileTime time);
    void removeRecord(RecordHead* head);

    // Records whose data starts with a time, by key.
    UuidHashMap<FileTime> sourceTimes_;
    RefPtr<RecordDatabase> database_;
    int32_t width_;
    int32_t height_;
    JpegCodec* codec_;
};

}  // namespace lh
