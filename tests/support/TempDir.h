/*
 * Creates a uniquely named folder on construction and deletes it on destruction, so paths from
 * file() are good only while the object lives.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder under $TMPDIR for one test, removed with everything in it.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lh-test-XXXXXX";
        // mkdtemp replaces the six X in place, so pattern then holds the real name.
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
