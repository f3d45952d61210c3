/*
 * Checks a cipher that writes a four-byte little-endian count followed by the text run through RC4
 * under a key made from a passphrase. Before it works it opens a named key container, creating it
 * when the plain open fails; without one, both directions answer false. The container's name does
 * not affect the bytes, so writer and reader need to agree on the passphrase alone. Decrypting
 * clears its output on failure. The last test covers the buffer form of the hex encoder.
 */
#include "shared/crypto/FileEncrypt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CryptoTestSupport.h"
#include "core/HexEncode.h"

namespace lh {
namespace {

constexpr const char* kPassphrase = "0123456789abcdef0123456789abcdef";

// Gives 3, 10, 17 and so on, wrapping at 256: byte 37 is 262 - 256 = 6. The run repeats after 256
// bytes, which does not divide 1000, so blocks of 1000 put in the wrong place would show.
std::vector<uint8_t> pattern(std::size_t n) {
    std::vector<uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

std::string asText(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Computed outside the project with an MD5 library and a textbook RC4.
TEST(FileEncrypt, KeyAndCipherMatchTheKnownAnswer) {
    const FileEncrypt::Key key = FileEncrypt::deriveKey(kPassphrase);
    // Of the sixteen bytes, the first five come from the passphrase and the other eleven are zero.
    EXPECT_EQ(hexEncode(key.data(), key.size()), "8516ac99dc0000000000000000000000");

    FileEncrypt cipher("Lumenhaven");
    std::vector<uint8_t> out;
    std::vector<uint8_t> plain(32);
    for (int i = 0; i < 32; ++i) plain[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(cipher.encryptBuffer(plain.data(), plain.size(), out, kPassphrase));
    // The first eight digits are the count: 32 is hex 20, lowest byte first.
    EXPECT_EQ(hexEncode(out.data(), out.size()),
              "20000000"
              "3df268839b060c265165bc209957d17bda00187870710eb9a4962af9aa7e8fb2");
}

TEST(FileEncrypt, FramesTheLengthAndRoundTrips) {
    FileEncrypt cipher("Lumenhaven");
    // The sizes sit around 1000 and go beyond 16 bits: 70000 is hex 11170, so its count is stored
    // as 70 11 01 00.
    for (std::size_t n : {1u, 999u, 1000u, 1001u, 2500u, 70000u}) {
        const auto plain = pattern(n);
        std::vector<uint8_t> out;
        ASSERT_TRUE(cipher.encryptBuffer(plain.data(), n, out, kPassphrase)) << n;
        ASSERT_EQ(out.size(), n + 4) << n;
        EXPECT_EQ(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24, static_cast<int>(n)) << n;
        // This holds even for one byte: the known answer shows that the stream starts with 3d,
        // which turns 03 into 3e.
        EXPECT_NE(asText(std::vector<uint8_t>(out.begin() + 4, out.end())), asText(plain)) << n;

        std::string back;
        ASSERT_TRUE(cipher.decryptBuffer(out, back, kPassphrase)) << n;
        EXPECT_EQ(back, asText(plain)) << n;
        EXPECT_EQ(back.c_str()[n], '\0') << n;
    }
}

TEST(FileEncrypt, EmptyInputGivesFourZeroBytesThatDoNotDecipher) {
    FileEncrypt cipher("Lumenhaven");
    std::vector<uint8_t> out{1, 2, 3};
    ASSERT_TRUE(cipher.encryptBuffer(std::string_view(), out, kPassphrase));
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 0}));

    std::string back = "stale";
    // An empty text does not survive the round trip: encrypting it succeeds, but a bare count is
    // refused, even a count of zero.
    EXPECT_FALSE(cipher.decryptBuffer(out, back, kPassphrase));
    EXPECT_TRUE(back.empty());
}

// The cipher runs on across the whole text; a stream restarted at every
// block would repeat its opening key bytes there.
TEST(FileEncrypt, CiphersOneContinuousStream) {
    FileEncrypt cipher("Lumenhaven");
    std::vector<uint8_t> whole, head;
    // RC4 combines key stream and text by exclusive or, so zero bytes come out as the stream
    // itself.
    ASSERT_TRUE(cipher.encryptBuffer(std::string(2500, '\0'), whole, kPassphrase));
    ASSERT_TRUE(cipher.encryptBuffer(std::string(16, '\0'), head, kPassphrase));
    const std::vector<uint8_t> start(whole.begin() + 4, whole.begin() + 20);
    // Each call starts the stream from its beginning, so the same passphrase gives the same first
    // 16 bytes.
    EXPECT_EQ(start, std::vector<uint8_t>(head.begin() + 4, head.end()));
    for (std::size_t block : {1000u, 2000u}) {
        const std::vector<uint8_t> at(whole.begin() + 4 + block, whole.begin() + 20 + block);
        EXPECT_NE(at, start) << block;
    }
}

TEST(FileEncrypt, RefusesInputWhoseLengthIsNotFourPlusN) {
    FileEncrypt cipher("Lumenhaven");
    std::vector<uint8_t> good;
    ASSERT_TRUE(cipher.encryptBuffer(pattern(2500).data(), 2500, good, kPassphrase));

    struct Case {
        const char* what;
        std::vector<uint8_t> input;
    };
    // The order matters, as rows 2 and 5 are spoiled by index below.
    std::vector<Case> cases = {
        {"one byte short", {good.begin(), good.end() - 1}},
        {"header only", {good.begin(), good.begin() + 4}},
        {"one byte over", good},
        {"shorter than the header", {good.begin(), good.begin() + 3}},
        {"nothing", {}},
        {"count beyond any size", good},
    };
    cases[2].input.push_back(0);
    // Changes the count from 2500 to 4278192580, far more than the 2500 bytes that follow.
    cases[5].input[3] = 0xff;
    for (auto& c : cases) {
        std::string back = "stale";
        EXPECT_FALSE(cipher.decryptBuffer(c.input, back, kPassphrase)) << c.what;
        EXPECT_TRUE(back.empty()) << c.what;
    }
}

TEST(FileEncrypt, WrongPassphraseGivesOtherBytesOfTheSameLength) {
    FileEncrypt cipher("Lumenhaven");
    const std::string plain = "AUTHENTICATIONKEY=abc";
    std::vector<uint8_t> out;
    ASSERT_TRUE(cipher.encryptBuffer(plain, out, kPassphrase));
    std::string back;
    // True says only that the count fits the length. A wrong passphrase is not reported, so a
    // caller has to judge the text itself.
    ASSERT_TRUE(cipher.decryptBuffer(out, back, "fedcba9876543210fedcba9876543210"));
    EXPECT_EQ(back.size(), plain.size());
    EXPECT_NE(back, plain);
}

TEST(FileEncrypt, ContainerDoesNotEnterTheKey) {
    FileEncrypt writer("tidewater");
    FileEncrypt reader("Lumenhaven");
    std::vector<uint8_t> out;
    ASSERT_TRUE(writer.encryptBuffer("order data", out, kPassphrase));
    std::string back;
    ASSERT_TRUE(reader.decryptBuffer(out, back, kPassphrase));
    EXPECT_EQ(back, "order data");
}

TEST(FileEncrypt, CreatesAContainerThatDoesNotOpen) {
    test::FailingContainers store;
    store.refuseOpenPlain = {"Lumenhaven"};
    FileEncrypt cipher("Lumenhaven", &store);
    EXPECT_TRUE(cipher.acquireContext());
    const std::vector<std::pair<std::string, bool>> expected = {{"Lumenhaven", false},
                                                                {"Lumenhaven", true}};
    EXPECT_EQ(store.opened, expected);
}

TEST(FileEncrypt, AnswersFalseWhenNoContainerOpens) {
    test::FailingContainers store;
    store.refuseOpen = {"Lumenhaven"};
    FileEncrypt cipher("Lumenhaven", &store);
    std::vector<uint8_t> out;
    EXPECT_FALSE(cipher.encryptBuffer("secret", out, kPassphrase));
    EXPECT_TRUE(out.empty());

    // A second cipher makes well-formed input, so the refusal below has to come from the
    // container.
    FileEncrypt other("tidewater");
    std::vector<uint8_t> good;
    ASSERT_TRUE(other.encryptBuffer("secret", good, kPassphrase));
    std::string back;
    EXPECT_FALSE(cipher.decryptBuffer(good, back, kPassphrase));
    EXPECT_TRUE(back.empty());
}

TEST(FileEncrypt, CreateContainerTellsItsFailures) {
    struct Case {
        bool refuseOpen, refuseInitialise, answer;
        std::vector<std::string> texts;
    };
    // Failing to make the first key brings a message but still answers true; a container that
    // cannot be opened answers false.
    const Case cases[] = {
        {false, false, true, {}},
        {true, false, false, {"Could not create a new key container.\n"}},
        {false, true, true, {"Error occurred creating a signature key.\n"}},
    };
    for (const auto& c : cases) {
        test::FailingContainers store;
        test::RecordingUi ui;
        if (c.refuseOpen) store.refuseOpen = {"tidewater"};
        if (c.refuseInitialise) store.refuseInitialise = {"tidewater"};
        FileEncrypt cipher("Lumenhaven", &store, &ui);
        EXPECT_EQ(cipher.createContainer("tidewater"), c.answer);
        // The new name is taken over even when creation failed.
        EXPECT_EQ(cipher.containerName(), "tidewater");
        std::vector<std::string> texts;
        for (const auto& [caption, text] : ui.boxes) {
            EXPECT_EQ(caption, "FileEncrypt");
            texts.push_back(text);
        }
        EXPECT_EQ(texts, c.texts) << c.refuseOpen << c.refuseInitialise;
    }
}

TEST(HexEncode, NeedsRoomForTwoDigitsPerByteAndTheZero) {
    const uint8_t bytes[] = {0x00, 0x9f, 0xa0, 0xff};
    struct Case {
        std::size_t capacity;
        bool answer;
    };
    // Four bytes need 2 * 4 + 1 = 9 characters, so a capacity of 8 is one short.
    for (const Case c : {Case{0, false}, Case{8, false}, Case{9, true}, Case{20, true}}) {
        char out[20];
        std::fill(std::begin(out), std::end(out), 'x');
        EXPECT_EQ(hexEncode(bytes, 4, out, c.capacity), c.answer) << c.capacity;
        if (c.answer) {
            EXPECT_STREQ(out, "009fa0ff");
        } else {
            EXPECT_EQ(out[0], 'x') << c.capacity;
        }
    }
    // Even no bytes need one character, for the closing zero.
    char one[1];
    EXPECT_TRUE(hexEncode(bytes, 0, one, 1));
    EXPECT_EQ(one[0], '\0');
}

}  // namespace
}  // namespace lh
