/*
 * Checks the list of user collections across closing and reopening. The collections are kept as
 * records in collections.vsq in a temporary folder, while the choice of default is kept in the
 * settings and written when the list is destroyed. Several tests therefore put a list in a block
 * of its own, and what the next open returns shows what was stored. Listeners receive a code for
 * each change, which a recorder gathers for comparison.
 */
#include "library/UserCollectionList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/PropertyRecordDatabase.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// Gathers the event codes in order of arrival. The list is given the address of a local recorder,
// so each test takes it off the listeners again before either of the two goes away.
struct CodeRecorder : CodeListener {
    void onEvent(Counted*, const int32_t* code) override { codes.push_back(*code); }
    std::vector<int32_t> codes;
};

struct UserCollectionListTest : ::testing::Test {
    // The names of the default collections come from resource strings, so these have to be loaded
    // before the first list is opened.
    void SetUp() override { loadResourcesForTests(); }
    // Each call builds a new list on the same folder and settings, which stands for a restart of
    // the program.
    RefPtr<UserCollectionList> open() {
        return RefPtr<UserCollectionList>(new UserCollectionList(dir.path(), settings));
    }
    std::vector<std::string> names(const UserCollectionList& list) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.count(); ++i) out.push_back(list.at(i)->name());
        return out;
    }
    // The folder and the settings belong to the fixture and so outlive the lists opened in a test
    // body. The settings must, because a closing list writes its default there.
    TempDir dir;
    MemorySettings settings;
};

TEST_F(UserCollectionListTest, FirstStartMakesTheFiveDefaultsAndPicksThePlainOne) {
    RefPtr<UserCollectionList> list = open();
    const std::vector<std::string> expected = {resourceString(366), resourceString(367),
                                               resourceString(368), resourceString(773),
                                               resourceString(113)};
    // If the resources had not loaded, empty names could match empty expectations, so one of them
    // is checked first.
    ASSERT_FALSE(expected[0].empty());
    EXPECT_EQ(names(*list), expected);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(list->at(i)->type(), UserCollection::kRating) << i;
    EXPECT_EQ(list->at(4)->type(), UserCollection::kPlain);
    // The default is the fifth collection, the only plain one, and not simply the first in the
    // list.
    EXPECT_EQ(list->defaultCollection(), list->at(4));

    // The file holds one record per collection, in the order they were made.
    RefPtr<PropertyRecordDatabase> db(new PropertyRecordDatabase(dir.file("collections.vsq"), 16));
    ASSERT_EQ(db->count(), 5);
    EXPECT_EQ(db->blockSize(), 1024);
    for (int32_t i = 0; i < 5; ++i) {
        // Each record is fetched by the collection's key, which is also repeated in its id field.
        RefPtr<PropertyRecord> record = db->get(list->at(i)->key());
        ASSERT_TRUE(record) << i;
        EXPECT_EQ(record->get("name").toString(), expected[i]);
        EXPECT_EQ(record->get("type").toInt(), list->at(i)->type());
        EXPECT_EQ(record->get("id").toUuid(), list->at(i)->key());
    }
}

TEST_F(UserCollectionListTest, AddedCollectionsAppendUntilTheNextLoadSortsThemLowerCaseFirst) {
    // Declared outside the block because the order before the reload is checked after that list
    // has closed.
    std::vector<std::string> names1;
    {
        RefPtr<UserCollectionList> list = open();
        CodeRecorder recorder;
        list->listeners().add(&recorder);
        list->add("b", UserCollection::kPlain);
        list->add("a", UserCollection::kPlain);
        list->add("Holiday", UserCollection::kFolder);
        list->add("holiday", UserCollection::kPlain);
        EXPECT_EQ(recorder.codes, (std::vector<int32_t>{0, 0, 0, 0}));
        names1 = names(*list);
        list->listeners().remove(&recorder);
    }
    // The five defaults come first, so the last four entries are the added ones, still in the
    // order of the add calls.
    EXPECT_EQ(std::vector<std::string>(names1.end() - 4, names1.end()),
              (std::vector<std::string>{"b", "a", "Holiday", "holiday"}));

    RefPtr<UserCollectionList> list = open();
    std::vector<std::string> after = names(*list);
    auto at = [&](const std::string& name) {
        return std::find(after.begin(), after.end(), name) - after.begin();
    };
    EXPECT_LT(at("a"), at("b"));
    // In plain byte order \"Holiday\" would come first, since H is 72 and h is 104. The sort on
    // loading puts the lower-case spelling first.
    EXPECT_LT(at("holiday"), at("Holiday"));
    EXPECT_EQ(list->findByName("Holiday")->type(), UserCollection::kFolder);
}

