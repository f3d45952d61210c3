#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Counted.h"
#include "core/Uuid.h"
#include "core/UuidHashMap.h"
#include "library/FreeBlockMap.h"
#include "library/InsertionOrder.h"
#include "library/OrderIndex.h"
#include "platform/MappedFile.h"

namespace lh {

// The 40-byte head at the start of a record's first block, as it lies in the
// file. The record's bytes follow it and run on through the next blocks.
struct RecordHead {
    int32_t inUse;
    uint8_t unused1[8];  // never written; may hold bytes of an earlier record
    Uuid key;
    int32_t dataSize;
    uint8_t unused2[8];

    uint8_t* data() { return reinterpret_cast<uint8_t*>(this) + 40; }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(this) + 40; }
};
static_assert(sizeof(RecordHead) == 40 && offsetof(RecordHead, key) == 12 &&
                  offsetof(RecordHead, dataSize) == 28,
              "record heads are a file format");
// Heads lie at 44 + k x block size in a page-aligned mapping; with the block
// sizes the system writes they are always aligned for this struct.
static_assert(alignof(RecordHead) <= 4, "record heads must fit every block start");

// Variable-length records keyed by Uuid in a file of fixed-size blocks that
// stays mapped whole: a 44-byte header ("###VantrelDB###", block size, block
// count, format), then blocks. A record is a run of adjacent blocks starting
// with its head. Free space is found first-fit; the file grows by at least
// `minGrowth` blocks. The key map and free blocks are rebuilt on open by a scan
// of the record heads that reads through the file, not the mapping.
// An attached OrderIndex gives the records a user-arranged order.
//
// Pointers to record heads are valid until the next put, clear or growth.
// Single-threaded. Several processes may open one file, but each keeps its own
// maps, so only one of them may write.
//
// Damage: writers mark a record's first block 1 and every free block 0, and a
// record's run lies inside the file. A head that breaks this starts a damaged
// region; the scan on open then looks block by block for the next head whose
// record is whole (passes the `check` the owner gives) and goes on from there,
// so damage costs only the records it touches. Damaged regions are neither
// records nor free space until reclaimDamage() takes them back, which first
// copies the file aside, so nothing that could still be read is lost for good.
// The first change (put, removeRecord, clear) reclaims them, so the copy is
// the file as it was found, and a grown file never makes a bad head fit and
// swallow new records; a change that cannot keep the copy is refused. Of two
// heads with one key the later is the record; the earlier is freed at the
// first change.
class RecordDatabase : public Counted {
public:
    static constexpr int32_t kHeaderSize = 44;
    static constexpr int32_t kHeadSize = 40;
    // The block sizes of the files the system makes: item stores and lists,
    // and thumbnail caches. A header with any other is refused.
    static constexpr int32_t kRecordBlockSize = 1024;
    static constexpr int32_t kThumbnailBlockSize = 3072;
    static bool isKnownBlockSize(int32_t blockSize) {
        return blockSize == kRecordBlockSize || blockSize == kThumbnailBlockSize;
    }

    // Whether `size` data bytes at `data` are a whole record of the file's
    // kind. Only records found past damage are checked.
    using RecordCheck = bool (*)(const uint8_t* data, int32_t size);
    // Hears of each record the scan on open finds, in file order (of two
    // with one key the later is the record), with its data size and the
    // data of its first block: min(size, block size - head size) bytes at
    // `data`, valid during the call only.
    using RecordOpened = std::function<void(const Uuid& key, const uint8_t* data, int32_t size)>;

    // Makes a new, empty file. False when it exists or cannot be written, or
    // for a block size the system does not use; a half-made file is removed
    // again.
    static bool create(const std::string& path, int32_t blockSize, int32_t format);

    // Opens a file for reading and writing. Throws FileDamaged("Cannot open
    // database") when it is foreign or damaged in its header (shorter than
    // its header, a wrong magic, a block size the system does not write, a
    // file shorter than its blocks), and Exception("Cannot open database")
    // when it is missing or cannot be read or mapped (a sparse copy on a full
    // disk: every block is reserved before the file is mapped). Where the file
    // cannot be written (a read-only file system, no permission) it is opened
    // for reading only: every record reads as usual, put gives null, and
    // remove, removeRecord and clear throw Exception("Cannot write to
    // database") without changing anything.
    RecordDatabase(const std::string& path, int32_t minGrowth, RecordCheck check = nullptr,
                   const RecordOpened& opened = {});
    ~RecordDatabase() override;

    // Makes a new file at `to` holding every record that can be found whole
    // in the file at `from`, whose header may be damaged: its blocks are
    // taken as `blockSize` bytes each after the header, as far as the file
    // holds whole blocks, and walked as the scan on open walks them. The
    // records keep their order. Answers how many records were kept; -1, with
    // no file left at `to`, when it could not be written.
    static int32_t salvage(const std::string& from, const std::string& to, int32_t blockSize,
                           int32_t format, RecordCheck check);

