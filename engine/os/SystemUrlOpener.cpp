/*
 * Starts the opener program as a child process for each link and keeps the child's pid until it
 * has been waited for. Open and the destructor collect ended children without blocking, while
 * WaitForAll blocks until the rest are done. True from Open means only that the child was started,
 * not that the link was shown.
 */
#include "os/SystemUrlOpener.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/log/Log.h"

extern char** environ;

namespace engine {

SystemUrlOpener::~SystemUrlOpener() { ReapFinished(); }

bool SystemUrlOpener::Open(std::string_view url) {
    ReapFinished();
    if (url.empty()) return false;
    std::string link(url);
    // posix_spawnp takes char* const[]; the strings are not written to.
    char* argv[] = {_program.data(), link.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, _program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Warning("could not start " + _program + ": " + std::strerror(error));
        return false;
    }
    _children.push_back(pid);
    return true;
}

void SystemUrlOpener::ReapFinished() {
    for (std::size_t i = 0; i < _children.size();) {
        int status = 0;
        // With WNOHANG a child still running gives 0, so its pid stays listed for a later call.
        const pid_t done = waitpid(_children[i], &status, WNOHANG);
        // Ended (or no longer ours to wait for): forget it.
        if (done == _children[i] || (done < 0 && errno == ECHILD)) {
            _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

int SystemUrlOpener::WaitForAll() {
    int code = 0;
    for (pid_t pid : _children) {
        int status = 0;
        pid_t done;
        do {
            done = waitpid(pid, &status, 0);
        } while (done < 0 && errno == EINTR);
        // A child ended by a signal has no exit code and counts as -1.
        if (done == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    _children.clear();
    return code;
}

} // namespace engine
