// The exports of the media-arrival handler library: its class factory, the
// test whether it may be unloaded, and its registration.

#include <string>

#include "acquire/autoplay/Component.h"
#include "acquire/autoplay/MediaArrivalDropTarget.h"
#include "platform/Registry.h"
#include "platform/RegistryScript.h"

namespace lh {
namespace {

constexpr uint32_t kHandlerScript = 205;
constexpr uint32_t kClassScript = 101;

class DropTargetFactory : public com::ClassFactory {
public:
    com::Result queryInterface(const com::Guid& iid, void** out) override {
        if (out == nullptr) return com::kPointer;
        *out = nullptr;
        if (iid == com::kIidUnknown || iid == com::kIidClassFactory) {
            *out = static_cast<com::ClassFactory*>(this);
            addRef();
            return com::kOk;
        }
        return com::kNoInterface;
    }
    // The factory lives as long as the library; a reference to it keeps the
    // library loaded.
    uint32_t addRef() override {
        lockModule();
        // The returned counts are fixed numbers and no tally. Nothing is ever deleted on release,
        // since the factory is a static object.
        return 2;
    }
    uint32_t release() override {
        unlockModule();
        return 1;
    }
    com::Result createInstance(com::Unknown* outer, const com::Guid& iid, void** out) override {
        if (out == nullptr) return com::kPointer;
        *out = nullptr;
        if (outer != nullptr) return com::kNoAggregation;
        // A new target starts at count 0. The addRef makes it 1, a successful queryInterface 2,
        // and the release leaves 1 for the caller. If the interface is refused, the release takes
        // the count from 1 to 0 and the target deletes itself, giving back its module lock.
        auto* target = new MediaArrivalDropTarget();
        target->addRef();
        const com::Result result = target->queryInterface(iid, out);
        target->release();
        return result;
    }
    com::Result lockServer(bool lock) override {
        // Each lock needs its own unlock, because DllCanUnloadNow answers kOk at a count of
        // exactly zero.
        if (lock)
            lockModule();
        else
            unlockModule();
        return com::kOk;
    }
};

DropTargetFactory factory;

// A refused access and a failed write both become kAccessDenied; a status without a case of its
// own becomes kFail.
com::Result resultOf(RegStatus status) {
    switch (status) {
        case RegStatus::Ok:
            return com::kOk;
        case RegStatus::AccessDenied:
        case RegStatus::CannotWrite:
            return com::kAccessDenied;
        default:
            return com::kFail;
    }
}

// Runs both scripts with their replacements over the machine hive of the
// installation the library belongs to, never that of the program loading it.
com::Result applyScripts(bool install) {
    // The path is needed both for the replacements and for finding the hive, so without it the
    // work stops before the registry is touched.
    const std::string file = moduleFile();
    if (file.empty()) return com::kFail;
    Registry registry(Registry::Hive{Registry::defaultUserHivePath(), 0600},
                      Registry::machineHiveFor(moduleFolder()));

    // For a library at "/opt/lh/ap.so" the ICON replacement is "/opt/lh/ap.so,0".
    RegistryScript handler;
    const RegistryScript::Replacements handlerValues = {
        {"ACTION", moduleString(211)},
        {"PROVIDER", moduleString(209)},
        {"ICON", file + ",0"},
        {"NAME", moduleString(217)},
    };
    // The handler's entry counts for nothing in the result.
    if (handler.parse(moduleResource("REGISTRY", kHandlerScript), handlerValues)) {
        if (install)
            handler.registerIn(registry);
        else
            handler.unregisterFrom(registry);
    }

    RegistryScript classes;
    const RegistryScript::Replacements classValues = {
        {"NAME", "Lumenhaven"},
        {"GUID", MediaArrivalDropTarget::kClassId.text()},
        {"TYPELIB", MediaArrivalDropTarget::kTypeLibraryId.text()},
        {"MODULE", file},
    };
    // This script alone decides the result. When it cannot be parsed the answer is kFail, although
    // the handler's entry may already have been changed by then.
    if (!classes.parse(moduleResource("REGISTRY", kClassScript), classValues)) return com::kFail;
    return resultOf(install ? classes.registerIn(registry) : classes.unregisterFrom(registry));
}

}  // namespace
}  // namespace lh

#define LH_EXPORT extern "C" __attribute__((visibility("default")))

LH_EXPORT lh::com::Result DllCanUnloadNow() {
    return lh::moduleLocks() == 0 ? lh::com::kOk : lh::com::kFalse;
}

LH_EXPORT lh::com::Result DllGetClassObject(const lh::com::Guid* clsid, const lh::com::Guid* iid,
                                            void** out) {
    // The out pointer is cleared before the remaining checks, so a caller finds null there after
    // any later failure.
    if (out == nullptr) return lh::com::kPointer;
    *out = nullptr;
    if (clsid == nullptr || iid == nullptr) return lh::com::kPointer;
    if (!(*clsid == lh::MediaArrivalDropTarget::kClassId)) return lh::com::kClassNotAvailable;
    // Success takes a module lock through the factory's addRef, so the caller has to release the
    // factory before the library can report itself unloadable.
    return lh::factory.queryInterface(*iid, out);
}

LH_EXPORT lh::com::Result DllRegisterServer() {
    return lh::applyScripts(true);
}

LH_EXPORT lh::com::Result DllUnregisterServer() {
    // Uses the same scripts and replacements as registration, so names built from them come out
    // the same while the library stays at its path.
    return lh::applyScripts(false);
}
