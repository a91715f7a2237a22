#include "platform/system/program_run.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace kavlen {

int RunProgramAndWait(const std::string& hostPath, const std::vector<std::string>& args,
                      int& exitCode) {
    exitCode = 0;
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(hostPath);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, hostPath.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return 255;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 255;
    if (WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exitCode = 128 + WTERMSIG(status);
    return 0;
}

}  // namespace kavlen
