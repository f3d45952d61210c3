#pragma once

#include <string>

namespace lh {

// Registers and unregisters the media-arrival handler library by calling its
// exports "DllRegisterServer" and "DllUnregisterServer"; the library writes
// its own entries into the machine hive of the installation it lies in.
class HandlerRegistrar {
public:
    virtual ~HandlerRegistrar() = default;
    // Loads the library at `libraryPath` (an absolute path), calls `exportName`
    // when it has it and unloads it. A missing file or export is passed over;
    // the result is not looked at.
    virtual void call(const std::string& libraryPath, const std::string& exportName) = 0;

    // The one that loads the library into this process.
    static HandlerRegistrar& standard();
};

}  // namespace lh
