// Packs the string table and the resource files named in the list into one C++
// source that becomes libLumenhavenRes.so. Any fault in the inputs stops the
// build with the file and line, so a broken table never ships.
//
//   lh_respack <resources folder> <output .cpp> [<rendered folder>]
//
// Files of the list named "rendered/<name>" are pictures the build draws
// (from the icon theme); they are read from the rendered folder.
//
// A BITMAP whose file has a sibling "<name>@2x.png" twice its size is also
// packed at that size, as a "BITMAP2X" of the same number, for screens of two
// device pixels a pixel.
//
// A program or library that carries its own copies of a few resources packs
// them into a table of its own, reached through a function of the given name
// that is not exported:
//
//   lh_respack --table <function> <base folder> <list> <strings file> <output .cpp>
//
// There the list also takes lines "STRING <number>", which copy that string
// from the strings file; other files of the list lie below the base folder.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Entry {
    std::string type;
    unsigned long id = 0;
    std::string bytes;
    long hotspotX = 0;
    long hotspotY = 0;
};

[[noreturn]] void die(const std::string& where, const std::string& what) {
    std::cerr << where << ": " << what << "\n";
    std::exit(1);
}

bool parseId(const std::string& text, unsigned long& id) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    id = std::stoul(text);
    return true;
}

