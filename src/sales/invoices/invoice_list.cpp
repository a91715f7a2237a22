/*
 * Keeps one month's invoices in memory, sorted by number, on top of two shared files: the month
 * file with the invoice headers and the index of the whole year. Each list entry holds the
 * header's record in the month file and its own position in the index. Loading walks the index; a
 * new invoice first gets a proposed number, then a reserved index entry, and a place in the month
 * file only when it is stored. In-use marks in the index tell the stations which invoices are
 * being worked on. One program-wide list is created, reused or dropped as the month changes.
 */
#include "sales/invoices/invoice_list.h"

#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_series.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/files/file_helpers.h"
#include "base/files/lock_pause.h"
#include "base/files/network_presence.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/invoice_settings.h"
#include "core/program/month_run_marker.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "sales/invoices/cashier_ownership.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "ui/text_list_window.h"

namespace kavlen {

// CreateInvoiceList and FreeCurrentInvoiceList destroy the object held here, so a pointer or
// reference into the list taken before such a call is no longer valid after it.
std::unique_ptr<TSeznamFAK> InvoiceList;

// The parameter record names no place for the constant symbol of the invoice
// stored last: it takes the first two bytes of the block after the invoice
// setting at 4072, which nothing else uses.
std::int16_t LastConstantSymbol() {
    std::int16_t symbol = 0;
    std::memcpy(&symbol, ParamRecord().reserved4074, sizeof symbol);
    return symbol;
}

// An unchanged symbol costs neither a lock nor a write. If the parameter file cannot be locked,
// the earlier symbol simply stays, and the caller is not told.
void StoreLastConstantSymbol(std::int16_t symbol) {
    if (LastConstantSymbol() == symbol) return;
    if (!LockParamFile()) return;
    std::memcpy(ParamRecord().reserved4074, &symbol, sizeof symbol);
    WriteParamFile();
}

namespace {

// The partner the register's window stands on; 0 while it is closed.
std::int16_t CurrentPartnerNumber() {
    if (!PartnerRegister) return 0;
    const std::int32_t i = PartnerRegister->Current;
    // An empty register or a Current outside its range also gives 0, so Entry is not called with a
    // bad index.
    if (i < 0 || i >= PartnerRegister->Count()) return 0;
    return static_cast<std::int16_t>(PartnerRegister->Entry(i).number);
}

}  // namespace

std::int32_t LastCashEntryNumber = 0;
// LoadFromIndex calls this once at its end with all duplicate numbers it met, and skips the call
// when the function is empty. Being a table entry, it can be replaced where no window should
// appear.
InvoiceListCallTable InvoiceListCalls{
    .showDuplicateInvoices =
        [](const std::vector<std::string>& numbers) {
            ShowTextList(numbers, "Zdvojené faktury"_kam);
        },
};

namespace {

// Index entries read in one call. With 5001 records the entries are at 1 to 5000: the first read
// takes 4096 from position 1, the second the remaining 904 from position 4097.
constexpr std::int32_t kChunk = 4096;

// Pads but does not cut: "123" at width 8 gets five spaces in front, while a text already 8 or
// longer comes back unchanged.
std::string PadLeft(std::string text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

void MonthFullMessage() {
    ShowErrorBox("Soubor faktur měsíce je plný (32767 faktur), další fakturu nelze uložit."_kam);
}

}  // namespace

// --- the month file

void TInvoiceMonthFile::Init(std::string_view month) {
    Month = std::string(month);
    Buffer = InvoiceHeaderRecord{};
    // Another station's in-use probe (or its making of the month's file)
    // holds the file exclusively a moment: the open waits for it.
    WaitForSharing = true;
    TStdFile::Init(InvoiceFileName(month), &Buffer, sizeof Buffer);
}

void TInvoiceMonthFile::Error(const std::string& message) {
    // Statuses 2 and 3 mean that the file or its folder was not found. For the user that means a
    // period without invoices, so the message names the period; other errors go to the base class.
    if (Status == 2 || Status == 3) {
        ShowErrorBox(std::string("Nenalezeny faktury pro období "_kam) + Month + "." +
                     WorkingPeriod.YearText2 + " !");
        return;
    }
    TStdFile::Error(message);
}

// --- the list

DateNum DefaultDateInMonth(int month, int year) {
    const DateNum today = TodayNum();
    if (month < 1 || month > 12 || year <= 0) return today;
    const auto m = static_cast<std::uint16_t>(month);
    const auto y = static_cast<std::uint16_t>(year);
    const DateNum first = EncodeDateNum(1, m, y);
    const DateNum last = EncodeDateNum(DaysInMonth(m, y), m, y);
    return std::clamp(today, first, last);
}

TSeznamFAK::TSeznamFAK(std::string month)
    : Month(std::move(month)),
      Year(WorkingPeriod.YearText2),
      monthNumber_(std::atoi(Month.c_str())) {
    // Runs before the index and the month file are read, so that the load below sees the state it
    // leaves behind.
    RestoreUnfinishedMonthRun(Month, Year);
    Index = std::make_unique<TRocniSeznam>(Year, InvoiceIndexFileName());
    Index->Open();
    LoadFromIndex();
    Index->Close();
    // Comes after the load on purpose: LoadFromIndex probes whether somebody holds the month file,
    // and this object must not be the one holding it at that moment.
    MonthFile.Init(Month);
    DefaultIssueDate = DefaultDateInMonth(monthNumber_, WorkingPeriod.Year);
    DefaultSupplyDate = DefaultIssueDate;
    // The due date is not kept within the month: an issue date of 31 March gives 14 April.
    DefaultDueDate = static_cast<std::uint16_t>(DefaultIssueDate + 14);
}

TSeznamFAK::~TSeznamFAK() {
    MonthFile.CloseSilently();
}

// Counted from the file's size, not through an open: another station's
// in-use probe holds the file exclusively for an instant, and an open
// refused then would show the month without headers (and a load that may
// clear stale marks would drop every entry of the month).
std::int32_t TSeznamFAK::MonthRecords() {
    if (MonthFile.IsOpen()) return MonthFile.FileSize();
    FileInfo info;
    if (GetFileInfo(InvoiceFileName(Month), &info) != 0 || info.isDirectory) return 0;
    // The division drops an incomplete record at the end of the file, so only whole headers count.
    // The result is also the record number the next new header would get, as records are counted
    // from 0.
    const std::int64_t records = info.size / static_cast<std::int64_t>(sizeof(InvoiceHeaderRecord));
    return static_cast<std::int32_t>(std::min<std::int64_t>(records, 2147483647));
}

bool TSeznamFAK::BelongsToMonth(const InvoiceIndexEntry& entry) const {
    // Number 0 marks a deleted index entry and record -1 a number that is reserved but not stored
    // yet; both stay out of the loaded list.
    return entry.number > 0 && entry.month == monthNumber_ && entry.record >= 0;
}

// Returns the index where the entry ended up. Entries behind it move up by one, so indexes taken
// before the call may point to another invoice.
int TSeznamFAK::Insert(const InvoiceListEntry& entry, bool* duplicate) {
    // The search stops behind equal numbers, so a duplicate is seen by looking one entry back.
    // Inserting 7 into 5, 7, 9 puts it at index 2 and reports a duplicate, yet it is still
    // inserted. IndexOfNumber then finds the earlier one, at index 1.
    auto it =
        std::upper_bound(Entries.begin(), Entries.end(), entry.number,
                         [](std::int32_t n, const InvoiceListEntry& e) { return n < e.number; });
    if (duplicate) *duplicate = it != Entries.begin() && std::prev(it)->number == entry.number;
    return static_cast<int>(Entries.insert(it, entry) - Entries.begin());
}

// Expects the index to be open, as the constructor leaves it around this call. It fills Entries
// and, when nobody holds the month file, also repairs the index on the way.
void TSeznamFAK::LoadFromIndex() {
    std::vector<std::string> duplicates;
    // Only when nobody else holds the month file are marks of stations that
    // stopped taken for stale.
    const bool clearStale = !FileInUse(InvoiceFileName(Month));
    const std::int32_t headers = MonthRecords();
    const std::int32_t records = Index->RecordCount();
    OpenProgressWindow("Natažení indexů seznamu faktur do paměti"_kam, 0, records);
    std::vector<InvoiceIndexEntry> block;
    std::int16_t dropped = 0;
    // A guess that the year's entries spread evenly over twelve months: 6000 records reserve room
    // for 500 entries. It only saves reallocation; a fuller month still fits.
    Entries.reserve(static_cast<std::size_t>(std::max(records / 12, 16)));
    // Position 0 of the index is its header, so entries start at 1.
    for (std::int32_t p = 1; p < records; p += kChunk) {
        const std::int32_t n = Index->ReadEntries(p, std::min(kChunk, records - p), block);
        for (std::int32_t i = 0; i < n; ++i) {
            InvoiceIndexEntry& e = block[static_cast<std::size_t>(i)];
            // Done before the month test, so that entries of other months are counted too. It must
            // also precede the changes below, which may set the entry's number to 0.
            Index->CountAndSample(e, p + i);
            if (!BelongsToMonth(e)) continue;
            if (clearStale && (e.flags & kInvInUse) != 0) {
                e.flags &= static_cast<std::uint16_t>(~kInvInUse);
                Index->WriteEntry(p + i, e);
            }
            // Both limits matter: the header must exist in the month file, and the record must fit
            // the 16 bits in which the list keeps it.
            if (e.record < headers && e.record <= kMaxInvoicesInMonth) {
                bool duplicate = false;
                Insert({e.number, e.flags, e.customer, static_cast<std::int16_t>(e.record), p + i},
                       &duplicate);
                if (duplicate) duplicates.push_back(PadLeft(std::to_string(e.number), 8));
            } else if (clearStale) {
                // The entry points past the end of the month file, so there is no header behind
                // it. It is dropped only while nobody holds the file; otherwise it is just left
                // out of this list.
                e.number = 0;
                Index->WriteEntry(p + i, e);
                ++dropped;
            }
        }
        SetProgressWindowPos(p + n);
        if (n == 0) break;
    }
    // The raised count of deleted entries later makes SortInvoiceIndexIfNeeded sort the index.
    if (dropped > 0) {
        InvoiceIndexHeader header = Index->ReadHeader();
        header.deleted = static_cast<std::int16_t>(header.deleted + dropped);
        Index->WriteHeader(header);
    }
    CloseProgressWindow();
    if (!duplicates.empty() && InvoiceListCalls.showDuplicateInvoices)
        InvoiceListCalls.showDuplicateInvoices(duplicates);
}

// Adds what other stations appended since the last look, and returns whether the list grew. Only
// positions after Index->count are read, so changes to older entries are not noticed here;
// CatchUpEntry and RefreshEntry read those.
bool TSeznamFAK::TakeInNewEntries() {
    Index->Open();
    const std::int32_t records = Index->RecordCount();
    std::int32_t headers = -1;
    bool added = false;
    std::vector<InvoiceIndexEntry> block;
    for (std::int32_t p = Index->count + 1; p < records; p += kChunk) {
        const std::int32_t n = Index->ReadEntries(p, std::min(kChunk, records - p), block);
        for (std::int32_t i = 0; i < n; ++i) {
            const InvoiceIndexEntry& e = block[static_cast<std::size_t>(i)];
            Index->CountAndSample(e, p + i);
            if (!BelongsToMonth(e)) continue;
            // The size of the month file is asked for at most once, and only when an entry of this
            // month turns up.
            if (headers < 0) headers = MonthRecords();
            if (e.record >= headers) continue;
            Insert({e.number, e.flags, e.customer, static_cast<std::int16_t>(e.record), p + i});
            added = true;
        }
        if (n == 0) break;
    }
    Index->Close();
    return added;
}

// Brings one invoice up to date from the index and returns its list index, or -1. It is needed
// beside TakeInNewEntries because an entry already counted while its record was still -1 is not
// read again there once the record is filled in. With a number of 0 or less it only takes in new
// entries.
int TSeznamFAK::CatchUpEntry(std::int32_t number) {
    Index->Open();
    TakeInNewEntries();
    int i = -1;
    const std::int32_t position = number > 0 ? Index->Search(number) : 0;
    if (position > 0) {
        InvoiceIndexEntry e{};
        Index->ReadEntry(position, e);
        // The entry read back is checked against the number and the month before it may replace or
        // join the list.
        if (e.number == number && BelongsToMonth(e) && e.record < MonthRecords() &&
            e.record <= kMaxInvoicesInMonth) {
            const InvoiceListEntry fresh{number, e.flags, e.customer,
                                         static_cast<std::int16_t>(e.record), position};
            i = IndexOfNumber(number);
            if (i >= 0)
                Entries[static_cast<std::size_t>(i)] = fresh;
            else
                i = Insert(fresh);
        }
    }
    Index->Close();
    return i;
}

// Gives -1 both for an index outside the list and for a number that is only reserved.
std::int32_t TSeznamFAK::ListedRecord(int index) const {
    if (index < 0 || index >= Count()) return -1;
    return Entries[static_cast<std::size_t>(index)].record;
}

void TSeznamFAK::ReadHeader(int index, InvoiceHeaderRecord& header) {
    // Cleared first, so that a bad index or a reserved entry yields number 0 instead of what the
    // buffer held before. LockForEdit and ReduceInvoiceFile test for that.
    header = InvoiceHeaderRecord{};
    if (const std::int32_t record = ListedRecord(index); record >= 0)
        MonthFile.ReadRecAt(record, &header);
}

// The same result through a caller's reader, for going through many headers in a row.
void TSeznamFAK::ReadHeader(int index, InvoiceHeaderRecord& header, HeaderRunReader& run) {
    header = InvoiceHeaderRecord{};
    if (const std::int32_t record = ListedRecord(index); record >= 0) run.Read(record, header);
}

bool TSeznamFAK::WriteHeader(int index, InvoiceHeaderRecord& header) {
    if (index < 0 || index >= Count() || Entries[static_cast<std::size_t>(index)].record < 0)
        return false;
    // The position comes from the index: it must still hold this invoice (a
    // stale index would have the header written over another invoice's).
    const std::int32_t record = Entries[static_cast<std::size_t>(index)].record;
    InvoiceHeaderRecord stored{};
    if (record >= MonthRecords()) {
        // A record past the end of the file holds nothing to compare; -1 matches no real invoice
        // number, so the write is refused below.
        stored.number = -1;
    } else {
        MonthFile.ReadRecAt(record, &stored);
    }
    if (stored.number != header.number) {
        ShowErrorBox("Index faktur neodpovídá souboru faktur, faktura "_kam.str() +
                     std::to_string(header.number) + " nebyla zapsána."_kam.str());
        return false;
    }
    // The selection belongs to the list on the screen and is not stored with the invoice.
    header.flags &= static_cast<std::uint16_t>(~kInvSelected);
    MonthFile.WriteRecAt(record, &header);
    MonthFile.Reopen();
    return true;
}

// The buffer is input and output at once: its number says which invoice to read. The lookup must
// come first, because ReadHeader clears the buffer. An unlisted number leaves it cleared.
void TSeznamFAK::ReadByNumber(InvoiceHeaderRecord& buffer) {
    const int index = IndexOfNumber(buffer.number);
    if (index < 0) {
        buffer = InvoiceHeaderRecord{};
        return;
    }
    ReadHeader(index, buffer);
}

int TSeznamFAK::IndexOfNumber(std::int32_t number) const {
    auto it =
        std::lower_bound(Entries.begin(), Entries.end(), number,
                         [](const InvoiceListEntry& e, std::int32_t n) { return e.number < n; });
    return it != Entries.end() && it->number == number ? static_cast<int>(it - Entries.begin())
                                                       : -1;
}

// A result of -1 has two meanings, not listed or only reserved; the optional index tells them
// apart, being -1 only in the first case.
std::int32_t TSeznamFAK::FindRecord(std::int32_t number, int* index) const {
    const int i = IndexOfNumber(number);
    if (index) *index = i;
    return i < 0 ? -1 : Entries[static_cast<std::size_t>(i)].record;
}

// Asks the index, not the list, because a number must be unique across all months of the year.
// TakeInNewEntries opens and closes the index again within this pair, so the code relies on such
// pairs nesting.
bool TSeznamFAK::NumberUsedInYear(std::int32_t number) {
    Index->Open();
    TakeInNewEntries();
    const bool used = Index->NumberExists(number);
    Index->Close();
    return used;
}

// Only a proposal: another station may take the same number before ReserveNumber is called, which
// is where it is tested and claimed.
std::int32_t TSeznamFAK::NextNumber() {
    return Index->MaxNumber() + 1;
}

// Claims a number before the invoice is filled in. The index stays open from the test to the
// append, so no other station can slip in the same number between them. False means the number is
// not positive, is taken, or the month is full.
bool TSeznamFAK::ReserveNumber(std::int32_t number, std::int16_t customer,
                               std::string_view monthText) {
    if (number <= 0) return false;
    Index->Open();
    TakeInNewEntries();
    // An early refusal, before the user fills in an invoice that could not be stored. Store tests
    // again, since other stations may use up the remaining room meanwhile.
    if (MonthRecords() >= kMaxInvoicesInMonth) {
        Index->Close();
        MonthFullMessage();
        return false;
    }
    PauseAfterLock(Index->Name(), GlobalSettings.duplicateTestDelayMs);
    const bool free = !Index->NumberExists(number) && IndexOfNumber(number) < 0;
    if (free) {
        // Record -1 keeps the entry out of other stations' lists until Store fills it in, while
        // the number already counts as used. The month text becomes a number, "03" giving 3.
        const InvoiceIndexEntry e{
            number, kInvInUse, customer,
            static_cast<std::uint8_t>(std::atoi(std::string(monthText).c_str())), -1};
        const std::int32_t position = Index->Append(e);
        // Moves the mark past the station's own entry. With count 50 and the new entry at 51,
        // TakeInNewEntries goes on from 52; otherwise it could add the same invoice a second time
        // once its record is stored.
        Index->count = std::max(Index->count, position);
        Current = Insert({number, kInvInUse, customer, -1, position});
    }
    Index->Close();
    return free;
}

bool TSeznamFAK::SetInUse(std::int32_t number, bool on) {
    return SetInUseAt(IndexOfNumber(number), on);
}

// Setting the mark fails when it is already set, whoever set it; clearing it does not look at who
// did. The list's copy changes only together with the index.
bool TSeznamFAK::SetInUseAt(int index, bool on) {
    if (index < 0 || index >= Count()) return false;
    InvoiceListEntry& entry = Entries[static_cast<std::size_t>(index)];
    Index->Open();
    InvoiceIndexEntry e{};
    Index->ReadEntry(entry.indexPosition, e);
    // The position was remembered earlier, so the entry there must still carry this number;
    // otherwise the mark would land on another invoice.
    const bool done = e.number == entry.number && (!on || (e.flags & kInvInUse) == 0);
    if (done) {
        e.flags = on ? (e.flags | kInvInUse) : (e.flags & static_cast<std::uint16_t>(~kInvInUse));
        Index->WriteEntry(entry.indexPosition, e);
        entry.flags = e.flags;
    }
    Index->Close();
    return done;
}

bool TSeznamFAK::NotInUseElsewhere(std::int32_t number) {
    const int i = IndexOfNumber(number);
    // An unlisted number counts as not in use, so true does not prove that the invoice exists.
    if (i < 0) return true;
    Index->Open();
    InvoiceIndexEntry e{};
    Index->ReadEntry(Entries[static_cast<std::size_t>(i)].indexPosition, e);
    Index->Close();
    return (e.flags & kInvInUse) == 0;
}

bool TSeznamFAK::IndexEntryDeleted(std::int32_t number) {
    const int i = IndexOfNumber(number);
    if (i < 0) return true;
    Index->Open();
    InvoiceIndexEntry e{};
    Index->ReadEntry(Entries[static_cast<std::size_t>(i)].indexPosition, e);
    Index->Close();
    return e.number != number;
}

// Takes the invoice for editing only if the header and the index entry still exist and nobody has
// marked it. Reading and marking happen within one opening of the index, so two stations cannot
// both find it unmarked.
bool TSeznamFAK::LockForEdit(const InvoiceHeaderRecord& header) {
    const int i = IndexOfNumber(header.number);
    if (i < 0) return false;
    InvoiceListEntry& entry = Entries[static_cast<std::size_t>(i)];
    Index->Open();
    InvoiceIndexEntry e{};
    Index->ReadEntry(entry.indexPosition, e);
    InvoiceHeaderRecord stored{};
    ReadHeader(i, stored);
    bool ok = false;
    if (stored.number < 1 || e.number != header.number) {
        // The reference taken above into Entries is dead after this erase and must not be used
        // again. A number that is only reserved also comes here, as its header reads back empty.
        Entries.erase(Entries.begin() + i);
        ShowErrorBox("Faktura zrušena jinou stanicí"_kam);
    } else if ((e.flags & kInvInUse) != 0) {
        ShowErrorBox("Faktura je zabrána jinou stanicí"_kam);
    } else {
        e.flags |= kInvInUse;
        Index->WriteEntry(entry.indexPosition, e);
        entry.flags = e.flags;
        ok = true;
    }
    Index->Close();
    return ok;
}

void TSeznamFAK::AskUnlock(int index) {
    if (index < 0 || index >= Count()) return;
    const std::int32_t number = Entries[static_cast<std::size_t>(index)].number;
    // Reads the index afresh, so a mark already removed by its owner raises no question.
    if (NotInUseElsewhere(number)) return;
    // Another station's mark goes only when that station cannot be running
    // on it: the reserved mode, or this station alone in the network.
    if (!ReservedMode && !AloneInNetwork()) {
        ShowErrorBox("Fakturu nelze odemknout, v síti pracují další stanice."_kam);
        return;
    }
    if (AskYesNo("POZOR! Fakturu může používat jiná stanice.\rOpravdu ji chcete odemknout?"_kam))
        UnlockInvoice(number);
}

int TSeznamFAK::DefaultClerk() {
    const int cashier = LoggedCashierNumber();
    // The logged cashier serves as the clerk only in mode 1 and when somebody is logged in;
    // everything else gives 0.
    return GlobalSettings.invoicingClerkMode == 1 && cashier >= 0 ? cashier : 0;
}

// Fills a header in memory only; neither file gets anything until ReserveNumber and Store. New
// index entries are taken in first, because NextNumber further down works from the index.
void TSeznamFAK::SetNew(InvoiceHeaderRecord& h) {
    TakeInNewEntries();
    h = InvoiceHeaderRecord{};
    h.customerName.Assign(std::string(20, ' '));
    h.contract.Assign(std::string(20, ' '));
    h.finalRecipient.Assign(std::string(30, ' '));
    h.transport.Assign(std::string(15, ' '));
    h.deliveryNote.Assign(std::string(10, ' '));
    h.receivablesAccount =
        static_cast<std::int32_t>(std::strtol(Ks3ParConfig.customerAccount.c_str(), nullptr, 10));
    h.issueDate = DefaultIssueDate;
    h.supplyDate = DefaultSupplyDate;
    h.dueDate = DefaultDueDate;
    const DateParts supply = DecodeDateNum(h.supplyDate);
    // Month and two-digit year in one number: a supply date in March 2024 gives 3 * 100 + 24 =
    // 324, in December 1224.
    h.vatPeriod = static_cast<std::uint16_t>(supply.month * 100 + supply.year % 100);
    SetInvoiceRoundingFlags(h, h.issueDate);
    h.compoundDiscount = Ks3ParConfig.secondDiscountAfterFirst ? 1 : 0;
    h.vatKindOverride = 255;
    h.ownItems = -1;
    h.messageRecord = -1;
    h.number = NextNumber();
    h.constantSymbol = LastConstantSymbol();
    h.partner = CurrentPartnerNumber();
    h.rateMask = static_cast<std::uint8_t>(Ks3ParConfig.discountVatKindBits);
    h.clerk = static_cast<std::uint8_t>(DefaultClerk());
    if (CashierModeOn()) StampInvoiceCashier(h);
    if (Ks3ParConfig.thirtyDocumentsPerInvoice) h.links[0] = kNoOverflowListYet;
    if (InvoiceConfig.defaultCashDesk >= 0)
        h.currencyOrDesk = static_cast<std::uint8_t>(InvoiceConfig.defaultCashDesk);
    EditRecord = -1;  // appended when stored
    EditIndexPosition = -1;
}

// Writes the header to the month file. A new invoice must have been reserved by ReserveNumber; its
// entry then receives the record taken here. An invoice stored before is rewritten in its own
// place.
bool TSeznamFAK::Store(InvoiceHeaderRecord& header, bool isNew) {
    header.flags &= static_cast<std::uint16_t>(~kInvSelected);
    Index->Open();
    int i = IndexOfNumber(header.number);
    if (isNew && i < 0) {  // never reserved: nothing is written
        Index->Close();
        return false;
    }
    std::int32_t record = i < 0 ? -1 : Entries[static_cast<std::size_t>(i)].record;
    if (isNew || record < 0) {
        // The record is taken here, while the index keeps the other stations
        // out, so that two new invoices never share one.
        record = MonthFile.FileSize();
        if (record >= kMaxInvoicesInMonth) {
            Index->Close();
            MonthFullMessage();
            return false;
        }
    }
    MonthFile.WriteRecAt(record, &header);
    MonthFile.Reopen();
    StoreLastConstantSymbol(header.constantSymbol);
    if (i >= 0) {
        InvoiceListEntry& entry = Entries[static_cast<std::size_t>(i)];
        // The first storing of a reserved invoice. The index learns the record only now, after the
        // header is written, so other stations do not find an entry leading to a header that is
        // not there yet. The in-use mark is carried over because storing does not end the editing.
        if (entry.record < 0) {
            entry.record = static_cast<std::int16_t>(record);
            entry.flags =
                static_cast<std::uint16_t>(IndexFlagsOf(header.flags) | (entry.flags & kInvInUse));
            UpdateIndexEntry(entry, header.partner);
        }
    }
    Index->Close();
    Stored = true;
    return true;
}

// Replaces the whole index entry with the list's view of it, without reading it first. The
// caller's flags and record therefore must be current, or they overwrite newer ones.
void TSeznamFAK::UpdateIndexEntry(InvoiceListEntry& entry, std::int16_t customer) {
    if (entry.indexPosition < 1) return;
    entry.customer = customer;
    const InvoiceIndexEntry e{entry.number, IndexFlagsOf(entry.flags), customer,
                              static_cast<std::uint8_t>(monthNumber_), entry.record};
    Index->Open();
    Index->WriteEntry(entry.indexPosition, e);
    Index->Close();
}

// The opposite direction of UpdateIndexEntry: flags and record come from the index, while the
// customer in the list stays as it was.
void TSeznamFAK::RefreshEntry(InvoiceListEntry& entry) {
    if (entry.indexPosition < 1) return;
    InvoiceIndexEntry e{};
    Index->Open();
    Index->ReadEntry(entry.indexPosition, e);
    Index->Close();
    entry.flags = IndexFlagsOf(e.flags);
    entry.record = static_cast<std::int16_t>(e.record);
}

NumberList TSeznamFAK::ReadDocumentList(const InvoiceHeaderRecord& header) {
    return ExpandDocumentList(header);
}

// Judges by the flags kept in the list. Posted invoices and reversals are refused outright, locked
// and printed ones depending on the settings. An index outside the list counts as disabled. Delete
// does not repeat these tests, so they must be asked before it.
bool TSeznamFAK::DeleteDisabled(int index) {
    if (index < 0 || index >= Count()) return true;
    const std::uint16_t flags = Entries[static_cast<std::size_t>(index)].flags;
    if ((flags & (kInvPosted | kInvReversal)) != 0) return true;
    if ((flags & kInvLocked) != 0 && !LockedInvoicesDeletable()) return true;
    if ((flags & kInvPrinted) != 0 && GlobalSettings.blockPrintedInvoices) return true;
    return ReadOnlyMode != 0;
}

bool TSeznamFAK::Delete(int index) {
    if (index < 0 || index >= Count()) return false;
    InvoiceHeaderRecord header{};
    ReadHeader(index, header);
    if (InvoiceInCashBook(header)) {
        ShowErrorBox(
            "Fakturu nelze zrušit, byla převedena do pokladny. \rOdblokování proveďte pomocí Nabídka-Úhrada. "_kam);
        return false;
    }
    if (!ConfirmOkCancel("Opravdu zrušit ?"_kam)) return false;
    // A copy, not a reference, since the entry is erased on the next line and its record and
    // position are still needed.
    const InvoiceListEntry entry = Entries[static_cast<std::size_t>(index)];
    Entries.erase(Entries.begin() + index);
    // Must come before EraseInvoice, which sets header.number to 0: the number is still needed
    // here to be given back.
    ReleaseDocuments(header);
    EraseInvoice(header, entry.record, entry.indexPosition);
    return true;
}

// Each document is updated in its own BeginUpdate and EndUpdate, so the document file is not held
// for the whole list. The invoice number is given back after the update ends, and only when the
// document could be read.
void TSeznamFAK::ReleaseDocuments(const InvoiceHeaderRecord& header) {
    if (!DocumentFile) return;
    const NumberList documents = ReadDocumentList(header);
    for (std::int32_t document : documents) {
        if (document <= 0) continue;
        DocumentFile->BeginUpdate();
        const int movementType = ReleaseInvoicedDocument(document);
        DocumentFile->EndUpdate();
        if (movementType >= 0) GiveBackInvoiceNumber(movementType, header.number);
    }
}

int ReleaseInvoicedDocument(std::int32_t document) {
    DocumentRecord first{};
    if (!DocumentFile || !DocumentFile->ReadDocumentHeader(document, first)) return -1;
    // The document keeps its own firm: an invoice's customer may differ.
    DocumentFile->MarkDocumentInvoiced(document, 0, first.firm);
    return first.movementType;
}

void TSeznamFAK::EraseInvoice(InvoiceHeaderRecord& header, std::int32_t record,
                              std::int32_t indexPosition) {
    // The index first: a station that dies after it leaves a header nobody
    // lists, which the next rebuild of the index skips once it is zeroed.
    Index->MarkDeleted(header.number, indexPosition);
    header.number = 0;
    if (record >= 0) {
        MonthFile.WriteRecAt(record, &header);
        MonthFile.Reopen();
    }
}

void TSeznamFAK::DropEntry(std::int32_t number) {
    const int i = IndexOfNumber(number);
    if (i >= 0) Entries.erase(Entries.begin() + i);
}

// Changes the list only; the index and the month file are not touched.
void TSeznamFAK::SetSelected(int index, bool on) {
    if (index < 0 || index >= Count()) return;
    std::uint16_t& flags = Entries[static_cast<std::size_t>(index)].flags;
    flags = on ? (flags | kInvSelected) : (flags & static_cast<std::uint16_t>(~kInvSelected));
}

bool TSeznamFAK::IsFlag40(int index) const {
    return index >= 0 && index < Count() &&
           (Entries[static_cast<std::size_t>(index)].flags & kInvFlag40) != 0;
}

bool InvoiceInCashBook(const InvoiceHeaderRecord& header) {
    return IsCashLikePayment(header.paymentForm) && InvoiceCashBookMark(header, nullptr) > 0;
}

// Fills in the caller's transfer record from the invoice whose number stands at its start. An
// unknown number still returns true, with both sums 0 and the document slots empty. False means
// that the record is too short or that the invoice has more documents than there are slots.
bool TSeznamFAK::PrepareTransferRecord(std::uint8_t* record, std::size_t size, double& total,
                                       double& itemSum) {
    total = 0;
    itemSum = 0;
    if (size < kTransferRecordMinSize) return false;
    std::memset(record + kTransferDocumentArea, 0, kTransferDocumentSlots * 4);
    // The text starts with its length byte. A length larger than the space before the document
    // slots is cut, so that slot bytes are not read as part of the number.
    const std::size_t length = std::min<std::size_t>(record[0], kTransferDocumentArea - 1);
    std::string text(reinterpret_cast<const char*>(record + 1), length);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const std::int32_t number = TextToLong(text);
    const int index = IndexOfNumber(number);
    if (number <= 0 || index < 0) return true;
    InvoiceHeaderRecord h{};
    ReadHeader(index, h);
    total = h.total.ToDouble();
    const NumberList documents = ReadDocumentList(h);
    // Each slot takes 4 bytes, so the third document goes 8 bytes past the start of the area.
    // Documents beyond the last slot are left out, and the final count reports that.
    for (std::size_t i = 0; i < documents.size() && i < kTransferDocumentSlots; ++i)
        std::memcpy(record + kTransferDocumentArea + 4 * i, &documents[i], 4);
    std::memset(record + kTransferStationBytes, CodeCharToNumber(UserLetter), 10);
    const TSeznamPOL lines(documents, -1, h.receivablesAccount, IsProForma(h), h.vatPeriod,
                           h.revenueAccount);
    const std::optional<ExchangeRate> rate = ExchangeRateOfInvoice(h);
    // Summed in long double and narrowed once at the end, so that many lines do not add up
    // rounding errors.
    long double sum = 0;
    for (const TInvoiceLine& line : lines.Items)
        if (ItemOutsideExcludedGroups(line.record))
            sum += LineSaleValue(line.record, rate ? &*rate : nullptr);
    itemSum = static_cast<double>(sum);
    const auto count =
        std::count_if(documents.begin(), documents.end(), [](std::int32_t d) { return d > 0; });
    return static_cast<std::size_t>(count) <= kTransferDocumentSlots;
}

// Builds one line of the list from the header just read from the file, not from the cached entry.
// A number only reserved gives an empty line.
std::string TSeznamFAK::GetText(int index) {
    if (index < 0 || index >= Count()) return {};
    InvoiceListEntry& entry = Entries[static_cast<std::size_t>(index)];
    if (entry.record < 0) return {};  // only reserved
    InvoiceHeaderRecord h{};
    ReadHeader(index, h);
    const std::uint16_t flags = IndexFlagsOf(h.flags);
    // The header decides: when its flags differ from the entry's, both the list and the index are
    // corrected while the line is drawn. The in-use mark is left out of the comparison and kept,
    // because it lives in the index.
    if ((entry.flags & ~kInvInUse) != flags) {
        entry.flags = static_cast<std::uint16_t>(flags | (entry.flags & kInvInUse));
        UpdateIndexEntry(entry, h.partner);
    }
    const InvoiceSettings& c = InvoiceConfig;
    std::string line(3, ' ');
    // Posted hides locked, as both share the first column.
    if ((h.flags & kInvPosted) != 0)
        line[0] = c.postedMark;
    else if ((h.flags & kInvLocked) != 0)
        line[0] = c.lockedMark;
    if ((h.flags & kInvReversal) != 0) line[1] = c.reversalMark;
    if (h.paidDate != 0) line[2] = 'p';
    // For payments that belong in the cash book its mark overrules the paid date: 0 shows '#', a
    // positive mark 'p', and a negative one leaves what the paid date gave.
    if (Par52CashInvoices() && IsCashLikePayment(h.paymentForm)) {
        const std::int32_t mark = InvoiceCashBookMark(h, nullptr);
        if (mark == 0)
            line[2] = '#';
        else if (mark > 0)
            line[2] = 'p';
    }
    // The minus goes behind the amount, so -150.5 shows as 150.50- and positive totals end with a
    // space, which keeps the columns aligned.
    const double total = h.total.ToDouble();
    line += IntToStrWidth(h.number, InvoiceNumberLength()) + " " +
            PadRight(2, PaymentFormAbbrev(h.paymentForm).substr(0, 2)) + " " +
            DateNumToText(h.issueDate, kDateShort) + " " + IntToStrWidth(h.partner, 4) + " " +
            PadRight(20, h.customerName.View()) + " " +
            RealToStr(total < 0 ? -total : total, 12, 2) + (total < 0 ? "-" : " ");
    if ((h.flags & kInvForeignCurrency) != 0) line += "$";
    return line;
}

double TSeznamFAK::InvoiceTotalOf(std::int32_t number) {
    const int i = IndexOfNumber(number);
    if (i < 0) return 0;
    InvoiceHeaderRecord header{};
    ReadHeader(i, header);
    return header.total.ToDouble();
}

// Marks the lines and the header as posted and takes the released and in-use bits off. The list
// entry and the index follow the header's flags, so posting also ends the in-use mark.
void TSeznamFAK::PostInvoice(std::int32_t number) {
    const int i = IndexOfNumber(number);
    if (i < 0) return;
    InvoiceHeaderRecord header{};
    ReadHeader(i, header);
    std::unique_ptr<TSeznamPOL> items = TSeznamPOL::OfHeader(header, false);
    MarkItemsPosted(*items, true);
    header.flags =
        static_cast<std::uint16_t>((header.flags | kInvPosted) & ~(kInvReleased | kInvInUse));
    WriteHeader(i, header);
    InvoiceListEntry& entry = Entries[static_cast<std::size_t>(i)];
    entry.flags = IndexFlagsOf(header.flags);
    UpdateIndexEntry(entry, header.partner);
    items->WriteBack();
}

// Like PostInvoice, but for a caller that already has the header and the lines loaded; both must
// belong to the invoice at this index. The lines are written before the header receives its posted
// flag.
void TSeznamFAK::MarkHandedOver(int index, InvoiceHeaderRecord& header, TSeznamPOL& items) {
    MarkItemsPosted(items, true);
    items.WriteBack();
    header.flags =
        static_cast<std::uint16_t>((header.flags | kInvPosted) & ~(kInvReleased | kInvInUse));
    WriteHeader(index, header);
    InvoiceListEntry& entry = Entries[static_cast<std::size_t>(index)];
    entry.flags = IndexFlagsOf(header.flags);
    UpdateIndexEntry(entry, header.partner);
}

// Takes back PostInvoice. The released bit that posting removed is not restored; it is cleared
// here as well.
void TSeznamFAK::UnpostInvoice(std::int32_t number) {
    const int i = IndexOfNumber(number);
    if (i < 0) return;
    InvoiceHeaderRecord header{};
    ReadHeader(i, header);
    std::unique_ptr<TSeznamPOL> items = TSeznamPOL::OfHeader(header, false);
    MarkItemsPosted(*items, false);
    items->WriteBack();
    header.flags =
        static_cast<std::uint16_t>(header.flags & ~(kInvPosted | kInvReleased | kInvInUse));
    WriteHeader(i, header);
    InvoiceListEntry& entry = Entries[static_cast<std::size_t>(i)];
    entry.flags = IndexFlagsOf(header.flags);
    UpdateIndexEntry(entry, header.partner);
}

void TSeznamFAK::RestampDocumentLines(const InvoiceHeaderRecord& header) {
    std::unique_ptr<TSeznamPOL> items = TSeznamPOL::OfHeader(header, true);
    for (TInvoiceLine& item : items->Items) item.record.firm = header.partner;
    // The firm was changed directly in the records, so the collection is told by hand that it has
    // something to write.
    items->Modified = true;
    items->WriteBack();
}

// Keeps the first copy: once one exists for the month, later calls leave it alone, so it holds the
// state before the first of the runs.
void TSeznamFAK::BackupInvoiceFile() {
    const std::string folder = WorkingPeriod.YearDataDir + "Old";
    if (!FolderExists(folder)) CreateFolder(folder);
    const std::string copy = folder + "\\KVF01" + UserLetter + ".M" + Month;
    if (FileOrFolderExists(copy)) return;
    // Closed so that it can be copied. It is opened again even when the copy fails, and the error
    // is shown only after that.
    MonthFile.Close();
    const int result = CopyFile(InvoiceFileName(Month), copy, true);
    MonthFile.Reset();
    if (result != 0) ShowIOError(copy, result);
}

namespace {

// The file's data on the disk: 0 or the error.
int SyncToDisk(const std::string& name) {
    const int fd = ::open(HostPath(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 2;
    const int rc = ::fsync(fd) == 0 ? 0 : 29;
    ::close(fd);
    return rc;
}

}  // namespace

std::string ReducedInvoiceFileName() {
    return WorkingPeriod.YearDataDir + "KVF010.$$$";
}

// Writes the listed invoices, in order of number, to a work file and leaves the month file as it
// is. The records there are numbered anew, so the record numbers in this list and the index do not
// fit it. Reserved entries and zeroed headers are left out.
bool TSeznamFAK::ReduceInvoiceFile() {
    const std::string name = ReducedInvoiceFileName();
    FileVar work;
    AssignFile(work, name);
    int result = RewriteFile(work, sizeof(InvoiceHeaderRecord));
    std::int32_t written = 0;
    OpenProgressWindow("Redukce souboru faktur, vypuštění nesmyslných vět"_kam, 0, Count());
    for (int i = 0; i < Count() && result == 0; ++i) {
        SetProgressWindowPos(i + 1);
        if (Entries[static_cast<std::size_t>(i)].record < 0) continue;
        InvoiceHeaderRecord header{};
        ReadHeader(i, header);
        if (header.number == 0) continue;
        result = BlockWrite(work, &header, 1);
        if (result == 0) ++written;
    }
    CloseProgressWindow();
    // Closed even after an error, while the first error is the one that is kept and shown.
    const int closed = CloseFile(work);
    if (result == 0) result = closed;
    if (result == 0) result = SyncToDisk(name);
    FileInfo info;
    if (result == 0 && GetFileInfo(name, &info) == 0 &&
        info.size != static_cast<std::int64_t>(written) *
                         static_cast<std::int64_t>(sizeof(InvoiceHeaderRecord)))
        result = 29;  // write fault: the file is not what was written
    if (result == 0) return true;
    // A half-written work file must not stay, or it could be taken for a finished one.
    DeleteFile(name);
    ShowIOError(name, result);
    return false;
}

// --- the program-wide list

void CreateInvoiceList(std::string_view month) {
    // The old list goes first: make_unique would otherwise build the new one while the old still
    // held its files, and the load would find the month file in use.
    InvoiceList.reset();
    InvoiceList = std::make_unique<TSeznamFAK>(std::string(month));
}

bool OpenInvoiceListForPeriodWork(std::string_view month) {
    CreateInvoiceList(month);
    return InvoiceList->MonthFileUsable();
}

void FreeCurrentInvoiceList() {
    InvoiceList.reset();
}

// Reuses the list when month and year match and its file is usable, taking in only what is new.
// Otherwise the list is built again, and indexes into the old one lose their meaning.
void UseInvoiceList(std::string_view month) {
    if (InvoiceList && InvoiceList->Month == month &&
        InvoiceList->Year == WorkingPeriod.YearText2 && InvoiceList->MonthFileUsable()) {
        InvoiceList->TakeInNewEntries();
        return;
    }
    CreateInvoiceList(month);
}

void EnsureInvoiceMonthFile(std::string_view month, std::string_view year) {
    const std::string name = YearDataDir(year) + "KVF01" + UserLetter + ".M" + std::string(month);
    if (!FileOrFolderExists(name)) CreateEmptyFile(name);
}

// Empties the month after saving a copy. Without force an existing file is left alone and the
// result is false.
bool ClearInvoiceMonthFile(std::string_view month, std::string_view year, bool force,
                           bool dropIndex) {
    const std::string name = YearDataDir(year) + "KVF01" + UserLetter + ".M" + std::string(month);
    if (FileOrFolderExists(name) && !force) return false;
    // The program's own list may hold the month file, and the in-use test below would then refuse
    // because of it.
    FreeCurrentInvoiceList();
    if (FileInUse(name)) {
        ShowErrorBox("Soubor sdílen, nelze zrušit"_kam);
        return false;
    }
    // Nothing is deleted unless the copy succeeded.
    if (!SaveTimestampedCopy(name)) return false;
    DeleteFile(name);
    CreateEmptyFile(name);
    if (dropIndex) DropYearInvoiceIndex();
    return true;
}

bool ClearCurrentInvoiceMonth(bool dropIndex) {
    return ClearInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2, true, dropIndex);
}

bool DropYearInvoiceIndex() {
    // The list goes even if the drop is then refused, because its entries hold positions in the
    // index that is to be deleted.
    FreeCurrentInvoiceList();
    if (!AloneInNetwork()) {
        ShowErrorBox("Nelze zrušit index faktur, nejsi v síti sám!"_kam);
        return false;
    }
    DeleteFile(InvoiceIndexFileName());
    return true;
}

void SortInvoiceIndexIfNeeded() {
    const std::string name = InvoiceIndexFileName();
    if (!FileOrFolderExists(name)) return;
    TRocniSeznam index(WorkingPeriod.YearText2, name);
    index.Open();
    const InvoiceIndexHeader header = index.ReadHeader();
    // The header is record 0, so 501 records mean 500 entries. With sortedCount 500 and nothing
    // deleted there is no work; with 498, two entries were appended since the last sort. Sorting
    // can move entries, while a list loaded earlier keeps their old positions.
    if (header.deleted != 0 || header.sortedCount != index.RecordCount() - 1) index.Sort();
    index.Close();
}

}  // namespace kavlen
