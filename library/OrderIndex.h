#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Counted.h"
#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "core/Uuid.h"
#include "platform/MappedFile.h"

namespace lh {

// The user-arranged order of one collection's keys, kept in an ".odr" file:
// a 32-byte header ("##VantrelDBI###", key count) and 16-byte key slots. The
// file stays mapped; every change goes straight into the mapping. Only `move`
// notifies the listeners (code 0). Single-threaded.
//
// A key stands in the index at most once. A damaged file that holds a key
// twice keeps its first place on open and loses the later ones, so no record
// is hidden behind a repeated key; duplicatesDropped() tells how many went.
class OrderIndex : public Counted {
public:
    static constexpr int32_t kHeaderSize = 32;
    static constexpr int32_t kNewCapacity = 100;

    // Makes a new index file with room for kNewCapacity keys. False when the file
    // exists or cannot be written; a half-made file is removed again.
    static bool create(const std::string& path);
    // Makes a new index at `to` from the key slots of the file at `from`,
    // whose header may be damaged: every slot past the header, in order, whose
    // key `keep` accepts, at its first place. Answers how many keys it holds;
    // -1, with no file left at `to`, when it could not be written.
    static int32_t salvage(const std::string& from, const std::string& to,
                           const std::function<bool(const Uuid&)>& keep);

    // Opens an index. Throws FileDamaged("Cannot open database index") when
    // the file is foreign or damaged in its header (shorter than its header, a
    // wrong magic, more keys than slots), and Exception("Cannot open database
    // index") when it is missing, cannot be read, or the disk cannot hold its
    // every block (a sparse copy on a full disk). Where it
    // cannot be written (a read-only file system, no permission) it is opened
    // for reading only: it is followed as it stands, duplicates included, and
    // every change throws Exception("Cannot write to database index") without
    // changing anything.
    explicit OrderIndex(const std::string& path);
    ~OrderIndex() override;

    bool isReadOnly() const { return file_->isReadOnly(); }
    // Later places of repeated keys removed on open.
    int32_t duplicatesDropped() const { return duplicatesDropped_; }

    int32_t count() const;
    int32_t capacity() const;
    // The key at `position`; nil outside 0 .. count - 1.
    Uuid keyAt(int32_t position) const;
    // The first position holding `key`, or -1. Linear; contains is not.
    int32_t indexOf(const Uuid& key) const;
    bool contains(const Uuid& key) const { return occurrences_.count(key) != 0; }

    // Throws Exception("Cannot add more records to database index") when a full
    // index cannot grow; the index is then unchanged. `position` is clamped to
    // 0 .. count. A key already in the index is moved there instead (as
    // move() does), so that it never stands twice.
    void insertAt(int32_t position, const Uuid& key);
    void append(const Uuid& key);
    // Nothing happens for a position outside 0 .. count - 1.
    void removeAt(int32_t position);
    void remove(const Uuid& key);
    void clear();
    // Moves `key` to just before the key that stood at `position`; returns the
    // position it lands at. An absent key changes nothing and gives -1.
    int32_t move(const Uuid& key, int32_t position, bool notify);
    // Moves `keys` together, in their order, to just before the key that
    // stood at `position`: the order that moving them one after another
    // gives, each just behind the one before, in one pass over the index.
    // Absent keys and repeats are passed over. Returns where the first key
    // lands, or -1 when none was in the index.
    int32_t moveTogether(const std::vector<Uuid>& keys, int32_t position, bool notify);

    ListenerSet<CodeListener>& listeners() { return listeners_; }
    void notifyChanged();

private:
    bool openFile(bool readOnly);
    uint8_t* base() const;
    void setCount(int32_t count);
    bool grow();
    void checkWritable() const;
    void counted(const Uuid& key, int32_t delta);
    void dropDuplicates();

    ListenerSet<CodeListener> listeners_;
    RefPtr<MappedFile> file_;
    std::string path_;
    // How often each key stands in the index.
    std::unordered_map<Uuid, int32_t> occurrences_;
    int32_t duplicatesDropped_ = 0;
};

}  // namespace lh
