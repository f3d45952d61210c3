#pragma once

#include <string>

#include "platform/TempFolder.h"

// The one temporary folder of the tests: a fresh folder in the platform's
// temporary folder (TempFiles::folder(), so $TMPDIR when it is set), removed
// with everything in it when the object goes. When it cannot be made the test
// program stops at once, so that no test writes anywhere else.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return folder_.path(); }
    // path() + "/" + name.
    std::string file(const std::string& name) const { return folder_.file(name); }

private:
    lh::TempFolder folder_;
};
