/*
 * Plays the desktop's part in a media arrival: it turns the reported item into a path, follows the
 * registry to the handler library, loads it and drops the path on its target. Each step checks its
 * result, and the first failure ends the run without a drop. The hooks are lent to the library
 * before its first object is made and taken back after the last one is released. Only then is the
 * library asked whether it may be unloaded.
 */
#include "acquire/autoplay/host/AutoPlayHost.h"

#include <dlfcn.h>

#include <atomic>

#include "acquire/autoplay/AutoPlayItems.h"
#include "core/HexEncode.h"
#include "core/TextHelpers.h"
#include "platform/Registry.h"

namespace lh {

namespace {

constexpr const char* kHandlers =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\";

std::string machineString(const Registry& registry, const std::string& path,
                          const std::string& name, bool* present = nullptr) {
    RegValue value;
    const bool found =
        registry.queryValue(RegRoot::LocalMachine, path, name, value) == RegStatus::Ok;
    // `present` tells whether the value exists at all, whatever its type, while the returned text
    // is empty both for a missing value and for one that is no string.
    if (present) *present = found;
    if (!found || (value.type != RegType::String && value.type != RegType::ExpandString)) return {};
    std::string text(value.data.begin(), value.data.end());
    if (size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

// The items dropped: the medium's path, as the desktop's data object holds it.
class ItemsObject : public com::DataObject {
public:
    explicit ItemsObject(std::string bytes) : bytes_(std::move(bytes)) {}
    com::Result queryInterface(const com::Guid& iid, void** out) override {
        if (out == nullptr) return com::kPointer;
        *out = nullptr;
        if (!(iid == com::kIidUnknown) && !(iid == com::kIidDataObject)) return com::kNoInterface;
        *out = static_cast<com::DataObject*>(this);
        addRef();
        return com::kOk;
    }
    uint32_t addRef() override { return ++count_; }
    uint32_t release() override { return --count_; }  // lives on the host's stack
    com::Result getData(const std::string& format, std::string& bytes) override {
        if (format != kAutoPlayItemsFormat) return com::kFormatNotOffered;
        bytes = bytes_;
        return com::kOk;
    }

private:
    std::string bytes_;
    // Starts at 1 for the host's own hold. Since release does not delete, a target must not keep
    // the object beyond the drop.
    std::atomic<uint32_t> count_{1};
};

}  // namespace

std::string AutoPlayHost::itemPath(const std::string& item) {
    if (item.compare(0, 5, "file:") != 0) return item;
    std::string rest = item.substr(5);
    if (rest.compare(0, 2, "//") == 0) {
        // Only this machine's files: no host, or "localhost".
        const size_t slash = rest.find('/', 2);
        if (slash == std::string::npos) return {};
        const std::string host = rest.substr(2, slash - 2);
        if (!host.empty() && host != "localhost") return {};
        rest = rest.substr(slash);
    }
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // An escape needs two hex digits after the '%'; otherwise the '%' is kept as an ordinary
        // character. For "%20" the digits give 2 << 4 | 0 = 0x20, a space.
        if (rest[i] == '%' && i + 2 < rest.size() + 0 && hexDigitValue(rest[i + 1]) >= 0 &&
            hexDigitValue(rest[i + 2]) >= 0) {
            const char c =
                static_cast<char>(hexDigitValue(rest[i + 1]) << 4 | hexDigitValue(rest[i + 2]));
            // A decoded NUL would cut the path short wherever it is used as a C string, so the
            // whole item is refused.
            if (c == '\0') return {};
            path += c;
            // Skips the two digits; the loop's own step moves past the '%'. Decoded characters are
            // not examined again, so "%3F" puts a real '?' in the path, where a bare one ends it.
            i += 2;
        } else if (rest[i] == '?' || rest[i] == '#') {
            break;
        } else {
            path += rest[i];
        }
    }
    return path;
}

std::string AutoPlayHost::handlerLibrary(com::Guid& classId) const {
    Registry registry(Registry::Hive{Registry::defaultUserHivePath(), 0600},
                      Registry::machineHiveFor(programFolder_));
    const std::string handlers = kHandlers;
    bool listed = false;
    machineString(registry, handlers + "EventHandlers\\ShowPicturesOnArrival", kHandlerName,
                  &listed);
    // Being listed is enough: the value's content is not looked at.
    if (!listed) return {};
    const std::string handler = handlers + "Handlers\\" + kHandlerName;
    const std::string invokeClass = machineString(registry, handler, "InvokeProgId");
    const std::string verb = machineString(registry, handler, "InvokeVerb");
    // The class and verb must be the expected ones, as they form the next key. `classId` is
    // meaningful only when a library is returned.
    if (!equalsIgnoringCase(invokeClass, kInvokeClass) || !equalsIgnoringCase(verb, kInvokeVerb))
        return {};
    const std::string classText = machineString(
        registry, "Software\\Classes\\" + invokeClass + "\\shell\\" + verb + "\\DropTarget",
        "Clsid");
    if (!com::Guid::parse(classText, classId)) return {};
    const std::string library = machineString(
        registry, "Software\\Classes\\CLSID\\" + classId.text() + "\\InprocServer32", "");
    // A name without a slash would make dlopen search its library folders, so only an absolute
    // path is accepted.
    if (library.empty() || library[0] != '/') return {};
    return library;
}

bool AutoPlayHost::run(const std::string& item) {
    const std::string path = itemPath(item);
    if (path.empty() || path[0] != '/') return false;
    com::Guid classId;
    const std::string library = handlerLibrary(classId);
    if (library.empty()) return false;

    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a drop; RTLD_LOCAL
    // keeps the library's symbols from serving libraries loaded later.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;
    auto getClassObject =
        reinterpret_cast<com::GetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
    auto canUnloadNow =
        reinterpret_cast<com::CanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"));
    auto setHost =
        reinterpret_cast<LhAutoPlaySetHostFunction>(::dlsym(handle, LH_AUTOPLAY_SET_HOST_SYMBOL));
    bool dropped = false;
    if (getClassObject && canUnloadNow) {
        if (setHost) setHost(&hooks_);
        void* factoryPointer = nullptr;
        if (com::succeeded(getClassObject(&classId, &com::kIidClassFactory, &factoryPointer)) &&
            factoryPointer) {
            auto* factory = static_cast<com::ClassFactory*>(factoryPointer);
            void* targetPointer = nullptr;
            if (com::succeeded(
                    factory->createInstance(nullptr, com::kIidDropTarget, &targetPointer)) &&
                targetPointer) {
                auto* target = static_cast<com::DropTarget*>(targetPointer);
                ItemsObject items(encodeAutoPlayItems({path}));
                uint32_t effect = 1;  // copy
                if (com::succeeded(target->dragEnter(&items, 0, {}, &effect))) {
                    target->drop(&items, 0, {}, &effect);
                    // Counts as dropped once dragEnter has accepted the items; the result of the
                    // drop itself is not consulted.
                    dropped = true;
                } else {
                    target->dragLeave();
                }
                target->release();
            }
            factory->release();
        }
        if (setHost) setHost(nullptr);
    }
    // The target and factory were released first because their locks would make the library answer
    // kFalse and stay loaded. Without the unload export no object was made, so the handle can be
    // closed.
    if (canUnloadNow == nullptr || canUnloadNow() == com::kOk) ::dlclose(handle);
    return dropped;
}

}  // namespace lh