    const std::string& path() const { return file_->path(); }
    // For a caller about to read every record whole: sets up the mapping's
    // pages at once, which costs less than a fault for each.
    void prefault() { file_->prefault(); }
    bool isReadOnly() const { return readOnly_; }
    // True while the scan on open found damaged regions that have not been
    // taken back yet.
    bool isDamaged() const { return !damaged_.empty(); }
    // Blocks in those regions.
    int64_t damagedBlocks() const;
    // Copies the file aside (keepDamagedFile) and then takes the damaged
    // regions back as free space. True when there is no damage left; false,
    // with nothing changed, when the copy cannot be made or the file is open
    // for reading only.
    bool reclaimDamage();
    // Where reclaimDamage() kept the file; empty before.
    const std::string& keptAside() const { return keptAside_; }

    // True once anything was written since the file was opened or last
    // flushed. A caller that changes a record's bytes in place through a head
    // from get() calls markModified(); put, remove and clear mark it
    // themselves.
    bool isModified() const { return modified_; }
    void markModified() {
        if (!readOnly_) modified_ = true;
    }
    // Writes the changes to the disk; nothing when there are none. The
    // destructor flushes too, so a file only read is closed without a write.
    bool flush();

    // Places a new record head for `size` data bytes; the caller copies the
    // data to head->data() before any other call. A record already under the
    // key is replaced only once the new one is placed, keeping its place in an
    // attached order index. Null, with any earlier record intact, when the
    // file cannot grow, is open for reading only, or is damaged and cannot be
    // kept aside (reclaimDamage). Logarithmic in the number of records, like
    // remove.
    RecordHead* put(const Uuid& key, int32_t size);
    bool putData(const Uuid& key, const void* bytes, int32_t size);

    RecordHead* get(const Uuid& key) const;
    bool contains(const Uuid& key) const { return byKey_.contains(key); }
    int32_t count() const { return static_cast<int32_t>(keyMap_.size()); }
    bool isEmpty() const { return keyMap_.empty(); }
    // By the order index when one is attached, else in scan and insertion order.
    RecordHead* getAt(int32_t index) const;
    // Calls `visit` with every record's head in scan and insertion order,
    // whatever order index is attached: about the order the records lie in
    // the file, in which a large file reads fastest.
    template <class Visit>
    void forEachRecord(Visit visit) const {
        recordOrder_.forEach([&](int64_t offset) { visit(headAt(offset)); });
    }

    void remove(const Uuid& key);
    void removeRecord(RecordHead* head);
    // Frees every record; the file keeps its size, an order index is not
    // touched. A damaged file is kept aside first (reclaimDamage); when it
    // cannot be, throws Exception("Cannot write to database") unchanged.
    void clear();

    // Holds `index` (or none). With `reconcile`, keys without records leave the
    // index and records missing from it are appended in Uuid order.
    void attachOrderIndex(OrderIndex* index, bool reconcile);
    OrderIndex* orderIndex() const { return orderIndex_.get(); }

    int32_t blockSize() const { return blockSize_; }
    int32_t blockCount() const;
    // Data bytes that fit a record of `blocks` blocks.
    int32_t capacity(int32_t blocks) const;
    // Blocks taken by a record of `size` data bytes. One more than needed when
    // the overflow is an exact multiple of the block size: files are written
    // with this rule, so it stays.
    int32_t blocksFor(int32_t size) const;

    // Walks the records: by the order index when one is attached, else in Uuid
    // order. Holds a count of the database, which must itself be held by a
    // RefPtr.
    class Cursor {
    public:
        RecordHead* operator*() const;
        Cursor& operator++();
        bool operator==(const Cursor& other) const;
        bool operator!=(const Cursor& other) const { return !(*this == other); }

    private:
        friend class RecordDatabase;
        RefPtr<RecordDatabase> db_;
        int32_t position_ = 0;
        std::pmr::map<Uuid, int64_t>::const_iterator it_;
    };
    Cursor begin();
    Cursor end();

private:
    uint8_t* blocks() const;
    RecordHead* headAt(int64_t offset) const;
    void setBlockCount(int32_t count);
    int64_t findRun(int32_t blocks) const;
    bool grow(int32_t size);
    void freeRun(int64_t offset);
    bool openFile(bool readOnly);
    void scan(const RecordOpened& opened);
    void checkWritable() const;
    void freeStaleHeads();

    RefPtr<MappedFile> file_;
    int32_t blockSize_ = 0;
    int32_t minGrowth_;
    RecordCheck check_;
    FreeBlockMap freeBlocks_;  // by block number
    using KeyMap = std::pmr::map<Uuid, int64_t>;
    // Offsets of the records by key: in Uuid order for the walk, and hashed
    // for lookups, so that a get, replace or remove costs the same in a large
    // file as in a small one.
    // The key map's nodes come from pools of their own: filling it with every
    // record of a large file on open costs a fraction of a heap allocation each.
    std::pmr::unsynchronized_pool_resource keyNodes_;
    KeyMap keyMap_{&keyNodes_};
    UuidHashMap<KeyMap::iterator> byKey_;
    InsertionOrder recordOrder_;
    RefPtr<OrderIndex> orderIndex_;
    bool readOnly_ = false;
    bool modified_ = false;
    // Regions of blocks the scan could not read: [offset, offset + length).
    struct Region {
        int64_t offset;
        int64_t length;
    };
    std::vector<Region> damaged_;
    std::string keptAside_;
    // Earlier heads of keys found twice by the scan, to be freed.
    std::vector<int64_t> staleHeads_;
};

}  // namespace lh
