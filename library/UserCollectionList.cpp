#include "library/UserCollectionList.h"

#include <algorithm>

#include "core/Exception.h"
#include "core/WordSort.h"
#include "library/LibraryFiles.h"
#include "platform/Logger.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr int32_t kFormat = 1;
constexpr int32_t kMinGrowth = 16;

// Names of the collections a first start makes, with their types.
struct DefaultCollection {
    uint32_t nameString;
    int32_t type;
};
constexpr DefaultCollection kDefaults[] = {{366, UserCollection::kRating},
                                           {367, UserCollection::kRating},
                                           {368, UserCollection::kRating},
                                           {773, UserCollection::kRating},
                                           {113, UserCollection::kPlain}};

}  // namespace

UserCollectionList::UserCollectionList(const std::string& dataFolder, SettingsAccess& settings,
                                       LibraryUi* ui)
    : settings_(settings) {
    DamagedFile about;
    about.content = DamagedFile::kCollectionList;
    bool isNew = false;
    database_ =
        openLibraryFile(dataFolder + "/" + kFileName, kFormat, kMinGrowth, about, ui, &isNew);
    if (isNew) {
        for (const DefaultCollection& d : kDefaults)
            add(ResourceLibrary::instance().string(d.nameString), d.type);
    } else {
        load();
    }

    Uuid wanted;
    const std::string text = settings_.readString(kDefaultSetting);
    try {
        if (!text.empty()) wanted = Uuid::parse(text);
    } catch (const Exception&) {
        // An unreadable value counts as no choice.
        Logger::log("library", std::string(kDefaultSetting) + " holds no collection's key: \"" +
                                   text + "\"; the first plain collection is the default");
    }
    if (!wanted.isNil() && findById(wanted)) {
        defaultKey_ = wanted;
    } else {
        for (const auto& entry : entries_) {
            if (entry->holder->type() == UserCollection::kPlain) {
                defaultKey_ = entry->holder->key();
                break;
            }
        }
    }
}

UserCollectionList::~UserCollectionList() {
    settings_.writeString(kDefaultSetting,
                          defaultKey_.isNil() ? std::string() : defaultKey_.toString());
}

void UserCollectionList::append(UserCollection* collection) {
    auto entry = std::make_unique<CollectionObserver>(this);
    entry->holder.attach(collection);
    entries_.push_back(std::move(entry));
}

void UserCollectionList::write(const UserCollection& collection) {
    RefPtr<PropertyRecord> record(new PropertyRecord);
    record->set("id", PropertyValue::fromUuid(collection.key()), false);
    record->set("name", PropertyValue::fromString(collection.name()), false);
    record->set("type", PropertyValue::fromInt(collection.type()), false);
    if (!database_->put(*record)) throw Exception("Cannot add record to database");
}

UserCollection* UserCollectionList::add(const std::string& name, int32_t type) {
    RefPtr<UserCollection> collection(new UserCollection(name, Uuid::create(), type));
    write(*collection);
    append(collection.get());
    notify();
    return collection.get();
}

void UserCollectionList::remove(UserCollection* collection) {
    if (!collection || indexOf(collection) < 0) return;
    RefPtr<UserCollection> held(collection);
    const bool wasDefault = collection->key() == defaultKey_;
    database_->remove(collection->key());
    load();
    if (wasDefault) defaultKey_ = entries_.empty() ? Uuid() : entries_.front()->holder->key();
    notify();
}

void UserCollectionList::load() {
    entries_.clear();
    for (auto it = database_->begin(); it != database_->end(); ++it) {
        RefPtr<PropertyRecord> record = *it;
        if (!record) continue;
        append(new UserCollection(record->get("name").toString(), record->get("id").toUuid(),
                                  record->get("type").toInt()));
    }
    std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return compareWords(a->holder->name(), b->holder->name()) < 0;
    });
}

UserCollection* UserCollectionList::at(int32_t index) const {
    if (index < 0 || index >= count()) return nullptr;
    return entries_[index]->holder.get();
}

int32_t UserCollectionList::indexOf(const UserCollection* collection) const {
    for (int32_t i = 0; i < count(); ++i)
        if (entries_[i]->holder.get() == collection) return i;
    return -1;
}

UserCollection* UserCollectionList::findById(const Uuid& key) const {
    for (const auto& entry : entries_)
        if (entry->holder->key() == key) return entry->holder.get();
    return nullptr;
}

UserCollection* UserCollectionList::findByName(const std::string& name) const {
    for (const auto& entry : entries_)
        if (entry->holder->name() == name) return entry->holder.get();
    return nullptr;
}

void UserCollectionList::setDefault(UserCollection* collection) {
    defaultKey_ = collection ? collection->key() : Uuid();
}

void UserCollectionList::onCollectionChanged(UserCollection* collection) {
    write(*collection);
    notify();
}

}  // namespace lh
