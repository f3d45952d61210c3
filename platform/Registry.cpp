/*
 * Keeps a tree of keys and typed values in two text files, one for each root, and reads the whole
 * file anew on each call, so no tree is kept between calls. Queries go through loadHive, which
 * parses the text into Nodes. Changes go through modifyHive, which locks, loads, applies one
 * change, serializes the tree and replaces the file. The parser and the append functions must
 * agree on the format, since a changed hive is rewritten whole from what was parsed. Results are
 * returned as a status, with the message kept aside for lastError.
 */
#include "platform/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

#include "core/HexEncode.h"
#include "core/TextHelpers.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramLocation.h"
#include "platform/XdgFolders.h"

namespace lh {
namespace {

// One message per thread, so that a failure in one thread does not overwrite the text another
// thread is about to read through lastError.
thread_local std::string tlsLastError;

RegStatus fail(RegStatus status, std::string text) {
    tlsLastError = std::move(text);
    return status;
}

// Success clears the message too; otherwise lastError would still report an earlier failure.
RegStatus ok() {
    tlsLastError.clear();
    return RegStatus::Ok;
}

const char* rootName(RegRoot root) {
    return root == RegRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

// Key and value names match without regard to ASCII case, as the stored
// files have always been read; no other letter folds.
std::string folded(const std::string& name) {
    return toLowerAscii(name);
}

// One key. Subkeys and values keep their file order in the vectors; the
// indexes find them by folded name, so a key with many thousands of subkeys
// or values is still read in linear time.
struct Node {
    std::string name;
    std::vector<std::pair<std::string, RegValue>> values;
    // Held by pointer so that a Node stays at its address when the vector grows or shrinks;
    // childIndex and the callers walking the tree keep plain pointers to it.
    std::vector<std::unique_ptr<Node>> children;
    std::unordered_map<std::string, Node*> childIndex;
    // Maps a folded name to a position in `values`, not to an address, because growing that vector
    // moves its elements. Each removal therefore has to correct the positions behind it.
    std::unordered_map<std::string, size_t> valueIndex;

    Node* child(const std::string& childName) const {
        auto it = childIndex.find(folded(childName));
        return it == childIndex.end() ? nullptr : it->second;
    }
    Node* addChild(const std::string& childName) {
        // One lookup serves both cases: emplace leaves an existing entry alone, and a new one
        // holds null only until the node is made below. An existing child is returned with its
        // first spelling, so "Fonts" and "FONTS" are one key.
        auto [it, added] = childIndex.emplace(folded(childName), nullptr);
        if (!added) return it->second;
        children.push_back(std::make_unique<Node>());
        children.back()->name = childName;
        it->second = children.back().get();
        return it->second;
    }
    bool removeChild(const std::string& childName) {
        auto it = childIndex.find(folded(childName));
        if (it == childIndex.end()) return false;
        // Taken out before the erase, which invalidates the iterator. Erasing the owning pointer
        // afterwards frees the node with its whole subtree.
        Node* gone = it->second;
        childIndex.erase(it);
        children.erase(std::find_if(children.begin(), children.end(),
                                    [gone](const auto& c) { return c.get() == gone; }));
        return true;
    }
    RegValue* value(const std::string& valueName) {
        auto it = valueIndex.find(folded(valueName));
        return it == valueIndex.end() ? nullptr : &values[it->second].second;
    }
    // A value already there keeps the spelling of its name.
    void setValue(const std::string& valueName, RegValue value) {
        // The current size is the position a new value will get. If the name is known, emplace
        // ignores it and the stored position is used instead.
        auto [it, added] = valueIndex.emplace(folded(valueName), values.size());
        if (added)
            values.emplace_back(valueName, std::move(value));
        else
            values[it->second].second = std::move(value);
    }
    bool removeValue(const std::string& valueName) {
        auto it = valueIndex.find(folded(valueName));
        if (it == valueIndex.end()) return false;
        const size_t position = it->second;
        valueIndex.erase(it);
        values.erase(values.begin() + static_cast<ptrdiff_t>(position));
        // Later values have moved down by one. With a, b, c at 0, 1, 2, removing b leaves c at 1,
        // so its index entry must drop from 2 to 1. This makes a removal linear in the number of
        // values.
        for (auto& entry : valueIndex)
            if (entry.second > position) --entry.second;
        return true;
    }
};

bool hasLineBreak(const std::string& text) {
    // The length 3 is needed: without it the string would end at the null character, and nulls in
    // the text would go unnoticed.
    return text.find_first_of(std::string("\n\r\0", 3)) != std::string::npos;
}

// Splits "A\B\C" into its names; a trailing backslash is allowed, an empty name
// elsewhere is not, nor more than `maxParts` names. The empty path is the root
// itself.
bool splitPath(const std::string& path, std::vector<std::string>& parts,
               size_t maxParts = Registry::kMaxKeyDepth) {
    parts.clear();
    // Key names are written raw between brackets on a single line, without escapes, so a line
    // break in one would make the saved file unreadable.
    if (hasLineBreak(path)) return false;
    std::string current;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '\\') {
            current += path[i];
            continue;
        }
        if (current.empty()) return false;
        parts.push_back(current);
        current.clear();
    }
    // After a trailing backslash `current` is empty and adds nothing: "A\B\" and "A\B" both give A
    // and B. "A\\B" and "\A" have already failed above on an empty name.
    if (!current.empty()) parts.push_back(current);
    return parts.size() <= maxParts;
}

// The names of a backslash-separated path, empty ones not counted.
size_t nameCount(const std::string& path) {
    size_t count = 0;
    // A name starts at each character that is not a backslash and is either first or preceded by
    // one, so "A\\B" counts 2. The parser uses this to tell a path that is too deep from one that
    // is malformed.
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] != '\\' && (i == 0 || path[i - 1] == '\\')) ++count;
    return count;
}