std::string readFile(const std::string& path, const std::string& where) {
    std::ifstream in(path, std::ios::binary);
    if (!in) die(where, "cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool isPng(const std::string& bytes) {
    return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// Width and height from a PNG file's header (the IHDR chunk comes first).
std::pair<unsigned long, unsigned long> pngSize(const std::string& bytes) {
    if (bytes.size() < 24) return {0, 0};
    auto word = [&](size_t at) {
        unsigned long v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// Lines "<id><TAB><text>"; the text knows the escapes \n, \r, \t and \\ only.
void readStrings(const std::string& path, std::vector<Entry>& out) {
    std::istringstream in(readFile(path, path));
    std::string line;
    std::set<unsigned long> seen;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string where = path + ":" + std::to_string(number);
        if (!line.empty() && line.back() == '\r') die(where, "carriage return in the table");
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        Entry e;
        e.type = "STRING";
        if (tab == std::string::npos || !parseId(line.substr(0, tab), e.id))
            die(where, "expected <number><TAB><text>");
        if (!seen.insert(e.id).second) die(where, "string " + std::to_string(e.id) + " twice");
        const std::string raw = line.substr(tab + 1);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                e.bytes += raw[i];
                continue;
            }
            char next = i + 1 < raw.size() ? raw[++i] : '\0';
            if (next == 'n')
                e.bytes += '\n';
            else if (next == 't')
                e.bytes += '\t';
            else if (next == 'r')
                e.bytes += '\r';
            else if (next == '\\')
                e.bytes += '\\';
            else
                die(where, "unknown escape; write \\\\ for a backslash");
        }
        out.push_back(std::move(e));
    }
}

// Lines "<TYPE> <id> <file relative to the resources folder> [<hotspot x> <hotspot y>]".
void readList(const std::string& folder, const std::string& path, std::vector<Entry>& out,
              const std::vector<Entry>* strings = nullptr, const std::string& rendered = {}) {
    static const std::set<std::string> types = {"BITMAP",   "CURSOR",  "ICON",         "HTML",
                                                "DIALOG",   "MENU",    "APPCONFIGXML", "XML",
                                                "REGISTRY", "TEXTFILE"};
    std::istringstream in(readFile(path, path));
    std::string line;
    std::set<std::pair<std::string, unsigned long>> seen;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string where = path + ":" + std::to_string(number);
        std::istringstream fields(line);
        std::string type, idText, file;
        if (!(fields >> type) || type[0] == '#') continue;
        Entry e;
        e.type = type;
        if (type == "STRING" && strings != nullptr) {
            std::string rest;
            if (!(fields >> idText) || !parseId(idText, e.id) || (fields >> rest))
                die(where, "expected STRING <number>");
            if (!seen.insert({type, e.id}).second) die(where, type + " " + idText + " twice");
            bool found = false;
            for (const Entry& s : *strings)
                if (s.id == e.id) {
                    out.push_back(s);
                    found = true;
                }
            if (!found) die(where, "no string " + idText + " in the strings file");
            continue;
        }
        if (!types.count(type)) die(where, "unknown resource type " + type);
        if (!(fields >> idText >> file) || !parseId(idText, e.id))
            die(where, "expected <TYPE> <number> <file>");
        if (type == "CURSOR" && !(fields >> e.hotspotX >> e.hotspotY))
            die(where, "a cursor needs its hotspot x and y");
        std::string rest;
        if (fields >> rest) die(where, "unexpected " + rest);
        if (!seen.insert({type, e.id}).second) die(where, type + " " + idText + " twice");
        const bool drawn = !rendered.empty() && file.rfind("rendered/", 0) == 0;
        const std::string source = drawn ? rendered + file.substr(8) : folder + "/" + file;
        e.bytes = readFile(source, where);
        if (type == "BITMAP" || type == "CURSOR" || type == "ICON") {
            if (!isPng(e.bytes)) die(where, file + " is not a PNG file");
        }
        Entry twice;
        const std::string suffix = ".png";
        if (type == "BITMAP" && source.size() > suffix.size() &&
            source.compare(source.size() - suffix.size(), suffix.size(), suffix) == 0) {
            const std::string path = source.substr(0, source.size() - suffix.size()) + "@2x.png";
            if (std::ifstream(path, std::ios::binary)) {
                twice.type = "BITMAP2X";
                twice.id = e.id;
                twice.bytes = readFile(path, where);
                const auto [w, h] = pngSize(e.bytes);
                if (!isPng(twice.bytes) || pngSize(twice.bytes) != std::make_pair(2 * w, 2 * h))
                    die(where, path + " is no PNG file of twice the size of " + file);
            }
        }
        out.push_back(std::move(e));
        if (!twice.type.empty()) out.push_back(std::move(twice));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool ownTable = argc == 7 && std::string(argv[1]) == "--table";
    if (argc != 3 && argc != 4 && !ownTable) {
        std::cerr << "usage: lh_respack <resources folder> <output .cpp> [<rendered folder>]\n"
                     "       lh_respack --table <function> <base folder> <list> <strings file> "
                     "<output .cpp>\n";
        return 2;
    }
    std::vector<Entry> entries;
    std::string function;
    std::string output;
    if (ownTable) {
        function = argv[2];
        std::vector<Entry> strings;
        readStrings(argv[5], strings);
        readList(argv[3], argv[4], entries, &strings);
        output = argv[6];
    } else {
        const std::string folder = argv[1];
        readStrings(folder + "/strings.txt", entries);
        readList(folder, folder + "/resources.list", entries, nullptr, argc == 4 ? argv[3] : "");
        output = argv[2];
    }

    std::ostringstream out;
    out << "// Generated by lh_respack; do not edit.\n"
           "#include \"resources/ResourceEntry.h\"\n\nnamespace {\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        out << "const unsigned char d" << i << "[] = {";
        const std::string& b = entries[i].bytes;
        for (size_t k = 0; k < b.size(); ++k) {
            if (k % 24 == 0) out << "\n";
            out << unsigned(static_cast<unsigned char>(b[k])) << ",";
        }
        if (b.empty()) out << "0";
        out << "};\n";
    }
    out << "const LhResourceEntry table[] = {\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        out << "    {\"" << e.type << "\", " << e.id << "u, d" << i << ", " << e.bytes.size()
            << "u, " << e.hotspotX << ", " << e.hotspotY << "},\n";
    }
    out << "};\n}  // namespace\n\n";
    if (ownTable)
        out << "__attribute__((visibility(\"hidden\"))) const LhResourceEntry* " << function
            << "(uint32_t* count) {\n";
    else
        out << "extern \"C\" __attribute__((visibility(\"default\"))) const LhResourceEntry* "
               "lhResourceTable(uint32_t* count) {\n";
    out << "    *count = sizeof table / sizeof table[0];\n"
           "    return table;\n}\n";

    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}
