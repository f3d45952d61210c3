#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ipc/BusMessage.h"

namespace lh {

// The bytes on a bus connection: one frame per connection from the sender,
// and for a send or copy-data one answer frame back. A frame is an 8-byte
// header (the letters "LH", version, kind, body length as a little-endian
// 32-bit number) and the body:
//   post, send:  name length (1 byte), name, wParam, lParam (32 bits each)
//   copy-data:   tag length (1 byte), tag, data length (32 bits), data
//   answer:      the answer (32 bits)
// Names and tags are 1 to 255 bytes without a zero byte; data at most 64 KiB.
// A body whose parts do not add up to its length exactly is malformed.
class BusFrame {
public:
    enum Kind : uint8_t { kPost = 1, kSend = 2, kCopyData = 3, kAnswer = 4 };
    static constexpr uint8_t kVersion = 1;
    static constexpr size_t kHeaderBytes = 8;
    // The longest body of any kind: a copy-data record of full size.
    static constexpr size_t kMaxBodyBytes = 1 + kBusMaxNameBytes + 4 + kBusMaxDataBytes;

    // Empty when the name, tag or data is out of bounds.
    static std::string encodeMessage(Kind kind, const BusMessage& message);
    static std::string encodeCopyData(const BusCopyData& record);
    static std::string encodeAnswer(uint32_t value);

    Kind kind = kPost;
    BusMessage message;   // post and send
    BusCopyData record;   // copy-data
    uint32_t answer = 0;  // answer
};

// Takes a frame in as its bytes arrive, never asking for a byte past the end
// of the frame, so whatever a peer sends after it stays unread.
class BusFrameReader {
public:
    enum State { kNeedMore, kComplete, kBad };

    // How many bytes the frame still needs (0 once complete or bad).
    size_t wanted() const;
    // Takes the next bytes of the frame. Bytes beyond its end make it bad, so
    // a reader of a connection offers at most wanted() bytes at a time.
    State feed(const uint8_t* bytes, size_t count);
    State state() const { return state_; }
    // Whether any byte of a frame has arrived.
    bool started() const { return received_ > 0; }
    // The frame, once complete.
    const BusFrame& frame() const { return frame_; }

private:
    State parseHeader();
    State parseBody();

    State state_ = kNeedMore;
    uint8_t header_[BusFrame::kHeaderBytes] = {};
    std::vector<uint8_t> body_;
    size_t bodyLength_ = 0;
    size_t received_ = 0;
    BusFrame frame_;
};

}  // namespace lh
