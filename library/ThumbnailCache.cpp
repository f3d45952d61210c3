/*
 * Stores and serves JPEG thumbnails in a record database, judging freshness by a table of source
 * times held in memory. Lookups ask that table first and reach for the record only when its time
 * is not earlier than the photo file's. Storing tries growing record sizes until the JPEG fits.
 * The time in a record and its entry in the table must change together, so writes go through
 * setSourceTime() and removals through removeRecord().
 */
#include "library/ThumbnailCache.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/ByteOrder.h"
#include "core/Exception.h"
#include "imaging/JpegCodec.h"
#include "library/ImageSource.h"
#include "library/PhotoItem.h"

namespace lh {
namespace {

FileTime readSourceTime(const uint8_t* data) {
    return FileTime(static_cast<uint32_t>(readInt32Le(data)),
                    static_cast<uint32_t>(readInt32Le(data + 4)));
}

FileTime readSourceTime(const RecordHead* head) {
    return readSourceTime(head->data());
}

// More than any JPEG of the image can take: 8 bytes a pixel, counted on the
// 16 x 16 blocks the encoder works in, and room for the headers. A record
// this large that still did not fit means the encoder is failing for
// another reason, so the rounds stop there.
int64_t jpegBound(DibSize size) {
    // Each side is rounded up to a multiple of 16: a 100 x 75 picture counts as 112 x 80, giving
    // 112 * 80 * 8 + 4096 = 75776 bytes. The 64-bit arithmetic keeps large sizes from overflowing.
    const int64_t w = (int64_t{size.width} + 15) / 16 * 16;
    const int64_t h = (int64_t{size.height} + 15) / 16 * 16;
    return w * h * 8 + 4096;
}

// A record as store() writes it: the source's time, the picture's size, then
// a JPEG stream.
bool isWholeThumbnail(const uint8_t* data, int32_t size) {
    // Needs the 16 header bytes and two more, since the check below reads the FF D8 marker that
    // starts a JPEG stream.
    if (size < ThumbnailCache::kHeaderSize + 2) return false;
    const int32_t width = readInt32Le(data + 8);
    const int32_t height = readInt32Le(data + 12);
    return width > 0 && height > 0 && data[ThumbnailCache::kHeaderSize] == 0xFF &&
           data[ThumbnailCache::kHeaderSize + 1] == 0xD8;
}

}  // namespace

bool ThumbnailCache::create(const std::string& path, int32_t blockSize) {
    return RecordDatabase::create(path, blockSize, kFormat);
}

// The table has to exist before the database is opened, because opening reports each record to the
// callback that fills it. The members' declaration order ensures this and must be kept.
ThumbnailCache::ThumbnailCache(const std::string& path, int32_t width, int32_t height,
                               JpegCodec* codec)
    : sourceTimes_(timesFor(path)),
      database_(new RecordDatabase(path, kMinGrowth, &isWholeThumbnail,
                                   [this](const Uuid& key, const uint8_t* data, int32_t size) {
                                       // A later record of the key replaces an earlier one.
                                       if (size >= kHeaderSize)
                                           sourceTimes_.set(key, readSourceTime(data));
                                       else
                                           sourceTimes_.erase(key);
                                   })),
      width_(width),
      height_(height),
      codec_(codec) {}

ThumbnailCache::~ThumbnailCache() = default;

UuidHashMap<FileTime> ThumbnailCache::timesFor(const std::string& path) {
    // Room for a record a block from the start: filling a large cache's
    // times would otherwise grow the table again and again.
    UuidHashMap<FileTime> times;
    // A negative file size counts as 0; cast to size_t it would ask for an enormous table.
    times.reserve(size_t(std::max<int64_t>(MappedFile::fileSize(path), 0) /
                         RecordDatabase::kThumbnailBlockSize));
    return times;
}

// Low half first, then high, as readSourceTime() expects. A record too short for the full header
// gets no table entry, the same rule the opening callback follows.
void ThumbnailCache::setSourceTime(RecordHead* head, FileTime time) {
    writeInt32Le(head->data(), static_cast<int32_t>(time.low()));
    writeInt32Le(head->data() + 4, static_cast<int32_t>(time.high()));
    if (head->dataSize >= kHeaderSize)
        sourceTimes_.set(head->key, time);
    else
        sourceTimes_.erase(head->key);
}

void ThumbnailCache::removeRecord(RecordHead* head) {
    // Copied first, as the head belongs to the record about to be removed.
    const Uuid key = head->key;
    database_->removeRecord(head);
    sourceTimes_.erase(key);
}

RecordHead* ThumbnailCache::currentRecord(const Uuid& key, FileTime fileTime) const {
    return isCurrent(key, fileTime) ? database_->get(key) : nullptr;
}

RecordHead* ThumbnailCache::currentRecord(PhotoItem* item) const {
    // An item without a record is answered here, before its source is asked for a write time.
    if (!item || !database_->contains(item->id())) return nullptr;
    ImageSource* source = item->source();
    return currentRecord(item->id(), source ? source->writeTime() : FileTime());
}

RefPtr<Picture> ThumbnailCache::decode(const RecordHead* head) {
    JpegCodec own;
    JpegCodec& codec = codec_ ? *codec_ : own;
    DibSize full;
    RefPtr<Dib> image = codec.decodeMemory(head->data() + kHeaderSize,
                                           size_t(head->dataSize - kHeaderSize), &full, 0, 0);
    return RefPtr<Picture>(new Picture(image.get(), false));
}

bool ThumbnailCache::isCurrent(const Uuid& key, FileTime fileTime) const {
    const FileTime* time = sourceTimes_.find(key);
    // Equal times count as current. The database is asked as well because a record removed
    // directly through database() leaves its time in the table.
    return time && !FileTime::isEarlier(*time, fileTime) && database_->contains(key);
}

RefPtr<Picture> ThumbnailCache::get(const Uuid& key, FileTime fileTime) {
    const RecordHead* head = currentRecord(key, fileTime);
    return head ? decode(head) : nullptr;
}

RefPtr<Picture> ThumbnailCache::get(PhotoItem* item, bool build) {
    if (RecordHead* head = currentRecord(item)) return decode(head);
    // The second call passes false, so a build that still yields no current thumbnail ends in null
    // instead of repeating.
    if (build && this->build(item, nullptr)) return get(item, false);
    return nullptr;
}

DibSize ThumbnailCache::thumbnailSize(PhotoItem* item, bool build) {
    if (RecordHead* head = currentRecord(item))
        return {readInt32Le(head->data() + 8), readInt32Le(head->data() + 12)};
    if (build && this->build(item, nullptr)) return thumbnailSize(item, false);
    return {};
}

bool ThumbnailCache::build(PhotoItem* item, Picture* picture) {
    if (!item) return false;
    ImageSource* source = item->source();
    RefPtr<Picture> made;
    if (!picture) {
        if (!source) return false;
        made = source->thumbnail(width_, height_);
        picture = made.get();
    }
    return store(item->id(), source ? source->writeTime() : FileTime(), picture);
}

bool ThumbnailCache::store(const Uuid& key, FileTime sourceTime, Picture* picture) {
    if (!picture || !picture->getDib()) return false;
    Dib& image = *picture->getDib();
    const DibSize size = picture->getSize();
    const int64_t bound = jpegBound(size);
    JpegCodec own;
    JpegCodec& codec = codec_ ? *codec_ : own;
    // Each round encodes straight into a record one block larger than the last. Nothing written
    // means the JPEG did not fit, so the record is removed and the next size tried.
    for (int32_t blocks = 1;; ++blocks) {
        const int32_t capacity = database_->capacity(blocks);
        RecordHead* head = database_->put(key, capacity);
        if (!head) return false;
        setSourceTime(head, sourceTime);
        writeInt32Le(head->data() + 8, size.width);
        writeInt32Le(head->data() + 12, size.height);
        int32_t written = 0;
        try {
            written = codec.encodeMemory(image, head->data() + kHeaderSize, capacity - kHeaderSize);
        } catch (const Exception&) {
            // The time and size are already written, so a record left here would pass for a
            // current thumbnail without a picture.
            removeRecord(head);
            return false;
        }
        if (written > 0) return true;
        removeRecord(head);
        // The second test stops before one more block could push the capacity past the 32-bit
        // range.
        if (capacity >= bound || capacity > INT32_MAX - database_->blockSize()) return false;
    }
}

std::vector<uint8_t> ThumbnailCache::encodeAhead(Picture& picture, JpegCodec& codec) {
    if (!picture.getDib()) return {};
    return codec.encodeBytes(*picture.getDib());
}

// The JPEG's length is known, so sizes are tried by arithmetic alone and the database is touched
// only once one fits. A 1000-byte JPEG needs a capacity of at least 1017: 16 for the header, 1000
// for the data and one to spare.
bool ThumbnailCache::storeEncoded(const Uuid& key, FileTime sourceTime, DibSize size,
                                  const std::vector<uint8_t>& jpeg) {
    if (jpeg.empty()) return false;
    const int64_t bound = jpegBound(size);
    for (int32_t blocks = 1;; ++blocks) {
        const int32_t capacity = database_->capacity(blocks);
        // The encoder needs a byte to spare: a JPEG that fills its room
        // exactly is refused there, and the next size class taken.
        if (int64_t{capacity} - kHeaderSize > static_cast<int64_t>(jpeg.size())) {
            RecordHead* head = database_->put(key, capacity);
            if (!head) return false;
            setSourceTime(head, sourceTime);
            writeInt32Le(head->data() + 8, size.width);
            writeInt32Le(head->data() + 12, size.height);
            std::memcpy(head->data() + kHeaderSize, jpeg.data(), jpeg.size());
            return true;
        }
        if (capacity >= bound || capacity > INT32_MAX - database_->blockSize()) return false;
    }
}

bool ThumbnailCache::invalidate(PhotoItem* item) {
    if (!item) return false;
    RecordHead* head = database_->get(item->id());
    if (!head || database_->isReadOnly()) return false;
    if (head->dataSize >= 8) {
        // The zero time is earlier than any real write time, so the thumbnail stops being current
        // while its JPEG stays in place. It is written directly into the record's data, hence the
        // explicit notice to the database.
        setSourceTime(head, FileTime());
        database_->markModified();
    }
    return true;
}

bool ThumbnailCache::hasThumbnail(PhotoItem* item) const {
    if (!item) return false;
    const RecordHead* head = database_->get(item->id());
    // A zero time, as invalidate() leaves it, counts as no thumbnail; the size test ensures there
    // are 8 bytes to read.
    return head && head->dataSize >= 8 && !readSourceTime(head).isZero();
}

}  // namespace lh
