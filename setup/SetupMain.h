#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "setup/InstallLayout.h"
#include "setup/SetupSheet.h"

namespace lh {

class FileSystem;
class HandlerRegistrar;
class Launcher;
class MessageBus;

// What setupMain takes from outside; the program fills it from the machine,
// tests with their own parts.
struct SetupServices {
    InstallScope scope = InstallScope::User;
    // The destination offered on the destination page.
    std::string defaultPrefix;
    // The folder of the running setup program, ending in '/': the
    // distribution folder of an install, the install folder of an uninstall.
    std::string programFolder;
    MessageBus* bus = nullptr;
    Launcher* launcher = nullptr;
    HandlerRegistrar* registrar = nullptr;
    FileSystem* fileSystem = nullptr;
    FreeSpaceQuery freeSpace;
    // The pause after asking a program to close.
    std::function<void(std::chrono::milliseconds)> pause;

    // The services of the running program.
    static SetupServices standard(MessageBus& bus);
};

// Exit statuses of setup.
constexpr int kSetupInstalled = 1;  // an install whose wizard was finished
constexpr int kSetupNoSpace = 255;  // too little room at the destination at Finish
constexpr int kSetupOther = 0;      // everything else, an uninstall included

// The whole run of setup. An argument list holding "/Uninstall" (exactly
// so, anywhere once the arguments are joined by blanks) removes the
// installation setup runs from; anything else installs from the
// distribution folder setup runs from. User-interface thread.
int setupMain(const std::vector<std::string>& arguments, SetupServices& services);

// Asks the import launcher and the order wizard to close, then, after
// question 223, the main program. False when the user keeps the main program.
bool closeRunningPrograms(MessageBus& bus,
                          const std::function<void(std::chrono::milliseconds)>& pause);

}  // namespace lh
