/*
 * Ties a property record to the file object behind it and keeps the two in agreement both ways.
 * File events pass through onSourceEvent into refreshFromFile, which rewrites the record; record
 * changes pass through onRecordChanged, which re-points the file only when the joined path differs
 * from the file's. That comparison ends the circle, since no further setPath follows once both
 * name the same file.
 */
#include "library/PhotoItem.h"

#include "library/GlobalJpegCodec.h"
#include "library/ImageSource.h"
#include "library/ItemFactory.h"

namespace lh {

PhotoItem::PhotoItem(const Uuid& id, const std::string& path, const FileTime* writeTime,
                     const FileTime* creationTime) {
    RefPtr<PropertyRecord> record(new PropertyRecord);
    record->set("id", PropertyValue::fromUuid(id), true);
    // The id is set before the observer is attached, so setting it is not heard as a change. The
    // record must be in place before refreshFromFile, which does nothing without one.
    recordObserver_.holder.attach(record.get());
    createSource(path, writeTime, creationTime);
    refreshFromFile();
}

PhotoItem::PhotoItem(const PropertyRecord& stored) {
    RefPtr<PropertyRecord> record(stored.clone());
    recordObserver_.holder.attach(record.get());
    // recordPath reads the attached record without a null check, so the attach has to come first.
    createSource(recordPath(), nullptr, nullptr);
}

PhotoItem::~PhotoItem() {
    recordObserver_.holder.detach();
    // The source may outlive this item, so its pointer back is cleared while the holder still has
    // it.
    if (ImageSource* source = sourceObserver_.holder.get()) source->setOwner(nullptr);
    sourceObserver_.holder.detach();
}

PhotoItem* PhotoItem::clone() const {
    return new PhotoItem(*properties());
}

Uuid PhotoItem::id() const {
    return properties()->get("id").toUuid();
}

void PhotoItem::createSource(const std::string& path, const FileTime* writeTime,
                             const FileTime* creationTime) {
    RefPtr<ImageSource> source(
        createImageSource(path, &globalJpegCodec(), writeTime, creationTime));
    sourceObserver_.setSource(source.get());
}

void PhotoItem::SourceObserver::setSource(ImageSource* source) {
    if (source == holder.get()) return;
    if (ImageSource* old = holder.get()) old->setOwner(nullptr);
    holder.attach(source);
    // This code matches neither branch of onSourceEvent, so exchanging the source by itself
    // neither rewrites the record nor reaches the item's listeners.
    int32_t code = kRetargeted;
    onEvent(source, &code);
    if (source) source->setOwner(item);
}

void PhotoItem::refreshFromFile() {
    ImageSource* file = source();
    PropertyRecord* record = properties();
    if (!file || !record) return;
    // The three values are set quietly and told once at the end. A change told after the first
    // would let onRecordChanged join the new name to the old folder and re-point the file there.
    record->set("filename", PropertyValue::fromString(file->fileName()), false);
    record->set("folder", PropertyValue::fromString(file->folder()), false);
    record->set("timestamp", PropertyValue::fromDateTime(file->date()), false);
    record->notifyChanged();
}

std::string PhotoItem::recordPath() const {
    // Plain joining: a name the file system accepted must not be "made valid"
    // here, or the item would re-point itself away from its own file.
    const PropertyRecord* record = properties();
    std::string folder = record->get("folder").toString();
    std::string name = record->get("filename").toString();
    if (folder.empty()) return name;
    if (folder.back() != '/') folder += '/';
    return folder + name;
}

void PhotoItem::onSourceEvent(int32_t code) {
    if (code == ImageSource::kRefreshed) {
        // The record's own change makes the item send kPropertiesChanged first; kRefreshed follows
        // it.
        refreshFromFile();
        notify(kRefreshed);
    } else if (code == ImageSource::kPathChanged) {
        refreshFromFile();
        notify(kMoved);
    }
}

void PhotoItem::onRecordChanged(int32_t) {
    if (ImageSource* file = source()) {
        std::string path = recordPath();
        if (path != file->path()) file->setPath(path);
    }
    notify(kPropertiesChanged);
}

}  // namespace lh
