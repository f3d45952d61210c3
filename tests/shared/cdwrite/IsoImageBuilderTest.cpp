/*
 * Checks with a table of cases how IsoImageBuilder::splitDestination() parts a destination into
 * folder and file names, or refuses it.
 */
#include "shared/cdwrite/IsoImageBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lh {
namespace {

TEST(SplitDestination, FollowsTheDiscNameRules) {
    struct Case {
        const char* destination;
        bool valid;
        std::vector<std::string> parts;
    };
    // Empty and "." parts drop out, while a ".." part or a missing file name refuses the whole
    // destination. Dots within a longer name, as in "a..b", are ordinary characters.
    const Case cases[] = {
        {"Images\\1.jpg", true, {"Images", "1.jpg"}},
        {"order.xml", true, {"order.xml"}},
        {"Images/sub\\2.jpeg", true, {"Images", "sub", "2.jpeg"}},
        {"\\Images\\\\1.jpg", true, {"Images", "1.jpg"}},
        {".\\Images\\.\\1.jpg", true, {"Images", "1.jpg"}},
        {"Images\\..\\1.jpg", false, {}},
        {"..", false, {}},
        {"Images\\", false, {}},
        {"", false, {}},
        {"\\", false, {}},
        {"a..b\\c..", true, {"a..b", "c.."}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> parts;
        EXPECT_EQ(IsoImageBuilder::splitDestination(c.destination, parts), c.valid)
            << c.destination;
        // What a refusal leaves in parts is not laid down.
        if (c.valid) {
            EXPECT_EQ(parts, c.parts) << c.destination;
        }
    }
}

}  // namespace
}  // namespace lh
