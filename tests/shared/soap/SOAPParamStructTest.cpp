/*
 * Checks how SOAP parameter objects turn into XML text and back. Small structs and arrays are
 * filled, written through write() and compared with the exact text, blanks and line ends included;
 * parse() supplies TinyXML elements for the opposite direction. Order, fill() and kOrderText
 * belong together: the first sets the shape, the second the values and the third the text they
 * must give, so a change to one usually needs the others changed too. The later tests cover
 * prefixes, attribute form, arrays, damaged input and the element search.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "shared/soap/SOAPParamArray.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamCData.h"
#include "shared/soap/SOAPParamDateTime.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamMoney.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamStruct.h"
#include "shared/soap/SOAPParamTrimmedString.h"
#include "shared/soap/XmlSearch.h"

namespace lh {
namespace {

// Small element classes built the way the document classes are: members
// embedded, declared in XML order.
struct Address : SOAPParamStruct {
    SOAPParamString street{"Street", "Street"};
    SOAPParamInt number{"Number", "Number"};
    Address() : SOAPParamStruct("Address", "Address", "", nullptr) {
        appendChild(&street);
        appendChild(&number);
        adoptChildren();
    }
};

class AddressArray : public SOAPParamArray {
public:
    AddressArray() : SOAPParamArray("Addresses", "Addresses", "", nullptr) {}
    std::unique_ptr<SOAPParamBase> newItem() override {
        auto item = std::make_unique<Address>();
        // The item gets the array's current namespace and the array's own parent, so an Address in
        // the array has the enclosing struct as its parent, not the array. TextArray passes itself
        // as the parent instead.
        item->setNamespace(namespaceUri());
        item->setParent(parent());
        return item;
    }
};

class TextArray : public SOAPParamArray {
public:
    // Array and item names are separate, so one class serves the wrapped case, Codes around Code,
    // and the unwrapped one, where both names are Code.
    TextArray(std::string arrayName, std::string itemName)
        : SOAPParamArray(arrayName, arrayName, "", nullptr), itemName_(std::move(itemName)) {}
    std::unique_ptr<SOAPParamBase> newItem() override {
        return std::make_unique<SOAPParamTrimmedString>(itemName_, itemName_, namespaceUri(), this);
    }

private:
    std::string itemName_;
};

struct Order : SOAPParamStruct {
    SOAPParamString id{"Id", "Id"};
    SOAPParamTrimmedString title{"Title", "Title"};
    SOAPParamBool express{"Express", "Express"};
    SOAPParamDateTime created{"Created", "Created"};
    SOAPParamMoney total{"Total", "Total"};
    SOAPParamCData note{"Note", "Note"};
    Address shipTo;
    AddressArray previous;
    TextArray codes{"Code", "Code"};
    Order() : SOAPParamStruct("Order", "Order", "", nullptr) {
        // Id goes into the start tag as an attribute. With OptionKeepNamespace, set below before
        // any setNamespace() call, its namespace stays empty, so it is written as plain Id while
        // its siblings get the prefix o.
        id.setAttributeForm(true);
        codes.addOptions(OptionUnwrapped);
        id.addOptions(OptionKeepNamespace);
        // The order of this list is the order of writing, so it must match kOrderText. The
        // pointers refer to members, which live exactly as long as the Order.
        for (SOAPParamBase* child : std::initializer_list<SOAPParamBase*>{
                 &id, &title, &express, &created, &total, &note, &shipTo, &previous, &codes})
            addChild(child);
        addAttributeNs("xmlns:o", "urn:lumenhaven:order");
        addAttributeNs("version", "");
    }
};

// toXml() appends to the string it is given, so each call starts with a fresh one. An empty result
// means that the element wrote nothing.
std::string write(const SOAPParamBase& p, int nameMode = NameModeElement) {
    std::string out;
    p.toXml(out, nameMode);
    return out;
}

// The returned element belongs to doc and is valid only while doc lives and keeps its tree. The
// outcome of parseXmlText() is ignored here: if the text yields no element the result is null,
// which fromXml() answers with false.
const TiXmlElement* parse(TiXmlDocument& doc, const std::string& text) {
    parseXmlText(doc, text);
    return doc.FirstChildElement();
}

void fill(Order& order) {
    order.id.setValue("42");
    // The three escaped bytes are the UTF-8 form of the euro sign, U+20AC. The writer turns them
    // into a hexadecimal character reference.
    order.title.setValue("Prints \xE2\x82\xAC & more");
    order.express.setValue(true);
    // The value counts days from 30 December 1899: 45351 is 29 February 2024, and the fraction .5
    // is noon.
    order.created.setValue(45351.5);
    order.total.setValue(19.99f);
    // A CDATA section cannot contain its own end mark, so the writer splits the text there: the
    // first section ends after the two brackets and the next one begins with the > sign. Reading
    // joins both again.
    order.note.setValue("keep ]]> and <b>tags</b>");
    order.shipTo.street.setValue("1 Main St");
    // Numbers are written as unsigned 32-bit values, so -1 becomes 4294967295, and the reader
    // turns that back into -1.
    order.shipTo.number.setValue(-1);
    for (const char* street : {"Elm", "Oak"}) {
        auto item = order.previous.newItem();
        // The cast relies on newItem() having made an Address. The value is set before the move,
        // which leaves item empty.
        static_cast<Address*>(item.get())->street.setValue(street);
        order.previous.addItem(std::move(item));
    }
    for (const char* code : {"SPRING", "FALL"}) {
        auto item = order.codes.newItem();
        static_cast<SOAPParamString*>(item.get())->setValue(code);
        order.codes.addItem(std::move(item));
    }
    // Comes last on purpose for the check: the array items were created while the namespace was
    // still empty, so setNamespace() has to reach items already stored for them to be written with
    // the prefix o.
    order.setNamespace("urn:lumenhaven:order");
}

// The blanks and line breaks are part of the expectation. String, bool, date and number fields end
// with a line break here, while Total, Note and the structs do not. The two listed addresses lack
// a Number because fill() gives them none.
const char kOrderText[] =
    "<o:Order version=\"\"  xmlns:o=\"urn:lumenhaven:order\"  Id=\"42\" >"
    "<o:Title>Prints &#x20AC; &amp; more</o:Title>\n"
    "<o:Express>true</o:Express>\n"
    "<o:Created>2024-02-29T12:00:00.000</o:Created>\n"
    "<o:Total>19.99</o:Total>"
    "<o:Note><![CDATA[keep ]]]]><![CDATA[> and <b>tags</b>]]></o:Note>"
    "<o:Address ><o:Street>1 Main St</o:Street>\n<o:Number>4294967295</o:Number>\n</o:Address>"
    "<o:Addresses ><o:Address ><o:Street>Elm</o:Street>\n</o:Address>"
    "<o:Address ><o:Street>Oak</o:Street>\n</o:Address></o:Addresses>"
    "<o:Code>SPRING</o:Code>\n<o:Code>FALL</o:Code>\n"
    "</o:Order>";

TEST(ElementWriter, WritesANestedDocumentByteForByte) {
    Order order;
    fill(order);
    EXPECT_EQ(write(order), kOrderText);
}

TEST(ElementWriter, ReadsBackWhatItWrites) {
    TiXmlDocument doc;
    Order read;
    // The reader knows its namespace; the document supplies the prefix.
    read.setNamespace("urn:lumenhaven:order");
    ASSERT_TRUE(read.fromXml(parse(doc, kOrderText)));
    EXPECT_EQ(read.title.value(), "Prints \xE2\x82\xAC & more");
    EXPECT_EQ(read.note.value(), "keep ]]> and <b>tags</b>");
    EXPECT_EQ(read.shipTo.number.value(), -1);
    EXPECT_EQ(read.previous.itemCount(), 2u);
    EXPECT_EQ(read.codes.itemCount(), 2u);
    // Writing the object once more also covers the members not checked one by one above, such as
    // the date, the attribute and the array items.
    EXPECT_EQ(write(read), kOrderText);
}

// The blank before the closing bracket appears even without attributes. A struct counts as set
// from the start, so an Address with no values still writes its tags, while its unset fields are
// left out.
TEST(ElementWriter, StartsBareElementsWithOneBlank) {
    Address address;
    address.street.setValue("x");
    EXPECT_EQ(write(address), "<Address ><Street>x</Street>\n</Address>");
    Address empty;
    EXPECT_EQ(write(empty), "<Address ></Address>");
}

TEST(ElementWriter, WritesNothingForAnUnsetElement) {
    Address address;
    address.street.setValue("x");
    address.setIsSet(false);
    EXPECT_EQ(write(address), "");
}

// The names are added out of order to show the sorting: letter case counts only as a tie-break,
// with a before A, and the hyphen is passed over, so ab comes before a-c. Declarations follow in a
// group of their own, sorted the same way.
TEST(ElementWriter, WritesAttributesAndPrefixesInWordSortOrder) {
    Address address;
    for (const char* name : {"b", "A", "a-c", "ab", "a"}) address.addAttributeNs(name, name);
    address.addAttributeNs("xmlns:zz", "urn:z");
    address.addAttributeNs("xmlns:Ab", "urn:b");
    address.addAttributeNs("xmlns:ab", "urn:a");
    EXPECT_EQ(write(address),
              "<Address a=\"a\" A=\"A\" ab=\"ab\" a-c=\"a-c\" b=\"b\"  xmlns:ab=\"urn:a\""
              " xmlns:Ab=\"urn:b\" xmlns:zz=\"urn:z\"  ></Address>");
}

// Blanks and quotes at both ends of the value are dropped, while the quote in the middle is kept
// and escaped like the other special characters.
TEST(ElementWriter, MakesAttributeValuesSafe) {
    Address address;
    address.addAttributeNs("note", "  \"quoted\" & <more>\"  ");
    EXPECT_EQ(write(address), "<Address note=\"quoted&quot; &amp; &lt;more&gt;\"  ></Address>");
}

// Adding a name again leaves its first value. setAttributeNs() changes an attribute that exists
// but, as called here, does not create a missing one. Removing returns how many entries went: 1
// the first time, 0 the second.
TEST(ElementWriter, KeepsTheFirstValueOfADeclaredAttribute) {
    Address address;
    address.addAttributeNs("kind", "first");
    address.addAttributeNs("kind", "second");
    address.addAttributeNs("xmlns:p", "urn:1");
    address.addAttributeNs("xmlns:p", "urn:2");
    EXPECT_EQ(address.getAttributeNs("kind"), "first");
    EXPECT_EQ(address.getAttributeNs("xmlns:p"), "urn:1");
    address.setAttributeNs("kind", "third", true);
    address.setAttributeNs("absent", "x", true);
    EXPECT_EQ(address.getAttributeNs("kind"), "third");
    EXPECT_EQ(address.getAttributeNs("absent"), "");
    EXPECT_EQ(address.removeAttributeNs("xmlns:p"), 1u);
    EXPECT_EQ(address.removeAttributeNs("kind"), 1u);
    EXPECT_EQ(address.removeAttributeNs("kind"), 0u);
}

TEST(ElementWriter, WritesAllFieldsAsAttributesInAttributeForm) {
    Order order;
    fill(order);
    order.shipTo.setAttributeForm(true);
    std::string out;
    order.shipTo.toXml(out, NameModeElement);
    EXPECT_EQ(out, "<o:Address o:Street=\"1 Main St\" o:Number=\"4294967295\" ></o:Address>");
}

// The prefix is looked up from the element towards its ancestors. Once shipTo declares s for the
// same namespace, s wins over the o of the Order. A namespace that nobody declares gives the plain
// name.
TEST(ElementWriter, QualifiesNamesByTheNearestDeclaration) {
    Order order;
    fill(order);
    EXPECT_EQ(order.shipTo.street.qualifiedElementName(), "o:Street");
    EXPECT_EQ(order.id.qualifiedElementName(), "Id");  // keeps its own, empty namespace
    order.shipTo.addAttributeNs("xmlns:s", "urn:lumenhaven:order");
    EXPECT_EQ(order.shipTo.street.qualifiedElementName(), "s:Street");
    SOAPParamString orphan("Loose", "Loose", "urn:unknown");
    EXPECT_EQ(orphan.qualifiedElementName(), "Loose");
}

TEST(ArrayWriter, WritesItemsWithoutWrapperWhenUnwrapped) {
    TextArray codes("Code", "Code");
    EXPECT_EQ(codes.itemCount(), 0u);
    codes.addOptions(OptionUnwrapped);
    codes.addItem(codes.newItem());
    static_cast<SOAPParamString*>(codes.itemAt(0))->setValue("A");
    EXPECT_EQ(write(codes), "<Code>A</Code>\n");
    std::string asElement;
    codes.writeXml(asElement, NameModeElement, false);
    EXPECT_EQ(asElement, "<Code ><Code>A</Code>\n</Code>");  // writeXml always wraps
    EXPECT_EQ(codes.itemAt(1), nullptr);
}

// Money has four decimals and a trailing line break as an array item, but two decimals and no line
// break as a member of Order.
TEST(ArrayWriter, WritesMoneyItemsWithFourDecimals) {
    class Amounts : public SOAPParamArray {
    public:
        Amounts() : SOAPParamArray("Amounts", "Amounts", "", nullptr) {}
        std::unique_ptr<SOAPParamBase> newItem() override {
            return std::make_unique<SOAPParamMoney>("Amount", "Amount", "", this);
        }
    } amounts;
    auto item = amounts.newItem();
    static_cast<SOAPParamMoney*>(item.get())->setValue(1.5f);
    amounts.addItem(std::move(item));
    EXPECT_EQ(write(amounts), "<Amounts ><Amount>1.5000</Amount>\n</Amounts>");
}

// The cursor is reset before the walk. After the last item nextItem() returns null and does so
// again on a further call, so the loop can use null as its end.
TEST(ArrayCursor, WalksTheItemsOnce) {
    TextArray codes("Codes", "Code");
    for (int i = 0; i < 3; ++i) codes.addItem(codes.newItem());
    codes.resetCursor();
    int seen = 0;
    while (SOAPParamBase* item = codes.nextItem()) {
        EXPECT_EQ(item, codes.itemAt(seen));
        ++seen;
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(codes.nextItem(), nullptr);
}

TEST(ElementReader, SwitchesToAttributeFormWhenMembersCameAsAttributes) {
    TiXmlDocument doc;
    Address address;
    ASSERT_TRUE(address.fromXml(parse(doc, "<Address Street=\"Elm\" Number=\"7\"/>")));
    EXPECT_EQ(address.street.value(), "Elm");
    EXPECT_EQ(address.number.value(), 7);
    EXPECT_TRUE(address.isAttributeForm());
    EXPECT_EQ(write(address), "<Address Street=\"Elm\" Number=\"7\" ></Address>");
}

// Unknown attributes and declarations survive a round trip, coming back sorted, but the unknown
// element Other is dropped. Unknown attributes alone do not switch the struct to attribute form.
TEST(ElementReader, KeepsUnknownAttributesAndDeclarations) {
    TiXmlDocument doc;
    Address address;
    ASSERT_TRUE(address.fromXml(parse(
        doc,
        "<Address zeta=\"1\" xmlns:m=\"urn:m\" alpha=\"2\"><Street>x</Street><Other/></Address>")));
    EXPECT_FALSE(address.isAttributeForm());
    EXPECT_EQ(address.prefixes().at("m"), "urn:m");
    EXPECT_EQ(
        write(address),
        "<Address alpha=\"2\" zeta=\"1\"  xmlns:m=\"urn:m\"  ><Street>x</Street>\n</Address>");
}

// If the given node has another name, its direct children are tried, but no deeper level: an
// Address below Deeper is not found. A null node gives false.
TEST(ElementReader, FindsItselfAmongTheChildrenOfTheNode) {
    TiXmlDocument doc;
    Address address;
    ASSERT_TRUE(
        address.fromXml(parse(doc, "<Wrap><Other/><Address><Street>s</Street></Address></Wrap>")));
    EXPECT_EQ(address.street.value(), "s");
    Address missing;
    TiXmlDocument doc2;
    EXPECT_FALSE(missing.fromXml(parse(doc2, "<Wrap><Deeper><Address/></Deeper></Wrap>")));
    EXPECT_FALSE(missing.fromXml(nullptr));
}

// A false result from parseXmlText() does not mean an empty tree. What was read before the damage
// remains usable, here the complete Street, so a caller may still try fromXml().
TEST(ElementReader, UsesThePartialTreeOfADamagedDocument) {
    TiXmlDocument doc;
    EXPECT_FALSE(parseXmlText(doc, "<Address><Street>Elm</Street><Number>7</Num"));
    Address address;
    address.fromXml(doc.FirstChildElement());
    EXPECT_EQ(address.street.value(), "Elm");
    TiXmlDocument none;
    EXPECT_FALSE(parseXmlText(none, "not xml at all"));
    EXPECT_FALSE(address.fromXml(none.FirstChildElement()));
}

// Street has no content, so the earlier value stays. Number starts with a child element instead of
// text, which counts as an empty value and replaces the old one.
TEST(FieldReader, KeepsTheValueOfAnEmptyNodeAndReadsEmptyBeforeAChildElement) {
    TiXmlDocument doc;
    const TiXmlElement* root = parse(doc, "<R><Street/><Number><b>5</b></Number></R>");
    SOAPParamString street("Street", "Street");
    street.setValue("kept");
    ASSERT_TRUE(street.fromXml(root->FirstChildElement("Street")));
    EXPECT_EQ(street.value(), "kept");
    SOAPParamString number("Number", "Number");
    number.setValue("old");
    ASSERT_TRUE(number.fromXml(root->FirstChildElement("Number")));
    EXPECT_EQ(number.value(), "");
    EXPECT_FALSE(number.fromXml(root->FirstChildElement("Street")));  // other name: unchanged
}

// The undeclared attribute other is dropped, while currency was declared through addAttribute()
// and takes its value. Even a dropped attribute marks the field as set, as the second half shows.
TEST(FieldReader, TakesOnlyDeclaredAttributesButIsSetByAny) {
    TiXmlDocument doc;
    SOAPParamMoney price("Price", "Price");
    price.addAttribute("currency", "");
    price.setIsSet(false);
    ASSERT_TRUE(price.fromXml(parse(doc, "<Price other=\"x\" currency=\"USD\">9.5</Price>")));
    EXPECT_EQ(write(price), "<Price currency=\"USD\" >9.50</Price>");

    TiXmlDocument doc2;
    SOAPParamString empty("E", "E");
    ASSERT_TRUE(empty.fromXml(parse(doc2, "<E any=\"1\"/>")));
    EXPECT_TRUE(empty.isSet());
    EXPECT_FALSE(empty.hasAttributes());
}

// Neighbouring text and CDATA pieces are joined with their inner blanks. The comment node ends the
// run, so the d after it is not read.
TEST(FieldReader, JoinsTextAndCDataRuns) {
    TiXmlDocument doc;
    SOAPParamCData note("Note", "Note");
    ASSERT_TRUE(note.fromXml(parse(doc, "<Note>a<![CDATA[ <b> ]]>c<!--x-->d</Note>")));
    EXPECT_EQ(note.value(), "a <b> c");
}

// Unwrapped items are picked out of the parent's node by name, even with Name between them, and
// are then written together at the place of the array.
TEST(ArrayReader, ReadsUnwrappedItemsFromTheParentAndAppendsOnRereading) {
    struct Group : SOAPParamStruct {
        SOAPParamString name{"Name", "Name"};
        TextArray codes{"Code", "Code"};
        Group() : SOAPParamStruct("Group", "Group", "", nullptr) {
            codes.addOptions(OptionUnwrapped);
            addChild(&codes);
            addChild(&name);
        }
    } group;
    TiXmlDocument doc;
    const TiXmlElement* root =
        parse(doc, "<Group><Code>A</Code><Name>n</Name><Code>B</Code></Group>");
    group.fromXml(root);
    EXPECT_EQ(write(group), "<Group ><Code>A</Code>\n<Code>B</Code>\n<Name>n</Name>\n</Group>");
    // Reading does not clear the array first: two items from each pass make four. Use a new object
    // where the old items must not stay.
    group.fromXml(root);
    EXPECT_EQ(group.codes.itemCount(), 4u);
}

// Elements with another name are skipped. Each item settles its own form, so one array can hold an
// Address with child elements beside one with attributes.
TEST(ArrayReader, ReadsWrappedItemsAndTheirAttributes) {
    AddressArray array;
    TiXmlDocument doc;
    array.fromXml(parse(doc,
                        "<Addresses><Address><Street>a</Street></Address><Skip/>"
                        "<Address Street=\"b\" Number=\"2\"/></Addresses>"));
    ASSERT_EQ(array.itemCount(), 2u);
    EXPECT_EQ(static_cast<Address*>(array.itemAt(0))->street.value(), "a");
    EXPECT_EQ(write(array),
              "<Addresses ><Address ><Street>a</Street>\n</Address>"
              "<Address Street=\"b\" Number=\"2\" ></Address></Addresses>");
}

// The children of the root are level 1. The d with id 1 sits at level 3, so a depth of 3 finds it
// first, while a depth of 2 misses it and goes on to the one with id 2. The root itself is
// considered only if the third argument is true, and then even at depth 0.
TEST(ElementSearch, DescendsAtMostTheGivenDepth) {
    TiXmlDocument doc;
    const TiXmlElement* root = parse(doc, "<a><b><c><d id=\"1\"/></c></b><d id=\"2\"/></a>");
    SOAPParamString d("d", "d");
    const TiXmlElement* found = findElementDeep(d, root, false, 3);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->Attribute("id"), "1");  // depth first, document order
    found = findElementDeep(d, root, false, 2);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->Attribute("id"), "2");
    SOAPParamString c("c", "c");
    EXPECT_EQ(findElementDeep(c, root, false, 1), nullptr);
    SOAPParamString a("a", "a");
    EXPECT_EQ(findElementDeep(a, root, false, 5), nullptr);
    EXPECT_EQ(findElementDeep(a, root, true, 0), root);
}

// Either of the two names may match: two is absent here, so m_two is taken.
TEST(ElementSearch, FindsAttributesByPlainName) {
    TiXmlDocument doc;
    const TiXmlElement* root = parse(doc, "<a one=\"1\" m_two=\"2\"/>");
    EXPECT_STREQ(findAttributeNode("two", "m_two", root)->Value(), "2");
    EXPECT_EQ(findAttributeNode("three", "three", root), nullptr);
    EXPECT_EQ(findAttributeNode("one", "one", nullptr), nullptr);
}

TEST(Namespaces, PropagateExceptToChildrenThatKeepTheirOwn) {
    Order order;
    order.setNamespace("urn:n");
    EXPECT_EQ(order.shipTo.street.namespaceUri(), "urn:n");
    EXPECT_EQ(order.shipTo.street.parent(), &order.shipTo);
    EXPECT_EQ(order.id.namespaceUri(), "");
}

}  // namespace
}  // namespace lh
