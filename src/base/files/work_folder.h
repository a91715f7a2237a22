#pragma once
// The run's work folder, "C:\WORK" followed by a number, in which the work
// files, the external sort and the report run keep their temporary files.
//
// On this machine "C:\WORK<n>" is the folder WORK<n> of drive C's folder
// (platform/host_path.h), made with mode 0700 in a drive folder that belongs
// to the user and that no one else may write. The run holds a lock on a marker
// inside its folder for as long as it lives, so that a later start wipes only
// the folders of runs that are gone.

#include <string>
#include <string_view>

namespace kavlen {

// The drive of the work folder and of the station-local settings files.
extern std::string WorkDriveLetter;
// "C:\WORK" until MakeWorkFolder has made the run's folder, then "C:\WORK<n>".
extern std::string WorkFolder;

// Makes the run's folder under a free random number 0 to 9998 and sets
// WorkFolder. 0, or the input/output error that stops start-up.
int MakeWorkFolder();
// Wipes the folders "WORK<digits>" of drive C that runs of this program made
// and left behind; a live run's folder and every other folder stay.
void CleanWorkDirs();
// Erases every entry of the folder that is not a folder, then removes the
// folder when it is empty; errors are ignored. Symbolic links are removed as
// links, never followed.
void WipeFolder(std::string_view folder);
// Wipes the run's folder (when the run made one) and lets its lock go.
void WipeWorkFolder();

}  // namespace kavlen
