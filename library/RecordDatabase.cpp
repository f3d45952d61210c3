#include "library/RecordDatabase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/ByteOrder.h"
#include "core/Exception.h"
#include "library/FileDamaged.h"
#include "platform/FileHelpers.h"
#include "platform/FileSystem.h"
#include "platform/Logger.h"

namespace lh {
namespace {

constexpr char kMagic[16] = "###VantrelDB###";

// The head fields the scan needs, read byte by byte: the scan never takes a
// pointer to a head it has not checked.
struct HeadFields {
    int32_t inUse;
    Uuid key;
    int32_t dataSize;
};

HeadFields readHead(const uint8_t* at) {
    return {readInt32Le(at), Uuid::fromBytes(at + 12), readInt32Le(at + 28)};
}

int64_t blocksOf(int32_t size, int32_t blockSize) {
    const int32_t room = blockSize - RecordDatabase::kHeadSize;
    if (size <= room) return 1;
    return (size - room) / blockSize + 2;
}

// The bytes of the run of the record whose head is at `offset`; -1 when no
// writer made this head (an in-use word other than 1, a negative size) or
// its run would leave the blocks.
int64_t runOf(const HeadFields& head, int64_t offset, int64_t end, int32_t blockSize) {
    if (head.inUse != 1 || head.dataSize < 0) return -1;
    const int64_t run = blocksOf(head.dataSize, blockSize) * blockSize;
    return offset + run <= end ? run : -1;
}

// What a walk over the blocks from the first found, in file order.
struct Walk {
    struct Found {
        Uuid key;
        int64_t offset;
    };
    std::vector<Found> records;
    struct Region {
        int64_t offset;
        int64_t length;
    };
    std::vector<Region> damaged;
};

// The walk's blocks straight from a mapping.
struct MappedBlocks {
    const uint8_t* blocks;
    const uint8_t* block(int64_t offset) { return blocks + offset; }
};

// The walk's blocks read through the file's descriptor a stretch at a time,
// each stretch from the head the walk stands at: the walk needs each
// record's first block only, a page copied costs far less than a page set
// up in the mapping, and the pages of a record's body beyond the stretch are
// never read. Each block is whole; a file that cannot be read throws.
class ReadBlocks {
public:
    ReadBlocks(const MappedFile& file, int64_t end, int32_t blockSize)
        : file_(file),
          end_(end),
          blockSize_(blockSize),
          buffer_(size_t(std::max<int64_t>(kStretch, blockSize))) {}

