/*
 * Turns a folder kind into a path, taking the desktop's own setting first for documents and
 * pictures and a fixed name under home otherwise.
 */
#include "library/SpecialFolder.h"

#include "platform/XdgFolders.h"

namespace lh {
namespace {

constexpr size_t kPathLimit = 4096;

// The desktop's user directory, else the usual folder under home.
std::string userFolder(const char* name, const char* fallback) {
    std::string path = XdgFolders::userDir(name);
    if (!path.empty() && path.size() < kPathLimit) return path;
    std::string home = XdgFolders::home();
    if (home.empty()) return {};
    // A home of "/" is dropped before joining, giving "/Documents" rather than "//Documents".
    return (home == "/" ? std::string() : home) + "/" + fallback;
}

}  // namespace

std::string specialFolderPath(int kind) {
    switch (kind) {
        case kMyDocuments:
            return userFolder("DOCUMENTS", "Documents");
        case kApplicationData:
            return XdgFolders::dataHome();
        case kMyPictures:
            return userFolder("PICTURES", "Pictures");
        default:
            return {};
    }
}

}  // namespace lh
