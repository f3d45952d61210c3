/*
 * Edits the default-program lines of a mimeapps.list file as plain text. setDefault() and
 * takeBackDefault() read the file, pass its text through withDefault() or withoutDefault(), and
 * write only when the text came back changed. Those two do no file access: they split the text
 * into lines, find the section and the type's key, alter that one line and join the lines again.
 * entryInstalled() stands apart and only looks for a desktop file on the disk.
 */
#include "platform/MimeApps.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/FileInfo.h"
#include "platform/XdgFolders.h"

namespace lh {

namespace {

constexpr const char* kSection = "[Default Applications]";
constexpr size_t kMaxFileBytes = size_t{1} << 20;

// The carriage return is stripped at the end only, so that headings and last ids still match in a
// file with CRLF line ends.
std::string trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
        --end;
    return text.substr(begin, end - begin);
}

// A final newline yields no extra empty line, while empty lines in between are kept. joined() thus
// restores a text that ended in a newline, and adds one to a text that did not.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string joined(const std::vector<std::string>& all) {
    std::string text;
    for (const std::string& line : all) text += line + "\n";
    return text;
}

// Empty entries are dropped, so the usual closing semicolon does no harm: "a.desktop;;b.desktop;"
// gives two ids.
std::vector<std::string> splitIds(const std::string& value) {
    std::vector<std::string> ids;
    size_t start = 0;
    while (start <= value.size()) {
        const size_t end = value.find(';', start);
        const std::string id =
            trim(value.substr(start, end == std::string::npos ? end : end - start));
        if (!id.empty()) ids.push_back(id);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return ids;
}

// Where the section's lines are: [first, end) after its heading; first is
// npos without the section.
struct Section {
    size_t heading = std::string::npos;
    size_t end = 0;
};

// The section runs from the first matching heading to the next line that starts with a bracket, or
// to the end of the text. Without a heading the caller must go by `heading`, since `end` is then
// just the line count.
Section findSection(const std::vector<std::string>& all) {
    Section section;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string line = trim(all[i]);
        if (section.heading == std::string::npos) {
            if (line == kSection) section.heading = i;
            continue;
        }
        if (!line.empty() && line[0] == '[') {
            section.end = i;
            return section;
        }
    }
    section.end = all.size();
    return section;
}

// The line of `type` in the section, or npos; its value goes to `value`.
size_t findKey(const std::vector<std::string>& all, const Section& section, const std::string& type,
               std::string& value) {
    if (section.heading == std::string::npos) return std::string::npos;
    for (size_t i = section.heading + 1; i < section.end; ++i) {
        const size_t equals = all[i].find('=');
        // The key is compared without the blanks around it, so "type = a.desktop" is found as
        // well. When nothing matches, `value` keeps what the caller put in it; both callers pass
        // an empty string and so get no ids.
        if (equals == std::string::npos || trim(all[i].substr(0, equals)) != type) continue;
        value = all[i].substr(equals + 1);
        return i;
    }
    return std::string::npos;
}

int writeText(const std::string& path, const std::string& text, FileSystem& fileSystem) {
    FileSystem::ReplaceOptions options;
    options.mode = 0644;
    return fileSystem.replaceFile(path, text, options);
}

}  // namespace

std::string MimeApps::userFile() {
    return XdgFolders::configHome() + "/mimeapps.list";
}

bool MimeApps::entryInstalled(const std::string& desktopId) {
    std::vector<std::string> folders = {XdgFolders::dataHome()};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An empty variable counts as unset, and both then mean the two standard folders.
    const std::string list =
        dirs != nullptr && dirs[0] != '\0' ? dirs : "/usr/local/share:/usr/share";
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = list.find(':', start);
        const std::string folder = list.substr(start, end == std::string::npos ? end : end - start);
        // Relative folders are ignored, as the XDG base directory rules ask; they would depend on
        // the working directory.
        if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (const std::string& folder : folders) {
        FileInfo info;
        if (!folder.empty() &&
            FileSystem::standard().stat(folder + "/applications/" + desktopId, &info) == 0 &&
            info.isFile())
            return true;
    }
    return false;
}

std::string MimeApps::withDefault(const std::string& text, const std::string& type,
                                  const std::string& desktopId) {
    std::vector<std::string> all = lines(text);
    const Section section = findSection(all);
    std::string value;
    const size_t at = findKey(all, section, type, value);
    // The new default goes to the front and is left out of the old list, so it is not named twice.
    // Making b.desktop the default in "t=a.desktop;b.desktop;" gives "t=b.desktop;a.desktop;".
    std::string ids = desktopId + ";";
    for (const std::string& id : splitIds(value))
        if (id != desktopId) ids += id + ";";
    const std::string line = type + "=" + ids;
    if (at != std::string::npos) {
        // Answers the text as it came, not the joined lines, which could differ by a final newline
        // and make setDefault() write for nothing.
        if (all[at] == line) return text;
        all[at] = line;
    } else if (section.heading != std::string::npos) {
        // Directly below the heading is inside the section wherever it ends, and no other line has
        // to be moved past a blank or a following heading.
        all.insert(all.begin() + static_cast<std::ptrdiff_t>(section.heading) + 1, line);
    } else {
        // Sets the new section off with one blank line, unless the text is empty or already ends
        // in one.
        if (!all.empty() && !trim(all.back()).empty()) all.push_back("");
        all.push_back(kSection);
        all.push_back(line);
    }
    return joined(all);
}

std::string MimeApps::withoutDefault(const std::string& text, const std::string& type,
                                     const std::string& desktopId) {
    std::vector<std::string> all = lines(text);
    const Section section = findSection(all);
    std::string value;
    const size_t at = findKey(all, section, type, value);
    if (at == std::string::npos) return text;
    std::vector<std::string> ids = splitIds(value);
    // The user chose another program meanwhile: that choice is theirs.
    if (ids.empty() || ids.front() != desktopId) return text;
    ids.erase(ids.begin());
    // With other choices left the next one becomes the default: taking back a.desktop from
    // "t=a.desktop;b.desktop;" leaves "t=b.desktop;". Without any, the whole line goes.
    if (ids.empty()) {
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
        std::string rest;
        for (const std::string& id : ids) rest += id + ";";
        all[at] = type + "=" + rest;
    }
    return joined(all);
}

int MimeApps::setDefault(const std::string& path, const std::string& type,
                         const std::string& desktopId, FileSystem& fileSystem) {
    std::string text;
    const int error = fileSystem.readFile(path, &text, kMaxFileBytes);
    // A missing file counts as empty text and is created below. After any other error the content
    // is unknown, and writing would replace lines that were never read.
    if (error != 0 && error != ENOENT) return error;
    const std::string changed = withDefault(text, type, desktopId);
    return error == 0 && changed == text ? 0 : writeText(path, changed, fileSystem);
}

int MimeApps::takeBackDefault(const std::string& path, const std::string& type,
                              const std::string& desktopId, FileSystem& fileSystem) {
    std::string text;
    const int error = fileSystem.readFile(path, &text, kMaxFileBytes);
    if (error == ENOENT) return 0;
    if (error != 0) return error;
    const std::string changed = withoutDefault(text, type, desktopId);
    if (changed == text) return 0;
    // Nothing but the heading we wrote: the file was there only for our line.
    bool empty = true;
    // Any other line, be it a comment, another type or another section, keeps the file.
    for (const std::string& line : lines(changed))
        if (!trim(line).empty() && trim(line) != kSection) empty = false;
    if (empty) return fileSystem.removeFile(path);
    return writeText(path, changed, fileSystem);
}

}  // namespace lh
