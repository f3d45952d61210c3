/*
 * Builds the bytes of a frame and rebuilds a frame from bytes that arrive in pieces of any size.
 * The encoders make a body and put the header in front, or return an empty string for input out of
 * bounds. On the way in, feed() fills the header, parseHeader() checks it and sizes the body
 * buffer, and parseBody() splits the finished body into fields. The reader stays in kNeedMore
 * until it ends in kComplete or kBad, and serves one frame.
 */
#include "platform/ipc/BusFrame.h"

#include <algorithm>
#include <cstring>

namespace lh {

namespace {

constexpr uint8_t kMagic0 = 'L';
constexpr uint8_t kMagic1 = 'H';

// Low byte first whatever the machine's own order: 528 (0x210) goes out as 10 02 00 00, and
// getU32() reads 0x10 + 0x02 * 256 = 528 back.
void putU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t getU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The upper limit of 255 is what lets the length fit in the single byte written before the name.
bool validName(const std::string& name) {
    return !name.empty() && name.size() <= kBusMaxNameBytes && name.find('\0') == std::string::npos;
}

std::string withHeader(BusFrame::Kind kind, const std::string& body) {
    std::string frame;
    frame.reserve(BusFrame::kHeaderBytes + body.size());
    frame.push_back(static_cast<char>(kMagic0));
    frame.push_back(static_cast<char>(kMagic1));
    frame.push_back(static_cast<char>(BusFrame::kVersion));
    frame.push_back(static_cast<char>(kind));
    putU32(frame, static_cast<uint32_t>(body.size()));
    return frame + body;
}

// The body lengths a kind allows, checked before any body byte is read.
bool bodyLengthFits(uint8_t kind, size_t length) {
    switch (kind) {
        case BusFrame::kPost:
        case BusFrame::kSend:
            // With a one-byte name the body is 1 + 1 + 8 = 10 bytes, with the longest 1 + 255 + 8
            // = 264.
            return length >= 1 + 1 + 8 && length <= 1 + kBusMaxNameBytes + 8;
        case BusFrame::kCopyData:
            return length >= 1 + 1 + 4 && length <= BusFrame::kMaxBodyBytes;
        case BusFrame::kAnswer:
            return length == 4;
        default:
            return false;
    }
}

}  // namespace

// A four-byte name gives a body of 1 + 4 + 8 = 13 bytes and a frame of 8 + 13 = 21.
std::string BusFrame::encodeMessage(Kind kind, const BusMessage& message) {
    if ((kind != kPost && kind != kSend) || !validName(message.name)) return {};
    std::string body;
    body.push_back(static_cast<char>(message.name.size()));
    body += message.name;
    putU32(body, message.wParam);
    putU32(body, message.lParam);
    return withHeader(kind, body);
}

std::string BusFrame::encodeCopyData(const BusCopyData& record) {
    if (!validName(record.tag) || record.bytes.size() > kBusMaxDataBytes) return {};
    std::string body;
    body.push_back(static_cast<char>(record.tag.size()));
    body += record.tag;
    putU32(body, static_cast<uint32_t>(record.bytes.size()));
    body += record.bytes;
    return withHeader(kCopyData, body);
}

std::string BusFrame::encodeAnswer(uint32_t value) {
    std::string body;
    putU32(body, value);
    return withHeader(kAnswer, body);
}

// The body length is unknown until the header is whole, so the header is asked for first. For a
// 21-byte frame this gives 8, then 13, then 0.
size_t BusFrameReader::wanted() const {
    if (state_ != kNeedMore) return 0;
    if (received_ < BusFrame::kHeaderBytes) return BusFrame::kHeaderBytes - received_;
    return BusFrame::kHeaderBytes + bodyLength_ - received_;
}

BusFrameReader::State BusFrameReader::feed(const uint8_t* bytes, size_t count) {
    while (count > 0 && state_ == kNeedMore) {
        // Capping at wanted() keeps one pass from crossing from header into body, since the two go
        // to different buffers.
        size_t take = std::min(count, wanted());
        if (received_ < BusFrame::kHeaderBytes) {
            std::memcpy(header_ + received_, bytes, take);
            received_ += take;
            if (received_ == BusFrame::kHeaderBytes) parseHeader();
        } else {
            std::memcpy(body_.data() + (received_ - BusFrame::kHeaderBytes), bytes, take);
            received_ += take;
        }
        bytes += take;
        count -= take;
        // Not reached by the header alone, because the shortest body allowed is 4 bytes.
        if (state_ == kNeedMore && received_ == BusFrame::kHeaderBytes + bodyLength_) parseBody();
    }
    // One frame per connection: bytes beyond it are a peer's error.
    if (count > 0) state_ = kBad;
    return state_;
}

BusFrameReader::State BusFrameReader::parseHeader() {
    if (header_[0] != kMagic0 || header_[1] != kMagic1 || header_[2] != BusFrame::kVersion)
        return state_ = kBad;
    uint32_t length = getU32(header_ + 4);
    // Checked before the body buffer is allocated, so a peer cannot ask for more than
    // kMaxBodyBytes. It also rejects unknown kinds, which makes the cast below valid.
    if (!bodyLengthFits(header_[3], length)) return state_ = kBad;
    frame_.kind = static_cast<BusFrame::Kind>(header_[3]);
    bodyLength_ = length;
    body_.assign(length, 0);
    return state_;
}

BusFrameReader::State BusFrameReader::parseBody() {
    const uint8_t* p = body_.data();
    const size_t size = body_.size();
    if (frame_.kind == BusFrame::kAnswer) {
        frame_.answer = getU32(p);
        return state_ = kComplete;
    }
    size_t nameLength = p[0];
    // Keeps the subtractions of `at` from size below from wrapping around. In a 13-byte post, a
    // name length of 4 leaves the 8 bytes needed; a length of 5 leaves 7 and is refused further
    // down.
    if (nameLength == 0 || 1 + nameLength > size) return state_ = kBad;
    std::string name(reinterpret_cast<const char*>(p + 1), nameLength);
    if (name.find('\0') != std::string::npos) return state_ = kBad;
    size_t at = 1 + nameLength;
    if (frame_.kind == BusFrame::kCopyData) {
        if (size - at < 4) return state_ = kBad;
        uint32_t dataLength = getU32(p + at);
        at += 4;
        // The header check alone is not enough: with a one-byte tag, the largest body would have
        // room for 65796 - 6 = 65790 data bytes, above the limit of 65536.
        if (dataLength > kBusMaxDataBytes || size - at != dataLength) return state_ = kBad;
        frame_.record.tag = std::move(name);
        frame_.record.bytes.assign(reinterpret_cast<const char*>(p + at), dataLength);
        return state_ = kComplete;
    }
    if (size - at != 8) return state_ = kBad;
    frame_.message.name = std::move(name);
    frame_.message.wParam = getU32(p + at);
    frame_.message.lParam = getU32(p + at + 4);
    return state_ = kComplete;
}

}  // namespace lh
