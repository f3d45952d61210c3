#pragma once

#include <stdlib.h>

#include <clocale>
#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

namespace lh::test {

// Switches the process's C locale to German (decimal comma) for the lifetime
// of the object, the way a desktop toolkit does at start. When the system has
// no German locale one is compiled into a temporary folder with localedef.
class CommaLocale {
public:
    CommaLocale() {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        previous_ = previous ? previous : "C";
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr ||
                  (getenv("LOCPATH") == nullptr && (setPath_ = buildAndSet()));
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, previous_.c_str());
        // Later locale look-ups of other tests must not see the temporary folder.
        if (setPath_) unsetenv("LOCPATH");
    }

    // True when the decimal separator really is a comma now.
    bool active() const { return active_ && *std::localeconv()->decimal_point == ','; }

private:
    static bool buildAndSet() {
        // Removed again when the test program ends.
        static TempDir made;
        static std::string folder = [] {
            const int status = ChildProcess::run(
                {"localedef", "-i", "de_DE", "-f", "UTF-8", made.file("de_DE.UTF-8")}, nullptr,
                ChildProcess::Errors::kInherit);
            // 1 means warnings only.
            return status == 0 || status == 1 ? made.path() : std::string();
        }();
        if (folder.empty()) return false;
        setenv("LOCPATH", folder.c_str(), 1);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return true;
        unsetenv("LOCPATH");
        return false;
    }

    std::string previous_;
    bool active_ = false;
    bool setPath_ = false;
};

}  // namespace lh::test