TEST_F(UserCollectionListTest, FindByNameIsCaseSensitive) {
    RefPtr<UserCollectionList> list = open();
    UserCollection* holiday = list->add("holiday", UserCollection::kPlain);
    EXPECT_EQ(list->findByName("Holiday"), nullptr);
    EXPECT_EQ(list->findByName("holiday"), holiday);
    EXPECT_EQ(list->findById(holiday->key()), holiday);
    EXPECT_EQ(list->findById(Uuid::create()), nullptr);
    // The indexes just below and just past the valid range give null, so a caller may probe
    // without checking the count first.
    EXPECT_EQ(list->at(-1), nullptr);
    EXPECT_EQ(list->at(list->count()), nullptr);
}

TEST_F(UserCollectionListTest, RemovingTheDefaultMakesTheFirstOfTheReloadedListTheDefault) {
    RefPtr<UserCollectionList> list = open();
    // Added last, it would stay at the end if nothing were reloaded. The removal loads the list
    // afresh in sorted order, so this collection can move to the front and become the default.
    list->add("aardvark", UserCollection::kPlain);
    UserCollection* oldDefault = list->defaultCollection();
    ASSERT_NE(oldDefault, nullptr);
    // Copied beforehand, because the removed collection must not be used through its pointer once
    // remove has run.
    const Uuid removedKey = oldDefault->key();
    CodeRecorder recorder;
    list->listeners().add(&recorder);
    list->remove(oldDefault);
    list->listeners().remove(&recorder);
    EXPECT_EQ(recorder.codes, std::vector<int32_t>{0});
    // Five defaults and one added collection make six, less the one removed.
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->findById(removedKey), nullptr);
    EXPECT_EQ(list->defaultCollection(), list->at(0));
    // Which name sorts first depends on the loaded resource text, so the expectation is worked out
    // from it and not fixed.
    EXPECT_EQ(list->at(0)->name(),
              resourceString(366) < "aardvark" ? resourceString(366) : "aardvark");
}

TEST_F(UserCollectionListTest, DefaultComesFromTheSettingOrFallsBackToTheFirstPlainCollection) {
    Uuid chosen;
    {
        RefPtr<UserCollectionList> list = open();
        // The key is copied out while the list still exists, since the pointer returned by add
        // belongs to an object of that list.
        chosen = list->add("Trips", UserCollection::kPlain)->key();
    }
    struct Case {
        std::string setting;
        bool findsChosen;
    };
    // Only the bare identifier text selects the collection. The same identifier in braces, an
    // unknown one, text that is no identifier and an empty value lead to the fallback, which is
    // the plain collection with resource name 113 and not \"Trips\", although that is plain as
    // well.
    const Case cases[] = {{chosen.toString(), true},
                          {"{" + chosen.toString() + "}", false},
                          {Uuid::create().toString(), false},
                          {"not an id", false},
                          {"", false}};
    for (const Case& c : cases) {
        // The list of the previous pass wrote its own default here on closing, so the value has to
        // be set anew on each pass before opening.
        settings.strings["DefaultCollection"] = c.setting;
        RefPtr<UserCollectionList> list = open();
        ASSERT_NE(list->defaultCollection(), nullptr) << c.setting;
        if (c.findsChosen) {
            EXPECT_EQ(list->defaultCollection()->key(), chosen) << c.setting;
        } else {
            EXPECT_EQ(list->defaultCollection(), list->findByName(resourceString(113)))
                << c.setting;
        }
    }
}

TEST_F(UserCollectionListTest, TheDefaultIsWrittenToTheSettingWhenTheListCloses) {
    Uuid key;
    {
        RefPtr<UserCollectionList> list = open();
        UserCollection* trips = list->add("Trips", UserCollection::kPlain);
        key = trips->key();
        list->setDefault(trips);
    }
    EXPECT_EQ(settings.strings["DefaultCollection"], key.toString());
    {
        RefPtr<UserCollectionList> list = open();
        EXPECT_EQ(list->defaultCollection()->key(), key);
        // Having no default is a valid state. It is written as an empty string, which replaces the
        // key stored by the block before.
        list->setDefault(nullptr);
        EXPECT_EQ(list->defaultCollection(), nullptr);
    }
    EXPECT_EQ(settings.strings["DefaultCollection"], "");
}

TEST_F(UserCollectionListTest, RenamingACollectionStoresItAndTellsTheListeners) {
    Uuid key;
    {
        RefPtr<UserCollectionList> list = open();
        UserCollection* trips = list->add("Trips", UserCollection::kPlain);
        key = trips->key();
        CodeRecorder recorder;
        list->listeners().add(&recorder);
        trips->setName("Journeys");
        // Setting the same name a second time is no change: two calls produce a single event.
        trips->setName("Journeys");
        list->listeners().remove(&recorder);
        EXPECT_EQ(recorder.codes, std::vector<int32_t>{0});
    }
    RefPtr<UserCollectionList> list = open();
    EXPECT_EQ(list->findById(key)->name(), "Journeys");
}

}  // namespace
}  // namespace lh
