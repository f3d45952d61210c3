#pragma once

#include <cstdint>
#include <string>

namespace lh {

class SettingsStore;

// The string that names the product's settings key.
constexpr uint32_t kProductKeyString = 231;

// The process-wide settings store on HKEY_CURRENT_USER\<string `stringId`>:
// made on the first call, the same store on every later call (the id of later
// calls is not looked at). Load the resource library before the first call.
// Never null; the store is closed when its key could not be opened.
SettingsStore* openSettingsStore(uint32_t stringId = kProductKeyString);

// How most code reads and writes options: make one on the stack and call it.
// Every operation works on the process-wide store of the product key; the
// derived ones (readBool, writeBool, readDwordOrZero, writeInt) are built on
// this object's own readDword and writeDword. See SettingsStore for the rules.
class SettingsAccess {
public:
    virtual bool exists(const std::string& name);
    virtual std::string readString(const std::string& name);
    virtual int32_t writeString(const std::string& name, const std::string& text);
    virtual int32_t readDword(const std::string& name);
    virtual int32_t writeDword(const std::string& name, int32_t value);
    virtual int32_t writeBinary(const std::string& name, const void* bytes, uint32_t length);
    virtual bool readBinary(const std::string& name, void* buffer, uint32_t& size);
    virtual bool readBool(const std::string& name);
    virtual int32_t writeBool(const std::string& name, bool flag);
    virtual int32_t readDwordOrZero(const std::string& name);
    virtual int32_t writeInt(const std::string& name, int32_t value);

    virtual ~SettingsAccess() = default;
};

}  // namespace lh