    const uint8_t* block(int64_t offset) {
        if (offset < from_ || offset + blockSize_ > to_) {
            const int64_t want = std::min<int64_t>(int64_t(buffer_.size()), end_ - offset);
            const int64_t got =
                file_.readAt(RecordDatabase::kHeaderSize + offset, buffer_.data(), size_t(want));
            if (got < blockSize_) throw Exception("Cannot open database");
            from_ = offset;
            to_ = offset + got;
        }
        return buffer_.data() + (offset - from_);
    }

private:
    static constexpr int64_t kStretch = 64 * 1024;
    const MappedFile& file_;
    int64_t end_;
    int32_t blockSize_;
    std::vector<uint8_t> buffer_;
    int64_t from_ = 0, to_ = 0;
};

// Continuation blocks carry data from their first byte, so a file can only be
// read by stepping from head to head. After a head no writer made, the next
// record is told by a head whose run fits and whose bytes, read from the
// mapping `whole`, pass `check`; the blocks in between are damage.
// onFree(offset) hears of each free block outside damage, onRecord of each
// record with its first block's data.
template <typename Blocks, typename OnFree, typename OnRecord>
Walk walkBlocks(Blocks& blocks, const uint8_t* whole, int64_t end, int32_t blockSize,
                RecordDatabase::RecordCheck check, OnFree&& onFree, OnRecord&& onRecord) {
    Walk walk;
    // At most a record a block; growing the list as it fills would copy it
    // again and again.
    walk.records.reserve(size_t(end / blockSize));
    int64_t offset = 0;
    while (offset < end) {
        const uint8_t* block = blocks.block(offset);
        const HeadFields head = readHead(block);
        if (head.inUse == 0) {
            onFree(offset);
            offset += blockSize;
            continue;
        }
        const int64_t run = runOf(head, offset, end, blockSize);
        if (run > 0) {
            walk.records.push_back({head.key, offset});
            onRecord(head.key, block + RecordDatabase::kHeadSize, head.dataSize);
            offset += run;
            continue;
        }
        const int64_t from = offset;
        for (offset += blockSize; offset < end; offset += blockSize) {
            const HeadFields next = readHead(blocks.block(offset));
            if (runOf(next, offset, end, blockSize) > 0 &&
                (!check || check(whole + offset + RecordDatabase::kHeadSize, next.dataSize)))
                break;
        }
        walk.damaged.push_back({from, offset - from});
    }
    return walk;
}

}  // namespace

bool RecordDatabase::create(const std::string& path, int32_t blockSize, int32_t format) {
    if (!isKnownBlockSize(blockSize)) return false;
    RefPtr<MappedFile> file(new MappedFile(path));
    if (!file->create(false)) return false;
    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    writeInt32Le(header + 16, blockSize);
    writeInt32Le(header + 20, 0);
    writeInt32Le(header + 24, format);
    bool ok = file->truncate(kHeaderSize) && file->seek(0) && file->write(header, kHeaderSize);
    file->close();
    // A file without its header could neither be opened nor made again.
    if (!ok) FileSystem::standard().removeFile(path);
    return ok;
}

int32_t RecordDatabase::salvage(const std::string& from, const std::string& to, int32_t blockSize,
                                int32_t format, RecordCheck check) {
    if (!create(to, blockSize, format)) return -1;
    int32_t kept = -1;
    try {
        RefPtr<RecordDatabase> target(new RecordDatabase(to, 100));
        RefPtr<MappedFile> source(new MappedFile(from));
        const int64_t size = source->open(true) ? source->size() : 0;
        // Only whole blocks are walked: the header's count may be what broke.
        const int64_t end = size < kHeaderSize ? 0 : (size - kHeaderSize) / blockSize * blockSize;
        bool written = true;
        if (end > 0 && source->map()) {
            const uint8_t* blocks = static_cast<const uint8_t*>(source->viewBase()) + kHeaderSize;
            MappedBlocks mapped{blocks};
            const Walk walk = walkBlocks(
                mapped, blocks, end, blockSize, check, [](int64_t) {},
                [](const Uuid&, const uint8_t*, int32_t) {});
            for (const Walk::Found& found : walk.records) {
                const uint8_t* head = blocks + found.offset;
                written = target->putData(found.key, head + kHeadSize, readHead(head).dataSize);
                if (!written) break;
            }
        }
        if (written && target->flush()) kept = target->count();
    } catch (const Exception&) {
        kept = -1;
    }
    if (kept < 0) FileSystem::standard().removeFile(to);
    return kept;
}

RecordDatabase::RecordDatabase(const std::string& path, int32_t minGrowth, RecordCheck check,
                               const RecordOpened& opened)
    : file_(new MappedFile(path)), minGrowth_(std::max(minGrowth, 1)), check_(check) {
    if (!openFile(false)) {
        // Browsing a library on a read-only medium still works; changes are
        // refused. A file whose blocks cannot be reserved (a sparse copy on a
        // full disk) is not opened at all: even reading its holes through a
        // mapping can need blocks the disk no longer has.
        const int error = errno;
        const bool unwritable = error == EROFS || error == EACCES || error == EPERM;
        if (!unwritable || !openFile(true)) throw Exception("Cannot open database");
    }
    scan(opened);
}

bool RecordDatabase::openFile(bool readOnly) {
    file_->close();
    readOnly_ = readOnly;
    uint8_t header[kHeaderSize];
    if (!file_->open(readOnly)) return false;
    if (file_->size() >= kHeaderSize && !file_->read(header, kHeaderSize)) {
        file_->close();
        throw Exception("Cannot open database");
    }
    bool ok = file_->size() >= kHeaderSize && std::memcmp(header, kMagic, sizeof kMagic) == 0;
    if (ok) {
        // The header is all the file says of its own shape: refuse one that
        // does not fit the file rather than read past its end, and a block
        // size no file of the system has (a damaged one could make the first
        // growth reserve hundreds of megabytes).
        blockSize_ = readInt32Le(header + 16);
        const int32_t count = readInt32Le(header + 20);
        ok = isKnownBlockSize(blockSize_) && count >= 0 &&
             file_->size() >= kHeaderSize + int64_t(count) * blockSize_;
        if (ok && !file_->map()) {
            const int error = errno;
            file_->close();
            errno = error;
            return false;
        }
    }
    if (!ok) {
        file_->close();
        throw FileDamaged("Cannot open database");
    }
    return true;
}

RecordDatabase::~RecordDatabase() {
    // Writing out an unchanged file still costs a journal commit on many file
    // systems, paid by every reader that merely opened one.
    flush();
    file_->close();
}

bool RecordDatabase::flush() {
    if (!modified_) return true;
    if (!file_->flush()) return false;
    modified_ = false;
    return true;
}

uint8_t* RecordDatabase::blocks() const {
    return static_cast<uint8_t*>(file_->viewBase()) + kHeaderSize;
}

RecordHead* RecordDatabase::headAt(int64_t offset) const {
    return reinterpret_cast<RecordHead*>(blocks() + offset);
}

int32_t RecordDatabase::blockCount() const {
    return readInt32Le(static_cast<uint8_t*>(file_->viewBase()) + 20);
}

void RecordDatabase::setBlockCount(int32_t count) {
    writeInt32Le(static_cast<uint8_t*>(file_->viewBase()) + 20, count);
}

int32_t RecordDatabase::blocksFor(int32_t size) const {
    return static_cast<int32_t>(blocksOf(size, blockSize_));
}

int32_t RecordDatabase::capacity(int32_t blocks) const {
    if (blocks <= 0) return 0;
    return blockSize_ * (blocks - 1) + (blockSize_ - kHeadSize);
}

void RecordDatabase::scan(const RecordOpened& opened) {
    const int64_t end = int64_t(blockCount()) * blockSize_;
    freeBlocks_.resize(blockCount());
    // The heads are read through the descriptor: the pages of the mapping are
    // set up only where a record is used.
    ReadBlocks heads(*file_, end, blockSize_);
    Walk walk = walkBlocks(
        heads, blocks(), end, blockSize_, check_,
        [this](int64_t offset) { freeBlocks_.setFree(offset / blockSize_); },
        [&opened](const Uuid& key, const uint8_t* data, int32_t size) {
            if (opened) opened(key, data, size);
        });
    for (const Walk::Region& region : walk.damaged)
        damaged_.push_back({region.offset, region.length});
    std::vector<Walk::Found>& found = walk.records;
    // The maps are filled in key order, each record placed at the end of the
    // ordered map instead of searched for: a large file opens in a fraction
    // of the time. Of two heads with one key the later, by offset, is the
    // record; the earlier ones are freed at the first change.
    std::sort(found.begin(), found.end(), [](const Walk::Found& a, const Walk::Found& b) {
        return a.key != b.key ? a.key < b.key : a.offset < b.offset;
    });
    byKey_.reserve(found.size());
    std::vector<int64_t> live;
    live.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        if (i + 1 < found.size() && found[i + 1].key == found[i].key) {
            staleHeads_.push_back(found[i].offset);
            continue;
        }
        byKey_.set(found[i].key,
                   keyMap_.emplace_hint(keyMap_.end(), found[i].key, found[i].offset));
        live.push_back(found[i].offset);
    }
    // Without an order index records are reached by position in the order the
    // scan met them, which is the order of their offsets.
    std::sort(live.begin(), live.end());
    recordOrder_.assign(live);
}

