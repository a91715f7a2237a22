#pragma once
// Changing one block of the parameter record in KS3PAR.000 from an edit
// dialog, so that what other stations wrote meanwhile is kept: the file is
// released while the dialog runs; on OK the lock is taken (which re-reads the
// whole file), only the edited block is put back and the file is written.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "core/param_files.h"

namespace kavlen {

// The bytes of the in-memory record at its offset in KS3PAR.000.
std::uint8_t* ParamRecordAt(std::size_t offset);

template <class T>
T ParamRecordValue(std::size_t offset) {
    T value;
    std::memcpy(&value, ParamRecordAt(offset), sizeof value);
    return value;
}
template <class T>
void SetParamRecordValue(std::size_t offset, T value) {
    std::memcpy(ParamRecordAt(offset), &value, sizeof value);
}

// LockParamFile; when the lock is not obtained, "Soubor parametrů KS3PAR.000
// blokován jinou stanicí" and false.
bool LockParamFileForChange();

// The common run: release the file, run the edit (true for OK); on OK lock
// (re-reading the file), store the block into the record and write the file.
// False when nothing was written.
bool EditParamBlock(const std::function<bool()>& edit, const std::function<void()>& store);

}  // namespace kavlen
