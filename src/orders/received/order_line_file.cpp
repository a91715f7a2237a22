/*
 * Gives access to one year's line file and guards changes to its chains. Reads check the record
 * number against the file size and need no lock, while Lock takes the lock file, refreshes the
 * open file and finishes a pending line write before the caller may add its own. Failures go
 * through Error, which lets go of lock and file first.
 */
#include "orders/received/order_line_file.h"

#include <cstring>

#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "orders/received/order_line_intent.h"
#include "orders/received/received_order_file.h"

namespace kavlen {

OrderLineFile::OrderLineFile(int yy) : Year2(yy) {
    const std::string name = OrderLineFileName(yy);
    ForceFileDir(name);
    CreateEmptyFile(name);  // never empties a file another station made meanwhile
    Init(name, &Record, sizeof Record);
}

OrderLineFile::~OrderLineFile() {
    lock_.reset();
    CloseSilently();
}

void OrderLineFile::Error(const std::string& message) {
    // The name is fetched before closing, and the lock is released before the box, so other
    // stations need not wait for someone to answer it.
    const std::string name = FileName();
    lock_.reset();
    CloseSilently();
    FileErrorBox(message, name);
}

void OrderLineFile::Lock() {
    if (lock_) FatalError("Programova chyba pri zamykani");
    auto lock = std::make_unique<ExclusiveFile>(OrderLockFileName(Year2));
    if (!lock->ok()) FatalError(lock->name() + ":\r" + lock->error());
    // Stored before the last step, because CompleteInterruptedLineWrite reaches the lock file
    // through lock_.
    lock_ = std::move(lock);
    Reopen();
    CompleteInterruptedLineWrite(*this);
}

void OrderLineFile::Unlock() {
    lock_.reset();
}

bool OrderLineFile::ReadLine(std::int32_t record, OrderLineRecord& line) {
    std::memset(&line, 0, sizeof line);
    if (record < 0 || record >= FileSize()) return false;
    ReadRecAt(record, &line);
    return true;
}

void OrderLineFile::WriteLine(std::int32_t record, const OrderLineRecord& line) {
    WriteRecAt(record, &line);
}

std::string OrderLineFile::ReadNote(std::int32_t record) {
    // Record 0 counts as no note, so a note link of 0 gives an empty text.
    if (record <= 0 || record >= FileSize()) return {};
    OrderNoteRecord note{};
    ReadRecAt(record, &note);
    return note.note.Str();
}

}  // namespace kavlen
