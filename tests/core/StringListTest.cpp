/*
 * Checks StringList, an ordered list of non-empty texts with a set of delimiter characters and a
 * cursor. split() appends the pieces of a text, join() writes them out again, and next() walks the
 * list from the cursor.
 */
#include "core/StringList.h"

#include <gtest/gtest.h>

namespace lh {
namespace {

// Each character of the delimiter text separates on its own when splitting, while join() writes
// the whole text after every item, the last one included. Splitting an empty text answers 0, not
// the count held.
TEST(StringList, SplitsWithoutEmptyPiecesAndCountsTheWholeList) {
    StringList list(";");
    EXPECT_EQ(list.split("a;;b;"), 2u);
    EXPECT_EQ(list.split("c"), 3u);  // appends, answers the count now held
    EXPECT_EQ(list.split(""), 0u);
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.join(), "a;b;c;");
    StringList many(",; ");
    EXPECT_EQ(many.split(" x, y;;z "), 3u);
    EXPECT_EQ(many.at(2), "z");
    EXPECT_EQ(many.join(), "x,; y,; z,; ");
}

TEST(StringList, BuildsFromTextAndDelimiters) {
    StringList list("/home/a;/home/b;;", ";");
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(0), "/home/a");
    // An index past the end gives an empty text instead of failing.
    EXPECT_EQ(list.at(5), "");
    EXPECT_EQ(StringList(";").join(), "");
}

TEST(StringList, AddsOnlyNonEmptyTexts) {
    StringList list(";");
    EXPECT_TRUE(list.add("x"));
    EXPECT_FALSE(list.add(""));
    EXPECT_EQ(list.count(), 1u);
}

TEST(StringList, RemoveAnswersWhetherSomethingWasRemoved) {
    StringList list("a;b;a", ";");
    EXPECT_TRUE(list.remove("a"));
    EXPECT_EQ(list.join(), "b;a;");  // only the first match goes
    EXPECT_FALSE(list.remove("A"));  // case-sensitive
    EXPECT_FALSE(list.remove("zzz"));
    EXPECT_FALSE(list.remove(""));
    EXPECT_EQ(list.count(), 2u);
}

TEST(StringList, ContainsExactlyOrIgnoringCase) {
    StringList list("Pictures;\xC3\x89t\xC3\xA9", ";");
    EXPECT_TRUE(list.contains("Pictures", true));
    EXPECT_FALSE(list.contains("pictures", true));
    EXPECT_TRUE(list.contains("pictures", false));
    EXPECT_TRUE(list.contains("\xC3\xA9T\xC3\x89", false));
    // The whole item has to match; a prefix is not enough.
    EXPECT_FALSE(list.contains("Pict", false));
}

TEST(StringList, NextWalksFromTheCursorToTheEnd) {
    StringList list("a;b", ";");
    list.setCursor(0);
    EXPECT_EQ(list.next(), "a");
    EXPECT_EQ(list.next(), "b");
    EXPECT_EQ(list.next(), "");
    // The call that found nothing leaves the cursor at the count, one past the last item.
    EXPECT_EQ(list.cursor(), 2u);
}

TEST(StringList, AssignCopiesItemsButKeepsDelimitersAndCursor) {
    StringList from("x,y", ",");
    StringList to(";");
    to.add("old");
    to.setCursor(1);
    to.assign(from);
    // The items were split at commas but are joined with the target's own semicolon.
    EXPECT_EQ(to.join(), "x;y;");
    EXPECT_EQ(to.cursor(), 1u);
    // Assigning a list to itself must not clear the items before they are copied.
    to.assign(to);
    EXPECT_EQ(to.count(), 2u);
    to.clear();
    EXPECT_EQ(to.count(), 0u);
}

}  // namespace
}  // namespace lh