void RecordDatabase::checkWritable() const {
    if (readOnly_) throw Exception("Cannot write to database");
}

void RecordDatabase::freeStaleHeads() {
    if (!staleHeads_.empty()) modified_ = true;
    for (int64_t offset : staleHeads_) freeRun(offset);
    staleHeads_.clear();
}

int64_t RecordDatabase::damagedBlocks() const {
    int64_t count = 0;
    for (const Region& region : damaged_) count += region.length / blockSize_;
    return count;
}

bool RecordDatabase::reclaimDamage() {
    if (damaged_.empty()) return true;
    if (readOnly_) return false;
    // The copy keeps what the damaged blocks still hold, for whoever can read
    // more of them than the scan.
    const std::string kept = keepDamagedFile(path(), true);
    if (kept.empty()) {
        Logger::log("library", path() +
                                   ": damaged, but no copy could be kept; its damaged "
                                   "blocks stay as they are");
        return false;
    }
    keptAside_ = kept;
    const int64_t count = damagedBlocks();
    // Clearing every block's first word keeps stale heads from coming back
    // once a new record sits among them.
    modified_ = true;
    for (const Region& region : damaged_) {
        for (int64_t offset = region.offset; offset < region.offset + region.length;
             offset += blockSize_) {
            writeInt32Le(blocks() + offset, 0);
            freeBlocks_.setFree(offset / blockSize_);
        }
    }
    damaged_.clear();
    file_->flush(0, kHeaderSize + int64_t(blockCount()) * blockSize_);
    Logger::log("library", path() + ": " + std::to_string(count) +
                               " damaged blocks taken back as free space; the file as it was "
                               "is kept as " +
                               kept);
    return true;
}

