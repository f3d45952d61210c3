/*
 * Parses registry scripts and applies them to a Registry whose hives are files in a temporary
 * folder. A script goes through parse, which takes the text and a list of replacements, then
 * registerIn, which writes its keys and values, and unregisterFrom, which uses the same parsed
 * script to take them away again. The tests look at the outcome through the Registry itself, with
 * two helpers that turn a value or a key's presence into something easy to compare.
 */
#include "platform/RegistryScript.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Registry.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// Any status but Ok reads as "<missing>", so a failed lookup cannot pass for an empty text.
std::string text(const Registry& registry, RegRoot root, const std::string& key,
                 const std::string& name) {
    RegValue value;
    if (registry.queryValue(root, key, name, value) != RegStatus::Ok) return "<missing>";
    // The bytes are joined lowest first: 10 00 00 00 in hex gives "dword:16". The size check keeps
    // the four indexes in range, and the unsigned cast keeps a high top byte from making the
    // number negative.
    if (value.type == RegType::Dword && value.data.size() == 4)
        return "dword:" + std::to_string(value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                                         uint32_t(value.data[3]) << 24);
    std::string out(value.data.begin(), value.data.end());
    // Takes off one terminator, so stored texts compare equal to plain literals.
    if (!out.empty() && out.back() == '\0') out.pop_back();
    return out;
}

// Any failure to open counts as absent, not just a missing key.
bool exists(const Registry& registry, RegRoot root, const std::string& key) {
    return registry.openKey(root, key) == RegStatus::Ok;
}

class RegistryScriptTest : public ::testing::Test {
protected:
    RegistryScriptTest()
        : registry_(Registry::Hive{dir_.file("user.reg"), 0600},
                    Registry::Hive{dir_.file("machine.reg"), 0600}) {}

    // Must stay above registry_, whose hive paths are built from it during construction.
    TempDir dir_;
    Registry registry_;
};

TEST_F(RegistryScriptTest, BadScriptsAreRefusedWithTheirLine) {
    struct Case {
        std::string script;
        std::string error;
    };
    const Case cases[] = {
        {"HKXX { }", "line 1: unknown root HKXX"},
        {"HKLM\n{\n  Key\n", "line 3: expected }"},
        {"HKLM { Key = s 'open }", "line 1: a text without its closing quote"},
        {"HKLM { Key = s '%WHO%' }", "line 1: nothing given for %WHO%"},
        {"HKLM { val Name = s 'x' }", "line 1: a value outside a key"},
        {"HKLM { Key { val N = d 'x1' } }", "line 1: not a number: x1"},
        {"HKLM { Key { val N = d 4294967296 } }", "line 1: not a number: 4294967296"},
        {"HKLM { Key { val N = q 'x' } }", "line 1: unknown value type q"},
        {"HKLM { Key = s bare }", "line 1: expected a text in quotes"},
        {"HKLM { 'a\\b' }", "line 1: not a key name: 'a\\b'"},
        {"HKLM { NoRemove }", "line 1: expected a key name"},
        {"HKLM Key", "line 1: expected {"},
    };
    for (const Case& c : cases) {
        RegistryScript script;
        // Only NAME is supplied, which is what makes %WHO% an error.
        EXPECT_FALSE(script.parse(c.script, {{"NAME", "x"}})) << c.script;
        EXPECT_EQ(script.error(), c.error) << c.script;
        // Roots read before the error must not remain, or half a script could be registered.
        EXPECT_TRUE(script.roots().empty());
    }
}