// Returns null as soon as one name is missing and creates nothing, unlike the walks with addChild.
// No names at all gives the root.
Node* findNode(Node& root, const std::vector<std::string>& parts) {
    Node* node = &root;
    for (const auto& part : parts) {
        node = node->child(part);
        if (node == nullptr) return nullptr;
    }
    return node;
}

// ---- reading the REGEDIT4 text ----

class Parser {
public:
    Parser(const std::string& text, RegRoot root, Node& tree)
        : text_(text), root_(root), tree_(tree) {}

    // Returns an empty string on success, else what is wrong.
    std::string parse() {
        std::vector<std::string> lines;
        size_t start = 0;
        // With <= a text ending in a newline yields one more, empty line, and an empty text yields
        // a single empty line. Both are skipped later, so an empty file parses as an empty store
        // without needing a header.
        while (start <= text_.size()) {
            size_t end = text_.find('\n', start);
            if (end == std::string::npos) end = text_.size();
            std::string line = text_.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        bool header = false;
        Node* section = nullptr;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Counted from 1 for the error message. A hex value spread over several lines is
            // reported at its first line, as the joining below advances only `i`.
            line_ = i + 1;
            std::string line = trim(lines[i]);
            // Comment lines are not kept in the tree, so they vanish from the file the next time a
            // change is stored.
            if (line.empty() || line[0] == ';') continue;
            if (!header) {
                if (line != "REGEDIT4") return "missing REGEDIT4 header";
                header = true;
                continue;
            }
            if (line[0] == '[') {
                // The size test refuses "[]". A minus after the bracket is the REGEDIT4 form for
                // deleting a key, which has no meaning in a stored tree.
                if (line.back() != ']' || line.size() < 3 || line[1] == '-') return "bad key line";
                const std::string path = line.substr(1, line.size() - 2);
                // The node is made even if no values follow, which is how a key without values
                // survives a save and a load.
                section = sectionNode(path);
                if (section == nullptr)
                    return nameCount(path) > Registry::kMaxKeyDepth + 1 ? "key path too deep"
                                                                        : "bad key path";
                continue;
            }
            if (section == nullptr) return "value outside a key";
            // Hex data may run over several lines, each but the last ending in a backslash.
            const bool hex = isHexValue(line);
            while (hex && line.back() == '\\' && i + 1 < lines.size()) {
                // The backslash goes and the trimmed next line is joined on, so "01,\" followed by
                // "  02" becomes "01,02".
                line.pop_back();
                line += trim(lines[++i]);
            }
            std::string problem = parseValue(line, *section);
            if (!problem.empty()) return problem;
        }
        return {};
    }

