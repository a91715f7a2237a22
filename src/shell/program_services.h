#pragma once
// Every service the program installs before its main window exists: the
// start-up hooks (message boxes, dialogs, the end of the program) and the
// entries and service slots of every agenda. main runs it once; the wiring
// test runs the same call, so what it checks is what a user's program has.
// (The main window installs its own hooks when it is made.)

namespace kavlen {

void InstallProgramServices();

}  // namespace kavlen
