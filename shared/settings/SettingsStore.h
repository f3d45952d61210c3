#pragma once

#include <cstdint>
#include <string>

namespace lh {

class Registry;

// The program's options: typed values under one key of HKEY_CURRENT_USER, the
// key path being a string of the resource library (231 for the product key
// that the main program, the order wizard and the import launcher share).
// Numbers and booleans are stored as DWORDs (booleans 1 or 0), texts as strings
// with their terminating NUL, raw bytes as binary values.
//
// Nothing is cached: every read asks the registry, so a value another program
// wrote is seen at once. No operation throws. When the key could not be
// opened, every read gives its fallback and every write fails. Writes answer
// the registry's result code, 0 for success.
class SettingsStore {
public:
    // Opens (creating when missing) HKEY_CURRENT_USER\<string `stringId`> in the
    // shared registry. A missing string leaves the store closed, so options
    // never land in the root of the hive.
    explicit SettingsStore(uint32_t stringId);
    // The same over `registry` and an explicit key path.
    SettingsStore(Registry& registry, std::string keyPath);

    bool isOpen() const { return open_; }
    const std::string& keyPath() const { return keyPath_; }

    // The value exists, whatever its type.
    virtual bool exists(const std::string& name);
    // The text of a string value, cut at its first NUL; "" when the value is
    // absent or of another type.
    virtual std::string readString(const std::string& name);
    virtual int32_t writeString(const std::string& name, const std::string& text);
    // A DWORD value of exactly 4 bytes; -1 otherwise, so a stored 0xFFFFFFFF
    // reads the same as an absent value.
    virtual int32_t readDword(const std::string& name);
    virtual int32_t writeDword(const std::string& name, int32_t value);
    virtual int32_t writeBinary(const std::string& name, const void* bytes, uint32_t length);
    // A binary value that fits `size` bytes is copied, `size` becomes its length
    // and the answer is true. A larger one copies nothing, sets `size` to the
    // length needed and answers false. An absent value or one of another type
    // sets `size` to 0 and answers false.
    virtual bool readBinary(const std::string& name, void* buffer, uint32_t& size);
    // readDword is neither -1 nor 0; a string "1" is not a DWORD and reads false.
    virtual bool readBool(const std::string& name);
    virtual int32_t writeBool(const std::string& name, bool flag);
    // readDword with -1 turned into 0.
    virtual int32_t readDwordOrZero(const std::string& name);
    // writeDword under another name, kept for callers that store ints.
    virtual int32_t writeInt(const std::string& name, int32_t value);

    virtual ~SettingsStore() = default;

private:
    Registry& registry_;
    std::string keyPath_;
    bool open_ = false;
};

}  // namespace lh
