#pragma once
// Runs a program of the machine (a reader that checks what we wrote: pdftotext,
// zbarimg, a Python reader) with an argument vector, never through a shell.

#include <string>
#include <vector>

namespace kavlen::testing {

// What the program wrote on its standard output. *exitCode (when given) is its
// exit code, or -1 when it could not start or did not exit normally. The
// program is looked up on PATH unless args[0] holds a slash.
std::string ProgramOutput(std::vector<std::string> args, int* exitCode = nullptr);

}  // namespace kavlen::testing
