// Stands in for a program the launcher starts: appends one line per start to
// the file LH_STUB_RECORD names, its arguments separated by tabs.

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* record = std::getenv("LH_STUB_RECORD");
    if (record == nullptr || *record == '\0') return 2;
    std::ofstream out(record, std::ios::app);
    out << "start";
    for (int i = 1; i < argc; ++i) out << '\t' << argv[i];
    out << '\n';
    return out ? 0 : 1;
}
