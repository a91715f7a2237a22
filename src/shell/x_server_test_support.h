#pragma once
// A real X server for the window tests that need one (what a window manager
// does with the program's windows): Xvfb on a free display, with openbox as
// its window manager when asked, both ended with the object. A test runs the
// windows in a second process of the test program on that display.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testing/child_process.h"

extern char** environ;

namespace kavlen::testing {

class XServer {
public:
    explicit XServer(bool windowManager = false) {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        for (int n = 90 + getpid() % 50; n < 200 && display_.empty(); ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(socket) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            const std::string name = ":" + std::to_string(n);
            xvfb_ = Spawn(
                {"/usr/bin/Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {});
            if (xvfb_ <= 0) return;
            for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::filesystem::exists(socket))
                display_ = name;
            else
                Stop(xvfb_);
        }
        if (!display_.empty() && windowManager) {
            if (access("/usr/bin/openbox", X_OK) != 0) {
                Stop(xvfb_);
                display_.clear();
                return;
            }
            manager_ = Spawn({"/usr/bin/openbox", "--sm-disable"}, "DISPLAY=" + display_);
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
    }
    ~XServer() {
        Stop(manager_);
        Stop(xvfb_);
    }
    const std::string& Display() const { return display_; }

    // The child routine of this test program on the display, with the X
    // platform of Qt.
    std::unique_ptr<ChildProcess> StartChild(const std::string& name) {
        const std::string platform = Env("QT_QPA_PLATFORM"), display = Env("DISPLAY"),
                          asan = Env("ASAN_OPTIONS");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("DISPLAY", display_.c_str(), 1);
        // The keyboard library of the X platform reads its strings with
        // strndup past their end (a strict check's false alarm in a system library).
        setenv("ASAN_OPTIONS",
               (asan + (asan.empty() ? "" : ":") + "strict_string_checks=0").c_str(), 1);
        auto child = std::make_unique<ChildProcess>(name);
        Restore("ASAN_OPTIONS", asan);
        Restore("QT_QPA_PLATFORM", platform);
        Restore("DISPLAY", display);
        return child;
    }

private:
    static std::string Env(const char* name) { return std::getenv(name) ? std::getenv(name) : ""; }
    static void Restore(const char* name, const std::string& value) {
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    static pid_t Spawn(std::vector<std::string> args, const std::string& extraEnv) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        if (!extraEnv.empty()) env.push_back(extraEnv);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
        return pid;
    }
    static void Stop(pid_t& pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    pid_t xvfb_ = -1, manager_ = -1;
    std::string display_;
};

}  // namespace kavlen::testing
