/*
 * Opens, creates, backs up and rebuilds a year's received-order file and supplies the hooks the
 * indexed-file engine calls on it. OpenOrderFile drives the main path: the engine opens or creates
 * the file, a creation runs InitNewFile, and errors arrive in ErrorNotify, which ends the program
 * unless the open is still being retried. OpenOrderFileReader takes a quiet path that yields null
 * instead. The Opening flag is shared between the retry loop and ErrorNotify, and Year2 has to be
 * set before the open.
 */
#include "orders/received/received_order_file.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "base/files/file_helpers.h"
#include "base/files/network_presence.h"
#include "base/files/path_parts.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/record_field.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "orders/received/order_line_file.h"
#include "partners/partner_register.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {
using OrderFlags = RecordField<&OrderRecord::flags>;
}  // namespace

// ---------------------------------------------------------------- the file

OrderFile::~OrderFile() {
    // Virtual calls made from here resolve to OrderFile's own overrides, even when the object is a
    // class derived from it.
    if (IsOpen()) Done();
}

// The hold is a bit inside the record, so it takes effect for other stations once the record is
// stored.
void OrderFile::SetLocked(void* record, bool locked) {
    OrderFlags::Put(record, kOrderHeld, locked);
}

bool OrderFile::IsLocked(const void* record) {
    return OrderFlags::Has(record, kOrderHeld);
}

bool OrderFile::IsActive(const void* record) {
    return OrderFlags::Has(record, kOrderActive);
}

void OrderFile::SetActive(void* record, bool active) {
    OrderFlags::Put(record, kOrderActive, active);
}

void OrderFile::InitRecord(void* record) {
    if (reader_) {
        TIndexedFile::InitRecord(record);
        return;
    }
    auto* order = static_cast<OrderRecord*>(record);
    std::memset(order, 0, sizeof *order);
    order->key.Assign("000001", true);
    order->received = order->delivery = TodayNum();
    order->customer =
        static_cast<std::int16_t>(PartnerRegister ? PartnerRegister->NewPartnerNumber() : 0);
    // -1 is the link of an order without lines; it has to follow the memset, which leaves 0.
    order->firstLine = -1;
    order->flags = kOrderActive;
}

void OrderFile::InitNewFile() {
    // The month tested is the working period's, not today's.
    if (reader_ || WorkingPeriod.MonthText != "01") return;
    CarryOverOpenOrders(*this);
}

void OrderFile::Progress(std::int32_t count) {
    // Negative counts are signals: -1 opens the window, -2 closes it. The maximum of at least 1
    // keeps the range from being empty for a file without records.
    if (count == -1) {
        OpenProgressWindow("Reorganizace objednávek"_kam, 0, std::max(TotalRecords(), 1));
    } else if (count == -2) {
        CloseProgressWindow();
    } else {
        SetProgressWindowPos(count);
    }
}

void OrderFile::ErrorNotify(std::int32_t code) {
    // Returning without closing or ending the program leaves LastError for OpenOrderFile's loop to
    // see.
    if (Opening && code == kErrorSharingViolation) return;
    // The text is copied before the close, so nothing the close does to ErrorMessage can change
    // what is shown.
    const std::string message =
        code == kIxBadHeader
            ? std::string("V objednávkách porušena úvodní věta, proveďte Rekonstrukci"_kam)
            : ErrorMessage;
    CloseNoUpdate();
    FatalError(message);
}

// ---------------------------------------------------------------- names

std::string OrderLineFileName(int yy) {
    return YearDataDir(IntToStrZero(yy, 2)) + "KVO01" + UserLetter + ".POL";
}

std::string OrderLockFileName(int yy) {
    return YearDataDir(IntToStrZero(yy, 2)) + "KVO01" + UserLetter + ".ZAM";
}

std::string SentOrderLineFileName(int month, int yy, std::string_view suffix) {
    // Month 3 with user letter A and an empty suffix gives KVO02A.M03.
    return YearDataDir(IntToStrZero(yy, 2)) + "KVO02" + UserLetter + std::string(suffix) + ".M" +
           IntToStrZero(month, 2);
}

// ---------------------------------------------------------------- opening

