#pragma once

#include <string>

namespace lh {

// New temporary files and folders under $TMPDIR (or /tmp). Names are made by
// mkstemp and mkdtemp, never guessed, so another user of a shared folder can
// neither predict nor take them.
class TempFiles {
public:
    // $TMPDIR when set to an absolute path, else /tmp; without a trailing '/'.
    static std::string folder();

    // Creates an empty file (mode 0600) named `prefix` + six random
    // characters and returns its path; empty on failure. The caller owns and
    // deletes the file. `prefix` must not contain '/'.
    static std::string createFile(const std::string& prefix);
    // The same, leaving the file open: answers the descriptor (close-on-exec)
    // or -1, and sets `path`.
    static int openFile(const std::string& prefix, std::string* path);

    // Creates a folder (mode 0700) and returns its path; empty on failure.
    static std::string createFolder(const std::string& prefix);
};

}  // namespace lh
