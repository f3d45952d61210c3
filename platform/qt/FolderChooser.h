#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lh {

class Window;

// Every folder choice of the program goes through the one installed chooser,
// so tests put a recorder in its place.
class FolderChooser {
public:
    // Hears every folder the user selects; false refuses it: OK is disabled
    // while it is selected.
    using Check = std::function<bool(const std::string& folder)>;

    virtual ~FolderChooser() = default;
    // A modal window over `owner` (may be null) that shows folders only,
    // titled `title`, opened at `startFolder` (empty: the current folder).
    // Answers the folder chosen with OK; nothing when cancelled.
    virtual std::optional<std::string> choose(Window* owner, const std::string& title,
                                              const std::string& startFolder,
                                              const Check& check) = 0;

    // The installed chooser; the desktop's when none is installed.
    static FolderChooser& current();
    static void install(FolderChooser* chooser);
};

inline std::optional<std::string> chooseFolder(Window* owner, const std::string& title,
                                               const std::string& startFolder,
                                               const FolderChooser::Check& check = {}) {
    return FolderChooser::current().choose(owner, title, startFolder, check);
}

// Stands in for the folder chooser: notes every request and answers from a
// queue (then nothing). An answer the request's check refuses is answered as
// a cancel, since OK could not have been pressed. Installs itself for its
// lifetime.
class FolderChooserRecorder : public FolderChooser {
public:
    struct Request {
        Window* owner;
        std::string title;
        std::string startFolder;
        bool refused;  // the queued answer was refused by the check
    };

    FolderChooserRecorder();
    ~FolderChooserRecorder() override;
    FolderChooserRecorder(const FolderChooserRecorder&) = delete;
    FolderChooserRecorder& operator=(const FolderChooserRecorder&) = delete;

    std::optional<std::string> choose(Window* owner, const std::string& title,
                                      const std::string& startFolder, const Check& check) override;

    void queueAnswer(std::optional<std::string> folder) { answers_.push_back(std::move(folder)); }
    const std::vector<Request>& requests() const { return requests_; }

private:
    FolderChooser* previous_;
    std::deque<std::optional<std::string>> answers_;
    std::vector<Request> requests_;
};

}  // namespace lh