std::unique_ptr<OrderFile> OpenOrderFile(int yy) {
    auto file = std::make_unique<OrderFile>();
    // Set before the open, because creating the file can run InitNewFile, which hands this object
    // to CarryOverOpenOrders.
    file->Year2 = yy;
    // A new file is published whole by the station that made it; a station
    // opening it at that moment meets a sharing violation and tries again.
    for (int attempt = 0;; ++attempt) {
        // Attempts 0 to 199 tolerate the violation, with 10 ms between them, about two seconds of
        // waiting in all. Attempt 200 runs with Opening false, so a violation that lasts is
        // reported like any other error.
        file->Opening = attempt < 200;
        file->InitOrCreate(OrderIndexFileName(yy, 1), kOrderRecLen, kOrderBlockFactor,
                           file->Header);
        file->Opening = false;
        if (file->LastError != kErrorSharingViolation || attempt >= 200) break;
        file->CloseNoUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (file->LastError != 0) file->ErrorNotify(file->LastError);
    // Either reason is enough: 11 unsorted records, or a record length other than the current one,
    // which Reorganize is given as the new length.
    if (AloneInNetwork() && (file->UnsortedCount() > 10 || file->RecLen() != kOrderRecLen))
        file->Reorganize(kOrderRecLen);
    return file;
}

std::unique_ptr<OrderFile> OpenOrderFileReader(int yy) {
    const std::string name = OrderIndexFileName(yy, 1);
    if (!FileOrFolderExists(name)) return nullptr;
    // An unreadable file of an earlier year only means nothing is read from it.
    class QuietReader : public OrderFile {
    public:
        QuietReader() : OrderFile(true) {}
        // Swallowing the error keeps the program running; the check after the open turns the
        // failure into null.
        void ErrorNotify(std::int32_t) override {}
    };
    auto file = std::make_unique<QuietReader>();
    file->Year2 = yy;
    file->InitResetIS(name, file->Header);
    if (!file->OK() || !file->IsOpen()) return nullptr;
    return file;
}

void EnsureReceivedOrderFiles() {
    if (WorkingPeriod.Month <= 0) return;
    // Opened and released before the line file is opened below, as the order file's creation may
    // itself append carried-over lines.
    OpenOrderFile(WorkingPeriod.Year2).reset();
    OrderLineFile lines(WorkingPeriod.Year2);
}

// ---------------------------------------------------------------- backup and rebuild

bool BackupOrderFile(std::string_view fileName) {
    const std::string folder = FileDirectory(fileName) + "OBJ.ARC";
    if (!FolderExists(folder)) CreateFolder(folder);
    std::string base(fileName.substr(FileDirectory(fileName).size()));
    if (const std::size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
    int highest = 0;
    SearchRec rec;
    for (int rc = FindFirst(folder + "\\" + base + ".*", kFaAnyFile & ~kFaDirectory, rec); rc == 0;
         rc = FindNext(rec)) {
        const std::string& name = rec.name;
        int number = 0;
        // The last three characters count only when all are digits; other names give 0. With .001
        // and .007 present the next copy is .008, so gaps are not refilled.
        if (name.size() >= 3) {
            const std::string tail = name.substr(name.size() - 3);
            bool digits = true;
            for (char c : tail) digits = digits && c >= '0' && c <= '9';
            if (digits) number = TextToLong(tail);
        }
        highest = std::max(highest, number);
    }
    FindClose(rec);
    return CopyFile(fileName, folder + "\\" + base + "." + IntToStrZero(highest + 1, 3), false) ==
           0;
}

void ReconstructOrders() {
    if (!AloneInNetwork()) {
        ShowErrorBox("Nemohu provést,\rnejsem v síti sám!"_kam);
        return;
    }
    const std::string name = OrderIndexFileName(WorkingPeriod.Year2, 1);
    if (!FileOrFolderExists(name)) return;
    BackupOrderFile(name);
    // Both tests ask for the live mark, so the copy has to be taken before deleted orders drop out
    // here.
    RebuildIndexedFile(
        name, kOrderRecLen, kOrderRecLen, kOrderBlockFactor,
        [](const void* r) {
            return (static_cast<const OrderRecord*>(r)->flags & kOrderActive) != 0;
        },
        [](const void* r) {
            return (static_cast<const OrderRecord*>(r)->flags & kOrderActive) != 0;
        });
}

void StoreOrderFirstLine(OrderFile& orders, std::string_view key, std::int32_t record) {
    // Only a lock taken here is released at the end; a caller's own lock stays in place.
    const bool lock = !orders.HoldsWholeLock();
    if (lock) orders.LockWhole();
    OrderRecord stored{};
    stored.key.Assign(key, true);
    bool found = false;
    // The record is read afresh under the lock, so only the link changes and other stored fields
    // keep their values. An unchanged link causes no write.
    orders.ReadIS(&stored, found);
    if (found && (stored.flags & kOrderActive) && stored.firstLine != record) {
        stored.firstLine = record;
        orders.Store(&stored, true);
    }
    if (lock) orders.UnlockWhole();
}

}  // namespace kavlen
