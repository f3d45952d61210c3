#pragma once

#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <string>

#include "SetupTestSupport.h"
#include "setup/InstallList.h"
#include "setup/SetupStrings.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh::test {

// A distribution folder as setup finds it: the stub program under each
// program's name (version 1.0 unless changed), the real handler and resource
// libraries, and small text files, all a day old.
class Distribution {
public:
    static constexpr time_t kDayOld = 24 * 3600;

    Distribution() {
        for (const std::string& name : splitInstallList(installListText())) {
            if (name == "libLumenhavenAP.so" || name == "libLumenhavenRes.so")
                copy(std::string(LH_BINARY_DIR) + "/bin/" + name, name);
            else if (isProgram(name))
                copy(name == "LumenhavenSetup" ? LH_SETUP_PROGRAM : LH_SETUP_STUB, name);
            else
                writeFile(file(name), "the text of " + name + "\n");
            age(name, kDayOld);
        }
    }

    const std::string& folder() const { return folderPath_; }
    std::string file(const std::string& name) const { return dir_.file(name); }

    void copy(const std::string& from, const std::string& name) {
        std::filesystem::copy_file(from, file(name),
                                   std::filesystem::copy_options::overwrite_existing);
        ::chmod(file(name).c_str(), 0755);
    }
    void setVersion(const std::string& name, FileVersion version) {
        setVersionNote(file(name), version);
        age(name, kDayOld);
    }
    // Makes the file's modification time `seconds` ago.
    void age(const std::string& name, time_t seconds) const { ageFile(file(name), seconds); }
    static void ageFile(const std::string& path, time_t seconds) {
        const time_t when = ::time(nullptr) - seconds;
        utimbuf times{when, when};
        ::utime(path.c_str(), &times);
    }
    void remove(const std::string& name) const { std::filesystem::remove(file(name)); }

private:
    TempDir dir_;
    std::string folderPath_ = dir_.path() + "/";
};

}  // namespace lh::test
