#include "setup/InstallEngine.h"

#include <cstring>
#include <vector>

#include "platform/FileInfo.h"
#include "setup/HandlerRegistrar.h"
#include "setup/InstallList.h"
#include "setup/InstallUi.h"
#include "setup/MadeFolders.h"
#include "setup/SetupStrings.h"
#include "setup/VersionNote.h"

namespace lh {

namespace {

bool later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

InstallEngine::InstallEngine(InstallContext& context, InstallUi& ui, HandlerRegistrar& registrar,
                             std::string sourceFolder, FileSystem& fileSystem)
    : context_(context),
      ui_(ui),
      registrar_(registrar),
      sourceFolder_(std::move(sourceFolder)),
      fileSystem_(fileSystem),
      statusPrefix_(setupString(kStrInstallingPrefix) + "  ") {
    if (!sourceFolder_.empty() && sourceFolder_.back() != '/') sourceFolder_ += '/';
    if (!context_.installFolder.empty() && context_.installFolder.back() != '/')
        context_.installFolder += '/';
}

void InstallEngine::run() {
    const std::vector<std::string> names = splitInstallList(context_.installListText);
    const int count = static_cast<int>(names.size());
    ui_.setRange(count);
    // The handler library must still be there to take its entries away.
    if (context_.uninstall && count > kListHandlerLibrary) {
        context_.handlerLibraryName = names[kListHandlerLibrary];
        unregisterHandler();
    }
    for (int i = 0; i < count; ++i) {
        const std::string& name = names[i];
        switch (i) {
            case kListMainProgram:
                context_.mainProgramName = name;
                break;
            case kListOrderWizard:
                context_.orderWizardName = name;
                break;
            case kListSetupProgram:
                context_.setupName = name;
                break;
            case kListHandlerHost:
                context_.handlerHostName = name;
                break;
            case kListImportLauncher:
                context_.importLauncherName = name;
                break;
            case kListHandlerLibrary:
                context_.handlerLibraryName = name;
                break;
            default:
                break;
        }
        ui_.setPosition(i);
        ui_.setStatus(statusPrefix_ + name);
        if (!copyOrDeleteFile(name, context_.installFolder + name)) {
            // An earlier installation's handler library is about to go: it is
            // unregistered first even when the failure came before its turn.
            if (count > kListHandlerLibrary)
                context_.handlerLibraryName = names[kListHandlerLibrary];
            rollBack(count);
            i = -1;  // again from the first file, now deleting
        }
    }
}

void InstallEngine::rollBack(int count) {
    std::string text =
        statusPrefix_ + context_.error.fileName + "\r\n" + setupString(context_.error.messageId);
    if (context_.error.systemError != 0)
        text += "\r\n\r\n" + std::string(std::strerror(context_.error.systemError));
    ui_.showInstallError(text);
    ui_.setPosition(count);
    context_.uninstall = true;
    context_.error = InstallError{};
    unregisterHandler();
}

void InstallEngine::unregisterHandler() {
    if (context_.handlerLibraryName.empty()) return;
    const std::string library = context_.installFolder + context_.handlerLibraryName;
    FileInfo info;
    if (fileSystem_.stat(library, &info) != 0 || !info.isFile()) return;
    registrar_.call(library, "DllUnregisterServer");
}

bool InstallEngine::copyOrDeleteFile(const std::string& name, const std::string& destination) {
    if (context_.uninstall) {
        // A file that cannot go stays; its folder then stays too.
        fileSystem_.removeFile(destination);
        removeLauncher(name);
        return true;
    }
    if (shouldCopyFile(name, destination, context_.overwriteExisting) != kCopy) {
        placeLauncher(name);
        return true;
    }
    const std::string source = sourceFolder_ + name;
    int error = fileSystem_.copyFile(source, destination, true);
    // The desktop may hold the handler library open for a moment.
    if (error != 0 && name == context_.handlerLibraryName)
        error = fileSystem_.copyFile(source, destination, true);
    if (error != 0) {
        context_.error = InstallError{kStrCopyFailed, error, name};
        return false;
    }
    placeLauncher(name);
    return true;
}

int InstallEngine::shouldCopyFile(const std::string& name, const std::string& destination,
                                  bool overwriteExisting) {
    const std::string source = sourceFolder_ + name;
    FileInfo sourceInfo;
    const bool haveSource = fileSystem_.stat(source, &sourceInfo) == 0 && sourceInfo.isFile();
    if (isProgramFile(name)) {
        // A missing program file must fail its copy, which rolls the run back.
        if (!haveSource) return kCopy;
        const FileVersion from = readFileVersion(source, fileSystem_);
        const FileVersion to = readFileVersion(destination, fileSystem_);
        if (!from.olderThan(to) || installAnyway_ || overwriteExisting) return kCopy;
        installAnyway_ = ui_.confirmOlderVersion();
        return installAnyway_ ? kCopy : kRefused;
    }
    if (!haveSource) return kNoSource;
    FileInfo destinationInfo;
    if (fileSystem_.stat(destination, &destinationInfo) != 0) return kCopy;
    return later(sourceInfo.modified, destinationInfo.modified) ? kCopy : kKeep;
}

void InstallEngine::placeLauncher(const std::string& name) {
    if (!isProgram(name)) return;
    const std::string target = context_.installFolder + name;
    FileInfo info;
    if (fileSystem_.stat(target, &info) != 0 || !info.isFile()) return;
    const std::string folder = context_.layout.launcherFolder();
    if (!makeFolders(folder, context_.madeFolders, fileSystem_)) return;
    const std::string link = folder + "/" + name;
    // A link, not a copy: the program finds its real folder through
    // /proc/self/exe, and with it the libraries beside it.
    fileSystem_.removeFile(link);
    // A missing launcher costs only the short name: the menu entries name
    // the program itself.
    fileSystem_.makeLink(target, link);
}

void InstallEngine::removeLauncher(const std::string& name) {
    if (!isProgram(name)) return;
    const std::string link = context_.layout.launcherFolder() + "/" + name;
    // Only our own link goes: a file of that name put there by someone else stays.
    std::string target;
    if (fileSystem_.readLink(link, &target) != 0) return;
    if (context_.installFolder + name == target) fileSystem_.removeFile(link);
}

}  // namespace lh
