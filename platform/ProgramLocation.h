#pragma once

#include <string>

namespace lh {

// Where the running program's file lies.
class ProgramLocation {
public:
    // The program file's absolute path (/proc/self/exe); empty when unknown.
    static std::string file();
    // The folder of that file with a trailing '/'; empty when unknown.
    static std::string folder();
};

}  // namespace lh
