// Stands in for a program of the suite in setup's tests: appends one line per
// start to the file LH_STUB_RECORD names: the name it was started as, the
// folder its file really lies in, then its arguments, separated by tabs.

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* record = std::getenv("LH_STUB_RECORD");
    if (record == nullptr || *record == '\0') return 2;
    char file[4096];
    const ssize_t length = ::readlink("/proc/self/exe", file, sizeof file - 1);
    if (length <= 0) return 3;
    file[length] = '\0';
    const std::string self = file;
    const std::string invoked = argv[0];
    std::ofstream out(record, std::ios::app);
    out << invoked.substr(invoked.rfind('/') + 1) << '\t' << self.substr(0, self.rfind('/') + 1);
    for (int i = 1; i < argc; ++i) out << '\t' << argv[i];
    out << '\n';
    return out ? 0 : 1;
}
