#include "platform/FreedesktopTrash.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/Utf8.h"
#include "platform/LocalTime.h"

namespace lh {
namespace {

std::string homeFolder() {
    const char* home = ::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_dir;
    return {};
}

// Unlike pathFolder, a bare name's parent is the root, so that the climbs
// below always end.
std::string parentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == 0 || slash == std::string::npos) return "/";
    return path.substr(0, slash);
}

// The file's path as the trash info stores it: every byte outside the
// unreserved URI characters and '/' as %XX.
std::string escapePath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            std::string_view("-_.!~*'()/").find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

constexpr size_t kMaxName = 255;
constexpr const char kInfoSuffix[] = ".trashinfo";

}  // namespace

Trash& Trash::standard() {
    static FreedesktopTrash trash;
    return trash;
}

std::string FreedesktopTrash::homeTrash() {
    const char* data = ::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/Trash";
    std::string home = homeFolder();
    if (home.empty()) return {};
    return home + "/.local/share/Trash";
}

int FreedesktopTrash::ensureFolder(const std::string& path, bool withParents) {
    FileInfo info;
    int error = fs_.stat(path, &info, false);
    if (error == 0) return info.isFolder() ? 0 : ENOTDIR;
    if (error != ENOENT) return error;
    if (withParents && path != "/") {
        if (int parentError = ensureFolder(parentOf(path), true)) return parentError;
    }
    error = fs_.makeFolder(path, 0700);
    if (error == EEXIST) {  // made by someone else meanwhile
        if (fs_.stat(path, &info, false) == 0 && info.isFolder()) return 0;
        return ENOTDIR;
    }
    return error;
}

// Picks the trash for a file whose real parent folder is `parent`. `top` is
// set to the folder the info's Path is relative to (empty for the home trash,
// which stores absolute paths).
int FreedesktopTrash::findTrash(const std::string& parent, const FileInfo& file, std::string* trash,
                                std::string* top) {
    std::string home = homeTrash();
    if (home.empty()) return ENOENT;
    // The device the home trash lives on: that of its nearest existing folder.
    std::string probe = home;
    FileInfo info;
    int error;
    while ((error = fs_.stat(probe, &info)) == ENOENT && probe != "/") probe = parentOf(probe);
    if (error) return error;
    if (info.device == file.device) {
        *trash = home;
        top->clear();
        return ensureFolder(home, true);
    }

    // Another device: climb to its top folder.
    std::string dir = parent;
    while (dir != "/") {
        std::string up = parentOf(dir);
        if (fs_.stat(up, &info) != 0 || info.device != file.device) break;
        dir = up;
    }
    std::string uid = std::to_string(::getuid());
    std::string base = (dir == "/") ? std::string() : dir;

    // An administrator's shared trash must be a real, sticky folder; anything
    // else there is ignored, as other desktops do.
    std::string shared = base + "/.Trash";
    if (fs_.stat(shared, &info, false) == 0 && info.isFolder() && (info.mode & S_ISVTX)) {
        std::string mine = shared + "/" + uid;
        if (ensureFolder(mine, false) == 0 && fs_.stat(mine, &info, false) == 0 &&
            info.owner == ::getuid()) {
            *trash = mine;
            *top = dir;
            return 0;
        }
    }
    std::string own = base + "/.Trash-" + uid;
    if (int ownError = ensureFolder(own, false)) return ownError;
    if (fs_.stat(own, &info, false) != 0 || info.owner != ::getuid()) return EACCES;
    *trash = own;
    *top = dir;
    return 0;
}

int FreedesktopTrash::moveToTrash(const std::string& path) {
    if (path.empty()) return ENOENT;
    std::string absolute = path;
    if (absolute[0] != '/') {
        std::unique_ptr<char, decltype(&::free)> cwd(::getcwd(nullptr, 0), &::free);
        if (!cwd) return errno;
        absolute = std::string(cwd.get()) + "/" + absolute;
    }
    while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
    size_t slash = absolute.rfind('/');
    std::string name = absolute.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return EINVAL;

    // The parent's real path, so that the top folder and the stored path are
    // found through links in the folders above the file, not through the file.
    std::unique_ptr<char, decltype(&::free)> realParent(
        ::realpath(slash == 0 ? "/" : absolute.substr(0, slash).c_str(), nullptr), &::free);
    if (!realParent) return errno;
    std::string parent = realParent.get();
    std::string original = (parent == "/" ? "" : parent) + "/" + name;

    FileInfo file;
    if (int error = fs_.stat(original, &file, false)) return error;

    std::string trash, top;
    if (int error = findTrash(parent, file, &trash, &top)) return error;
    if (int error = ensureFolder(trash + "/files", false)) return error;
    if (int error = ensureFolder(trash + "/info", false)) return error;

    std::string stored = original;
    if (!top.empty() && top != "/")
        stored = original.substr(top.size() + 1);
    else if (top == "/")
        stored = original.substr(1);

    auto now = std::chrono::system_clock::to_time_t(clock_.now());
    CalendarTime t = LocalTime::toLocal(now);
    char date[64];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    std::string info = "[Trash Info]\nPath=" + escapePath(stored) + "\nDeletionDate=" + date + "\n";

    // The title keeps its extension so that file managers still know the type.
    size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string::npos) dot = name.size();
    std::string title = name.substr(0, dot);
    std::string extension = name.substr(dot);
    for (int counter = 1; counter < 10000; ++counter) {
        std::string suffix;
        if (counter != 1) suffix.append(1, '.').append(std::to_string(counter));
        size_t room = kMaxName - (sizeof kInfoSuffix - 1) - suffix.size() - extension.size();
        if (extension.size() + suffix.size() + (sizeof kInfoSuffix - 1) >= kMaxName) {
            room = kMaxName - (sizeof kInfoSuffix - 1) - suffix.size();
            extension.clear();
        }
        std::string candidate = cutToBytes(title, room) + suffix + extension;
        std::string infoPath = trash + "/info/" + candidate + kInfoSuffix;
        // The info file is made first and exclusively: it claims the name.
        int error = fs_.writeNewFile(infoPath, info, 0600);
        if (error == EEXIST) continue;
        if (error) return error;
        error = fs_.moveFile(original, trash + "/files/" + candidate);
        if (error == 0) return 0;
        fs_.removeFile(infoPath);
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

}  // namespace lh
