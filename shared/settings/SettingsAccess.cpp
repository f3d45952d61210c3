/*
 * Routes option calls to one store shared by the whole process, opened by whichever call comes
 * first. The derived calls go through the virtual readDword and writeDword, so a subclass
 * overriding those two changes them as well.
 */
#include "shared/settings/SettingsAccess.h"

#include <mutex>

#include "shared/settings/SettingsStore.h"

namespace lh {

// Threads racing on the first call wait for a single construction. If that construction throws,
// call_once leaves the flag unset and the next call tries again.
SettingsStore* openSettingsStore(uint32_t stringId) {
    static std::once_flag once;
    static SettingsStore* store = nullptr;
    // Kept for the life of the process: options may be read during shutdown.
    std::call_once(once, [stringId] { store = new SettingsStore(stringId); });
    return store;
}

namespace {

SettingsStore& store() {
    // If other code opened the store first with another id, these calls use that key too.
    return *openSettingsStore(kProductKeyString);
}

}  // namespace

bool SettingsAccess::exists(const std::string& name) {
    return store().exists(name);
}

std::string SettingsAccess::readString(const std::string& name) {
    return store().readString(name);
}

int32_t SettingsAccess::writeString(const std::string& name, const std::string& text) {
    return store().writeString(name, text);
}

int32_t SettingsAccess::readDword(const std::string& name) {
    return store().readDword(name);
}

int32_t SettingsAccess::writeDword(const std::string& name, int32_t value) {
    return store().writeDword(name, value);
}

int32_t SettingsAccess::writeBinary(const std::string& name, const void* bytes, uint32_t length) {
    return store().writeBinary(name, bytes, length);
}

bool SettingsAccess::readBinary(const std::string& name, void* buffer, uint32_t& size) {
    return store().readBinary(name, buffer, size);
}

bool SettingsAccess::readBool(const std::string& name) {
    int32_t value = readDword(name);
    // -1 is the answer for an absent value, so without the first test a missing option would read
    // as true.
    return value != -1 && value != 0;
}

int32_t SettingsAccess::writeBool(const std::string& name, bool flag) {
    return writeDword(name, flag ? 1 : 0);
}

int32_t SettingsAccess::readDwordOrZero(const std::string& name) {
    int32_t value = readDword(name);
    return value == -1 ? 0 : value;
}

int32_t SettingsAccess::writeInt(const std::string& name, int32_t value) {
    return writeDword(name, value);
}

}  // namespace lh
