/*
 * Keeps the stash of an open whole-item transfer in a slot file, so that it outlives the station
 * that posted it. The process-wide Own holds one slot: KeepOpenTransfer takes and locks it on
 * first use and then rewrites it in place, and FreeOpenTransfer clears it and drops the lock.
 * Recovery walks the same file through a separate handle and treats an open slot that nobody has
 * locked as abandoned. Failed writes end in FatalIOError, while a slot that cannot be read is
 * passed over.
 */
#include "stock/posting/whole_item_transfer.h"

#include <cstring>
#include <string>

#include "base/messages/message_box.h"
#include "core/program/movement_type_codes.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_index.h"

namespace kavlen {

namespace {

constexpr char kMagic[4] = {'K', 'V', 'P', 'W'};
constexpr std::int64_t kSlot = sizeof(OpenTransferSlot);

std::string SlotFileName(const std::string& documentFileName) {
    return DocumentSideFileName(documentFileName, "W");
}

void Check(const std::string& name, int result) {
    if (result != kNoError) FatalIOError(name, result);
}

// The magic alone decides. A freed slot is a default OpenTransferSlot, whose recno is -1, so the
// other bytes must not be used to tell whether it is free.
bool Open(const OpenTransferSlot& slot) {
    return std::memcmp(slot.magic, kMagic, sizeof kMagic) == 0;
}

// A short read counts as a failure, so a partly written slot is never taken for a whole one.
bool ReadSlot(FileHandle& file, std::int64_t offset, OpenTransferSlot& slot) {
    std::size_t done = 0;
    return file.Read(offset, &slot, sizeof slot, &done) == kNoError && done == sizeof slot;
}

std::int64_t SizeOf(const std::string& name, FileHandle& file) {
    std::int64_t size = 0;
    Check(name, file.Size(&size));
    return size;
}

// This station's slot: its file, held open with the slot's lock.
struct OwnSlot {
    std::string name;
    FileHandle file;
    std::int64_t offset = -1;
    void Let() {
        if (file.IsOpen()) file.Close();
        offset = -1;
        name.clear();
    }
};
OwnSlot Own;

// A free slot, locked: one no station holds and none left open.
std::int64_t TakeFreeSlot() {
    const std::int64_t size = SizeOf(Own.name, Own.file);
    for (std::int64_t offset = 0; offset + kSlot <= size; offset += kSlot) {
        // The lock comes before the read, so the contents are judged while no other station can
        // hold the slot. One that can be locked but is still open belongs to a dead station; it is
        // unlocked again and left to ForEachAbandonedTransfer.
        if (Own.file.Lock(static_cast<std::uint64_t>(offset), kSlot) != kNoError) continue;
        OpenTransferSlot slot;
        if (ReadSlot(Own.file, offset, slot) && !Open(slot)) return offset;
        Own.file.Unlock(static_cast<std::uint64_t>(offset), kSlot);
    }
    // Behind the last whole slot (a torn tail is written over).
    const std::int64_t end = size / kSlot * kSlot;
    // With a size of 600 the loop looks at offsets 0 and 256, and 600 / 256 * 256 gives 512 for
    // the new slot. The locked range may reach past the end of the file; the caller's write then
    // extends it.
    Check(Own.name, Own.file.Lock(static_cast<std::uint64_t>(end), kSlot));
    return end;
}

// The movement bit is required as well as the missing cancelled bit, so a record of the document
// that is no movement does not count as a line.
bool RecordIsLiveOf(const DocumentRecord& r, std::int32_t number, int type) {
    return r.number == number && r.movementType == type &&
           (static_cast<std::uint16_t>(r.flags) & kDocCancelled) == 0 &&
           (static_cast<std::uint16_t>(r.flags) & kDocMovement) != 0;
}

// The first live record of the document's lines of `type`, -1 when none.
std::int32_t LiveLineOf(TDocumentFile& documents, std::int32_t number, int type) {
    // A number the index does not know gets one refresh of the index before the document is looked
    // up.
    if (documents.Index && documents.Index->IndexOfNumber(number) < 0)
        documents.Index->RefreshTail();
    const std::int32_t header = documents.FindDocument(number);
    if (header < 0 || header >= documents.RecordCount()) return -1;
    std::int32_t found = -1;
    // The callback returns true to go on and false to stop, so the walk ends at the first match.
    documents.ForEachRecordOfDocument(header, [&](std::int32_t recno, const DocumentRecord& r) {
        if (!RecordIsLiveOf(r, number, type)) return true;
        found = recno;
        return false;
    });
    return found;
}

}  // namespace

void KeepOpenTransfer(TDocumentFile& documents, const OpenTransferSlot& slot) {
    const std::string name = SlotFileName(documents.FileName());
    if (Own.name != name) Own.Let();
    if (!Own.file.IsOpen()) {
        Own.name = name;
        Check(name, Own.file.OpenAlways(name, kOpenReadWrite | kShareDenyNone));
    }
    // Later calls find the offset set and write over the same slot instead of taking a second one.
    if (Own.offset < 0) Own.offset = TakeFreeSlot();
    OpenTransferSlot written = slot;
    // The magic is filled in here, on a copy, so callers need not set it.
    std::memcpy(written.magic, kMagic, sizeof kMagic);
    Check(name, Own.file.Write(Own.offset, &written, sizeof written));
}

void FreeOpenTransfer(TDocumentFile& documents) {
    if (Own.offset < 0 || Own.name != SlotFileName(documents.FileName())) return;
    const OpenTransferSlot free{};
    Check(Own.name, Own.file.Write(Own.offset, &free, sizeof free));
    // The slot is cleared before its lock goes. The other way round, AbandonedTransferLeft, which
    // reads without the update lock, could see an open, unlocked slot and take a finished transfer
    // for an abandoned one.
    Own.Let();
}

void ForEachAbandonedTransfer(TDocumentFile& documents,
                              const std::function<void(const OpenTransferSlot&)>& undo) {
    const std::string name = SlotFileName(documents.FileName());
    // Only the program makes the slot file, under its own spelling of the
    // name: where the document file is so spelled one look tells it is not there.
    if (!documents.ProgramFileMayExist(name)) return;
    FileHandle file;
    if (file.Open(name, kOpenReadWrite | kShareDenyNone) != kNoError) return;
    const std::int64_t size = SizeOf(name, file);
    for (std::int64_t offset = 0; offset + kSlot <= size; offset += kSlot) {
        // A live station's slot, this station's own included (held by its
        // own handle).
        if (file.LockedElsewhere(static_cast<std::uint64_t>(offset), kSlot)) continue;
        OpenTransferSlot slot;
        if (!ReadSlot(file, offset, slot) || !Open(slot)) continue;
        // undo gets each open slot nobody holds, finished transfers included, and has to decide
        // for itself what is left to do. The slot is cleared only afterwards: a station that dies
        // in between leaves it open, and undo runs on it again.
        undo(slot);
        const OpenTransferSlot free{};
        Check(name, file.Write(offset, &free, sizeof free));
    }
}

// Any failure to open, size or read gives false instead of a fatal error. Without the update lock
// the answer can be out of date at once, so it is a reason to take that lock and look again, not
// to act.
bool AbandonedTransferLeft(const std::string& documentFileName) {
    FileHandle file;
    if (file.Open(SlotFileName(documentFileName), kOpenRead | kShareDenyNone) != kNoError)
        return false;
    std::int64_t size = 0;
    if (file.Size(&size) != kNoError) return false;
    for (std::int64_t offset = 0; offset + kSlot <= size; offset += kSlot) {
        if (file.LockedElsewhere(static_cast<std::uint64_t>(offset), kSlot)) continue;
        OpenTransferSlot slot;
        if (ReadSlot(file, offset, slot) && Open(slot)) return true;
    }
    return false;
}

// Record 0 is a valid result, hence the comparison with 0 and not a test for non-zero.
bool DocumentHasLiveWholeItemReceipt(TDocumentFile& documents, std::int32_t number) {
    return LiveLineOf(documents, number, kMovementWholeItemTransferReceipt) >= 0;
}

std::int32_t LiveWholeItemIssueOf(TDocumentFile& documents, std::int32_t number) {
    return LiveLineOf(documents, number, kMovementWholeItemTransferIssue);
}

}  // namespace kavlen
