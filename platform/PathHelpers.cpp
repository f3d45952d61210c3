/*
 * Takes paths apart and cleans them as plain text, and uses the file system passed in to look for
 * free names, make folders and remove empty ones. joinPath and replaceFileName both end in
 * makeValidPath, so the length limits and the search for a free name live there. Opening, trashing
 * and date formatting check or prepare their input here and leave the work to other objects.
 */
#include "platform/PathHelpers.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/DateFormat.h"
#include "core/TextHelpers.h"
#include "core/Utf8.h"
#include "platform/ProgramLocation.h"
#include "platform/TempFiles.h"

namespace lh {
namespace {

// The three pieces put together give the path back unchanged, so makeValidPath can alter one and
// rebuild the rest.
struct PathParts {
    std::string folder;  // with its trailing '/', or empty
    std::string title;
    std::string extension;  // with its dot, or empty
};

PathParts split(const std::string& path) {
    PathParts parts;
    size_t slash = path.rfind('/');
    size_t nameStart = (slash == std::string::npos) ? 0 : slash + 1;
    parts.folder = path.substr(0, nameStart);
    std::string name = path.substr(nameStart);
    size_t dot = name.rfind('.');
    // "a.tar.gz" splits into "a.tar" and ".gz", ".profile" is all title, and "photo." has the
    // extension ".".
    if (dot == std::string::npos || dot == 0) dot = name.size();
    parts.title = name.substr(0, dot);
    parts.extension = name.substr(dot);
    return parts;
}

bool isReplaced(char c) {
    // A NUL would end the path early once it is passed on as a C string. The whole set is ASCII,
    // so no byte of a longer UTF-8 character can match.
    return c == '\0' || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

std::string replaceInvalid(std::string text) {
    for (char& c : text)
        if (isReplaced(c)) c = '_';
    return text;
}

// The most names makeValidPath tries before it gives up; a folder whose
// entries cannot be examined would otherwise keep it searching for ever.
constexpr int kMaxCandidates = 10000;

}  // namespace

std::string pathFileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string pathTitle(const std::string& path) {
    return split(path).title;
}

std::string pathFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // The root keeps its '/': without it a file in the root would join up
    // as a relative path.
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string pathExtension(const std::string& path) {
    const std::string extension = split(path).extension;
    return extension.empty() ? extension : toLowerAscii(std::string_view(extension).substr(1));
}

std::string makeValidName(const std::string& name) {
    // ".." becomes "__", while "..a" keeps its dots. An empty name comes back empty.
    if (!name.empty() && name.find_first_not_of('.') == std::string::npos)
        return std::string(name.size(), '_');
    return replaceInvalid(name);
}

std::string joinPath(const std::string& folder, const std::string& name, bool uniquify,
                     const FileSystem& fileSystem) {
    // One byte is counted for the '/' even when the folder already ends in one: a folder of 4000
    // bytes leaves room for a name of 94.
    if (folder.size() + name.size() + 1 > kMaxPathBytes) return {};
    std::string joined = folder;
    // An empty folder gets no '/', which would move a relative name into the root.
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += makeValidName(name);
    return makeValidPath(joined, uniquify, nullptr, fileSystem);
}

std::string makeValidPath(const std::string& path, bool uniquify, const char* defaultExtension,
                          const FileSystem& fileSystem) {
    if (path.empty() || path.size() > kMaxPathBytes) return {};
    PathParts parts = split(path);
    if (defaultExtension && *defaultExtension &&
        (parts.extension.empty() || parts.extension == ".")) {
        parts.extension = defaultExtension;
        if (parts.extension[0] != '.') parts.extension.insert(0, 1, '.');
    }
    parts.title = replaceInvalid(parts.title);
    // Comes after the default extension is put in, so that one is cleaned too.
    parts.extension = replaceInvalid(parts.extension);

    std::string result;
    for (int counter = 1; counter <= kMaxCandidates; ++counter) {
        std::string title = parts.title;
        if (counter > 1) title.append(1, '-').append(std::to_string(counter));
        std::string name = title + parts.extension;
        // Tested for each candidate, since the counter lengthens the name: 254 bytes fit, but with
        // "-2" they become 256 and the search ends.
        if (name.size() > kMaxNameBytes) return {};
        result = parts.folder + name;
        // The name is found free but not reserved; whoever creates the file must still expect that
        // it may have been taken meanwhile.
        if (!uniquify || !fileExists(result, false, fileSystem)) break;
        // Without this, the loop would run out and return the last name, which is taken.
        if (counter == kMaxCandidates) return {};
    }
    if (result.size() > kMaxPathBytes) return {};
    return result;
}

std::string replaceFileName(const std::string& path, const std::string& newName, bool uniquify,
                            const FileSystem& fileSystem) {
    // The old extension returns in lower case: "IMG.JPG" renamed to "beach" becomes "beach.jpg". A
    // new name such as "trip.2" already counts as having one.
    std::string extension = pathExtension(path);
    // The inner join does not look for a free name, because the name is complete only once the
    // extension is on. If the join fails, its empty path makes the outer call answer empty too.
    return makeValidPath(joinPath(pathFolder(path), newName, false, fileSystem), uniquify,
                         extension.c_str(), fileSystem);
}

std::string tempFilePath(const char* prefix) {
    std::string start = prefix ? prefix : "###";
    // Three characters, not three bytes: a UTF-8 sequence stays whole.
    return TempFiles::createFile(makeValidName(cutToCharacters(start, 3)));
}

// In doubt the answer is true, so that makeValidPath goes on to the next number rather than offer
// a name that may be in use.
bool fileExists(const std::string& path, bool allowFolders, const FileSystem& fileSystem) {
    if (path.empty()) return false;
    FileInfo info;
    int error = fileSystem.stat(path, &info);
    if (error == 0) return allowFolders || !info.isFolder();
    return error != ENOENT && error != ENOTDIR && error != ENAMETOOLONG && error != ENOMEDIUM;
}

bool createParentFolders(const std::string& path, FileSystem& fileSystem) {
    size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0) return true;  // a bare name or the root
    // Every prefix that ends before a '/' is one level, outermost first.
    for (size_t slash = path.find('/', 1); slash != std::string::npos && slash <= last;
         slash = path.find('/', slash + 1)) {
        if (path[slash - 1] == '/') continue;  // "a//b" has no empty level
        // The result is ignored because a level that already exists fails here as well; the status
        // check at the end decides.
        fileSystem.makeFolder(path.substr(0, slash));
    }
    FileInfo info;
    std::string innermost = path.substr(0, last);
    while (innermost.size() > 1 && innermost.back() == '/') innermost.pop_back();
    return fileSystem.stat(innermost, &info) == 0 && info.isFolder();
}

bool createPrivateFolder(const std::string& folder, FileSystem& fileSystem) {
    createParentFolders(folder, fileSystem);
    fileSystem.makeFolder(folder, 0700);
    FileInfo info;
    return fileSystem.stat(folder, &info) == 0 && info.isFolder();
}

void removeEmptyFolderChain(const std::string& root, const std::string& path,
                            FileSystem& fileSystem) {
    if (root.empty()) return;
    // Comparing lengths alone would let a path outside the root remove the
    // empty folders of an unrelated tree.
    const std::string inside = root.back() == '/' ? root : root + "/";
    // With root "/P" and path "/P/a/b/x.jpg" this tries "/P/a/b", then "/P/a", and ends at "/P",
    // which is shorter than "/P/".
    for (std::string folder = pathFolder(path);
         folder.size() > inside.size() && folder.compare(0, inside.size(), inside) == 0;
         folder = pathFolder(folder)) {
        if (fileSystem.removeFolder(folder) != 0) break;
    }
}

bool deleteToRecycleBin(const std::string& path, Trash& trash) {
    if (path.empty() || path.size() > kMaxPathBytes) return false;
    return trash.moveToTrash(path) == 0;
}

std::string programFolder() {
    return ProgramLocation::folder();
}

bool shellOpen(const std::string& file, bool inProgramFolder, const std::string& parameters,
               Launcher& launcher) {
    if (file.empty()) return false;
    // Anything that starts like an address ("scheme:") is one, and only web
    // addresses are opened; a local program name never holds a colon there.
    size_t colon = file.find(':');
    // A colon counts only when no '/' stands before it: "mailto:me" is an address, "bin/a:b" a
    // program.
    if (colon != std::string::npos && file.find('/') > colon) {
        return Launcher::isWebUrl(file) && launcher.openUrl(file) == 0;
    }
    std::string program = file;
    if (program[0] != '/') {
        // With "./" in front the name holds a '/', and the exec functions do not search PATH for
        // such a name.
        std::string base = inProgramFolder ? programFolder() : "./";
        if (base.empty()) return false;
        program = base + program;
    }
    std::vector<std::string> arguments;
    // The text is not split at blanks: "-a -b" arrives as a single argument.
    if (!parameters.empty()) arguments.push_back(parameters);
    // This also applies to an absolute program path, which itself stays as given.
    std::string workingFolder = inProgramFolder ? programFolder() : std::string();
    return launcher.start(program, arguments, workingFolder) == 0;
}

std::string formatDate(const DateTime& date, std::string_view picture) {
    return DateFormat::userDefault().format(date, picture);
}

}  // namespace lh
