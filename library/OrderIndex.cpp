/*
 * Keeps an ordered list of 16-byte keys in a mapped file, editing the slots in place, and mirrors
 * them in an in-memory map that answers membership without a scan. The stored count says which
 * slots are live, so slots, count and map must change together. Opening checks the header, maps
 * the file, fills the map from the live slots and, if writable, drops repeats. Inserting a key
 * already present becomes a move, and a move is a removal followed by an insertion.
 */
#include "library/OrderIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "core/ByteOrder.h"
#include "core/Exception.h"
#include "library/FileDamaged.h"
#include "platform/FileSystem.h"

namespace lh {
namespace {

constexpr char kMagic[16] = "##VantrelDBI###";

}  // namespace

// The new file has 32 + 16 * 100 = 1632 bytes, and the zeroed rest of the header doubles as a key
// count of 0. A failed creation returns before the removal below, so an existing index is left
// alone.
bool OrderIndex::create(const std::string& path) {
    RefPtr<MappedFile> file(new MappedFile(path));
    if (!file->create(false)) return false;
    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, kMagic, sizeof kMagic);
    bool ok = file->truncate(kHeaderSize + 16 * kNewCapacity) && file->seek(0) &&
              file->write(header, kHeaderSize);
    file->close();
    // A file without its header could neither be opened nor made again.
    if (!ok) FileSystem::standard().removeFile(path);
    return ok;
}

int32_t OrderIndex::salvage(const std::string& from, const std::string& to,
                            const std::function<bool(const Uuid&)>& keep) {
    // An index of a million photos is 16 MB; a larger file is no index.
    constexpr size_t kMaxBytes = size_t(64) << 20;
    std::vector<uint8_t> bytes;
    FileSystem::standard().readFile(from, &bytes, kMaxBytes);
    if (!create(to)) return -1;
    try {
        RefPtr<OrderIndex> index(new OrderIndex(to));
        // The stored count is not consulted, so slots past it, unused or left over from removals,
        // reach `keep` too. A tail shorter than 16 bytes is skipped: 69 bytes give the slots at 32
        // and 48.
        for (size_t at = kHeaderSize; at + 16 <= bytes.size(); at += 16) {
            const Uuid key = Uuid::fromBytes(bytes.data() + at);
            if (!index->contains(key) && keep(key)) index->append(key);
        }
        return index->count();
    } catch (const Exception&) {
        FileSystem::standard().removeFile(to);
        return -1;
    }
}

OrderIndex::OrderIndex(const std::string& path) : file_(new MappedFile(path)), path_(path) {
    if (!openFile(false)) {
        // Read at once, before another call can change it. Only a refusal to write leads to the
        // read-only attempt; damage leaves openFile() as an exception and is not retried.
        const int error = errno;
        const bool unwritable = error == EROFS || error == EACCES || error == EPERM;
        if (!unwritable || !openFile(true)) throw Exception("Cannot open database index");
    }
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i) counted(keyAt(i), 1);
    if (!isReadOnly()) dropDuplicates();
}

bool OrderIndex::openFile(bool readOnly) {
    file_->close();
    uint8_t header[kHeaderSize];
    if (!file_->open(readOnly)) return false;
    const bool whole = file_->size() >= kHeaderSize;
    if (whole && !file_->read(header, kHeaderSize)) {
        file_->close();
        throw Exception("Cannot open database index");
    }
    if (!whole || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        file_->close();
        throw FileDamaged("Cannot open database index");
    }
    if (!file_->map()) {
        // Closing may overwrite errno, by which the constructor decides whether to try again for
        // reading.
        const int error = errno;
        file_->close();
        errno = error;
        return false;
    }
    // Checked before any slot is read, since loops run to this count: 1632 bytes hold 100 slots,
    // so a count of 101 would lead past the mapping.
    const int32_t keys = readInt32Le(header + 16);
    if (keys < 0 || keys > capacity()) {
        file_->close();
        throw FileDamaged("Cannot open database index");
    }
    return true;
}

void OrderIndex::dropDuplicates() {
    const int32_t n = count();
    if (occurrences_.size() == size_t(n)) return;
    // One pass that keeps each key's first place: a damaged file may repeat
    // a key many thousand times.
    uint8_t* slots = base() + kHeaderSize;
    std::unordered_map<Uuid, bool> seen;
    int32_t kept = 0;
    // Slots A B A C become A B C: the second A is skipped, C is copied from slot 3 to slot 2, and
    // one key counts as dropped.
    for (int32_t i = 0; i < n; ++i) {
        if (!seen.emplace(Uuid::fromBytes(slots + 16 * i), true).second) continue;
        if (kept != i) std::memcpy(slots + 16 * kept, slots + 16 * i, 16);
        ++kept;
    }
    setCount(kept);
    duplicatesDropped_ = n - kept;
    occurrences_.clear();
    for (const auto& entry : seen) occurrences_.emplace(entry.first, 1);
    file_->flush();
}

OrderIndex::~OrderIndex() {
    file_->flush();
    file_->close();
}

uint8_t* OrderIndex::base() const {
    return static_cast<uint8_t*>(file_->viewBase());
}

int32_t OrderIndex::count() const {
    return readInt32Le(base() + 16);
}

void OrderIndex::setCount(int32_t count) {
    writeInt32Le(base() + 16, count);
}

