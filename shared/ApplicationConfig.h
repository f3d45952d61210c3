#pragma once

#include <memory>
#include <string>

#include "library/core/FileTime.h"
#include "shared/CipherSetup.h"
#include "shared/GetApplicationConfigResult.h"

namespace lh {

class AppConfigUi;

// The application configuration the ordering service delivered: the parsed
// model and the enciphered file it is loaded from and saved to. One thread
// uses a store at a time.
class ApplicationConfig {
public:
    static constexpr uint32_t kFileNameString = 269;
    static constexpr uint32_t kUnreadableString = 7001;

    explicit ApplicationConfig(CipherSetup setup = {}, AppConfigUi* ui = nullptr);
    virtual ~ApplicationConfig();
    ApplicationConfig(const ApplicationConfig&) = delete;
    ApplicationConfig& operator=(const ApplicationConfig&) = delete;

    // Drops the model (until createEmpty) and forgets the file's time.
    void release();
    // release, then an empty model.
    bool createEmpty();
    // Reads and parses the file; on success remembers its path and time.
    bool load(const std::string& path);
    // Reads the text into a fresh model, which replaces the current one only
    // when the whole text was read; otherwise the model stays as it was.
    bool parse(const std::string& text);
    // Parses the text and writes it to path(). True only when both worked.
    bool save(const std::string& text);
    // Whether the file at path() was written after the last successful load.
    bool isFileNewer() const;

    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    FileTime lastWriteTime() const { return lastWriteTime_; }
    // The model; null only between release and createEmpty.
    GetApplicationConfigResult* root() const { return root_.get(); }

    // The file's last-write time, zero when it is missing.
    static FileTime fileWriteTime(const std::string& path);
    // The file name in the program's data folder (string 269).
    static std::string fileName();

private:
    CipherSetup setup_;
    AppConfigUi* ui_;
    std::string path_;
    std::unique_ptr<GetApplicationConfigResult> root_;
    FileTime lastWriteTime_;
};

}  // namespace lh
