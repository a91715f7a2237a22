/*
 * Lets a test program run one of its own routines in a second process and talk to it in lines of
 * text. ChildRegistrar enters routines by name; ChildProcess starts the same executable with a
 * switch naming one, and there RunChildIfAsked recognises the switch and runs the routine. Two
 * pipes join the processes: WriteLine feeds WaitForParent, and TellParent feeds ReadLine.
 * RunChildIfAsked has to be called before the program starts its ordinary work.
 */
#include "testing/child_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <stdexcept>

extern char** environ;

namespace kavlen::testing {
namespace {

// A static inside a function is built on first use, so global registrars in several source files
// can fill it at start-up in whatever order they run.
std::map<std::string, ChildMain>& Registry() {
    static std::map<std::string, ChildMain> registry;
    return registry;
}

constexpr const char kChildSwitch[] = "--kavlen-child=";

}  // namespace

// Two routines of one name in one test program would silently run the wrong
// child: the program stops at start-up instead.
ChildRegistrar::ChildRegistrar(const char* name, ChildMain main) {
    if (!Registry().emplace(name, main).second) {
        std::cerr << "two child routines are named " << name << "\n";
        std::abort();
    }
}

int RunChildIfAsked(int argc, char** argv) {
    // -1 tells the caller that this is an ordinary run. sizeof counts the closing null, hence the
    // - 1.
    if (argc < 2 || std::strncmp(argv[1], kChildSwitch, sizeof(kChildSwitch) - 1) != 0) return -1;
    std::string name = argv[1] + sizeof(kChildSwitch) - 1;
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        std::cerr << "unknown child routine " << name << "\n";
        return 99;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    return it->second(args);
}

void TellParent(const std::string& line) {
    std::string out = line + "\n";
    (void)!write(STDOUT_FILENO, out.data(), out.size());
}

std::string WaitForParent() {
    std::string line;
    char c;
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;  // a signal is no end of input
        if (got != 1 || c == '\n') break;
        line += c;
    }
    return line;
}

ChildProcess::ChildProcess(const std::string& name, const std::vector<std::string>& args) {
    // A line written to a child that has already ended must not end the
    // test program: the child's answer and exit code tell what happened.
    static const bool pipeSignalIgnored = [] {
        signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)pipeSignalIgnored;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // If the child kept the write end of its own input open, it would never see the end of input
    // when the parent closes its end.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);

    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) throw std::runtime_error("readlink /proc/self/exe failed");
    exe[n] = 0;
    std::vector<std::string> argvStrings{exe, kChildSwitch + name};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid_, exe, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends, or ReadLine would not see the end of output when the
    // child exits.
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    if (rc != 0) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(rc));
}

ChildProcess::~ChildProcess() {
    if (toChild_ >= 0) close(toChild_);
    if (!waited_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (fromChild_ >= 0) close(fromChild_);
}

// An empty result stands for a timeout, an end of output, a read error or a blank line. Text read
// past the newline stays in buffer_ for the next call.
std::string ChildProcess::ReadLine(int timeoutMs) {
    for (;;) {
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        pollfd p{fromChild_, POLLIN, 0};
        int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;  // a signal is no answer (the wait starts again)
        if (r <= 0) return {};
        char chunk[512];
        ssize_t got = read(fromChild_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return {};
        buffer_.append(chunk, static_cast<size_t>(got));
    }
}

void ChildProcess::WriteLine(const std::string& line) {
    std::string out = line + "\n";
    (void)!write(toChild_, out.data(), out.size());
}

// Closes the child's input first, so that a child waiting in WaitForParent can go on to its end;
// the status is kept for repeated calls. A child ended by signal 9 gives 128 + 9 = 137.
int ChildProcess::Wait() {
    if (!waited_) {
        if (toChild_ >= 0) {
            close(toChild_);
            toChild_ = -1;
        }
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        waited_ = true;
    }
    if (WIFEXITED(status_)) return WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
    return -1;
}

}  // namespace kavlen::testing
