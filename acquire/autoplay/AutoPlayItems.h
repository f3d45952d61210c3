#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lh {

// The format of the items of a medium handed to the media-arrival handler.
constexpr const char* kAutoPlayItemsFormat = "Autoplay Enumerated IDList Array";

// Its bytes: a 32-bit little-endian count, then each item's absolute path in
// UTF-8 with a terminating zero.
std::string encodeAutoPlayItems(const std::vector<std::string>& paths);
// Nothing when the count and the paths do not fill the bytes exactly, or a
// path is empty.
std::optional<std::vector<std::string>> decodeAutoPlayItems(const std::string& bytes);

}  // namespace lh
