/*
 * Checks StreamScrambler against stored vectors and then by its properties: the same call
 * scrambles and restores, keys are limited in length, and an absent key selects the default one.
 * The buffer is changed in place, so tests keep a copy to compare with. The default key is static
 * state that outlives a test, which is why the test that sets it also resets it.
 */
#include "shared/crypto/StreamScrambler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lh {
namespace {

std::string fromHex(const std::string& hex) {
    std::string bytes;
    // Takes two digits at a time, "0aff" giving the bytes 0x0a and 0xff; an odd last digit is
    // dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

TEST(StreamScrambler, MatchesVectorsComputedIndependently) {
    // Written by scrambler_vectors.py beside the file, straight from the algorithm.
    std::ifstream in(LH_TEST_DATA "/shared/scrambler_vectors.txt");
    ASSERT_TRUE(in) << "missing scrambler_vectors.txt";
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key, plain, scrambled;
        ASSERT_TRUE(fields >> key >> plain >> scrambled) << line;
        std::string buffer = fromHex(plain);
        // The vector file writes an empty key as "-", because >> skips blanks and could not read
        // an empty field.
        StreamScrambler().scramble(buffer, key == "-" ? std::string() : fromHex(key));
        EXPECT_EQ(buffer, fromHex(scrambled)) << "key " << key;
        ++cases;
    }
    // Without this a file with no lines would pass, having compared nothing.
    EXPECT_GT(cases, 0);
}

TEST(StreamScrambler, TwiceRestoresTheData) {
    std::string data;
    // 31 is odd, so i * 31 runs through all 256 byte values, zero included, before it repeats.
    for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 31);
    for (std::string key : {std::string(), std::string("k"), std::string(300, 'x')}) {
        std::string buffer = data;
        // One object does both passes, so the second fails if the first leaves its key stream
        // position behind.
        StreamScrambler s;
        s.scramble(buffer, key);
        EXPECT_NE(buffer, data);
        s.scramble(buffer, key);
        EXPECT_EQ(buffer, data) << "key length " << key.size();
    }
}

TEST(StreamScrambler, KeyLengthZeroMeansTheDefaultKey) {
    std::string a = "discount usage", b = a;
    StreamScrambler s;
    s.scramble(reinterpret_cast<uint8_t*>(a.data()), a.size(), nullptr, 0);
    s.scramble(b, StreamScrambler::kBuiltInKey);
    EXPECT_EQ(a, b);
}

TEST(StreamScrambler, UsesOnlyTheFirst128KeyBytes) {
    std::string longKey(128, 'a');
    longKey += "ignored tail";
    std::string a = "same result", b = a;
    StreamScrambler().scramble(a, longKey);
    StreamScrambler().scramble(b, std::string(128, 'a'));
    EXPECT_EQ(a, b);
}

TEST(StreamScrambler, ChangesNothingForAnEmptyBuffer) {
    std::string empty;
    StreamScrambler().scramble(empty);
    EXPECT_EQ(empty, "");
}

TEST(StreamScrambler, DefaultKeyComesFromTheSettingWhenOneIsGiven) {
    EXPECT_EQ(StreamScrambler::defaultKey(), StreamScrambler::kBuiltInKey);
    std::string withSetting = "payload", explicitKey = "payload";
    StreamScrambler::setDefaultKey("another key");
    StreamScrambler().scramble(withSetting);
    // Clearing the setting brings back the built-in key, which later tests in this process rely
    // on.
    StreamScrambler::setDefaultKey("");
    EXPECT_EQ(StreamScrambler::defaultKey(), StreamScrambler::kBuiltInKey);
    StreamScrambler().scramble(explicitKey, "another key");
    EXPECT_EQ(withSetting, explicitKey);
}

}  // namespace
}  // namespace lh
