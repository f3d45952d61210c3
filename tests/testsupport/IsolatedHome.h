#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "resources/ResourceLibrary.h"
#include "testsupport/TempDir.h"

namespace lh::test {

// The process-wide settings store lives under the user's folders: point them all at a
// fresh folder before anything opens it, and load the real resource library. Register
// it once per test program with ::testing::AddGlobalTestEnvironment.
class IsolatedHome : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<TempDir>();
        home = folder_->path();
        for (const char* sub : {"/config", "/data", "/run", "/tmp"})
            std::filesystem::create_directory(home + sub);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
        setenv("TMPDIR", (home + "/tmp").c_str(), 1);
        ASSERT_TRUE(ResourceLibrary::instance().load(std::string(LH_BINARY_DIR) +
                                                     "/bin/libLumenhavenRes.so"));
    }
    void TearDown() override { folder_.reset(); }
    std::string home;

private:
    std::unique_ptr<TempDir> folder_;
};

}  // namespace lh::test
