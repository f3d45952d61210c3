#pragma once

#include <string>

#include "platform/FileSystem.h"
#include "setup/InstallContext.h"

namespace lh {

class HandlerRegistrar;
class InstallUi;

// The copy or delete loop of setup: every file of the install list is copied
// from the distribution folder into the install folder, or deleted from it,
// in list order, with a launcher in the launcher folder for each program. A
// failed copy turns the run into a rollback that deletes every listed file
// from the install folder, those of an earlier installation included, and
// the run ends as an uninstall.
//
// run() is meant for a worker thread: it talks to the user only through `ui`
// and writes only the context, which nobody else touches while it runs.
class InstallEngine {
public:
    // Answers of shouldCopyFile.
    static constexpr int kCopy = 1;
    static constexpr int kKeep = 0;       // the installed file is as new or newer
    static constexpr int kNoSource = -1;  // a file other than a program is missing
    static constexpr int kRefused = -2;   // the user kept the newer program file

    // `sourceFolder` is the distribution folder, ending in '/'.
    InstallEngine(InstallContext& context, InstallUi& ui, HandlerRegistrar& registrar,
                  std::string sourceFolder, FileSystem& fileSystem = FileSystem::standard());

    void run();

    // Whether `name` from the distribution replaces `destination`. Program
    // files go by their version notes; an older one is copied only after the
    // user agreed (question 209) or with `overwriteExisting`. Other files go
    // by modification time: copied only when the distribution's is later.
    int shouldCopyFile(const std::string& name, const std::string& destination,
                       bool overwriteExisting);
    // Copies or deletes one file; false when the copy failed (the context's
    // error record says why).
    bool copyOrDeleteFile(const std::string& name, const std::string& destination);

    // The "install anyway" memory: set by OK to question 209, cleared by Cancel.
    bool installAnyway() const { return installAnyway_; }

private:
    void unregisterHandler();
    void rollBack(int count);
    void placeLauncher(const std::string& name);
    void removeLauncher(const std::string& name);

    InstallContext& context_;
    InstallUi& ui_;
    HandlerRegistrar& registrar_;
    std::string sourceFolder_;
    FileSystem& fileSystem_;
    std::string statusPrefix_;
    bool installAnyway_ = false;
};

}  // namespace lh
