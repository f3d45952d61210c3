/*
 * Cuts the install list into names and tells programs from other files by their spelling alone,
 * without looking at the disk.
 */
#include "setup/InstallList.h"

namespace lh {

std::vector<std::string> splitInstallList(const std::string& text) {
    std::vector<std::string> names;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            if (!line.empty()) names.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // The last entry counts even without a line feed after it: "a\r\n\nb" gives "a" and "b".
    if (!line.empty()) names.push_back(line);
    return names;
}

bool isProgram(const std::string& name) {
    return !name.empty() && name.find('.') == std::string::npos;
}

bool isProgramFile(const std::string& name) {
    const std::string so = ".so";
    return isProgram(name) ||
           (name.size() > so.size() && name.compare(name.size() - so.size(), so.size(), so) == 0);
}

}  // namespace lh