int32_t OrderIndex::capacity() const {
    // The view covers the whole file, which grows only through grow(); asking
    // the file system for its size on every insertion cost more than the
    // insertion itself.
    const int64_t size = file_->isMapped() ? int64_t(file_->viewSize()) : file_->size();
    return size < kHeaderSize ? 0 : static_cast<int32_t>((size - kHeaderSize) / 16);
}

Uuid OrderIndex::keyAt(int32_t position) const {
    Uuid key;
    if (position >= 0 && position < count())
        std::memcpy(static_cast<void*>(&key), base() + kHeaderSize + 16 * position, 16);
    return key;
}

int32_t OrderIndex::indexOf(const Uuid& key) const {
    const uint8_t* slots = base() + kHeaderSize;
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i)
        if (std::memcmp(slots + 16 * i, &key, 16) == 0) return i;
    return -1;
}

bool OrderIndex::grow() {
    // Doubling the used slots; an index with no slots at all gets one.
    int64_t newSize = std::max<int64_t>((int64_t(count()) + 1) * kHeaderSize, kHeaderSize + 16);
    const bool grown = file_->grow(newSize);
    // Without a mapping nothing of the index could be read any more.
    if (!file_->isMapped() && !file_->map()) throw Exception("Cannot open database index");
    if (grown) file_->flush();
    return grown;
}

void OrderIndex::checkWritable() const {
    if (isReadOnly()) throw Exception("Cannot write to database index");
}

// Entries that reach 0 are erased, because contains() asks whether a key is in the map, not what
// its count is.
void OrderIndex::counted(const Uuid& key, int32_t delta) {
    auto it = occurrences_.emplace(key, 0).first;
    it->second += delta;
    if (it->second <= 0) occurrences_.erase(it);
}

void OrderIndex::insertAt(int32_t position, const Uuid& key) {
    checkWritable();
    if (contains(key)) {
        move(key, position, false);
        return;
    }
    const int32_t n = count();
    if (n >= capacity() && !grow()) throw Exception("Cannot add more records to database index");
    position = std::clamp(position, 0, n);
    // Fetched after grow(), which may map the file anew and leave an earlier pointer dangling.
    uint8_t* slots = base() + kHeaderSize;
    std::memmove(slots + 16 * (position + 1), slots + 16 * position, 16 * size_t(n - position));
    std::memcpy(slots + 16 * position, &key, 16);
    setCount(n + 1);
    counted(key, 1);
}

void OrderIndex::append(const Uuid& key) {
    insertAt(count(), key);
}

void OrderIndex::removeAt(int32_t position) {
    checkWritable();
    const int32_t n = count();
    if (position < 0 || position >= n) return;
    // Comes before the shift, while the slot still holds the key.
    counted(keyAt(position), -1);
    uint8_t* slots = base() + kHeaderSize;
    std::memmove(slots + 16 * position, slots + 16 * (position + 1), 16 * size_t(n - position - 1));
    setCount(n - 1);
}

void OrderIndex::remove(const Uuid& key) {
    if (!contains(key)) return;
    int32_t position = indexOf(key);
    if (position >= 0) removeAt(position);
}

void OrderIndex::clear() {
    checkWritable();
    setCount(0);
    occurrences_.clear();
}

int32_t OrderIndex::move(const Uuid& key, int32_t position, bool notify) {
    checkWritable();
    int32_t old = indexOf(key);
    if (old < 0) return -1;
    removeAt(old);
    // Removal closes the gap: moving A to 3 in A B C D leaves B C D, so the position becomes 2 and
    // the result is B C A D. The removal also took the key out of the map; otherwise insertAt()
    // would call move() again.
    if (old < position) --position;
    position = std::clamp(position, 0, count());
    insertAt(position, key);  // cannot need growth: a slot was just freed
    if (notify) notifyChanged();
    return position;
}

int32_t OrderIndex::moveTogether(const std::vector<Uuid>& keys, int32_t position, bool notify) {
    checkWritable();
    std::unordered_set<Uuid> moving;
    std::vector<Uuid> block;
    for (const Uuid& key : keys)
        if (contains(key) && moving.insert(key).second) block.push_back(key);
    if (block.empty()) return -1;
    const int32_t n = count();
    position = std::clamp(position, 0, n);
    // The keys that stay close up in their order; those that stood before
    // `position` stay before the block.
    uint8_t* slots = base() + kHeaderSize;
    int32_t kept = 0;
    int32_t before = 0;
    // Moving D and B to position 2 in A B C D E packs the others as A C E with `before` 1. C E
    // then shifts two slots right, and the block fills the gap: A D B C E, answer 1.
    for (int32_t i = 0; i < n; ++i) {
        if (moving.count(Uuid::fromBytes(slots + 16 * i))) continue;
        if (i < position) ++before;
        if (kept != i) std::memcpy(slots + 16 * kept, slots + 16 * i, 16);
        ++kept;
    }
    const int32_t moved = int32_t(block.size());
    std::memmove(slots + 16 * (before + moved), slots + 16 * before, 16 * size_t(kept - before));
    for (int32_t i = 0; i < moved; ++i) {
        std::memcpy(slots + 16 * (before + i), &block[size_t(i)], 16);
        occurrences_[block[size_t(i)]] = 1;
    }
    setCount(kept + moved);
    if (notify) notifyChanged();
    return before;
}

void OrderIndex::notifyChanged() {
    listeners_.notify(this, int32_t(0));
}

}  // namespace lh
