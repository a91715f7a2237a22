#pragma once
// TCislaFaktur: the invoice number series of a year, KVC07.DAT in the year's
// data directory: one series per invoicing movement type, an interval with
// the last number given; the next invoice of the type gets last + 1 and the
// series wraps to its start at the interval's end.
//
// On disk: headerless 148-byte InvoiceSeriesRecords in movement-type order.
// Every operation reads the file whole and writes it whole, from position 0
// in one write, then cuts it behind the last record; a station that dies
// mid-way leaves the old or the new series (and at most a stale copy of the
// last record behind them, which the next load drops as a duplicate type).
//
// Stations. Loads and saves hold the lock of bytes 0..1 of the file. A raise
// or a give-back holds it from the load to the write, waiting for it with
// the lock-wait hint, so that the raises of two stations never overwrite
// each other. Input/output errors are reported and the operation stops.

#include <cstdint>
#include <string>
#include <vector>

#include "base/text/short_string.h"
#include "platform/file_variable.h"

namespace kavlen {

#pragma pack(push, 1)
struct InvoiceSeriesRecord {
    ShortString<30> name;        // 0: only 20 characters kept
    std::uint8_t movementType;   // 31: 1..99, unique
    std::int32_t account;        // 32: receivables account proposed, 0 none
    std::int32_t first;          // 36: 0 with last 0 = no interval
    std::int32_t last;           // 40
    std::int32_t lastGiven;      // 44
    std::uint8_t reserved[100];  // 48: zeros
};
#pragma pack(pop)
static_assert(sizeof(InvoiceSeriesRecord) == 148, "the invoice number series record");

struct InvoiceSeries {
    std::string name;  // at most 20 characters
    std::uint8_t movementType = 0;
    std::int32_t account = 0, first = 0, last = 0, lastGiven = 0;
    bool HasInterval() const { return first != 0 && last != 0; }
};

// The stored record of a series (name cut to 20, the rest zeros).
InvoiceSeriesRecord ToRecord(const InvoiceSeries& series);

class TCislaFaktur {
public:
    // Binds KVC07.DAT of the working year (copied from the directory of
    // KAVLEN.INI when missing there, else created empty) and loads it.
    TCislaFaktur();
    ~TCislaFaktur();
    TCislaFaktur(const TCislaFaktur&) = delete;
    TCislaFaktur& operator=(const TCislaFaktur&) = delete;

    enum class LoadResult { kRead, kOpenFailed, kReadFailed };
    // Reads the series. A failed open leaves the list empty (OpenError
    // tells why; nothing is shown). A read error, a record cut short
    // included, is shown and leaves the list empty and the file closed, so
    // that no part of it is ever written back. With `keep` the file stays
    // open and locked for a SaveAll that follows.
    LoadResult Load(bool keep = false);
    // Closes the file a Load(true) kept, releasing its lock.
    void Release();
    // Writes every series; false after an input/output error (reported).
    bool SaveAll();
    int IndexOfType(int movementType) const;

    // The list window's take in: a new or edited series; false with the
    // refusal shown ("Číselná řada již existuje", "Překrývá již existující
    // interval"). `editedIndex` is the series being edited, -1 for a new one.
    bool TakeIn(const InvoiceSeriesRecord& record, int editedIndex);
    // Removes a series (after the list's confirmation) and saves.
    bool Delete(int index);
    std::string GetText(int index) const;
    // The series editor's changes: the file is read again under its lock
    // and the change applied to what it holds now, so that another
    // station's raise made while the window was open is kept. The edited
    // series is found by its movement type (0 for a new one).
    bool EditorTakeIn(const InvoiceSeriesRecord& record, int editedType);
    bool EditorDelete(int movementType);

    std::vector<InvoiceSeries> Items;
    std::string FileName;
    LoadResult Loaded = LoadResult::kOpenFailed;  // of the last Load
    int OpenError = 0;                            // of the last Load

private:
    LoadResult ReadAll(bool keep);
    // Load(true) before the editor's save: false (shown) unless the list is
    // what the file holds or the file is not there.
    bool LoadForChange();
    bool LockWaiting();
    void Unlock();
    FileVar file_;
    bool locked_ = false;
};

// The series' proposal for a movement type: number = last given + 1 and
// account = its receivables account; left as they are without a series.
void NextInvoiceNumberOf(int movementType, std::int32_t& number, std::int32_t& account);
// After an invoice with that number was stored: raises the series of the
// type to the number (wrapping at the interval's end, 0 beyond the number
// width). False when the file could not be written (reported).
bool RaiseInvoiceNumber(int movementType, std::int32_t number);
// After the invoice holding the last number given was deleted: lowers the
// series by one.
bool GiveBackInvoiceNumber(int movementType, std::int32_t number);
// Writes the working year's series from another year's, each restarting at
// its interval's start.
void CarrySeriesToYear(std::string_view year);

}  // namespace kavlen
