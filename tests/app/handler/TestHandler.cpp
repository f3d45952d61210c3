// A stand-in for the device handler library: each entry point the program
// calls appends its name to the file LH_TEST_HANDLER_LOG names. Built a second
// time without the entry points, for a library that lacks them.
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace {

void note(const char* what) {
    if (const char* log = std::getenv("LH_TEST_HANDLER_LOG"))
        std::ofstream(log, std::ios::app) << what << "\n";
}

}  // namespace

#define LH_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef LH_WITHOUT_ENTRIES
LH_EXPORT int32_t DllRegisterServer() {
    note("register");
    return 0;
}

LH_EXPORT int32_t DllUnregisterServer() {
    note("unregister");
    return 0;
}
#else
LH_EXPORT int32_t SomethingElse() {
    note("something else");
    return 0;
}
#endif
