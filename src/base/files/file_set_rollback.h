#pragma once
// A set of files changed as one by a month-wide run (the recalculation, the
// reductions): every file of the set is saved beside itself before the run
// writes any of them, and a marker file names the set; a run that ends well
// clears the marker, a run that fails or dies is undone from the saved
// copies, by itself or by the next station that finds the marker.
//
//     FileSetRollback set(marker);
//     if (!set.Save({documents, cards})) ...;   // nothing changed yet
//     ... the run's own writes ...
//     ok ? set.Commit() : set.Restore();
//
// On disk. The marker is a text file (CR LF lines): "KVSADA1", then one line
// a file, "S <name>" for a file saved as "<name>.~SV" or "N <name>" for a
// file that did not exist (restoring deletes it), then "KONEC". A marker
// whose first byte is not "K...1" or that lacks "KONEC" is not in force:
// "KVSADA0" is cleared, "KVSADA2" names the set of a run still making its
// copies. The marker file is never deleted, only cleared: its first line
// becomes "KVSADA0" and the set of its last run stays named.
//
// Write order and what a kill leaves at each write:
// - the marker naming the set, not yet in force ("KVSADA2"): nothing of the
//   set changed;
// - the copies (CopyFile writes beside under a passing name and renames, so
//   a copy is whole or absent): the files of the set are untouched;
// - the marker's first line "KVSADA1", in one write: before it nothing of
//   the set changed; after it the set is in force;
// - the run's own writes: a kill anywhere leaves the marker, and the set is
//   put back by whoever restores next;
// - Commit's one write clearing the marker: before it the run is undone by a
//   restore, after it the run stands; the copies are deleted then.
// Restoring renames every copy still there over its file (one atomic rename
// each), deletes the files noted missing, then clears the marker: a kill
// in between leaves the marker, and the next restore renames what is left,
// so restoring is idempotent.
// What a killed run leaves beside the files of its set goes with the next
// restore, or with the next Save under the marker: its saved copies, the
// copy it was writing ("<name>.~SV.kavlen-new-<16 hex>") and the files it
// was loading under a passing name ("<name>.~<process id>", indexed files
// made anew); a passing file some station holds open is kept. A restore
// that finds the marker cleared with no copy left does nothing.
//
// Stations. The running station holds lock byte 0 of the marker from Save to
// Commit or Restore; a station that restores holds byte 1 and takes byte 0
// without waiting: when it cannot, the run's station lives and nothing is
// touched. Save waits for byte 1 too, so two stations never write the marker
// at once.

#include <string>
#include <vector>

#include "platform/file_handle.h"

namespace kavlen {

class FileSetRollback {
public:
    explicit FileSetRollback(std::string marker);
    ~FileSetRollback();
    FileSetRollback(const FileSetRollback&) = delete;
    FileSetRollback& operator=(const FileSetRollback&) = delete;

    // Undoes what a dead station left under this marker, then saves the
    // files and writes the marker; false (nothing in force, Error says why)
    // when another station runs under the marker or a copy or the write failed.
    bool Save(const std::vector<std::string>& files);
    // The run succeeded: the marker cleared, the copies deleted.
    bool Commit();
    // The run failed: every file of the set back as saved, the marker
    // cleared; false when a file could not be put back (the marker stays for
    // the next restore). The caller has closed the files of the set.
    bool Restore();
    bool InForce() const { return inForce_; }
    const std::string& Error() const { return error_; }

private:
    void Release();
    std::string marker_;
    FileHandle handle_;
    std::vector<std::string> saved_;    // with a copy
    std::vector<std::string> missing_;  // deleted on restore
    bool inForce_ = false;
    std::string error_;
};

// The copy of a saved file.
std::string SavedCopyName(const std::string& name);
// Restores the set a station that died left under the marker; true when
// there was none, its station still runs, or all is back; false when a file
// could not be put back.
bool RestoreUnfinishedFileSet(const std::string& marker);

}  // namespace kavlen