    size_t line() const { return line_; }

private:
    static std::string trim(const std::string& s) {
        size_t b = s.find_first_not_of(" \t");
        if (b == std::string::npos) return {};
        size_t e = s.find_last_not_of(" \t");
        return s.substr(b, e - b + 1);
    }

    static bool isHexValue(const std::string& line) {
        size_t eq = valueDataStart(line);
        return eq != std::string::npos && line.compare(eq, 3, "hex") == 0;
    }

    // Index just past "name"= or @=, or npos.
    static size_t valueDataStart(const std::string& line) {
        size_t i = 0;
        if (line[0] == '@') {
            i = 1;
        } else if (line[0] == '"') {
            // A backslash takes the next character with it, so the escaped quote in "a\"b" does
            // not end the name. If the closing quote is missing, the index runs to the end or past
            // it, hence the >= below.
            for (i = 1; i < line.size() && line[i] != '"'; ++i)
                if (line[i] == '\\') ++i;
            if (i >= line.size()) return std::string::npos;
            ++i;
        } else {
            return std::string::npos;
        }
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size() || line[i] != '=') return std::string::npos;
        ++i;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        return i;
    }

    // Null for a path that is malformed, under another root, or deeper than
    // kMaxKeyDepth below the root.
    Node* sectionNode(const std::string& fullPath) {
        std::vector<std::string> parts;
        // One name more than the depth limit is allowed here, because the path in the file begins
        // with the root's own name, which is not a level of the tree.
        if (!splitPath(fullPath, parts, Registry::kMaxKeyDepth + 1) || parts.empty() ||
            folded(parts[0]) != folded(rootName(root_)))
            return nullptr;
        Node* node = &tree_;
        // addChild returns a key that is already there, so a section that appears twice is merged
        // into one node, with later values replacing earlier ones of the same name.
        for (size_t i = 1; i < parts.size(); ++i) node = node->addChild(parts[i]);
        return node;
    }

    // Appends the unescaped text to `out` and leaves `i` just past the closing quote. A backslash
    // yields the next character as it is, so \n gives the letter n, not a line break. Without a
    // closing quote it fails, though `out` may already hold part of the text.
    static bool readQuoted(const std::string& s, size_t& i, std::string& out) {
        if (i >= s.size() || s[i] != '"') return false;
        for (++i; i < s.size(); ++i) {
            if (s[i] == '"') {
                ++i;
                return true;
            }
            if (s[i] == '\\') {
                if (++i >= s.size()) return false;
            }
            out += s[i];
        }
        return false;
    }

    // Takes pairs of hex digits separated by commas, with blanks allowed around a pair: "01, 0a"
    // gives the bytes 1 and 10. An empty list is valid and means no data; a trailing comma or a
    // single digit is an error.
    static bool parseHexList(const std::string& s, std::vector<uint8_t>& out) {
        size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
            if (i + 1 >= s.size()) return false;
            int hi = hexDigitValue(s[i]);
            int lo = hexDigitValue(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            out.push_back(uint8_t(hi * 16 + lo));
            i += 2;
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
            if (i == s.size()) break;
            if (s[i] != ',') return false;
            ++i;
            if (i == s.size()) return false;
        }
        return true;
    }

    std::string parseValue(const std::string& line, Node& section) {
        std::string name;
        size_t i = 0;
        if (line[0] == '@') {
            i = 1;
        } else if (!readQuoted(line, i, name)) {
            return "bad value name";
        }
        // Finds the data by walking over the name again; the position readQuoted left in `i` is
        // not used.
        size_t dataStart = valueDataStart(line);
        if (dataStart == std::string::npos) return "missing '=' after the value name";
        std::string data = line.substr(dataStart);
        RegValue value;
        if (!data.empty() && data[0] == '"') {
            size_t j = 0;
            std::string text;
            // Only blanks may follow the closing quote; other text behind it is an error.
            if (!readQuoted(data, j, text) || !trim(data.substr(j)).empty())
                return "bad string value";
            value.type = RegType::String;
            value.data.assign(text.begin(), text.end());
            // The terminating null is part of the stored data but not of the quoted form, so it is
            // put back here. appendValue drops it again when writing.
            value.data.push_back(0);
        } else if (data.compare(0, 6, "dword:") == 0) {
            std::string digits = data.substr(6);
            // Eight hex digits are exactly 32 bits, so the loop below cannot overflow `number`.
            if (digits.empty() || digits.size() > 8) return "bad dword value";
            uint32_t number = 0;
            for (char c : digits) {
                int d = hexDigitValue(c);
                if (d < 0) return "bad dword value";
                number = number * 16 + uint32_t(d);
            }
            value.type = RegType::Dword;
            // Low byte first, whatever the machine's own order: dword:00000102 becomes the bytes
            // 02 01 00 00.
            for (int b = 0; b < 4; ++b) value.data.push_back(uint8_t(number >> (8 * b)));
        } else if (data.compare(0, 3, "hex") == 0) {
            size_t colon = data.find(':');
            if (colon == std::string::npos) return "bad hex value";
            // What stands between "hex" and the colon: nothing for binary data, or a type in
            // parentheses. For "hex(1):" it is "(1)", giving type 1. The limit of 10 characters
            // leaves at most 8 digits, which fit in 32 bits.
            std::string kind = data.substr(3, colon - 3);
            uint32_t type = uint32_t(RegType::Binary);
            if (!kind.empty()) {
                if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')' ||
                    kind.size() > 10)
                    return "bad hex value type";
                type = 0;
                for (size_t k = 1; k + 1 < kind.size(); ++k) {
                    int d = hexDigitValue(kind[k]);
                    if (d < 0) return "bad hex value type";
                    type = type * 16 + uint32_t(d);
                }
            }
            value.type = RegType(type);
            if (!parseHexList(data.substr(colon + 1), value.data)) return "bad hex bytes";
        } else {
            return "unknown value data";
        }
        section.setValue(name, std::move(value));
        return {};
    }

    const std::string& text_;
    RegRoot root_;
    Node& tree_;
    size_t line_ = 0;
};

