/*
 * Stores typed options under one registry key. The constructor creates or opens the key and keeps
 * the outcome in open_, which is tested before each later registry call. Typed reads check the
 * stored type as well as the status, and the bool and int calls are layers over readDword and
 * writeDword.
 */
#include "shared/settings/SettingsStore.h"

#include <cstring>
#include <utility>

#include "platform/Registry.h"
#include "resources/ResourceLibrary.h"

namespace lh {
namespace {

// Writes to a closed store answer this nonzero code without reaching the registry.
constexpr int32_t kClosedKey = int32_t(RegStatus::InvalidHandle);

}  // namespace

SettingsStore::SettingsStore(uint32_t stringId)
    : SettingsStore(Registry::shared(), ResourceLibrary::instance().string(stringId)) {}

SettingsStore::SettingsStore(Registry& registry, std::string keyPath)
    : registry_(registry), keyPath_(std::move(keyPath)) {
    // The empty path is tested first, so createKey is never asked for the root itself.
    open_ =
        !keyPath_.empty() && registry_.createKey(RegRoot::CurrentUser, keyPath_) == RegStatus::Ok;
}

bool SettingsStore::exists(const std::string& name) {
    RegValue value;
    return open_ &&
           registry_.queryValue(RegRoot::CurrentUser, keyPath_, name, value) == RegStatus::Ok;
}

std::string SettingsStore::readString(const std::string& name) {
    RegValue value;
    if (!open_ ||
        registry_.queryValue(RegRoot::CurrentUser, keyPath_, name, value) != RegStatus::Ok ||
        value.type != RegType::String)
        return {};
    std::string text(value.data.begin(), value.data.end());
    // Without a NUL, find gives npos and substr keeps the whole text; the bytes "ab", NUL, "c"
    // give "ab".
    return text.substr(0, text.find('\0'));
}

int32_t SettingsStore::writeString(const std::string& name, const std::string& text) {
    if (!open_) return kClosedKey;
    return int32_t(registry_.setString(RegRoot::CurrentUser, keyPath_, name, text));
}

int32_t SettingsStore::readDword(const std::string& name) {
    RegValue value;
    if (!open_ ||
        registry_.queryValue(RegRoot::CurrentUser, keyPath_, name, value) != RegStatus::Ok ||
        value.type != RegType::Dword || value.data.size() != 4)
        return -1;
    // Assembles the bytes lowest first whatever the host's byte order: 01 02 00 00 gives 1 + 2 *
    // 256 = 513.
    uint32_t number = uint32_t(value.data[0]) | uint32_t(value.data[1]) << 8 |
                      uint32_t(value.data[2]) << 16 | uint32_t(value.data[3]) << 24;
    return int32_t(number);
}

int32_t SettingsStore::writeDword(const std::string& name, int32_t value) {
    if (!open_) return kClosedKey;
    return int32_t(registry_.setDword(RegRoot::CurrentUser, keyPath_, name, uint32_t(value)));
}

int32_t SettingsStore::writeBinary(const std::string& name, const void* bytes, uint32_t length) {
    if (!open_) return kClosedKey;
    return int32_t(
        registry_.setValue(RegRoot::CurrentUser, keyPath_, name, RegType::Binary, bytes, length));
}

bool SettingsStore::readBinary(const std::string& name, void* buffer, uint32_t& size) {
    RegValue value;
    if (!open_ ||
        registry_.queryValue(RegRoot::CurrentUser, keyPath_, name, value) != RegStatus::Ok ||
        value.type != RegType::Binary) {
        // Size 0 with false tells the caller there is nothing to fetch, unlike the false below,
        // which carries the length needed.
        size = 0;
        return false;
    }
    uint32_t length = uint32_t(value.data.size());
    // A null buffer serves as a length query: for a 4-byte value it sets size to 4 and answers
    // false, even if size came in as 100. An empty value succeeds without a buffer.
    if (length > size || (buffer == nullptr && length != 0)) {
        size = length;
        return false;
    }
    // memcpy requires valid pointers even for zero bytes, and both may be null here.
    if (length != 0) std::memcpy(buffer, value.data.data(), length);
    size = length;
    return true;
}

bool SettingsStore::readBool(const std::string& name) {
    int32_t value = readDword(name);
    return value != -1 && value != 0;
}

int32_t SettingsStore::writeBool(const std::string& name, bool flag) {
    return writeDword(name, flag ? 1 : 0);
}

int32_t SettingsStore::readDwordOrZero(const std::string& name) {
    int32_t value = readDword(name);
    return value == -1 ? 0 : value;
}

int32_t SettingsStore::writeInt(const std::string& name, int32_t value) {
    return writeDword(name, value);
}

}  // namespace lh
