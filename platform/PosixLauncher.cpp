/*
 * Starts other programs without waiting for them to end, and opens web addresses by handing them
 * to an opener program. openUrl first puts the address through isWebUrl, then calls start, which
 * does the spawning for both. Failures come back as errno values, 0 meaning success. A caller that
 * passes `child` gets the process id and has to reap the process itself; without it a detached
 * thread does so.
 */
#include "platform/PosixLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "core/TextHelpers.h"

extern char** environ;

namespace lh {

bool Launcher::isWebUrl(const std::string& text) {
    size_t hostStart;
    auto startsWith = [&](const char* scheme, size_t length) {
        return equalsIgnoringCase(std::string_view(text).substr(0, length), scheme);
    };
    if (startsWith("http://", 7))
        hostStart = 7;
    else if (startsWith("https://", 8))
        hostStart = 8;
    else
        return false;
    if (hostStart >= text.size() || text[hostStart] == '/') return false;
    // Read as unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and
    // count as control characters.
    for (unsigned char c : text)
        if (c <= ' ' || c == 0x7F) return false;
    return true;
}

Launcher& Launcher::standard() {
    static PosixLauncher launcher;
    return launcher;
}

int PosixLauncher::start(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder, pid_t* child) {
    if (program.empty()) return ENOENT;
    // The pointers lead into the caller's strings, which outlive the spawn call; the cast is
    // needed only because the argument type lacks const.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (int error = posix_spawn_file_actions_init(&actions)) return error;
    int error = 0;
    // The child changes folder just before exec; this process never does, so
    // other threads keep resolving relative paths as before.
    if (!workingFolder.empty())
        error = posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawnattr_t attributes;
    if (!error) error = posix_spawnattr_init(&attributes);
    if (!error) {
        // The child starts with default signal handling and its own process
        // group, so a Ctrl+C meant for us does not reach it.
        sigset_t all;
        sigfillset(&all);
        sigset_t none;
        // A child inherits the blocked signals of the calling thread, so an empty mask is set
        // explicitly.
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(
            &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
        pid_t pid = 0;
        // A bare name is looked up in PATH; one with a slash, such as "./tool", is taken as a
        // path.
        bool search = program.find('/') == std::string::npos;
        error =
            search
                ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        if (!error) {
            if (child) {
                *child = pid;
            } else {
                // Without a wait the ended child would stay a zombie. The pid is captured by value
                // because start returns long before the thread ends.
                std::thread([pid] {
                    int status;
                    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                    }
                }).detach();
            }
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

int PosixLauncher::openUrl(const std::string& url, pid_t* child) {
    if (!isWebUrl(url)) return EINVAL;
    return start(urlOpener_, {url}, {}, child);
}

}  // namespace lh