// ---- writing the REGEDIT4 text ----

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Only these two characters have a meaning inside quotes for readQuoted, so C:\x is
        // written as "C:\\x". Line breaks and nulls have no escape, and callers must keep them
        // out.
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

void appendHex(std::string& out, const std::string& prefix, const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string line = prefix;
    for (size_t i = 0; i < bytes.size(); ++i) {
        line += digits[bytes[i] >> 4];
        line += digits[bytes[i] & 15];
        if (i + 1 < bytes.size()) {
            line += ',';
            // A line is broken only after a comma and when more bytes follow, so the last line
            // ends without a backslash. A continuation line starts with two blanks and takes three
            // characters per byte, so it breaks after 25 bytes, at 77 characters.
            if (line.size() > 76) {
                out += line + "\\\n";
                line = "  ";
            }
        }
    }
    out += line + "\n";
}

void appendValue(std::string& out, const std::string& name, const RegValue& value) {
    // The value with the empty name is written as @, which parseValue reads back as an empty name.
    std::string prefix = (name.empty() ? std::string("@") : quote(name)) + "=";
    const auto& d = value.data;
    // The quoted form implies exactly one null at the end. A string stored without it, or with no
    // bytes at all, falls through to the hex form and so comes back unchanged.
    if (value.type == RegType::String && !d.empty() && d.back() == 0) {
        std::string text(d.begin(), d.end() - 1);
        // Text that the quoted form cannot carry keeps its exact bytes as hex(1).
        if (!hasLineBreak(text)) {
            out += prefix + quote(text) + "\n";
            return;
        }
    }
    // Dword data of another length does not fit the dword form and is written as hex with its type
    // number.
    if (value.type == RegType::Dword && d.size() == 4) {
        char buffer[16];
        uint32_t number =
            uint32_t(d[0]) | uint32_t(d[1]) << 8 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 24;
        std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
        out += prefix + buffer + "\n";
        return;
    }
    if (value.type == RegType::Binary) {
        appendHex(out, prefix + "hex:", d);
        return;
    }
    char kind[24];
    // The type goes out as a bare hex number, so types without a form of their own keep their
    // number through a save and a load.
    std::snprintf(kind, sizeof kind, "hex(%x):", unsigned(value.type));
    appendHex(out, prefix + kind, d);
}

