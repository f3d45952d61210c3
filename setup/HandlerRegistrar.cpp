/*
 * Loads a library for the length of one call to a named export, silently giving up when a step
 * fails.
 */
#include "setup/HandlerRegistrar.h"

#include <dlfcn.h>

#include <cstdint>

#include "platform/PathHelpers.h"

namespace lh {

namespace {

class LoadingRegistrar : public HandlerRegistrar {
public:
    void call(const std::string& libraryPath, const std::string& exportName) override {
        // Given a name without a slash, dlopen would search the system's library folders, so a
        // path must be absolute.
        if (libraryPath.empty() || libraryPath[0] != '/' || !fileExists(libraryPath)) return;
        void* library = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return;
        using Export = int32_t (*)();
        if (auto entry = reinterpret_cast<Export>(::dlsym(library, exportName.c_str()))) entry();
        ::dlclose(library);
    }
};

}  // namespace

HandlerRegistrar& HandlerRegistrar::standard() {
    static LoadingRegistrar registrar;
    return registrar;
}

}  // namespace lh
