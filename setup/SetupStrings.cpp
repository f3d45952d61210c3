/*
 * Gives the setup program its strings and packed bytes through the process-wide ResourceLibrary
 * and builds its message boxes from them. useSetupResources() has to run before the lookups, since
 * they read whichever table the library holds.
 */
#include "setup/SetupStrings.h"

#include "platform/qt/MessageBoxService.h"
#include "resources/ResourceLibrary.h"

namespace lh {

void useSetupResources() {
    ResourceLibrary::instance().useTable(&setupResourceTable);
}

std::string setupString(int32_t id) {
    return ResourceLibrary::instance().string(static_cast<uint32_t>(id));
}

std::string installListText() {
    return setupResourceBytes("TEXTFILE", kInstallList);
}

std::string setupResourceBytes(const char* type, int32_t id) {
    auto [bytes, size] = ResourceLibrary::instance().data(type, static_cast<uint32_t>(id));
    // Built with the stored size, so zero bytes inside an icon do not cut it short.
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
}

int32_t showSetupMessage(int32_t id, bool question, Window* owner) {
    const uint32_t flags =
        question ? kMbOkCancel | kMbIconWarning | kMbDefButton2 | kMbTaskModal | kMbTopmost
                 : kMbOk | kMbTaskModal | kMbSetForeground;
    return showMessageBox(owner, setupString(id), setupString(kStrCaption), flags);
}

}  // namespace lh
