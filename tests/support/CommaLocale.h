#pragma once

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <string>

extern char** environ;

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
        struct Folder {
            std::string path;
            ~Folder() {
                std::error_code ec;
                if (!path.empty()) std::filesystem::remove_all(path, ec);
            }
        };
        static Folder made;
        static std::string folder = [] {
            const char* tmp = getenv("TMPDIR");
            std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/lh-locale-XXXXXX";
            if (!mkdtemp(tmpl.data())) return std::string();
            made.path = tmpl;
            std::string out = tmpl + "/de_DE.UTF-8";
            const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", out.c_str(), nullptr};
            pid_t pid;
            if (posix_spawnp(&pid, "localedef", nullptr, nullptr, const_cast<char**>(argv),
                             environ) != 0)
                return std::string();
            int status = 0;
            waitpid(pid, &status, 0);
            return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? tmpl : std::string();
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
