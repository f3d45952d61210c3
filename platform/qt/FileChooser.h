#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace lh {

class Window;

// Every choice of a file to open goes through the one installed chooser, so
// tests put a recorder in its place.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // A modal window over `owner` (may be null) titled `title`, opened at
    // `startFolder` (empty: the current folder), listing the files `filter`
    // names in the desktop's form ("vCard files (*.vcf *.vcard)"). Answers
    // the existing file chosen; nothing when cancelled.
    virtual std::optional<std::string> chooseFile(Window* owner, const std::string& title,
                                                  const std::string& startFolder,
                                                  const std::string& filter) = 0;

    // The installed chooser; the desktop's when none is installed.
    static FileChooser& current();
    static void install(FileChooser* chooser);
};

inline std::optional<std::string> chooseFile(Window* owner, const std::string& title,
                                             const std::string& startFolder,
                                             const std::string& filter) {
    return FileChooser::current().chooseFile(owner, title, startFolder, filter);
}

// Stands in for the file chooser: notes every request and answers from a
// queue (then nothing). Installs itself for its lifetime.
class FileChooserRecorder : public FileChooser {
public:
    struct Request {
        std::string title;
        std::string startFolder;
        std::string filter;
    };

    FileChooserRecorder();
    ~FileChooserRecorder() override;
    FileChooserRecorder(const FileChooserRecorder&) = delete;
    FileChooserRecorder& operator=(const FileChooserRecorder&) = delete;

    std::optional<std::string> chooseFile(Window* owner, const std::string& title,
                                          const std::string& startFolder,
                                          const std::string& filter) override;

    void queueAnswer(std::optional<std::string> file) { answers_.push_back(std::move(file)); }
    const std::vector<Request>& requests() const { return requests_; }

private:
    FileChooser* previous_;
    std::deque<std::optional<std::string>> answers_;
    std::vector<Request> requests_;
};

}  // namespace lh