int64_t RecordDatabase::findRun(int32_t blocks) const {
    const int64_t first = freeBlocks_.findRun(blocks);
    return first < 0 ? -1 : first * blockSize_;
}

bool RecordDatabase::grow(int32_t size) {
    int64_t added = minGrowth_;
    if (added * blockSize_ < size) added = size / blockSize_ + 1;
    // A record larger than the minimum growth must still find its run.
    added = std::max<int64_t>(added, blocksFor(size));
    const int32_t oldCount = blockCount();
    // Growing in proportion keeps remapping rare as the file gets large.
    added = std::max<int64_t>(added, oldCount / 8);
    if (int64_t(oldCount) + added > INT32_MAX) return false;
    const int64_t oldEnd = int64_t(oldCount) * blockSize_;
    const int64_t oldSize = file_->size();
    const int64_t newSize = kHeaderSize + oldEnd + added * blockSize_;
    const bool grown = newSize <= oldSize || file_->grow(newSize);
    // Without a mapping nothing of the database could be read any more.
    if (!file_->isMapped() && !file_->map()) throw Exception("Cannot open database");
    if (!grown) return false;
    modified_ = true;
    setBlockCount(oldCount + static_cast<int32_t>(added));
    // A lengthened file reads as zeros; only bytes the file already had past
    // its last block (left by an earlier failed growth) need clearing.
    const int64_t stale = std::min<int64_t>(oldSize - kHeaderSize - oldEnd, added * blockSize_);
    if (stale > 0) std::memset(blocks() + oldEnd, 0, size_t(stale));
    freeBlocks_.resize(int64_t(oldCount) + added);
    for (int64_t i = 0; i < added; ++i) freeBlocks_.setFree(oldCount + i);
    // A safe point: the new block count reaches the disk before any record
    // lies past the old end. Only the header is written out here; writing the
    // whole file would make every page fault again on its next change.
    file_->flush(0, kHeaderSize);
    return true;
}

RecordHead* RecordDatabase::put(const Uuid& key, int32_t size) {
    if (size < 0 || readOnly_) return nullptr;
    // The copy reclaimDamage keeps must be the file as it was found.
    if (!reclaimDamage()) return nullptr;
    freeStaleHeads();
    const int32_t blocks = blocksFor(size);
    int64_t offset = findRun(blocks);
    if (offset < 0) {
        if (!grow(size)) return nullptr;
        offset = findRun(blocks);
        if (offset < 0) return nullptr;
    }
    const bool newToIndex = orderIndex_ && !orderIndex_->contains(key);
    if (newToIndex) orderIndex_->append(key);  // may throw before anything changed

    if (KeyMap::iterator* old = byKey_.find(key)) {
        // The old record goes only now that the new one has its place.
        recordOrder_.erase((*old)->second);
        freeRun((*old)->second);
        (*old)->second = offset;
    } else {
        byKey_.set(key, keyMap_.emplace(key, offset).first);
    }
    modified_ = true;
    RecordHead* head = headAt(offset);
    head->key = key;
    head->dataSize = size;
    head->inUse = 1;
    recordOrder_.append(offset);
    for (int32_t i = 0; i < blocks; ++i) freeBlocks_.setUsed(offset / blockSize_ + i);
    return head;
}

