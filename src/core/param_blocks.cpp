/*
 * Runs an edit against KS3PAR.000 through two callbacks. The store callback sees the record just
 * re-read under the lock, so it must touch only its own block or it undoes other stations'
 * changes.
 */
#include "core/param_blocks.h"

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"

namespace kavlen {

std::uint8_t* ParamRecordAt(std::size_t offset) {
    return reinterpret_cast<std::uint8_t*>(&ParamRecord()) + offset;
}

bool LockParamFileForChange() {
    if (LockParamFile()) return true;
    ReleaseParamFile();
    ShowErrorBox("Soubor parametrů KS3PAR.000 blokován jinou stanicí"_kam);
    return false;
}

bool EditParamBlock(const std::function<bool()>& edit, const std::function<void()>& store) {
    ReleaseParamFile();
    if (!edit()) return false;
    if (!LockParamFileForChange()) return false;
    store();
    WriteParamFile();
    return true;
}

}  // namespace kavlen
