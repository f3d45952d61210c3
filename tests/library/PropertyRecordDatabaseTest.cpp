/*
 * Writes property records to real record files and checks them on two levels: as values through
 * put() and get(), and as raw bytes through the base class, whose get() returns the stored head.
 * The id is the record's key and is not among the bytes. Because the head points at the stored
 * data, some tests damage it in place and then decode again. Linked tables add a further path:
 * put() sends properties named as linked to the other table, and get() brings them back together,
 * whereas the cursor leaves them out.
 */
#include "library/PropertyRecordDatabase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "testsupport/TempDir.h"

namespace lh {
namespace {

const Uuid kPhoto = Uuid::parse("6f9619ff-8b86-d011-b42d-00c04fc964ff");

struct PropertyRecordDatabaseTest : ::testing::Test {
    TempDir dir;
    // Makes a new file and then opens it, so tables used together in one test need different
    // names.
    RefPtr<PropertyRecordDatabase> open(const std::string& name) {
        const std::string path = dir.file(name);
        RecordDatabase::create(path, 1024, 2);
        return RefPtr<PropertyRecordDatabase>(new PropertyRecordDatabase(path, 100));
    }
};

TEST_F(PropertyRecordDatabaseTest, StoresTheRecordInItsByteForm) {
    auto db = open("store.vsq");
    PropertyRecord record;
    record.set("id", PropertyValue::fromUuid(kPhoto), false);
    record.set("rating", PropertyValue::fromInt(3), false);
    record.set("name", PropertyValue::fromString("abcd"), false);
    // "name" takes 10 bytes for the name, 10 for its head and 10 for "abcd"; "rating" takes 14, 10
    // and 4. That makes 30 + 28 = 58, with nothing counted for the id.
    EXPECT_EQ(db->dataSize(record), 58);
    ASSERT_TRUE(db->put(record));
    // The qualified call skips the decoding get() of the derived class and returns the record as
    // stored.
    const RecordHead* head = db->RecordDatabase::get(kPhoto);
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->dataSize, 58);
    // Names and text are two bytes a character with a closing zero, and each property's length
    // sits 6 bytes into its 10-byte head. "name" is stored ahead of "rating" although it was set
    // later. The explicit lengths are needed because the bytes contain zeros, at which a plain
    // literal would end.
    const std::string expected =
        std::string("n\0a\0m\0e\0\0\0", 10) + std::string("\x02\0\0\0\0\0\x0A\0\0\0", 10) +
        std::string("a\0b\0c\0d\0\0\0", 10) + std::string("r\0a\0t\0i\0n\0g\0\0\0", 14) +
        std::string("\x03\0\0\0\0\0\x04\0\0\0", 10) + std::string("\x03\0\0\0", 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head->data()), 58), expected);

    RefPtr<PropertyRecord> back = db->get(kPhoto);
    ASSERT_TRUE(back);
    // Three, although two properties are stored: the id is added from the key.
    EXPECT_EQ(back->count(), 3);
    EXPECT_EQ(back->get("id").toUuid(), kPhoto);
    EXPECT_EQ(back->get("name").toString(), "abcd");
    EXPECT_EQ(back->get("rating").toInt(), 3);
}

TEST_F(PropertyRecordDatabaseTest, OneValueIsFoundByItsWholeName) {
    auto db = open("store.vsq");
    PropertyRecord record;
    record.set("id", PropertyValue::fromUuid(kPhoto), false);
    record.set("file", PropertyValue::fromString("short"), false);
    record.set("filename", PropertyValue::fromString("a.jpg"), false);
    // The literal is split because an "e" right after \x9F would be read as another hex digit of
    // the escape.
    record.set("gr\xC3\xB6\xC3\x9F" "e", PropertyValue::fromInt(7), false);
    record.set("\xE5\x86\x99\xE7\x9C\x9F", PropertyValue::fromString("photo"), false);
    ASSERT_TRUE(db->put(record));
    const RecordHead* head = db->RecordDatabase::get(kPhoto);
    struct Case {
        const char* name;
        std::string value;
    };
    // "fil" is the start of two stored names and "filenames" runs past one, so a comparison that
    // stops early on either side would find a value where there is none. The last letters of the
    // non-ASCII names are cut off for the same reason.
    const Case cases[] = {
        {"filename", "a.jpg"},
        {"file", "short"},
        {"fil", ""},
        {"filenames", ""},
        {"gr\xC3\xB6\xC3\x9F" "e", "7"},
        {"gr\xC3\xB6\xC3\x9F", ""},
        {"\xE5\x86\x99\xE7\x9C\x9F", "photo"},
        {"\xE5\x86\x99", ""},
        {"id", kPhoto.toString()},
    };
    for (const Case& c : cases) {
        const PropertyValue found = db->value(head, c.name);
        // Brings null, text, id and number to one string form so that a single comparison serves
        // the whole table; null becomes the empty text.
        const std::string text = found.isNull()      ? ""
                                 : found.isString() ? found.toString()
                                 : c.name == std::string("id")
                                     ? found.toUuid().toString()
                                     : std::to_string(found.toInt());
        EXPECT_EQ(text, c.value) << c.name;
    }
}

