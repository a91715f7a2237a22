#pragma once
// Whole-file reading and writing for the small code-list files.
//
// A code-list file is read whole when its list is made and written whole
// when its agenda saves. Stations that save at once must not write over each
// other: UpdateWholeFile re-reads the file under an update lock and writes
// what the caller makes of its contents then. The lock is one byte far beyond
// any record of the file (so readers never meet it), held by an open of the
// file that still names it: a save renames a new file over the name, and a
// station that waited on the old file opens the new one and locks again.

#include <functional>
#include <string>
#include <string_view>

namespace kavlen {

// Reads the whole file (program path) into bytes. 0, 2 when the file is
// missing, or the input/output error.
int ReadWholeFile(std::string_view programPath, std::string& bytes);
// Replaces the file's contents at once (written beside and renamed over).
// 0 or the error.
int WriteWholeFile(std::string_view programPath, std::string_view bytes);

// What an update makes of the file's contents: the bytes to write.
using WholeFileMerge = std::function<std::string(const std::string& current)>;
// Updates the file under its update lock: a missing file is first made with
// `initial` (never over one another station made meanwhile); then the station
// waits for the lock (with the lock-wait hint), reads the contents, writes
// what `merge` makes of them and releases the lock. 0 or the input/output
// error; the file is then as it was.
int UpdateWholeFile(std::string_view programPath, std::string_view initial,
                    const WholeFileMerge& merge);
// Reads a code-list file whole; a missing file gives no bytes, any other
// input/output error is reported and gives what was read.
std::string ReadCodeListFile(std::string_view programPath);
// Replaces a code-list file's contents; false after an error (reported).
bool SaveCodeListFile(std::string_view programPath, std::string_view bytes);

}  // namespace kavlen
