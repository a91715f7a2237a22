/*
 * Builds a two-process pipeline by hand: a pipe joins the sorter's output to the summer's input,
 * and the summer writes to the output file. Both children get the same rebuilt environment, and
 * the parent drops its own descriptors before it waits for them.
 */
#pragma once
// The text-tool peer of the benchmarks that sort and sum: GNU sort (LC_ALL=C)
// piped into awk, two processes started with argument vectors, no shell.
//
//   SortAndSum({"sort", "-t", "\t", "-k1,1", "-s", in}, {"awk", "-F", "\t", program}, out);

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace kavlen::bench {

// The result borrows the strings' buffers, so `args` must outlive it and stay unchanged; the
// closing null marks the end for the spawn call.
inline std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Runs `sortArgs | awkArgs > out` and aborts when either fails.
inline void SortAndSum(std::vector<std::string> sortArgs, std::vector<std::string> awkArgs,
                       const std::string& out) {
    std::vector<std::string> env = {"LC_ALL=C"};
    // Inherited locale settings are dropped so that none competes with the entry above: LC_COLLATE
    // and LANGUAGE go, PATH stays.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "LC_", 3) != 0 && std::strncmp(*e, "LANG", 4) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp = Argv(env);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) std::abort();
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (outFd < 0) std::abort();

    posix_spawn_file_actions_t sortActions;
    posix_spawn_file_actions_init(&sortActions);
    // The actions run in the order added, so the pipe end is duplicated before its original is
    // closed.
    posix_spawn_file_actions_adddup2(&sortActions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&sortActions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&sortActions, pipeFds[1]);
    posix_spawn_file_actions_addclose(&sortActions, outFd);
    pid_t sorter;
    if (posix_spawnp(&sorter, "sort", &sortActions, nullptr, Argv(sortArgs).data(), envp.data()) !=
        0)
        std::abort();
    posix_spawn_file_actions_destroy(&sortActions);

    posix_spawn_file_actions_t awkActions;
    posix_spawn_file_actions_init(&awkActions);
    posix_spawn_file_actions_adddup2(&awkActions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&awkActions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&awkActions, pipeFds[0]);
    // A write end left open in awk itself would keep it from ever seeing end of input.
    posix_spawn_file_actions_addclose(&awkActions, pipeFds[1]);
    posix_spawn_file_actions_addclose(&awkActions, outFd);
    pid_t summer;
    if (posix_spawnp(&summer, "awk", &awkActions, nullptr, Argv(awkArgs).data(), envp.data()) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&awkActions);
    close(pipeFds[0]);
    // The parent's copy must go before the wait too, or awk would wait for more input and the loop
    // below would never finish.
    close(pipeFds[1]);
    close(outFd);
    for (pid_t pid : {sorter, summer}) {
        int status = 0;
        // Death by a signal counts as failure as well as a nonzero exit code.
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::abort();
    }
}

}  // namespace kavlen::bench
