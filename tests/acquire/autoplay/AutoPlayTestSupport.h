#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProcessSupport.h"
#include "acquire/autoplay/Component.h"
#include "platform/Registry.h"
#include "testsupport/Files.h"

namespace lh::test {

// An installation in <prefix>/lib/lumenhaven with its own system hive
// <prefix>/etc/lumenhaven/machine.reg, so what it writes is told apart from
// the hive of the test program.
struct Installation {
    explicit Installation(const std::string& prefixPath) : prefix(prefixPath) {
        folder = prefix + "/lib/lumenhaven";
        hive = prefix + "/etc/lumenhaven/machine.reg";
        std::filesystem::create_directories(folder);
        writeFile(hive, "REGEDIT4\n");
    }
    // A copy of a built file in the program folder under `name`.
    std::string place(const std::string& built, const std::string& name) const {
        const std::string to = folder + "/" + name;
        std::filesystem::copy_file(built, to, std::filesystem::copy_options::overwrite_existing);
        return to;
    }
    Registry registry() const {
        return Registry(Registry::Hive{prefix + "/user.reg", 0600}, Registry::Hive{hive, 0644});
    }
    void recordUninstall() const {
        registry().setString(RegRoot::LocalMachine,
                             "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumenhaven",
                             "UninstallString", folder + "/LumenhavenSetup /Uninstall");
    }

    std::string prefix;
    std::string folder;
    std::string hive;
};

// The handler library opened as setup and the preferences open it. It stays
// mapped after the close: the leak checker at exit still walks the thread-local
// blocks of an unloaded library and can fault on them.
class LoadedHandler {
public:
    explicit LoadedHandler(const std::string& path)
        : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
        if (!handle_) return;
        canUnloadNow = reinterpret_cast<com::CanUnloadNowFunction>(symbol("DllCanUnloadNow"));
        getClassObject = reinterpret_cast<com::GetClassObjectFunction>(symbol("DllGetClassObject"));
        registerServer = reinterpret_cast<com::RegisterFunction>(symbol("DllRegisterServer"));
        unregisterServer = reinterpret_cast<com::RegisterFunction>(symbol("DllUnregisterServer"));
    }
    ~LoadedHandler() {
        if (handle_) ::dlclose(handle_);
    }
    LoadedHandler(const LoadedHandler&) = delete;
    LoadedHandler& operator=(const LoadedHandler&) = delete;

    bool loaded() const {
        return handle_ && canUnloadNow && getClassObject && registerServer && unregisterServer;
    }
    void* symbol(const char* name) const { return ::dlsym(handle_, name); }

    com::CanUnloadNowFunction canUnloadNow = nullptr;
    com::GetClassObjectFunction getClassObject = nullptr;
    com::RegisterFunction registerServer = nullptr;
    com::RegisterFunction unregisterServer = nullptr;

private:
    void* handle_;
};

}  // namespace lh::test
