#include "testsupport/TempDir.h"

#include <cstdio>
#include <cstdlib>

#include "platform/TempFiles.h"

TempDir::TempDir() : folder_("lh-test-") {
    if (folder_.path().empty()) {
        std::fprintf(stderr, "cannot make a temporary folder in %s\n",
                     lh::TempFiles::folder().c_str());
        std::abort();
    }
}