TEST_F(RegistryScriptTest, WritesKeysValuesAndReplacementsAsText) {
    RegistryScript script;
    // Pasted into the script before parsing, this would close the quoted text and the key and then
    // open HKCU. It has to be put in after the script is split into words.
    const std::string hostile = "C:' } HKCU { Evil = s 'x";
    // A text after a key's name becomes its unnamed value; %% stands for one percent sign and a
    // doubled quote for one quote.
    ASSERT_TRUE(script.parse(R"(
        HKCR
        {
            '%NAME%.Thing' = s 'Thing Class'
            {
                val Path = s '%PATH%,0'
                val Count = d 0x10
                val Percent = s '100%%'
                'It''s' = s 'quoted'
            }
        }
        HKCU { Software { Mine { val Level = d 3 } } }
    )",
                             {{"NAME", "Lumenhaven"}, {"PATH", hostile}}))
        << script.error();
    ASSERT_EQ(script.registerIn(registry_), RegStatus::Ok);
    const RegRoot m = RegRoot::LocalMachine;
    // HKCR lands under Software\Classes of the machine root, and the empty name asks for the key's
    // unnamed value.
    EXPECT_EQ(text(registry_, m, "Software\\Classes\\Lumenhaven.Thing", ""), "Thing Class");
    EXPECT_EQ(text(registry_, m, "Software\\Classes\\Lumenhaven.Thing", "Path"), hostile + ",0");
    EXPECT_EQ(text(registry_, m, "Software\\Classes\\Lumenhaven.Thing", "Count"), "dword:16");
    EXPECT_EQ(text(registry_, m, "Software\\Classes\\Lumenhaven.Thing", "Percent"), "100%");
    EXPECT_EQ(text(registry_, m, "Software\\Classes\\Lumenhaven.Thing\\It's", ""), "quoted");
    EXPECT_EQ(text(registry_, RegRoot::CurrentUser, "Software\\Mine", "Level"), "dword:3");
    // The hostile text stayed a value: no key of its making exists.
    EXPECT_FALSE(exists(registry_, RegRoot::CurrentUser, "Evil"));
}

TEST_F(RegistryScriptTest, FlagsDecideWhatUnregistrationTakesAway) {
    const RegRoot m = RegRoot::LocalMachine;
    // What others keep there already.
    registry_.setString(m, "Shared\\Plain", "Theirs", "kept");
    // Neither this value nor the subkey below is named in the script, so only ForceRemove can make
    // them go.
    registry_.setString(m, "Shared\\Forced", "Stale", "old");
    registry_.setString(m, "Shared\\Forced\\Old", "", "old child");
    RegistryScript script;
    // Without val, Child is a subkey holding 'd' as its unnamed value, while Mine is a value of
    // Forced.
    ASSERT_TRUE(script.parse(R"(
        HKLM
        {
            NoRemove Shared
            {
                NoRemove Fixed { val Mine = s 'a' }
                Plain { val Mine = s 'b' }
                ForceRemove Forced { val Mine = s 'c' Child = s 'd' }
                Lonely { val Mine = s 'e' Inner { val Deep = s 'f' } }
            }
        }
    )",
                             {}))
        << script.error();
    ASSERT_EQ(script.registerIn(registry_), RegStatus::Ok);
    // A forced key loses what it held before it is written.
    EXPECT_EQ(text(registry_, m, "Shared\\Forced", "Stale"), "<missing>");
    EXPECT_FALSE(exists(registry_, m, "Shared\\Forced\\Old"));
    EXPECT_EQ(text(registry_, m, "Shared\\Forced\\Child", ""), "d");
    EXPECT_EQ(text(registry_, m, "Shared\\Plain", "Theirs"), "kept");

    ASSERT_EQ(script.unregisterFrom(registry_), RegStatus::Ok);
    struct Case {
        std::string key;
        bool present;
    };
    // A key without a flag goes only once nothing is left in it: Plain still holds Theirs, while
    // Lonely is empty after Inner has gone.
    const Case cases[] = {
        {"Shared", true},           // NoRemove
        {"Shared\\Fixed", true},    // NoRemove, its value gone
        {"Shared\\Plain", true},    // holds another's value
        {"Shared\\Forced", false},  // ForceRemove
        {"Shared\\Lonely", false},  // emptied
        {"Shared\\Lonely\\Inner", false},
    };
    for (const Case& c : cases) EXPECT_EQ(exists(registry_, m, c.key), c.present) << c.key;
    // NoRemove protects the key, not the values the script put there.
    EXPECT_EQ(text(registry_, m, "Shared\\Fixed", "Mine"), "<missing>");
    EXPECT_EQ(text(registry_, m, "Shared\\Plain", "Mine"), "<missing>");
    EXPECT_EQ(text(registry_, m, "Shared\\Plain", "Theirs"), "kept");
    // Again: what is gone is no failure.
    EXPECT_EQ(script.unregisterFrom(registry_), RegStatus::Ok);
}

}  // namespace
}  // namespace lh
