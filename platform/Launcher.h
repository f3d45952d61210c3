#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lh {

// Starts other programs and opens web pages. No shell ever sees the
// arguments: each one reaches the program whole, blanks and quotes included.
class Launcher {
public:
    virtual ~Launcher() = default;

    // Starts `program` (a path; a bare name is looked up in PATH) with
    // `arguments` as argv[1..]. `workingFolder`, when not empty, becomes the
    // child's current folder; the caller's stays as it is. Answers 0 or an
    // errno value (ENOENT when the program is missing, ...).
    // With `child` given, the caller reaps the process (waitpid); without it
    // the launcher reaps it in the background and nothing waits.
    virtual int start(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder = {}, pid_t* child = nullptr) = 0;

    // Opens an http or https address in the user's browser. Any other text
    // (file:, javascript:, a local path, an option) is refused with EINVAL
    // and nothing is started. `child` as for start.
    virtual int openUrl(const std::string& url, pid_t* child = nullptr) = 0;

    // True for an absolute http:// or https:// address with a host and no
    // blanks or control characters.
    static bool isWebUrl(const std::string& text);

    // The operating system's launcher (xdg-open for web addresses).
    static Launcher& standard();
};

}  // namespace lh
