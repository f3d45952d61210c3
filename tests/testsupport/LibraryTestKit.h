#pragma once

// Doubles shared by the photo-library tests: options in memory, a recording
// user interface, a trash that really moves files (and can be told to refuse).

#include <cerrno>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "library/FolderWatcher.h"
#include "library/LibraryFiles.h"
#include "library/LibraryProgress.h"
#include "library/LibraryUi.h"
#include "platform/PosixFileSystem.h"
#include "platform/TimerService.h"
#include "platform/Trash.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

inline void loadResourcesForTests() {
    if (!ResourceLibrary::instance().isLoaded())
        ResourceLibrary::instance().load(std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so");
}

inline std::string resourceString(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// Options kept in memory, with the store's rule that -1 reads as absent.
class MemorySettings : public SettingsAccess {
public:
    bool exists(const std::string& name) override {
        return strings.count(name) != 0 || dwords.count(name) != 0;
    }
    std::string readString(const std::string& name) override {
        auto it = strings.find(name);
        return it == strings.end() ? std::string() : it->second;
    }
    int32_t writeString(const std::string& name, const std::string& text) override {
        strings[name] = text;
        return 0;
    }
    int32_t readDword(const std::string& name) override {
        auto it = dwords.find(name);
        return it == dwords.end() ? -1 : it->second;
    }
    int32_t writeDword(const std::string& name, int32_t value) override {
        dwords[name] = value;
        return 0;
    }
    std::map<std::string, std::string> strings;
    std::map<std::string, int32_t> dwords;
};

// What a progress window was told; `cancelAt` presses Cancel once the
// position reaches it.
struct ProgressLog {
    std::string title;
    bool withPicture = false;
    int32_t range = -1;
    std::vector<int32_t> positions;
    int32_t pictures = 0;
    bool closed = false;
    int32_t cancelAt = -1;
    bool wantPictures = true;
};

class RecordingProgress : public LibraryProgress {
public:
    explicit RecordingProgress(ProgressLog& log) : log_(log) {}
    void setRange(int32_t count) override { log_.range = count; }
    void setPosition(int32_t position) override { log_.positions.push_back(position); }
    bool isCancelled() const override {
        return log_.cancelAt >= 0 && !log_.positions.empty() &&
               log_.positions.back() >= log_.cancelAt;
    }
    void showPicture(Picture* picture) override { log_.pictures += picture != nullptr; }
    bool wantsPicture() const override { return log_.wantPictures; }
    void close() override { log_.closed = true; }

private:
    ProgressLog& log_;
};

// Records what the library asks of the user interface and answers from a script.
// Timers run on the process's TimerService (a ManualTimerBackend in tests).
class RecordingUi : public LibraryUi {
public:
    void messageBox(uint32_t textId) override {
        calls.push_back("message " + std::to_string(textId));
    }
    void messageText(const std::string& text, uint32_t captionId) override {
        texts.push_back(text);
        calls.push_back("text" +
                        (captionId ? " caption " + std::to_string(captionId) : std::string()));
    }
    std::unique_ptr<LibraryProgress> openProgress(const std::string& title,
                                                  bool withPicture) override {
        progress.emplace_back();
        progress.back().title = title;
        progress.back().withPicture = withPicture;
        progress.back().cancelAt = cancelAt;
        progress.back().wantPictures = wantPictures;
        calls.push_back("progress");
        return std::make_unique<RecordingProgress>(progress.back());
    }
    uint32_t startTimer(TimerClient* client, uint32_t intervalMs) override {
        calls.push_back("timer " + std::to_string(intervalMs));
        return TimerService::start(client, intervalMs);
    }
    void stopTimer(TimerClient* client, uint32_t id) override { TimerService::stop(client, id); }
    SourceChoice chooseSource(const std::string& title, const std::string& startFolder) override {
        calls.push_back("choose " + title + " at " + startFolder);
        return sourceChoice;
    }
    void waitCursor(bool on) override { calls.push_back(on ? "wait on" : "wait off"); }
    void setCurrentDialog(int32_t dialogId) override {
        calls.push_back("dialog " + std::to_string(dialogId));
    }
    TaskQueryAnswer askTaskQuery(int32_t photoCount, const std::string& trayName) override {
        calls.push_back("query " + std::to_string(photoCount) + " " + trayName);
        return queryAnswer;
    }
    TaskNameAnswer askPendingTaskName(const std::string& initialName, int32_t maxLength) override {
        calls.push_back("name " + initialName + " " + std::to_string(maxLength));
        return nameAnswer;
    }
    void refreshHomePaneTasks() override { calls.push_back("refresh tasks"); }
    void switchToPane(int32_t paneType, bool withHistory) override {
        calls.push_back("pane " + std::to_string(paneType) + (withHistory ? " history" : ""));
    }
    void fileDamaged(const DamagedFile& file) override {
        damaged.push_back(file);
        calls.push_back("damaged " + file.path);
    }
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    std::vector<std::string> calls;
    std::vector<std::string> texts;
    std::vector<DamagedFile> damaged;
    std::deque<ProgressLog> progress;  // stable addresses for the open windows
    int32_t cancelAt = -1;
    // What every progress window answers to wantsPicture.
    bool wantPictures = true;
    SourceChoice sourceChoice;
    TaskQueryAnswer queryAnswer;
    TaskNameAnswer nameAnswer;
};

// Keeps the watcher's state and watches nothing: for library tests that do
// not look at folder changes.
class RecordingWatcher : public FolderWatcher {
public:
    void start() override {
        running_ = !folders().empty();
        ++starts;
    }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }
    void pause() override { ++pauses_; }
    void resume() override {
        if (pauses_ > 0) --pauses_;
    }
    bool isPaused() const override { return pauses_ > 0; }
    // Hands a report to the library as the real watcher's dispatcher would.
    void report(Report kind, const std::string& path) { deliver(kind, path); }
    int starts = 0;

private:
    bool running_ = false;
    int pauses_ = 0;
};

// Moves files into its own folder, as the desktop trash does, and refuses the
// paths it is told to (a file in use). Notes whether the watcher was paused.
class FolderTrash : public Trash {
public:
    FolderTrash(const std::string& folder, const FolderWatcher* watcher)
        : folder_(folder), watcher_(watcher) {}
    int moveToTrash(const std::string& path) override {
        pausedEachTime = pausedEachTime && watcher_ && watcher_->isPaused();
        if (refused.count(path)) return EBUSY;
        const std::string to = folder_ + "/" + std::to_string(++count_);
        if (std::rename(path.c_str(), to.c_str()) != 0) return errno;
        trashed.push_back(path);
        return 0;
    }
    std::set<std::string> refused;
    std::vector<std::string> trashed;
    bool pausedEachTime = true;

private:
    std::string folder_;
    const FolderWatcher* watcher_;
    int count_ = 0;
};

// The real file system, except that `stat` of the paths in `statErrors`
// answers the errno value given (the tests run as root, so an unreadable
// file cannot be made for real).
class ErrnoFileSystem : public PosixFileSystem {
public:
    int stat(const std::string& path, FileInfo* info, bool followLink) const override {
        auto it = statErrors.find(path);
        return it != statErrors.end() ? it->second : PosixFileSystem::stat(path, info, followLink);
    }
    std::map<std::string, int> statErrors;
};

}  // namespace lh
