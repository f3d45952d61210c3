#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "core/ObserverHolder.h"
#include "library/PropertyRecordDatabase.h"
#include "library/UserCollection.h"

namespace lh {

class LibraryUi;

class SettingsAccess;

// The user's own collections, kept one property record each in
// "collections.vsq" in the data folder, and which of them is the default.
// Loaded sorted by name in the word order; collections added while the program
// runs are appended and take their sorted place at the next load. Listeners
// hear 0 whenever collections are added, removed or changed.
// User-interface thread only.
class UserCollectionList : public Counted {
public:
    static constexpr const char* kFileName = "collections.vsq";
    static constexpr const char* kDefaultSetting = "DefaultCollection";

    // Opens (or first creates, with the five default collections)
    // <dataFolder>/collections.vsq and picks the default collection from the
    // "DefaultCollection" setting. A damaged file is dealt with as
    // openLibraryFile says, and `ui`, when given, hears of it; one of which
    // nothing could be read starts with the default collections again.
    // Throws Exception("Cannot open database").
    UserCollectionList(const std::string& dataFolder, SettingsAccess& settings,
                       LibraryUi* ui = nullptr);
    // Writes the default key to "DefaultCollection" (empty for none).
    ~UserCollectionList() override;

    // A new collection appended at the end; the list owns it.
    UserCollection* add(const std::string& name, int32_t type);
    // Deletes its record and reloads the list sorted; the item-store file of
    // the collection is left alone.
    void remove(UserCollection* collection);

    UserCollection* at(int32_t index) const;
    int32_t count() const { return static_cast<int32_t>(entries_.size()); }
    int32_t indexOf(const UserCollection* collection) const;
    UserCollection* findById(const Uuid& key) const;
    // Case-sensitive.
    UserCollection* findByName(const std::string& name) const;

    void setDefault(UserCollection* collection);
    UserCollection* defaultCollection() const { return findById(defaultKey_); }

    ListenerSet<CodeListener>& listeners() { return listeners_; }

private:
    struct CollectionObserver : CodeListener {
        explicit CollectionObserver(UserCollectionList* list) : list(list), holder(this) {}
        void onEvent(Counted* source, const int32_t*) override {
            list->onCollectionChanged(static_cast<UserCollection*>(source));
        }
        UserCollectionList* list;
        ObserverHolder<UserCollection, CodeListener> holder;
    };

    void onCollectionChanged(UserCollection* collection);
    void load();
    void append(UserCollection* collection);
    void write(const UserCollection& collection);
    void notify() { listeners_.notify(this, int32_t(0)); }

    ListenerSet<CodeListener> listeners_;
    RefPtr<PropertyRecordDatabase> database_;
    std::vector<std::unique_ptr<CollectionObserver>> entries_;
    Uuid defaultKey_;
    SettingsAccess& settings_;
};

}  // namespace lh
