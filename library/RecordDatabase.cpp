#include "library/RecordDatabase.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/ByteOrder.h"
#include "core/Exception.h"
#include "platform/FileSystem.h"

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

RecordDatabase::RecordDatabase(const std::string& path, int32_t minGrowth)
    : file_(new MappedFile(path)), minGrowth_(std::max(minGrowth, 1)) {
    if (!openFile(false)) {
        // Browsing a library on a read-only medium still works; changes are
        // refused. A file whose blocks cannot be reserved (a sparse copy on a
        // full disk) is not opened at all: even reading its holes through a
        // mapping can need blocks the disk no longer has.
        const int error = errno;
        const bool unwritable = error == EROFS || error == EACCES || error == EPERM;
        if (!unwritable || !openFile(true)) throw Exception("Cannot open database");
    }
    scan();
}

bool RecordDatabase::openFile(bool readOnly) {
    file_->close();
    readOnly_ = readOnly;
    uint8_t header[kHeaderSize];
    if (!file_->open(readOnly)) return false;
    bool ok = file_->read(header, kHeaderSize) && std::memcmp(header, kMagic, sizeof kMagic) == 0;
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
        throw Exception("Cannot open database");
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
    const int32_t room = blockSize_ - kHeadSize;
    if (size <= room) return 1;
    return (size - room) / blockSize_ + 2;
}

int32_t RecordDatabase::capacity(int32_t blocks) const {
    if (blocks <= 0) return 0;
    return blockSize_ * (blocks - 1) + (blockSize_ - kHeadSize);
}

void RecordDatabase::scan() {
    // Continuation blocks carry data from their first byte, so the file can only
    // be read by stepping from head to head. A head whose run would leave the
    // file ends the walk: the records before it stay readable.
    const int64_t end = int64_t(blockCount()) * blockSize_;
    freeBlocks_.resize(blockCount());
    // The walk reads a head on nearly every page of the file.
    file_->prefault();
    struct Found {
        Uuid key;
        int64_t offset;
    };
    std::vector<Found> found;
    int64_t offset = 0;
    while (offset < end) {
        const HeadFields head = readHead(blocks() + offset);
        if (head.inUse == 0) {
            freeBlocks_.setFree(offset / blockSize_);
            offset += blockSize_;
            continue;
        }
        const int64_t run = head.dataSize < 0 ? -1 : int64_t(blocksFor(head.dataSize)) * blockSize_;
        if (run < 0 || offset + run > end) {
            damagedFrom_ = offset;
            break;
        }
        found.push_back({head.key, offset});
        offset += run;
    }
    // The maps are filled in key order, each record placed at the end of the
    // ordered map instead of searched for: a large file opens in a fraction
    // of the time. Of two heads with one key the later, by offset, is the
    // record; the earlier ones are freed at the first change.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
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
        byKey_.emplace(found[i].key,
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

void RecordDatabase::reclaimDamagedRegion() {
    // Nothing past the bad head could be read at open. Clearing every block's
    // first word there keeps stale heads from coming back once the file has
    // grown and a new record sits among them.
    modified_ = true;
    const int64_t end = int64_t(blockCount()) * blockSize_;
    for (int64_t offset = damagedFrom_; offset < end; offset += blockSize_) {
        writeInt32Le(blocks() + offset, 0);
        freeBlocks_.setFree(offset / blockSize_);
    }
    damagedFrom_ = -1;
    file_->flush(0, kHeaderSize + end);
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
    freeStaleHeads();
    const int32_t blocks = blocksFor(size);
    int64_t offset = findRun(blocks);
    if (offset < 0 && isDamaged()) {
        reclaimDamagedRegion();
        offset = findRun(blocks);
    }
    if (offset < 0) {
        if (!grow(size)) return nullptr;
        offset = findRun(blocks);
        if (offset < 0) return nullptr;
    }
    const bool newToIndex = orderIndex_ && !orderIndex_->contains(key);
    if (newToIndex) orderIndex_->append(key);  // may throw before anything changed

    auto old = byKey_.find(key);
    if (old != byKey_.end()) {
        // The old record goes only now that the new one has its place.
        recordOrder_.erase(old->second->second);
        freeRun(old->second->second);
        old->second->second = offset;
    } else {
        byKey_.emplace(key, keyMap_.emplace(key, offset).first);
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
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : headAt(it->second->second);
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
    freeStaleHeads();
    const int64_t offset = reinterpret_cast<uint8_t*>(head) - blocks();
    modified_ = true;
    if (orderIndex_) orderIndex_->remove(head->key);
    auto it = byKey_.find(head->key);
    if (it != byKey_.end() && it->second->second == offset) {
        keyMap_.erase(it->second);
        byKey_.erase(it);
        recordOrder_.erase(offset);
    }
    freeRun(offset);
}

void RecordDatabase::clear() {
    checkWritable();
    byKey_.clear();
    keyMap_.clear();
    recordOrder_.clear();
    staleHeads_.clear();
    damagedFrom_ = -1;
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
