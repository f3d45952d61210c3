#pragma once

#include <cstdint>
#include <string>

#include "core/Counted.h"
#include "core/FileTime.h"
#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "core/ObserverHolder.h"
#include "core/Uuid.h"
#include "library/ImageSource.h"
#include "library/PropertyRecord.h"

namespace lh {

// One photo as the library knows it: a key, the property record the item
// stores keep, and the file object behind it. Record and file are kept in
// step: a refreshed or moved file refreshes "filename", "folder" and
// "timestamp"; a record whose folder or file name changed re-points the file
// object (nothing is renamed on disk).
//
// Listeners hear 0 when the file was refreshed, 1 when it moved, 2 when the
// properties changed (and kMembership from the library for membership changes).
// User-interface thread only.
class PhotoItem : public Counted {
public:
    static constexpr int32_t kRefreshed = 0;
    static constexpr int32_t kMoved = 1;
    static constexpr int32_t kPropertiesChanged = 2;
    static constexpr int32_t kMembership = 128;
    static constexpr int32_t kRetargeted = 0x200;

    // A new item for the file at `path`; given times spare reading the file.
    PhotoItem(const Uuid& id, const std::string& path, const FileTime* writeTime = nullptr,
              const FileTime* creationTime = nullptr);
    // An item for a stored record (copied). Its "timestamp" stays as stored.
    explicit PhotoItem(const PropertyRecord& stored);
    ~PhotoItem() override;

    // A new, unheld item with a copy of this record and a source of its own.
    PhotoItem* clone() const;

    ImageSource* source() const { return sourceObserver_.holder.get(); }
    // Nil when "id" is missing or not an identifier.
    Uuid id() const;
    PropertyRecord* properties() const { return recordObserver_.holder.get(); }
    // Takes "filename", "folder" and "timestamp" from the file; the record's
    // listeners hear one change.
    void refreshFromFile();

    ListenerSet<CodeListener>& listeners() { return listeners_; }
    void notify(int32_t code) { listeners_.notify(this, code); }

private:
    struct SourceObserver : CodeListener {
        explicit SourceObserver(PhotoItem* item) : item(item), holder(this) {}
        void onEvent(Counted*, const int32_t* code) override { item->onSourceEvent(*code); }
        void setSource(ImageSource* source);
        PhotoItem* item;
        ObserverHolder<ImageSource, CodeListener> holder;
    };
    struct RecordObserver : CodeListener {
        explicit RecordObserver(PhotoItem* item) : item(item), holder(this) {}
        void onEvent(Counted*, const int32_t* code) override { item->onRecordChanged(*code); }
        PhotoItem* item;
        ObserverHolder<PropertyRecord, CodeListener> holder;
    };

    void createSource(const std::string& path, const FileTime* writeTime,
                      const FileTime* creationTime);
    void onSourceEvent(int32_t code);
    void onRecordChanged(int32_t code);
    std::string recordPath() const;

    SourceObserver sourceObserver_{this};
    RecordObserver recordObserver_{this};
    ListenerSet<CodeListener> listeners_;
};

}  // namespace lh
