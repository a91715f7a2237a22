#pragma once
// Running another program and waiting for it: posix_spawn with an argument
// vector (never a shell, so no text handed over can become a command), the
// caller's environment, then waitpid.

#include <string>
#include <vector>

namespace kavlen {

// Runs the program at the host path with the arguments (args[0] excluded:
// the path is passed as the program's name) and waits for its end. Returns
// 0 when it ran (exitCode: its exit code, 128 + signal when killed) and 255
// when it could not be started.
int RunProgramAndWait(const std::string& hostPath, const std::vector<std::string>& args,
                      int& exitCode);

}  // namespace kavlen
