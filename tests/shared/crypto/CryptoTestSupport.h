#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "shared/crypto/EncryptUi.h"
#include "shared/crypto/KeyContainers.h"

namespace lh::test {

// A key store whose named containers refuse to open, or to take their first key.
class FailingContainers : public KeyContainers {
public:
    std::set<std::string> refuseOpen;        // opening fails, with or without create
    std::set<std::string> refuseOpenPlain;   // opening fails unless creating
    std::set<std::string> refuseInitialise;  // the first key cannot be made
    std::vector<std::pair<std::string, bool>> opened;

    bool open(const std::string& name, bool create) override {
        opened.emplace_back(name, create);
        if (refuseOpen.count(name)) return false;
        return create || !refuseOpenPlain.count(name);
    }
    bool initialise(const std::string& name) override { return !refuseInitialise.count(name); }
};

// Sets the process's file-creation mask for one test.
class UmaskGuard {
public:
    explicit UmaskGuard(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskGuard() { ::umask(old_); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t old_;
};

class RecordingUi : public EncryptUi {
public:
    std::vector<std::pair<std::string, std::string>> boxes;
    void messageBox(const char* caption, const char* text) override {
        boxes.emplace_back(caption, text);
    }
};

}  // namespace lh::test