TEST_F(PropertyRecordDatabaseTest, AnIdOnlyRecordIsEmpty) {
    auto db = open("store.vsq");
    PropertyRecord record;
    record.set("id", PropertyValue::fromUuid(kPhoto), false);
    ASSERT_TRUE(db->put(record));
    // The key alone identifies the record, so no data bytes are needed, and decoding still gives
    // one property, the id.
    EXPECT_EQ(db->RecordDatabase::get(kPhoto)->dataSize, 0);
    EXPECT_EQ(db->get(kPhoto)->count(), 1);
}

TEST_F(PropertyRecordDatabaseTest, DecodeStopsAtADamagedProperty) {
    auto db = open("store.vsq");
    PropertyRecord record;
    record.set("id", PropertyValue::fromUuid(kPhoto), false);
    record.set("a", PropertyValue::fromInt(1), false);
    record.set("b", PropertyValue::fromInt(2), false);
    ASSERT_TRUE(db->put(record));
    // This points into the stored record, so the writes below change what the next get() decodes.
    RecordHead* head = db->RecordDatabase::get(kPhoto);
    // "a" takes 4 + 10 + 4 bytes; make the length of "b" reach past the end.
    const int32_t tooLong = 1000;
    // The offset is 18 for "a", 4 for the name "b" and its NUL, and 6 to reach the length: 28. A
    // length of 1000 runs far past the 36 bytes stored.
    std::memcpy(head->data() + 18 + 4 + 6, &tooLong, 4);
    RefPtr<PropertyRecord> back = db->get(kPhoto);
    EXPECT_EQ(back->get("a").toInt(), 1);
    EXPECT_FALSE(back->contains("b"));
    // A name without its NUL inside the record ends the decode too.
    head->dataSize = 21;
    // 21 bytes leave 3 after "a", one short of the name "b" with its two-byte NUL. What was
    // decoded before that point is kept: the id and "a".
    EXPECT_EQ(db->get(kPhoto)->count(), 2);
}

// Two records are stored, and one is then made to claim the other's id. If the claim were
// believed, changing the rating and storing the record again would overwrite the wrong one.
TEST_F(PropertyRecordDatabaseTest, TheKeyAlwaysSuppliesTheId) {
    auto db = open("store.vsq");
    const Uuid other = Uuid::parse("00000000-0000-0000-0000-0000000000b0");
    for (const auto& [key, rating] : {std::pair{kPhoto, 1}, std::pair{other, 5}}) {
        PropertyRecord record;
        record.set("id", PropertyValue::fromUuid(key), false);
        record.set("rating", PropertyValue::fromInt(rating), false);
        // Stored first, as "iX": its name is turned into "id" below.
        if (key == kPhoto) record.set("iX", PropertyValue::fromUuid(other), false);
        ASSERT_TRUE(db->put(record));
    }
    RecordHead* head = db->RecordDatabase::get(kPhoto);
    // Confirms that "iX" comes first in the data, so that byte 2 is the X about to be changed and
    // not part of "rating".
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(head->data()), 6),
              std::string("i\0X\0\0\0", 6));
    head->data()[2] = 'd';  // damage: a stored property named "id" naming the other record

    RefPtr<PropertyRecord> photo = db->get(kPhoto);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->get("id").toUuid(), kPhoto);
    EXPECT_EQ(photo->get("rating").toInt(), 1);
    EXPECT_EQ(photo->count(), 2) << "the stored id is dropped";
    photo->set("rating", PropertyValue::fromInt(2), false);
    // Stores the decoded record under the id it now carries; the ratings 2 and 5 and the count of
    // 2 show that it went back to its own key.
    ASSERT_TRUE(db->put(*photo));
    EXPECT_EQ(db->get(kPhoto)->get("rating").toInt(), 2);
    EXPECT_EQ(db->get(other)->get("rating").toInt(), 5) << "the other record is untouched";
    EXPECT_EQ(db->count(), 2);
}

