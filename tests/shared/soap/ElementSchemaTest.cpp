/*
 * Checks elements whose members come from a text table and not from hand-written classes. A schema
 * parses the table into one shape per class, and elements and arrays look up their members, flags
 * and namespaces in those shapes. The first tests look at the parsed shapes and at tables that
 * must be refused; the later ones build a Parcel and check its output, its copy and its links to
 * its members. All elements here share one schema, which is built on first use.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Exception.h"
#include "shared/soap/ElementSchema.h"
#include "shared/soap/SOAPParamBinary.h"
#include "shared/soap/SOAPParamCData.h"
#include "shared/soap/SOAPParamFloat.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SchemaArray.h"
#include "shared/soap/SchemaElement.h"

namespace lh {
namespace {

// A small family of our own, made the way the configuration and the order
// messages make theirs.
constexpr char kTable[] = R"(
# A comment, then a blank line.

Parcel
    attribute Carrier={host}
    text Label named=m_Label
    integer Weight attr keep
    bytes Code
    element Sender Address unset
    array Items Item items=Line
    array Notes Note wrapped global
    textArray Tag
Address attributeForm
    trimmed City
Item
    decimal Amount
Note global
    cdata Body
)";

std::string globalTypes() {
    return "urn:test:GlobalTypes";
}

// Turns a declared attribute value into the one an element carries. Only the exact text "{host}"
// is replaced; any other value passes through unchanged.
std::string fillHost(std::string_view declared) {
    std::string value(declared);
    return value == "{host}" ? "test.example" : value;
}

// Declared ahead of the classes because its address is a template argument of TestElement. The
// definition has to come after them, since the schema type names both classes.
const ElementSchema& family();

class TestArray;
// Element and array refer to each other: the element names the array class while it is only
// declared, and the array is then built on the finished element.
class TestElement : public SchemaElementOf<TestElement, TestArray, &family> {
public:
    using SchemaElementOf::SchemaElementOf;
};
class TestArray : public SchemaArrayOf<TestElement> {
public:
    using SchemaArrayOf::SchemaArrayOf;
};

using TestSchema = ElementSchemaOf<TestElement, TestArray>;

const ElementSchema& family() {
    // A function-local static is constructed on the first call, so the table is parsed once, and
    // it is ready whenever an element first asks for its shape.
    static const TestSchema schema(kTable, true, &globalTypes, &fillHost);
    return schema;
}

std::string written(const SOAPParamBase& p) {
    std::string out;
    p.writeXml(out, NameModeElement, false);
    return out;
}

TEST(ElementSchema, ReadsClassesMembersAndFlags) {
    const ElementShape& parcel = family().shape("Parcel");
    // Seven members, although the class has eight lines in the table: the attribute line is kept
    // apart. Attributes lie in one flat list of names and values by turns, so a single attribute
    // gives a size of 2.
    ASSERT_EQ(parcel.members.size(), 7u);
    ASSERT_EQ(parcel.attributes.size(), 2u);
    EXPECT_STREQ(parcel.attributes[0], "Carrier");
    // The shape keeps the placeholder as declared. The real host shows up only in the elements, as
    // the copy test below finds in the output.
    EXPECT_STREQ(parcel.attributes[1], "{host}");
    EXPECT_FALSE(parcel.attributeForm);
    EXPECT_FALSE(parcel.globalTypes);

    const SchemaMember& label = parcel.members[0];
    EXPECT_EQ(label.kind, MemberKind::Text);
    EXPECT_STREQ(label.element, "Label");
    EXPECT_STREQ(label.memberName, "m_Label");
    const SchemaMember& weight = parcel.members[1];
    EXPECT_TRUE(weight.attribute && weight.keepNamespace);
    const SchemaMember& sender = parcel.members[3];
    EXPECT_EQ(sender.kind, MemberKind::Element);
    EXPECT_STREQ(sender.itemClass, "Address");
    EXPECT_TRUE(sender.startsUnset);
    // The item class decides which shape an entry has, while items=Line sets the name its element
    // is given. This array lacks the wrapped flag and is marked unwrapped; Notes has the flag and
    // is not.
    const SchemaMember& items = parcel.members[4];
    EXPECT_STREQ(items.itemClass, "Item");
    EXPECT_STREQ(items.itemName, "Line");
    EXPECT_TRUE(items.unwrapped);
    const SchemaMember& notes = parcel.members[5];
    EXPECT_FALSE(notes.unwrapped);
    EXPECT_TRUE(notes.globalTypes);
    EXPECT_EQ(parcel.members[6].kind, MemberKind::TextArray);

    EXPECT_TRUE(family().shape("Address").attributeForm);
    EXPECT_EQ(family().shape("Address").members[0].kind, MemberKind::TrimmedText);
    EXPECT_TRUE(family().shape("Note").globalTypes);
    // A plain member has no item class and holds a null pointer there, which STREQ can compare
    // with nullptr.
    EXPECT_STREQ(family().shape("Item").members[0].itemClass, nullptr);
    EXPECT_THROW(family().shape("Box"), Error);
}

TEST(ElementSchema, RefusesTablesThatBreakTheForm) {
    struct Case {
        const char* table;
        const char* fault;
    };
    // An unindented line starts a class and an indented one adds a member to it, which is how the
    // first row comes to have a member without a class.
    const Case cases[] = {
        {"    text Orphan\n", "a member before any class"},
        {"A\n    string Name\n", "an unknown kind"},
        {"A\n    text Name shiny\n", "an unknown member flag"},
        {"A\n    text\n", "a member without a name"},
        {"A rounded\n", "an unknown class flag"},
        {"A\n    attribute Name\n", "an attribute without a value"},
        {"A\n    element Part\n", "an element of a class the table lacks"},
        {"A\n    array Parts Part\n", "an array of a class the table lacks"},
    };
    for (const Case& c : cases)
        EXPECT_THROW(TestSchema(c.table, true, &globalTypes), Error) << c.fault;
    // The equals sign is what counts: "Empty=" declares an attribute with nothing in it, while the
    // bare "Name" above is refused.
    EXPECT_NO_THROW(TestSchema("A\n    attribute Empty=\n", true, &globalTypes));
}

TEST(ElementSchema, CopyIsDeepAndWritesTheSame) {
    TestElement parcel("Parcel");
    parcel.text("Label").setValue("fragile");
    parcel.integer("Weight").setValue(12);
    // The hexadecimal escape ends at the "s", which is no hexadecimal digit, so the value is two
    // control bytes followed by "secret".
    parcel.bytes("Code").setValue("\x01\x02secret");
    // Sender starts unset because of its table flag, so it is marked as set before the output is
    // searched for its City.
    parcel.element("Sender").setIsSet(true);
    parcel.element("Sender").text("City").setValue("  Lyon ");
    parcel.array("Items").appendNew().decimal("Amount").setValue(2.5f);
    parcel.array("Notes").appendNew().cdata("Body").setValue("<keep>");

    const TestElement copy(parcel);
    const std::string before = written(parcel);
    EXPECT_EQ(written(copy), before);
    EXPECT_NE(before.find("Carrier=\"test.example\""), std::string::npos) << before;
    // Two table settings meet here: "trimmed" removes the blanks around "  Lyon ", and
    // attributeForm writes the member as an attribute of its element.
    EXPECT_NE(before.find("City=\"Lyon\""), std::string::npos) << before;

    // Changes both a nested array item and a direct member of the original. If the copy shared
    // either of them, its text would now differ from the one taken before.
    parcel.array("Items").item(0)->decimal("Amount").setValue(9);
    parcel.text("Label").setValue("plain");
    EXPECT_EQ(written(copy), before);
    ASSERT_NE(copy.array("Items").item(0), nullptr);
    EXPECT_EQ(copy.array("Items").item(0)->shape().name, std::string("Item"));
}

TEST(ElementSchema, MembersTakeTheirParentAndNamespaceFromTheFamily) {
    TestElement parcel("Parcel");
    EXPECT_EQ(parcel.member("Label").parent(), &parcel);
    EXPECT_EQ(parcel.array("Notes").namespaceUri(), globalTypes());
    // The entry gets its namespace from the function given to the schema, without the caller
    // naming it.
    EXPECT_EQ(parcel.array("Notes").appendNew().namespaceUri(), globalTypes());
    EXPECT_FALSE(parcel.element("Sender").isSet());
    EXPECT_TRUE(parcel.element("Sender").isAttributeForm());
    // The member exists but is text, so asking for it as an integer throws, just as asking for an
    // unknown name does.
    EXPECT_THROW(parcel.integer("Label"), Error);
    EXPECT_THROW(parcel.member("Missing"), Error);
}

}  // namespace
}  // namespace lh