bool RecordDatabase::putData(const Uuid& key, const void* bytes, int32_t size) {
    RecordHead* head = put(key, size);
    if (!head) return false;
    if (size > 0) std::memcpy(head->data(), bytes, size_t(size));
    return true;
}

RecordHead* RecordDatabase::get(const Uuid& key) const {
    const KeyMap::iterator* it = byKey_.find(key);
    return it ? headAt((*it)->second) : nullptr;
}

RecordHead* RecordDatabase::getAt(int32_t index) const {
    if (index < 0 || index >= count()) return nullptr;
    if (orderIndex_) return get(orderIndex_->keyAt(index));
    const int64_t offset = recordOrder_.at(index);
    return offset < 0 ? nullptr : headAt(offset);
}

void RecordDatabase::remove(const Uuid& key) {
    if (RecordHead* head = get(key)) removeRecord(head);
}

void RecordDatabase::freeRun(int64_t offset) {
    const int32_t blocks = blocksFor(headAt(offset)->dataSize);
    for (int32_t i = 0; i < blocks; ++i) {
        const int64_t block = offset + int64_t(i) * blockSize_;
        headAt(block)->inUse = 0;
        freeBlocks_.setFree(block / blockSize_);
    }
}

void RecordDatabase::removeRecord(RecordHead* head) {
    if (!head) return;
    checkWritable();
    if (!reclaimDamage()) throw Exception("Cannot write to database");
    freeStaleHeads();
    const int64_t offset = reinterpret_cast<uint8_t*>(head) - blocks();
    modified_ = true;
    if (orderIndex_) orderIndex_->remove(head->key);
    const Uuid key = head->key;
    const KeyMap::iterator* it = byKey_.find(key);
    if (it && (*it)->second == offset) {
        keyMap_.erase(*it);
        byKey_.erase(key);
        recordOrder_.erase(offset);
    }
    freeRun(offset);
}

void RecordDatabase::clear() {
    checkWritable();
    // Zeroing the blocks takes back the damaged ones too: keep them first.
    if (!reclaimDamage()) throw Exception("Cannot write to database");
    byKey_.clear();
    keyMap_.clear();
    recordOrder_.clear();
    staleHeads_.clear();
    damaged_.clear();
    modified_ = true;
    const int64_t end = int64_t(blockCount()) * blockSize_;
    std::memset(blocks(), 0, size_t(end));
    for (int64_t block = 0; block < blockCount(); ++block) freeBlocks_.setFree(block);
}

void RecordDatabase::attachOrderIndex(OrderIndex* index, bool reconcile) {
    orderIndex_ = index;
    // An index that cannot be written is followed as it stands.
    if (!index || !reconcile || index->isReadOnly()) return;
    for (int32_t position = 0; position < index->count();) {
        if (contains(index->keyAt(position)))
            ++position;
        else
            index->removeAt(position);
    }
    for (const auto& entry : keyMap_)
        if (!index->contains(entry.first)) index->append(entry.first);
}

RecordDatabase::Cursor RecordDatabase::begin() {
    Cursor cursor;
    cursor.db_ = this;
    cursor.it_ = keyMap_.begin();
    return cursor;
}

RecordDatabase::Cursor RecordDatabase::end() {
    Cursor cursor;
    cursor.db_ = this;
    cursor.position_ = count();
    cursor.it_ = keyMap_.end();
    return cursor;
}

RecordHead* RecordDatabase::Cursor::operator*() const {
    if (db_->orderIndex_) return db_->getAt(position_);
    return it_ == db_->keyMap_.end() ? nullptr : db_->headAt(it_->second);
}

RecordDatabase::Cursor& RecordDatabase::Cursor::operator++() {
    if (db_->orderIndex_)
        ++position_;
    else
        ++it_;
    return *this;
}

bool RecordDatabase::Cursor::operator==(const Cursor& other) const {
    if (db_->orderIndex_) return position_ == other.position_;
    return it_ == other.it_;
}

}  // namespace lh
