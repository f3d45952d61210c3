/*
 * Answers from the environment, read anew on each call, with config and data falling back to
 * places under the home folder. User directories are parsed out of user-dirs.dirs in the config
 * folder. An empty string means no answer and is passed on: without a home folder, configHome has
 * no fallback, and without configHome userDir has nowhere to look.
 */
#include "platform/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/FileSystem.h"

namespace lh {
namespace {

// The folder list is a few lines; anything larger is not that file.
constexpr size_t kMaxUserDirsBytes = size_t{1} << 20;

// The root keeps its slash: "/srv/a//" becomes "/srv/a", while "/" stays "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Relative values are ignored, as the base-directory rules ask.
std::string absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return {};
    return withoutTrailingSlash(value);
}

std::string underHome(const char* relative) {
    std::string home = XdgFolders::home();
    if (home.empty()) return {};
    // A home of "/" gives "/.config" here, not "//.config".
    return home == "/" ? std::string("/") + relative : home + "/" + relative;
}

}  // namespace

std::string XdgFolders::home() {
    std::string home = absoluteEnv("HOME");
    if (!home.empty()) return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r can return 0 and still leave found null when the user has no entry. The strings
    // it finds lie in buffer, so the path is copied into a std::string before returning.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return withoutTrailingSlash(found->pw_dir);
    return {};
}

std::string XdgFolders::configHome() {
    std::string path = absoluteEnv("XDG_CONFIG_HOME");
    return path.empty() ? underHome(".config") : path;
}

std::string XdgFolders::dataHome() {
    std::string path = absoluteEnv("XDG_DATA_HOME");
    return path.empty() ? underHome(".local/share") : path;
}

std::string XdgFolders::runtimeDir() {
    return absoluteEnv("XDG_RUNTIME_DIR");
}

std::string XdgFolders::userDir(const std::string& name) {
    std::string config = configHome();
    if (config.empty()) return {};
    std::string contents;
    if (FileSystem::standard().readFile(config + "/user-dirs.dirs", &contents, kMaxUserDirsBytes) !=
        0)
        return {};
    std::istringstream in(contents);
    // The '=' belongs to the key, so a line matches only on the whole name with no space before
    // the '='.
    const std::string key = "XDG_" + name + "_DIR=";
    std::string line;
    std::string value;
    bool found = false;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, key.size(), key) != 0) continue;
        // The file's form is KEY="value" with backslash escapes; the last line wins.
        std::string raw = line.substr(start + key.size());
        if (raw.size() < 2 || raw.front() != '"') continue;
        std::string text;
        bool closed = false;
        for (size_t i = 1; i < raw.size(); ++i) {
            // A backslash makes the next character plain text, so an escaped quote does not end
            // the value. Whatever follows the closing quote is ignored.
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                text += raw[++i];
            } else if (raw[i] == '"') {
                closed = true;
                break;
            } else {
                text += raw[i];
            }
        }
        // A line without a closing quote is skipped and leaves an earlier good value in place.
        if (!closed) continue;
        value = text;
        found = true;
    }
    if (!found) return {};
    // Only a whole first component counts as the home folder: with home "/srv/a", "$HOME/Pictures"
    // becomes "/srv/a/Pictures", while "$HOMES/x" stays as it is and fails the check for a leading
    // '/'.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
        std::string home = XdgFolders::home();
        if (home.empty()) return {};
        value = home + value.substr(5);
    }
    if (value.empty() || value[0] != '/') return {};
    return withoutTrailingSlash(value);
}

}  // namespace lh
