#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "acquire/launcher/ImportMainFrame.h"
#include "platform/FakeMountSource.h"
#include "platform/Launcher.h"
#include "platform/ManualTimerBackend.h"
#include "platform/MountTable.h"
#include "platform/Registry.h"
#include "platform/TimerService.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/Files.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"

namespace lh::test {

// Notes every program start instead of starting it.
class RecordingLauncher : public Launcher {
public:
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
    };
    int start(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& = {}, pid_t* = nullptr) override {
        starts.push_back({program, arguments});
        return 0;
    }
    int openUrl(const std::string&, pid_t* = nullptr) override { return EINVAL; }
    std::vector<Start> starts;
};

// A mount list a test rewrites to put media in and take them out.
class FakeMounts {
public:
    explicit FakeMounts(const std::string& listPath) : source_(listPath) {
        previous_ = MountTable::install(&source_);
        write({});
    }
    ~FakeMounts() { MountTable::install(previous_); }
    FakeMounts(const FakeMounts&) = delete;
    FakeMounts& operator=(const FakeMounts&) = delete;

    // Lines "<root>\t<type>\t<file system>" or "<root>\tno medium".
    void write(const std::vector<std::string>& lines) {
        std::ofstream out(source_.listPath(), std::ios::trunc);
        for (const auto& line : lines) out << line << "\n";
    }

private:
    FakeMountSource source_;
    const MountSource* previous_;
};

// Timers that move only when the test says so.
class ManualTimers {
public:
    ManualTimers() : previous_(TimerService::backend()) { TimerService::setBackend(&backend_); }
    ~ManualTimers() { TimerService::setBackend(previous_); }
    void advance(uint64_t ms) { backend_.advance(ms); }

private:
    ManualTimerBackend backend_;
    TimerBackend* previous_;
};

// A small real JPEG at `path` (folders made on the way).
inline void writeJpeg(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writePhoto(path, 8, 4);
}

// A settings key of its own over a registry in the test's folder.
class TestSettings {
public:
    explicit TestSettings(const std::string& folder)
        : registry_(Registry::Hive{folder + "/user.reg", 0600},
                    Registry::Hive{folder + "/machine.reg", 0600}),
          store_(registry_, "Software\\Lumenhaven\\Lumenhaven Image Companion") {}
    SettingsStore& store() { return store_; }

private:
    Registry registry_;
    SettingsStore store_;
};

// Program starts go to a recorder and the launcher's folder is the test's.
class StartRecorder {
public:
    explicit StartRecorder(const std::string& folder) {
        ImportMainFrame::setLauncher(&launcher);
        ImportMainFrame::setProgramFolder(folder);
    }
    ~StartRecorder() {
        ImportMainFrame::setLauncher(nullptr);
        ImportMainFrame::setProgramFolder({});
    }
    RecordingLauncher launcher;
};

}  // namespace lh::test