void appendKey(std::string& out, const Node& node, const std::string& path, bool isRoot) {
    // The root gets a section only when it has values of its own; other keys get one even when
    // empty, or they would be lost on the next load. A key precedes its subkeys, which keeps the
    // order stable across rewrites.
    if (!isRoot || !node.values.empty()) {
        out += "[" + path + "]\n";
        for (const auto& v : node.values) appendValue(out, v.first, v.second);
        out += "\n";
    }
    // The recursion is bounded because both the parser and the public calls refuse paths deeper
    // than kMaxKeyDepth.
    for (const auto& c : node.children) appendKey(out, *c, path + "\\" + c->name, false);
}

std::string serialize(const Node& tree, RegRoot root) {
    std::string out = "REGEDIT4\n\n";
    appendKey(out, tree, rootName(root), true);
    return out;
}

// ---- files ----

RegStatus statusFromErrno(int error, RegStatus otherwise) {
    return error == EACCES || error == EPERM || error == EROFS ? RegStatus::AccessDenied
                                                               : otherwise;
}

// No hive comes near this; a larger file is taken for a foreign one.
constexpr size_t kMaxHiveBytes = size_t{16} << 20;

// Reads and parses a hive; a missing file is an empty store.
RegStatus loadHive(const FileSystem& fs, const Registry::Hive& hive, RegRoot root, Node& tree) {
    std::string text;
    if (int error = fs.readFile(hive.path, &text, kMaxHiveBytes)) {
        // The first change made to a store creates its file, so a missing file or folder is a
        // normal state here. The tree simply stays empty.
        if (error == ENOENT || error == ENOTDIR) return ok();
        return fail(statusFromErrno(error, RegStatus::CannotRead),
                    "Cannot read settings file " + hive.path + ": " + std::strerror(error));
    }
    Parser parser(text, root, tree);
    std::string problem = parser.parse();
    // The tree may be half filled at this point. Callers return on this status without using it,
    // so a damaged file is reported and not overwritten by a change.
    if (!problem.empty())
        return fail(RegStatus::DamagedFile, "Damaged settings file " + hive.path + " at line " +
                                                std::to_string(parser.line()) + ": " + problem);
    return ok();
}

