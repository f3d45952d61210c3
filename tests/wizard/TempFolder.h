/*
 * Ties a folder on disk to the life of an object, so cleaning up also happens when a test ends
 * early.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

// A private folder for one test, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/lhwizXXXXXX";
        // mkdtemp replaces the six X in place; if it fails, path_ stays empty and the destructor
        // removes nothing.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
