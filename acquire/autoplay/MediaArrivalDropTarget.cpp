/*
 * Turns a drop of medium items into a running launcher that has been told which medium arrived. A
 * drop decodes the items, takes the mount root of the first one on a removable or CD-ROM medium,
 * starts the launcher from the installation folder, waits a limited time for it to appear on the
 * bus and then broadcasts the root. The installation is found from the library's own path, so the
 * loading program's location plays no part. Two process-wide values are shared: the lock count
 * behind the unload test, and the host hooks, which must be set before a drop to affect it.
 */
#include "acquire/autoplay/MediaArrivalDropTarget.h"

#include <dlfcn.h>
#include <errno.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "acquire/AcquireBus.h"
#include "acquire/autoplay/AutoPlayHostHooks.h"
#include "acquire/autoplay/AutoPlayItems.h"
#include "platform/FakeMountSource.h"
#include "platform/FileSystem.h"
#include "platform/MountTable.h"
#include "platform/PathHelpers.h"
#include "platform/Registry.h"
#include "platform/XdgFolders.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "resources/ResourceEntry.h"

const LhResourceEntry* autoPlayResourceTable(uint32_t* count);

extern char** environ;

namespace lh {

namespace {

std::atomic<int32_t> locks{0};
LhAutoPlayHost host{};

constexpr uint32_t kDefaultLauncherWaitMs = 5000;
constexpr uint32_t kDefaultRelayLimitMs = 2000;
constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const char* kUninstallSwitch = " /Uninstall";

void showError(const std::string& text, const std::string& caption) {
    if (host.messageBox)
        host.messageBox(text.c_str(), caption.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// Starts `program` (no shell, no arguments) so that nothing of the library
// waits for it: a middle process starts it and ends at once, so it is no
// child of the loading program, and no thread of the library is left behind
// to reap it after the library is unloaded. 0 or an errno value.
int startDetached(const std::string& program) {
    // The outcome of the spawn travels back as the middle process's exit status, so a program that
    // cannot be started shows up here as ENOENT, whatever the cause.
    const pid_t middle = ::fork();
    if (middle < 0) return errno;
    if (middle == 0) {
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_t started = 0;
        // posix_spawn returns its error instead of setting errno. The middle process then leaves
        // with _exit, so exit handlers and stdio buffers copied from the loading program are not
        // run or flushed a second time.
        const int result =
            ::posix_spawn(&started, program.c_str(), nullptr, nullptr, argv, environ);
        ::_exit(result == 0 ? 0 : 127);
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ENOENT;
}

// Waits until the launcher's endpoint is on the bus, or `limitMs` passed:
// every new socket in the bus folder is a reason to look again.
void waitForLauncher(const MessageBus& bus, uint32_t limitMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    std::string error;
    int watch = -1;
    // The watch is set up before the first lookup, so an endpoint that appears between a lookup
    // and the poll still leaves an event to wake it. If no watch can be had, the loop falls back
    // to short sleeps.
    if (bus.prepareFolder(&error)) {
        watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch >= 0 &&
            ::inotify_add_watch(watch, bus.folder().c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
            ::close(watch);
            watch = -1;
        }
    }
    BusClient client(bus);
    for (;;) {
        if (client.find(kAcquireFrameClass, std::chrono::milliseconds(200))) break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        // Without a watch it looks again after at most 50 ms, or sooner when less time is left:
        // with 20 ms to go it sleeps 20.
        if (watch < 0) {
            ::usleep(static_cast<useconds_t>(std::min<long long>(left, 50) * 1000));
            continue;
        }
        pollfd fd{watch, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left)) > 0) {
            // Drains the queued events, which would otherwise make the next poll return at once.
            // The descriptor is non-blocking, so the read fails and ends the loop when the queue
            // is empty.
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) {
            }
        }
    }
    if (watch >= 0) ::close(watch);
}

std::string registryString(const Registry& registry, const std::string& path,
                           const std::string& name) {
    RegValue value;
    if (registry.queryValue(RegRoot::LocalMachine, path, name, value) != RegStatus::Ok ||
        (value.type != RegType::String && value.type != RegType::ExpandString))
        return {};
    std::string text(value.data.begin(), value.data.end());
    // Cuts at the first NUL, so a stored terminator cannot spoil the suffix test in installFolder.
    if (size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

}  // namespace

const com::Guid MediaArrivalDropTarget::kClassId = {
    0x314FD219, 0x64D7, 0x475A, {0x90, 0x81, 0xF2, 0xE5, 0x5E, 0x45, 0xEE, 0x3F}};
const com::Guid MediaArrivalDropTarget::kInterfaceId = {
    0x7E173D98, 0x627D, 0x4411, {0x8D, 0x54, 0x27, 0x38, 0x5D, 0xC4, 0x84, 0x6A}};
const com::Guid MediaArrivalDropTarget::kTypeLibraryId = {
    0x3EFD5B66, 0x216E, 0x430B, {0xA1, 0x85, 0x51, 0x7C, 0x17, 0x03, 0x30, 0x01}};

void lockModule() {
    ++locks;
}
void unlockModule() {
    --locks;
}
int32_t moduleLocks() {
    return locks.load();
}

std::string moduleFile() {
    // dladdr maps the address of a function in this library to the file it was loaded from, which
    // names the library and not the program that loaded it.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&moduleLocks), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::string path = info.dli_fname;
    if (path.empty() || path[0] != '/') {
        // Loaded by a relative name: make it whole.
        std::string real;
        if (FileSystem::standard().realPath(path, &real) != 0) return {};
        path = real;
    }
    return path;
}

std::string moduleFolder() {
    std::string file = moduleFile();
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string moduleResource(const char* type, uint32_t id) {
    uint32_t count = 0;
    const LhResourceEntry* table = autoPlayResourceTable(&count);
    // Type and id must both match. The bytes are copied by their stored size, so a resource with
    // embedded NULs comes out whole.
    for (uint32_t i = 0; i < count; ++i)
        if (table[i].id == id && std::strcmp(table[i].type, type) == 0)
            return std::string(reinterpret_cast<const char*>(table[i].data), table[i].size);
    return {};
}

std::string moduleString(uint32_t id) {
    return moduleResource("STRING", id);
}

MediaArrivalDropTarget::MediaArrivalDropTarget() {
    lockModule();
}

MediaArrivalDropTarget::~MediaArrivalDropTarget() {
    unlockModule();
}

com::Result MediaArrivalDropTarget::queryInterface(const com::Guid& iid, void** out) {
    if (out == nullptr) return com::kPointer;
    *out = nullptr;
    if (iid == com::kIidUnknown || iid == com::kIidDropTarget || iid == kInterfaceId) {
        *out = static_cast<com::DropTarget*>(this);
        addRef();
        return com::kOk;
    }
    return com::kNoInterface;
}

uint32_t MediaArrivalDropTarget::addRef() {
    return ++count_;
}

uint32_t MediaArrivalDropTarget::release() {
    // The new count is kept in a local because count_ is gone once the object has deleted itself.
    const uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
}

com::Result MediaArrivalDropTarget::dragEnter(com::DataObject*, uint32_t, com::DropPoint,
                                              uint32_t* effect) {
    return effect == nullptr ? com::kPointer : com::kOk;
}

com::Result MediaArrivalDropTarget::dragOver(uint32_t, com::DropPoint, uint32_t* effect) {
    return effect == nullptr ? com::kPointer : com::kOk;
}

com::Result MediaArrivalDropTarget::dragLeave() {
    return com::kOk;
}

// Only null arguments give an error: unreadable items, no fitting medium and a missing
// installation all end in kOk, and the value behind `effect` is left as the caller set it.
com::Result MediaArrivalDropTarget::drop(com::DataObject* data, uint32_t, com::DropPoint,
                                         uint32_t* effect) {
    if (effect == nullptr || data == nullptr) return com::kPointer;
    std::string bytes;
    if (!com::succeeded(data->getData(kAutoPlayItemsFormat, bytes))) return com::kOk;
    auto items = decodeAutoPlayItems(bytes);
    if (!items) return com::kOk;

    // The first item on a removable medium or a disc names the medium.
    FakeMountSource::installFromEnvironment();
    std::string root;
    for (const std::string& path : *items) {
        if (path.empty() || path[0] != '/') continue;
        auto mount = MountTable::holding(path);
        if (mount && (mount->type == DriveType::Removable || mount->type == DriveType::CdRom)) {
            root = mount->root;
            if (root.empty() || root.back() != '/') root += '/';
            break;
        }
    }
    if (root.empty()) return com::kOk;

    const std::string folder = installFolder();
    if (folder.empty()) {
        showError(
            "Unable to locate the image acquisition application. You may need to reinstall "
            "this application",
            "AutoPlay Error");
        return com::kOk;
    }
    // A launcher already running only hands over to it; a failed start is
    // not ours to report, and the relay still reaches a running launcher.
    startDetached(joinPath(folder, moduleString(212)));
    MessageBus bus;
    // A freshly started launcher needs its endpoint before the relay is sent. Running out of time
    // is not reported, and the broadcast goes out either way. A zero hook limit selects 5000 ms.
    waitForLauncher(bus, host.launcherWaitMs ? host.launcherWaitMs : kDefaultLauncherWaitMs);
    broadcastNewDevice(root);
    return com::kOk;
}

std::string MediaArrivalDropTarget::installFolder() {
    Registry registry(Registry::Hive{Registry::defaultUserHivePath(), 0600},
                      Registry::machineHiveFor(moduleFolder()));
    std::string text =
        registryString(registry, std::string(kUninstallKey) + "Lumenhaven", "UninstallString");
    // The switch has to go before the search for the last slash, because it holds a slash itself.
    // "/opt/lh/setup /Uninstall" loses its last 11 characters and becomes "/opt/lh/setup", whose
    // last slash at index 7 gives "/opt/lh". A program directly under "/" yields an empty folder,
    // as does text without a slash.
    const std::string switchText = kUninstallSwitch;
    if (text.size() >= switchText.size() &&
        text.compare(text.size() - switchText.size(), switchText.size(), switchText) == 0)
        text.resize(text.size() - switchText.size());
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0) return {};
    return text.substr(0, slash);
}

void MediaArrivalDropTarget::broadcastNewDevice(const std::string& root) {
    std::string bytes;
    // The message starts with the event code as four bytes, lowest first (0x01020304 would go out
    // as 04 03 02 01), followed by the root without a terminator.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>(kDeviceArrival >> shift));
    bytes += root;
    MessageBus bus;
    BusClient client(bus);
    // Each receiver gets its own limit: one that hangs cannot hold the drop.
    client.broadcastCopyData(
        {kNewDeviceMessage, bytes},
        std::chrono::milliseconds(host.relayLimitMs ? host.relayLimitMs : kDefaultRelayLimitMs));
}

}  // namespace lh

extern "C" __attribute__((visibility("default"))) void LumenhavenAPSetHost(
    const LhAutoPlayHost* hooks) {
    // The hooks are copied, so the caller's struct may go away, but the function they point to
    // must stay callable until they are replaced. Null clears them, which brings back messages on
    // stderr and the default limits.
    lh::host = hooks ? *hooks : LhAutoPlayHost{};
}