struct Counter : CodeListener {
    int calls = 0;
    void onEvent(Counted*, const int32_t*) override { ++calls; }
};

TEST_F(PropertyRecordDatabaseTest, LinkedPropertiesLiveInTheLinkedTable) {
    auto library = open("library.vsq");
    auto collection = open("collection.vsq");
    // The link says which table the id leads to, and the calls after it name the properties that
    // live there; "added" is not named and stays in the collection.
    collection->link("id", library.get());
    collection->setLinkedProperty("id", "filename");
    collection->setLinkedProperty("id", "rating");

    PropertyRecord photo;
    photo.set("id", PropertyValue::fromUuid(kPhoto), false);
    photo.set("filename", PropertyValue::fromString("a.jpg"), false);
    photo.set("rating", PropertyValue::fromInt(1), false);
    ASSERT_TRUE(library->put(photo));

    PropertyRecord member;
    member.set("id", PropertyValue::fromUuid(kPhoto), false);
    member.set("filename", PropertyValue::fromString("a.jpg"), false);
    // Differs from the 1 in the library, so finding 4 there later proves that the store went
    // through the link.
    member.set("rating", PropertyValue::fromInt(4), false);
    member.set("added", PropertyValue::fromInt(7), false);
    ASSERT_TRUE(collection->put(member));
    // Ten bytes for the letters of "added", 12 for its NUL and head, and 4 for the number: 26 in
    // all.
    EXPECT_EQ(collection->RecordDatabase::get(kPhoto)->dataSize, 2 * 5 + 12 + 4)
        << "only the unlinked property is stored";
    EXPECT_EQ(library->get(kPhoto)->get("rating").toInt(), 4) << "written through";

    RefPtr<PropertyRecord> back = collection->get(kPhoto);
    EXPECT_EQ(back->get("filename").toString(), "a.jpg");
    EXPECT_EQ(back->get("rating").toInt(), 4);
    EXPECT_EQ(back->get("added").toInt(), 7);

    // Unchanged linked values do not rewrite the library record.
    const RecordHead* before = library->RecordDatabase::get(kPhoto);
    ASSERT_TRUE(collection->put(*back));
    // Compares addresses, not contents: the library's record must still be the very same one in
    // the file.
    EXPECT_EQ(library->RecordDatabase::get(kPhoto), before);

    // A linked record that does not exist: its properties are stored nowhere.
    PropertyRecord stray;
    stray.set("id", PropertyValue::fromUuid(Uuid::create()), false);
    stray.set("filename", PropertyValue::fromString("lost.jpg"), false);
    ASSERT_TRUE(collection->put(stray));
    // The put still succeeds and the key is kept, but with no data, so the file name is lost.
    EXPECT_EQ(collection->RecordDatabase::get(stray.get("id").toUuid())->dataSize, 0);
    EXPECT_FALSE(collection->get(stray.get("id").toUuid())->contains("filename"));
}

// The same photo goes into both tables, so the file name is within reach through the link. A
// cursor that followed links would show it.
TEST_F(PropertyRecordDatabaseTest, CursorDecodesWithoutLinks) {
    auto library = open("library.vsq");
    auto db = open("store.vsq");
    db->link("id", library.get());
    db->setLinkedProperty("id", "filename");
    PropertyRecord photo;
    photo.set("id", PropertyValue::fromUuid(kPhoto), false);
    photo.set("filename", PropertyValue::fromString("a.jpg"), false);
    ASSERT_TRUE(library->put(photo));
    ASSERT_TRUE(db->put(photo));
    int seen = 0;
    for (auto it = db->begin(); it != db->end(); ++it) {
        RefPtr<PropertyRecord> record = *it;
        // The id comes from the key here as well, since this record has no data of its own.
        EXPECT_EQ(record->get("id").toUuid(), kPhoto);
        EXPECT_FALSE(record->contains("filename"));
        ++seen;
    }
    EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace lh
