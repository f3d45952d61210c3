/*
 * Keeps the parsed application configuration in step with its enciphered file. Text from load or
 * save goes through parse, which builds a separate model and swaps it in on success, while
 * AppConfigFile does the file access with the stored cipher setup. A successful load also records
 * the path and write time, which isFileNewer later compares with the file on disk.
 */
#include "shared/ApplicationConfig.h"

#include <sys/stat.h>

#include <exception>

#include <tinyxml.h>

#include "library/core/Exception.h"
#include "resources/ResourceLibrary.h"
#include "shared/AppConfigFile.h"
#include "shared/AppConfigUi.h"
#include "shared/XmlSearch.h"

namespace lh {

ApplicationConfig::ApplicationConfig(CipherSetup setup, AppConfigUi* ui)
    : setup_(std::move(setup)), ui_(ui) {
    createEmpty();
}

ApplicationConfig::~ApplicationConfig() { release(); }

void ApplicationConfig::release() {
    root_.reset();
    lastWriteTime_.clear();
}

bool ApplicationConfig::createEmpty() {
    // Clears the recorded time as well, but path_ stays, so a later save still has its target.
    release();
    root_ = std::make_unique<GetApplicationConfigResult>();
    return root_ != nullptr;
}

bool ApplicationConfig::parse(const std::string& text) {
    // A fresh model, swapped in only when complete: reading into the current
    // one would append every array a second time, and a truncated text would
    // leave half a model behind.
    try {
        TiXmlDocument document;
        if (!parseXmlText(document, text)) return false;
        auto fresh = std::make_unique<GetApplicationConfigResult>();
        if (!fresh->fromXml(document.FirstChildElement())) return false;
        root_ = std::move(fresh);
        return true;
    } catch (const std::exception&) {
    } catch (const Throwable&) {
    }
    // Reached only after an exception; the false returns above leave without telling ui_.
    if (ui_) ui_->configurationUnreadable(ResourceLibrary::instance().string(kUnreadableString));
    return false;
}

bool ApplicationConfig::load(const std::string& path) {
    AppConfigFile file(path, setup_);
    const std::optional<std::string>& text = file.read();
    if (!text || !parse(*text)) return false;
    // Set after parsing, so a failed load keeps the earlier path, time and model.
    path_ = path;
    lastWriteTime_ = fileWriteTime(path);
    return true;
}

bool ApplicationConfig::save(const std::string& text) {
    // Parsing first keeps unreadable text out of the file. The new model stays in place even if
    // the path is empty or the write fails, and lastWriteTime_ remains that of the load.
    if (!parse(text)) return false;
    if (path_.empty()) return false;
    return AppConfigFile(path_, setup_).write(text);
}

bool ApplicationConfig::isFileNewer() const {
    return FileTime::isEarlier(lastWriteTime_, fileWriteTime(path_));
}

FileTime ApplicationConfig::fileWriteTime(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return FileTime();
    return FileTime::fromTimespec(st.st_mtim);
}

std::string ApplicationConfig::fileName() {
    return ResourceLibrary::instance().string(kFileNameString);
}

}  // namespace lh
