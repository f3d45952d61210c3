/*
 * Builds the text of a desktop file from a DesktopEntry and writes it through the given
 * FileSystem. Free-text values pass through valueText; the parts of Exec go through
 * quoteExecArgument first, because the file format undoes the two escapings in the opposite order.
 * Keys whose field is empty are left out, except Name and Exec.
 */
#include "setup/DesktopEntry.h"

namespace lh {

namespace {

// A string value: backslashes doubled, control characters dropped.
std::string valueText(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The cast keeps UTF-8 bytes above 0x7F, which are negative where char is signed and would
        // be dropped here.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string quoteExecArgument(const std::string& argument) {
    // Inside double quotes ", `, $ and \ take a backslash; then the whole
    // value is a string value whose backslashes are doubled, and a literal
    // % is written %%.
    std::string quoted = "\"";
    for (char c : argument) {
        if (static_cast<unsigned char>(c) < 0x20) continue;
        // With valueText's doubling, $ ends up as \\$ in the file and one backslash as four.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string DesktopEntry::text() const {
    std::string exec = valueText(quoteExecArgument(program));
    // Quoting would turn the field code into "%%u", a literal text, and the desktop would pass no
    // URL.
    if (argument == "%u")
        exec += " %u";
    else if (!argument.empty())
        exec.append(1, ' ').append(valueText(quoteExecArgument(argument)));
    std::string out = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    out += "Name=" + valueText(name) + "\n";
    if (!comment.empty()) out += "Comment=" + valueText(comment) + "\n";
    if (!icon.empty()) out += "Icon=" + valueText(icon) + "\n";
    out += "Exec=" + exec + "\n";
    out += "Terminal=false\n";
    if (noDisplay) out += "NoDisplay=true\n";
    if (!mimeType.empty()) out += "MimeType=" + valueText(mimeType) + "\n";
    if (!categories.empty()) out += "Categories=" + valueText(categories) + "\n";
    if (!keywords.empty()) out += "Keywords=" + valueText(keywords) + "\n";
    if (!startupWmClass.empty()) out += "StartupWMClass=" + valueText(startupWmClass) + "\n";
    return out;
}

int writeDesktopEntry(const std::string& path, const DesktopEntry& entry, mode_t mode,
                      FileSystem& fileSystem) {
    FileSystem::ReplaceOptions options;
    options.mode = mode;
    options.forceMode = true;
    return fileSystem.replaceFile(path, entry.text(), options);
}

}  // namespace lh
