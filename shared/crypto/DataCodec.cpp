/*
 * Each conversion discards its input and returns an empty string, so real results come from
 * overrides such as those in ScramblerCodec.
 */
#include "shared/crypto/DataCodec.h"

namespace lh {

DataCodec::~DataCodec() = default;

std::string DataCodec::scramble(std::string_view) const {
    return {};
}

std::string DataCodec::toBase64(std::string_view) const {
    return {};
}

std::string DataCodec::unscramble(std::string_view) const {
    return {};
}

std::string DataCodec::fromBase64(std::string_view) const {
    return {};
}

}  // namespace lh