// Folders of a hive that others may read are made readable too.
RegStatus makeFolders(FileSystem& fs, const std::string& folder, mode_t mode) {
    if (folder.empty() || folder == "/" || folder == ".") return RegStatus::Ok;
    FileInfo info;
    if (fs.stat(folder, &info) == 0) return RegStatus::Ok;
    // Works upwards until it meets a folder that exists, then creates the missing ones from the
    // top down as the calls return.
    RegStatus parent = makeFolders(fs, pathFolder(folder), mode);
    if (parent != RegStatus::Ok) return parent;
    int error = fs.makeFolder(folder, mode);
    // Another process may have created the folder since the stat above, so EEXIST counts as
    // success.
    if (error != 0 && error != EEXIST)
        return fail(statusFromErrno(error, RegStatus::CannotWrite),
                    "Cannot create folder " + folder + ": " + std::strerror(error));
    return RegStatus::Ok;
}

// Replaces the hive by `text`, so that the old file stays whole until the
// new one is complete on disk.
RegStatus storeHive(FileSystem& fs, const Registry::Hive& hive, const std::string& text) {
    FileSystem::ReplaceOptions options;
    options.mode = hive.mode;
    options.forceMode = true;
    if (int error = fs.replaceFile(hive.path, text, options))
        return fail(statusFromErrno(error, RegStatus::CannotWrite),
                    "Cannot write settings file " + hive.path + ": " + std::strerror(error));
    return ok();
}

