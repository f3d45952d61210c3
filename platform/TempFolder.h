#pragma once

#include <string>

namespace lh {

// A new temporary folder that is deleted with everything in it when the
// object goes away: scratch space for a job, or a test's private world.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "lh-");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when the folder could not be created.
    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Deletes a folder tree without following symbolic links out of it.
    // Returns false when something could not be deleted.
    static bool removeTree(const std::string& path);

private:
    std::string path_;
};

}  // namespace lh
