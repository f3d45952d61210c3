/*
 * Checks the byte format of bus frames from both ends: the encoders turn a message, record or
 * answer into one string, and BusFrameReader turns such bytes back into a frame. A reader is fed
 * until wanted() drops to 0, and its state then says whether the frame is complete or bad. Valid
 * frames must survive being split at every byte, while damaged ones, put together by hand from
 * header() and u32(), must be refused. Each frame gets a fresh reader, because neither end state
 * is left again.
 */
#include "platform/ipc/BusFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace lh {
namespace {

// Feeds `bytes` one at a time, as slowly as a peer may send them.
BusFrameReader::State feedSlowly(BusFrameReader& reader, const std::string& bytes) {
    for (unsigned char c : bytes) {
        // Nothing is wanted once the frame is complete or refused, so the rest of a damaged frame
        // stays unfed.
        if (reader.wanted() == 0) break;
        reader.feed(&c, 1);
    }
    return reader.state();
}

// Least significant byte first: 13 becomes 0D 00 00 00.
std::string u32(uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

// Builds the 8 header bytes by hand, 2 for the magic, 1 each for version and kind, and 4 for the
// body length, so that a test can state values the encoders would not produce.
std::string header(uint8_t version, uint8_t kind, uint32_t length) {
    return std::string("LH") + static_cast<char>(version) + static_cast<char>(kind) + u32(length);
}

TEST(BusFrame, MessagesAndRecordsComeThroughWhole) {
    // Data and name at their upper limits must still pass; one byte more is refused in the next
    // test.
    const std::string full(kBusMaxDataBytes, '\x5A');
    const std::string longName(kBusMaxNameBytes, 'n');
    struct Case {
        const char* what;
        std::string bytes;
        BusFrame::Kind kind;
    };
    const Case cases[] = {
        {"post",
         BusFrame::encodeMessage(BusFrame::kPost, {"LHOrderCompleteMessage", 1, 0xFFFFFFFF}),
         BusFrame::kPost},
        {"send", BusFrame::encodeMessage(BusFrame::kSend, {longName, 0x80000000u, 7}),
         BusFrame::kSend},
        {"empty record", BusFrame::encodeCopyData({"Tag", ""}), BusFrame::kCopyData},
        {"record with zero bytes", BusFrame::encodeCopyData({"Tag", std::string("a\0b", 3)}),
         BusFrame::kCopyData},
        {"full record", BusFrame::encodeCopyData({"Tag", full}), BusFrame::kCopyData},
        {"answer", BusFrame::encodeAnswer(0xDEADBEEF), BusFrame::kAnswer},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        BusFrameReader reader;
        ASSERT_EQ(feedSlowly(reader, c.bytes), BusFrameReader::kComplete) << c.what;
        EXPECT_EQ(reader.wanted(), 0u) << c.what;
        EXPECT_EQ(reader.frame().kind, c.kind) << c.what;
    }
    BusFrameReader reader;
    std::string bytes = BusFrame::encodeMessage(BusFrame::kSend, {longName, 0x80000000u, 7});
    // Now the whole frame goes in with one call, and the decoded fields are compared too. The
    // parameter with its top bit set must come back unsigned and unchanged.
    reader.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(reader.frame().message.name, longName);
    EXPECT_EQ(reader.frame().message.wParam, 0x80000000u);
    EXPECT_EQ(reader.frame().message.lParam, 7u);

    BusFrameReader record;
    // The explicit length 3 keeps the zero byte and the 'b' after it; a plain literal would end at
    // "a".
    bytes = BusFrame::encodeCopyData({"Tag", std::string("a\0b", 3)});
    record.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(record.frame().record.tag, "Tag");
    EXPECT_EQ(record.frame().record.bytes, std::string("a\0b", 3));

    BusFrameReader answer;
    bytes = BusFrame::encodeAnswer(0xDEADBEEF);
    answer.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(answer.frame().answer, 0xDEADBEEFu);
}

TEST(BusFrame, NamesTagsAndDataOutOfBoundsAreNotEncoded) {
    EXPECT_TRUE(BusFrame::encodeMessage(BusFrame::kPost, {"", 0, 0}).empty());
    EXPECT_TRUE(
        BusFrame::encodeMessage(BusFrame::kPost, {std::string(kBusMaxNameBytes + 1, 'n'), 0, 0})
            .empty());
    // A zero byte is allowed in a record's data but not in a name.
    EXPECT_TRUE(BusFrame::encodeMessage(BusFrame::kSend, {std::string("a\0b", 3), 0, 0}).empty());
    // Only posts and sends are messages; a record has its own encoder, so this kind gives an empty
    // string.
    EXPECT_TRUE(BusFrame::encodeMessage(BusFrame::kCopyData, {"Name", 0, 0}).empty());
    EXPECT_TRUE(BusFrame::encodeCopyData({"Tag", std::string(kBusMaxDataBytes + 1, 'x')}).empty());
    EXPECT_TRUE(BusFrame::encodeCopyData({"", "x"}).empty());
}

TEST(BusFrame, DamagedFramesAreRefusedWithoutReadingOn) {
    const std::string post = BusFrame::encodeMessage(BusFrame::kPost, {"Name", 1, 2});
    std::string wrongMagic = post;
    wrongMagic[0] = 'X';
    std::string zeroInName = post;
    // Index 8 holds the name's length and 9 the 'N', so index 10 is the 'a' of "Name". The length
    // byte still says 4, which leaves the zero as the only damage.
    zeroInName[8 + 2] = '\0';
    struct Case {
        const char* what;
        std::string bytes;
        size_t readBeforeRefusal;  // bytes the reader takes before it knows
    };
    // The last column adds up the parts: 8 is the header alone, 18 the header with a body of 10,
    // and 22 the header with a body of 14. A wrong magic, version, kind or length must therefore
    // be refused on the header, before any body byte is needed. Faults between a length byte and
    // the data it describes need the body as well.
    const Case cases[] = {
        {"wrong magic", wrongMagic, 8},
        {"wrong version", header(2, BusFrame::kPost, 13) + post.substr(8), 8},
        {"unknown kind", header(1, 9, 13) + post.substr(8), 8},
        {"oversized message", header(1, BusFrame::kPost, 1 + 255 + 8 + 1), 8},
        {"oversized record", header(1, BusFrame::kCopyData, BusFrame::kMaxBodyBytes + 1), 8},
        {"huge length", header(1, BusFrame::kCopyData, 0xFFFFFFFF), 8},
        {"answer of another length", header(1, BusFrame::kAnswer, 8), 8},
        {"empty name",
         header(1, BusFrame::kPost, 10) + std::string(1, '\0') + "x" + u32(1) + u32(2), 18},
        {"name longer than the body",
         header(1, BusFrame::kPost, 10) + std::string(1, '\x09') + "x" + u32(1) + u32(2), 18},
        {"zero byte in the name", zeroInName, post.size()},
        {"data length beyond the body",
         header(1, BusFrame::kCopyData, 1 + 3 + 4 + 2) + "\x03Tag" + u32(3) + "ab", 18},
        {"data length short of the body",
         header(1, BusFrame::kCopyData, 1 + 3 + 4 + 2) + "\x03Tag" + u32(1) + "ab", 18},
        {"message body with extra bytes",
         header(1, BusFrame::kSend, 1 + 4 + 8 + 1) + "\x04Name" + u32(1) + u32(2) + "!", 22},
    };
    for (const Case& c : cases) {
        BusFrameReader reader;
        EXPECT_EQ(feedSlowly(reader, c.bytes), BusFrameReader::kBad) << c.what;
        EXPECT_EQ(reader.wanted(), 0u) << c.what;
        // A reader that refused stays refused.
        uint8_t more = 0;
        EXPECT_EQ(reader.feed(&more, 1), BusFrameReader::kBad) << c.what;
        // Fed in one piece up to the point of refusal, it refuses at the same byte.
        BusFrameReader whole;
        // The input is cut off at the expected point, because surplus bytes would spoil a frame by
        // themselves and hide a late refusal.
        whole.feed(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                   std::min(c.readBeforeRefusal, c.bytes.size()));
        EXPECT_EQ(whole.state(), BusFrameReader::kBad) << c.what;
    }
}

TEST(BusFrame, ReaderNeverAsksPastTheFrame) {
    std::string frame = BusFrame::encodeMessage(BusFrame::kPost, {"Name", 1, 2});
    std::string trailing = frame + "garbage after the frame";
    BusFrameReader reader;
    // A fresh reader asks for the header first, since the body's length is only known from there.
    EXPECT_EQ(reader.wanted(), BusFrame::kHeaderBytes);
    EXPECT_FALSE(reader.started());
    size_t taken = 0;
    while (reader.wanted() > 0) {
        // The count is kept in a variable because feed() changes what wanted() returns.
        size_t n = reader.wanted();
        reader.feed(reinterpret_cast<const uint8_t*>(trailing.data()) + taken, n);
        taken += n;
    }
    // However the reader divides its requests, they must add up to the 21 bytes of this frame: 8
    // of header, then 1 + 4 + 8 of body. A caller that reads just what is wanted leaves the bytes
    // behind the frame untouched.
    EXPECT_EQ(taken, frame.size());
    EXPECT_EQ(reader.state(), BusFrameReader::kComplete);
    EXPECT_EQ(reader.frame().message.name, "Name");
    // Bytes beyond the frame, offered with it, spoil it.
    BusFrameReader greedy;
    greedy.feed(reinterpret_cast<const uint8_t*>(trailing.data()), trailing.size());
    EXPECT_EQ(greedy.state(), BusFrameReader::kBad);
}

}  // namespace
}  // namespace lh