// Holds an exclusive lock for as long as the object lives. The lock is on a separate ".lock" file
// because the hive itself is replaced on each store, and a lock on it would stay with the old
// file. flock is advisory, so it holds back only those who take it too. The lock file is left in
// place afterwards.
class HiveLock {
public:
    HiveLock(FileSystem& fs, const Registry::Hive& hive) {
        error_ = fs.openFile(hive.path + ".lock", O_RDWR | O_CREAT, hive.mode, &fd_);
        if (error_ != 0) {
            fd_ = -1;
            return;
        }
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                // Saved before close, which may set errno itself.
                error_ = errno;
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~HiveLock() {
        if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    }
    bool held() const { return fd_ >= 0; }
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

using Change = std::function<RegStatus(Node& tree, bool& changed)>;

// Runs one change as a single step. The lock is taken before the file is read and released only on
// return, after the store; reading first would let two writers start from the same text and the
// later one wipe out the other's change.
RegStatus modifyHive(FileSystem& fs, const Registry::Hive& hive, RegRoot root,
                     const Change& change) {
    // The folder mode follows from the hive's: 0644 & 0044 is not zero, giving 0755, while 0600 &
    // 0044 is zero, giving 0700.
    RegStatus status = makeFolders(fs, pathFolder(hive.path), (hive.mode & 0044) ? 0755 : 0700);
    if (status != RegStatus::Ok) return status;
    HiveLock lock(fs, hive);
    if (!lock.held())
        return fail(statusFromErrno(lock.error(), RegStatus::CannotWrite),
                    "Cannot lock settings file " + hive.path + ": " + std::strerror(lock.error()));
    Node tree;
    status = loadHive(fs, hive, root, tree);
    if (status != RegStatus::Ok) return status;
    bool changed = false;
    status = change(tree, changed);
    // A failed change, or one that altered nothing, leaves the file untouched. A change that
    // forgets to set `changed` is therefore lost without an error.
    if (status != RegStatus::Ok || !changed) return status;
    return storeHive(fs, hive, serialize(tree, root));
}

}  // namespace

// Only the address of the file system is kept, so it must outlive the registry.
Registry::Registry(Hive user, Hive machine, FileSystem& fileSystem)
    : user_(std::move(user)), machine_(std::move(machine)), fileSystem_(&fileSystem) {}

std::string Registry::defaultUserHivePath() {
    return XdgFolders::configHome() + "/lumenhaven/user.reg";
}

// Chooses the machine file by where the program is installed. "/usr/bin/" loses its trailing slash
// and then "/bin", leaving the prefix "/usr", below which the etc folder is tried. If the folder
// has neither known ending, or no regular file is there, a file in the user's own configuration
// folder is used, with mode 0600.
Registry::Hive Registry::machineHiveFor(const std::string& programFolder) {
    std::string folder = programFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::string prefix;
    bool known = false;
    auto endsWith = [&](const std::string& tail) {
        return folder.size() >= tail.size() &&
               folder.compare(folder.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (!folder.empty() && folder[0] == '/') {
        if (endsWith("/bin")) {
            prefix = folder.substr(0, folder.size() - 4);
            known = true;
        } else if (endsWith("/lib/lumenhaven")) {
            prefix = folder.substr(0, folder.size() - 15);
            known = true;
        }
    }
    if (known) {
        // The prefix "/" gives "/etc/...", never "//etc/...".
        std::string systemWide = prefix + "/etc/lumenhaven/machine.reg";
        FileInfo info;
        if (FileSystem::standard().stat(systemWide, &info) == 0 && info.isFile())
            return {systemWide, 0644};
    }
    return {XdgFolders::configHome() + "/lumenhaven/machine.reg", 0600};
}

std::string Registry::defaultMachineHivePath() {
    return machineHiveFor(ProgramLocation::folder()).path;
}

Registry& Registry::shared() {
    // Built on the first call, and only once even if several threads arrive together. The choice
    // of machine file is made then and holds until the program ends.
    static Registry registry = [] {
        return Registry({defaultUserHivePath(), 0600}, machineHiveFor(ProgramLocation::folder()));
    }();
    return registry;
}

std::string Registry::lastError() {
    return tlsLastError;
}

RegStatus Registry::createKey(RegRoot root, const std::string& path) {
    std::vector<std::string> parts;
    if (!splitPath(path, parts)) return fail(RegStatus::InvalidParameter, "Invalid key path");
    return modifyHive(*fileSystem_, hive(root), root, [&](Node& tree, bool& changed) {
        Node* node = &tree;
        for (const auto& part : parts) {
            // Checked before addChild, which does not tell whether it created the node. If the
            // whole path exists, `changed` stays false and nothing is written.
            if (node->child(part) == nullptr) changed = true;
            node = node->addChild(part);
        }
        return ok();
    });
}

// Opens nothing that must be closed: it only reports whether the key exists at this moment. Like
// the other queries it takes no lock and relies on the file being replaced as a whole.
RegStatus Registry::openKey(RegRoot root, const std::string& path) const {
    std::vector<std::string> parts;
    if (!splitPath(path, parts)) return fail(RegStatus::InvalidParameter, "Invalid key path");
    Node tree;
    RegStatus status = loadHive(*fileSystem_, hive(root), root, tree);
    if (status != RegStatus::Ok) return status;
    return findNode(tree, parts) ? ok() : fail(RegStatus::NotFound, "No such key");
}

RegStatus Registry::deleteKey(RegRoot root, const std::string& path) {
    std::vector<std::string> parts;
    // An empty path names the root, which cannot be deleted.
    if (!splitPath(path, parts) || parts.empty())
        return fail(RegStatus::InvalidParameter, "Invalid key path");
    return modifyHive(*fileSystem_, hive(root), root, [&](Node& tree, bool& changed) {
        std::vector<std::string> parentParts(parts.begin(), parts.end() - 1);
        Node* parent = findNode(tree, parentParts);
        if (parent == nullptr) return fail(RegStatus::NotFound, "No such key");
        // Everything below the key goes with it; there is no check for subkeys.
        if (!parent->removeChild(parts.back())) return fail(RegStatus::NotFound, "No such key");
        changed = true;
        return ok();
    });
}

RegStatus Registry::setValue(RegRoot root, const std::string& path, const std::string& name,
                             RegType type, const void* data, size_t size) {
    std::vector<std::string> parts;
    if (!splitPath(path, parts)) return fail(RegStatus::InvalidParameter, "Invalid key path");
    if (hasLineBreak(name)) return fail(RegStatus::InvalidParameter, "Invalid value name");
    // A null pointer is accepted with size 0, which stores a value without data.
    if (data == nullptr && size != 0) return fail(RegStatus::InvalidParameter, "No value data");
    RegValue value;
    value.type = type;
    if (size != 0) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        value.data.assign(bytes, bytes + size);
    }
    return modifyHive(*fileSystem_, hive(root), root, [&](Node& tree, bool& changed) {
        Node* node = &tree;
        // Missing keys along the path are created, so createKey need not be called first.
        for (const auto& part : parts) node = node->addChild(part);
        node->setValue(name, value);
        changed = true;
        return ok();
    });
}

RegStatus Registry::setString(RegRoot root, const std::string& path, const std::string& name,
                              const std::string& text) {
    // The extra byte is the terminating null, which appendValue requires before it writes the
    // quoted form.
    return setValue(root, path, name, RegType::String, text.c_str(), text.size() + 1);
}

RegStatus Registry::setDword(RegRoot root, const std::string& path, const std::string& name,
                             uint32_t value) {
    uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                        uint8_t(value >> 24)};
    return setValue(root, path, name, RegType::Dword, bytes, 4);
}

RegStatus Registry::queryValue(RegRoot root, const std::string& path, const std::string& name,
                               RegValue& out) const {
    std::vector<std::string> parts;
    if (!splitPath(path, parts)) return fail(RegStatus::InvalidParameter, "Invalid key path");
    Node tree;
    RegStatus status = loadHive(*fileSystem_, hive(root), root, tree);
    if (status != RegStatus::Ok) return status;
    Node* node = findNode(tree, parts);
    if (node == nullptr) return fail(RegStatus::NotFound, "No such key");
    RegValue* value = node->value(name);
    if (value == nullptr) return fail(RegStatus::NotFound, "No such value");
    // Copied, since the tree ends with this call. On a failure `out` is left as it was.
    out = *value;
    return ok();
}

RegStatus Registry::deleteValue(RegRoot root, const std::string& path, const std::string& name) {
    std::vector<std::string> parts;
    if (!splitPath(path, parts)) return fail(RegStatus::InvalidParameter, "Invalid key path");
    return modifyHive(*fileSystem_, hive(root), root, [&](Node& tree, bool& changed) {
        Node* node = findNode(tree, parts);
        if (node == nullptr) return fail(RegStatus::NotFound, "No such key");
        if (!node->removeValue(name)) return fail(RegStatus::NotFound, "No such value");
        changed = true;
        return ok();
    });
}

namespace {

// The names of a key's subkeys or values, read from the hive as it is now.
template <class Names>
RegStatus listNames(const FileSystem& fs, const Registry::Hive& hive, RegRoot root,
                    const std::string& path, std::vector<std::string>& out, Names names) {
    // Cleared before any check, so a failed call leaves an empty list, not the names of an earlier
    // one.
    out.clear();
    std::vector<std::string> parts;
    if (!splitPath(path, parts)) return fail(RegStatus::InvalidParameter, "Invalid key path");
    Node tree;
    RegStatus status = loadHive(fs, hive, root, tree);
    if (status != RegStatus::Ok) return status;
    Node* node = findNode(tree, parts);
    if (node == nullptr) return fail(RegStatus::NotFound, "No such key");
    names(*node, out);
    return ok();
}

}  // namespace

RegStatus Registry::subkeys(RegRoot root, const std::string& path,
                            std::vector<std::string>& out) const {
    return listNames(*fileSystem_, hive(root), root, path, out, [](const Node& node, auto& names) {
        for (const auto& child : node.children) names.push_back(child->name);
    });
}

RegStatus Registry::valueNames(RegRoot root, const std::string& path,
                               std::vector<std::string>& out) const {
    return listNames(*fileSystem_, hive(root), root, path, out, [](const Node& node, auto& names) {
        // Names come in file order and in their stored spelling; the value written as @ appears as
        // an empty string.
        for (const auto& value : node.values) names.push_back(value.first);
    });
}

}  // namespace lh
