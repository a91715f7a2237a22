#include "windows/stock/documents/document_list.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "accounting/statutory/intrastat_file.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/business_predicates.h"
#include "core/program/invoice_settings.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "platform/file_handle.h"
#include "platform/file_variable.h"
#include "sales/invoices/document_invoice_intent.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_header_rules.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/document_cancellation.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/order_link.h"
#include "stock/posting/stock_card_file.h"
#include "windows/agendas/job_sheets/job_sheet_link.h"
#include "windows/orders/sent/sent_order_receipt.h"
#include "windows/stock/documents/customer_order_lines.h"
#include "windows/stock/documents/document_agenda_commands.h"
#include "windows/stock/documents/document_invoice_attach.h"
#include "windows/stock/documents/document_invoice_follow_up.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/document_line_operations.h"

namespace kavlen {

DocumentRecord CurrentDocumentHeader{};
TSeznamA* SeznamA = nullptr;

namespace {

std::uint16_t Flags(const DocumentRecord& r) {
    return static_cast<std::uint16_t>(r.flags);
}
void SetFlags(DocumentRecord& r, std::uint16_t bits) {
    r.flags = static_cast<std::int16_t>(Flags(r) | bits);
}

void* AsItem(int p) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(p));
}

std::string NumberInWidth(std::int32_t number) {
    return IntToStrWidth(number, DocumentNumberLength());
}

}  // namespace

std::uint16_t NewHeaderStatusBits(int movementType, bool spreadSetting) {
    std::uint16_t bits = kDocMovement;
    const int characteristic = MovementCharacteristic(movementType);
    if (characteristic == 3) bits |= kDocNoCardEffect;
    // The characteristic word's bit 0x80: sale prices with VAT.
    if (SeznamDP && SeznamDP->Find(movementType) && SeznamDP->FoundIndex >= 0) {
        if ((SeznamDP->Entry(SeznamDP->FoundIndex)->characteristic & 0x80) != 0)
            bits |= kDocPricesWithVat;
    }
    if (spreadSetting) bits |= kDocSpreadSetting;
    return bits;
}

TSeznamA::TSeznamA() : TAccessCollection(20, 10), file_(*DocumentFile) {
    CreateCache(30);
    Name = "Seznam vět A";
    // The first new header proposes today, or the working month's nearest
    // day when today lies outside it, as a new invoice does.
    const DateParts day =
        DecodeDateNum(DefaultDateInMonth(WorkingPeriod.Month, WorkingPeriod.Year));
    LastDate = static_cast<std::int16_t>(day.day * 100 + day.month);
    Warehouse = WarehouseCount() > 0 ? WarehouseNumberAt(1) : 0;
    Filtered = ProgramOptionOn(kOptDocumentListPerWarehouse);
    if (Filtered) Warehouse = CurrentWarehouseNumber();
    Collect();
}

TSeznamA::~TSeznamA() {
    file_.ClearMarks();
    DeleteAll();
}

void TSeznamA::Collect() {
    DeleteAll();
    std::vector<int> positions;
    if (Filtered) {
        CollectFiltered(positions);
    } else {
        const int n = file_.Index ? file_.Index->Count() : 0;
        positions.reserve(static_cast<std::size_t>(n));
        for (int p = 0; p < n; ++p) positions.push_back(p);
    }
    for (int p : positions) AtInsert(Count(), AsItem(p));
}

// The index file read in one piece (its records are only appended or
// rewritten in place, each in one write, so a shared read sees whole
// records); an entry appended after the read is asked for on its own.
void TSeznamA::CollectFiltered(std::vector<int>& positions) {
    if (!file_.Index || file_.Index->Count() == 0) return;
    // The read entries only: the buffer is not cleared before the read.
    std::unique_ptr<DocumentIndexRecord[]> entries;
    std::size_t read = 0;
    {
        const int saved = FileMode;
        FileMode = kOpenRead | kShareDenyNone;
        FileVar index;
        AssignFile(index, file_.Index->FileName());
        if (ResetFile(index, sizeof(DocumentIndexRecord)) == 0) {
            std::int64_t count = 0;
            RecordCount(index, &count);
            if (count > 0) {
                entries = std::make_unique_for_overwrite<DocumentIndexRecord[]>(
                    static_cast<std::size_t>(count));
                std::uint32_t done = 0;
                if (BlockRead(index, entries.get(), static_cast<std::uint32_t>(count), &done) != 0)
                    done = 0;
                read = done;
            }
        }
        CloseIfOpen(index);
        FileMode = saved;
    }
    const auto& items = file_.Index->Items;
    const std::int32_t warehouse = Warehouse;
    for (int p = 0; p < static_cast<int>(items.size()); ++p) {
        const auto record = static_cast<std::size_t>(items[static_cast<std::size_t>(p)].position);
        std::int32_t entryWarehouse = 0;
        if (record < read) {
            entryWarehouse = entries[record].warehouse;
        } else {
            DocumentIndexRecord entry{};
            if (!file_.Index->EntryAt(p, entry)) continue;
            entryWarehouse = entry.warehouse;
        }
        if (entryWarehouse % kHeldMark == warehouse) positions.push_back(p);
    }
}

int TSeznamA::PositionAt(std::int32_t index) const {
    if (index < 0 || index >= Count()) return -1;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(At(index)));
}

std::int32_t TSeznamA::RowOfNumber(std::int32_t number) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (file_.DocumentNumberAt(PositionAt(i)) == number) return i;
    return -1;
}

bool TSeznamA::SearchNumber(std::int32_t number) {
    for (std::int32_t i = 0; i < Count(); ++i) {
        const std::int32_t n = file_.DocumentNumberAt(PositionAt(i));
        if (n >= number) {
            FoundIndex = i;
            return n == number;
        }
    }
    FoundIndex = std::max(Count() - 1, 0);
    return false;
}

bool TSeznamA::Refresh() {
    const std::int32_t before = Count();
    const int registered = file_.Index ? file_.Index->Count() : 0;
    file_.RefreshIndex();
    const bool appended = (file_.Index ? file_.Index->Count() : 0) != registered;
    // Positions shift when a number lands between others, so the list is
    // collected again in both modes.
    Collect();
    ClearCache();
    return appended || Count() != before;
}

void TSeznamA::GetText(std::int32_t index, std::string& line) {
    const int p = PositionAt(index);
    line.clear();
    if (p < 0) return;
    file_.GoToDocument(p + 1);
    const DocumentRecord& r = file_.Rec;
    const int characteristic = MovementCharacteristic(r.movementType);
    if (characteristic == 5 && (Flags(r) & kDocTransferred) != 0 && Par52SalesSlips())
        line += '\x02';
    else
        line += ' ';
    if (GlobalSettings.intrastatRecords) {
        DocumentRecord header{};
        const bool statistics =
            DocumentFile && DocumentFile->ReadDocumentHeader(file_.DocumentNumberAt(p), header) &&
            HasIntrastatData(header);
        line += statistics ? "I " : "  ";
    }
    if (r.ordinal == 0) {
        line += NumberInWidth(file_.DocumentNumberAt(p));
        line += r.movementType != 0 ? "   doklad zrušen jinou stanicí"_kam.str()
                                    : "   probíhá jeho vytváření"_kam.str();
        return;
    }
    // Sales and uninvoiced receipts show what their lines are worth now.
    if ((characteristic == 5 || characteristic == 4 || characteristic == 2) &&
        DocumentListRevaluesSales()) {
        DocumentRecord shown = r;
        bool withoutRate = false;
        shown.invoicedPrice =
            ComputeHeaderInvoicedPrice(file_, shown, file_.HeaderRecordNo, &withoutRate);
        line += TDocumentFile::HeaderListLine(shown, DocumentNumberLength());
        // A sale in a foreign currency whose rate is not known has no value
        // in crowns: the column says so rather than show its own currency.
        if (withoutRate && line.size() >= 13)
            line.replace(line.size() - 13, 12, PadLeft(12, "není kurs"_kam.str()));
        return;
    }
    line += TDocumentFile::HeaderListLine(r, DocumentNumberLength());
}

double ComputeHeaderInvoicedPrice(TDocumentFile& file, const DocumentRecord& header,
                                  std::int32_t headerRecord, bool* withoutRate) {
    const int characteristic = MovementCharacteristic(header.movementType);
    // The lines are reckoned as the document's line list reckons them: in the
    // settings of its issued invoice (discounts, VAT kind and period,
    // rounding), or a cash sale's own (its discount and rounding).
    InvoiceHeaderRecord copy{};
    copy.vatKindOverride = 255;
    copy.vatPeriod = static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year2);
    int paymentForm = 0;
    if (characteristic == 4 && header.invoiceNumber != 0) {
        InvoiceHeaderRecord invoice{};
        if (ReadInvoiceHeaderOrNew(header.invoiceNumber, invoice))
            TakeInvoiceSettings(invoice, copy);
        paymentForm = invoice.paymentForm;
    }
    const std::unique_ptr<ExchangeRate> rate = InvoiceExchangeRate(copy);
    if (withoutRate)
        *withoutRate = !rate && InForeignCurrency(copy.flags) && !IsCashLikePayment(paymentForm) &&
                       copy.currencyOrDesk != 0;
    long double sum = 0;
    RecapArray bases{}, vats{};
    DocumentRecord last = header;
    int visited = 0;
    const auto visit = [&](std::int32_t, const DocumentRecord& r) {
        if ((Flags(r) & kDocMovement) != 0 && (Flags(r) & kDocCancelled) == 0) {
            last = r;
            if (characteristic == 2)
                sum += static_cast<long double>(r.quantity) * static_cast<long double>(r.unitPrice);
            else
                AddLineToVatRecap(bases, vats, r, copy.vatKindOverride, copy.vatPeriod, rate.get());
        }
        return ++visited <= 255;
    };
    // The header record is the document's first line: where the caller has
    // just read it, the walk starts from that record.
    if (headerRecord >= 0)
        file.ForEachRecordOfDocument(headerRecord, header, visit);
    else
        file.ForEachRecordOfDocument(file.FindDocument(header.number), visit);
    if (characteristic == 2) return RoundMoney(sum);
    if (characteristic == 5) CashSaleHeaderCopy(last, copy);
    for (int k = 1; k <= 7; ++k) {
        copy.bases[k - 1] = bases[static_cast<std::size_t>(k)];
        copy.vats[k - 1] = vats[static_cast<std::size_t>(k)];
    }
    copy.flags = CashSaleFlags(copy.flags, last);
    // [Global] SEZNAMDOKLADU FACENABEZDPH: the value without the VAT parts.
    const RoundedVatRecap saved = RoundedRecap;
    const double total = DocumentTotalOfRecap(copy, (Flags(header) & kDocPricesWithVat) != 0,
                                              GlobalSettings.invoicedPriceColumn);
    RoundedRecap = saved;
    return total;
}

void TSeznamA::SetMarked(std::int32_t index, bool marked) {
    const int p = PositionAt(index);
    if (marked)
        file_.Mark(p);
    else
        file_.Unmark(p);
}

bool TSeznamA::IsMarked(std::int32_t index) {
    return file_.IsMarked(PositionAt(index));
}

void TSeznamA::DisabledCommands(std::int32_t index, CommandSet& commands) {
    TAccessCollection::DisabledCommands(index, commands);
    if (!GlobalSettings.cashDeskMode || Count() == 0) return;
    const int p = PositionAt(index);
    if (p < 0) return;
    file_.GoToDocument(p + 1);
    if (!CashDeskMayEdit(file_.Rec)) commands.Include(kCmEdit);
}

void TSeznamA::SetNew(void* record) {
    auto& header = *static_cast<DocumentRecord*>(record);
    TDocumentFile::InitRecord(header);
    Refresh();
    header.ordinal = 1;
    header.movementType = LastType;
    header.dayMonth = LastDate;
    header.warehouse = Warehouse;
    header.number = file_.NextDocumentNumber(header);
    // A station with a preset cash desk sells at it.
    if (InvoiceConfig.defaultCashDesk >= 0) header.invoiceNumber = InvoiceConfig.defaultCashDesk;
    OldNumber = 0;
    NewDocument = false;
    PendingCommand = 0;
}

void TSeznamA::TakeOut(std::int32_t index, void* record) {
    const int p = PositionAt(index);
    if (p < 0 || file_.IsHeldByOtherStation(p)) {
        NoDialog = true;  // the refusal: no dialog, TakeIn does nothing
        return;
    }
    CurrentPosition = p;
    file_.GoToDocument(p + 1);
    // An invoice held elsewhere or printed (while printed ones are blocked)
    // keeps its document as it is.
    if (!DocumentInvoiceEditable(file_.Rec)) {
        NoDialog = true;
        return;
    }
    std::memcpy(record, &file_.Rec, sizeof(DocumentRecord));
    file_.HoldDocumentAt(p);
    OldNumber = file_.Rec.number != 0 ? file_.Rec.number : file_.DocumentNumberAt(p);
}

void TSeznamA::TakeIn(void* record) {
    if (NoDialog) {
        CloseHeaderOrder();
        return;
    }
    auto& header = *static_cast<DocumentRecord*>(record);
    if (IsNew) {
        if (!Accepted) return;
        CurrentPosition = file_.PositionOfDocument(header.number);
        if (CurrentPosition < 0) {
            ShowErrorBox("Programová chyba TSeznamA.TakeIn"_kam);
            CloseHeaderOrder();
            return;
        }
        SetFlags(header,
                 NewHeaderStatusBits(header.movementType, GlobalSettings.spreadLinesOutsideVat));
        const int characteristic = MovementCharacteristic(header.movementType);
        if (characteristic == 3 && !ReversalLines.empty()) {
            CreateFromReversal(header);
            file_.ReleaseDocument(header.number);
            PendingCommand = 203;
        } else if ((Flags(header) & kDocMarkB) == 0) {
            NewDocument = true;
        } else if ((header.movementType >= 50 && header.movementType <= 89) ||
                   header.movementType == kMovementDifferenceWriteOff ||
                   header.movementType == kMovementAcquisitionCostUse) {
            header.flags = static_cast<std::int16_t>(Flags(header) & ~kDocMarkB);
            if (HeaderOrder) {
                CreateFromCustomerOrder(header);
                file_.ReleaseDocument(header.number);
                PendingCommand = 211;
            } else {
                NewDocument = true;  // no order agenda: the lines are typed in
            }
        } else {
            header.flags = static_cast<std::int16_t>(Flags(header) & ~kDocMarkB);
            PendingCommand = CreateFromPurchaseOrder(header);
            if (PendingCommand == 208) NewDocument = true;
        }
        if (HeaderJobSheet) {
            CreateFromJobSheet(header);
            file_.ReleaseDocument(header.number);
            NewDocument = false;
            PendingCommand = 211;
        }
        // With cashiers logged in and blocked ([Global] POKLADNIK HESLO and
        // BLOKUJ), a sale carries the logged-in cashier's number.
        if ((GlobalSettings.cashierLoginBits & 6) == 6 && Pokladnici && Pokladnici->Count() > 0 &&
            Pokladnici->HasCurrent() && (characteristic == 4 || characteristic == 5))
            header.kindWord130 = static_cast<std::int16_t>(Pokladnici->CurrentRecord.number);
        CurrentDocumentHeader = header;
        LastDate = header.dayMonth;
    } else {
        if (Accepted) {
            std::int32_t number = header.number;
            int p = CurrentPosition;
            if (number != OldNumber) {
                file_.ChangeDocumentNumber(p, number);
                if (number != header.number) {
                    header.number = number;
                    ShowErrorBox("Číslo dokladu nelze změnit,\rpřihlásila se další stanice"_kam);
                }
                CurrentPosition = p;
            }
            PropagateHeader(header);
        }
        file_.ReleaseDocument(header.number);
    }
    // The invoice is not held across the edit (the update takes and gives
    // its mark itself), so no mark is cleared here: it could be another
    // station's.
    if (MovementCharacteristic(header.movementType) == 4 && header.invoiceNumber > 0)
        UpdateInvoiceFromDocument(header, Accepted, !IsNew, IsNew ? 0 : OldNumber);
    // An order the take-in did not use is let go.
    CloseHeaderOrder();
    LastType = header.movementType;
    if (!Filtered) Warehouse = header.warehouse % kHeldMark;
    Refresh();
    Current = std::max(RowOfNumber(header.number), 0);
}

bool TSeznamA::Edit(void* record, int command) {
    DialogInvoice = {};
    const bool accepted = TAccessCollection::Edit(record, command);
    // The order a new document's header opened waits for the take-in, which
    // makes the lines from it; any other is let go here.
    if (!(Accepted && IsNew)) CloseHeaderOrder();
    if (DialogInvoice.number > 0) {
        // The dialog left the attached invoice in use; the take-in and the
        // lines window take it again when they need it.
        ReleaseDocumentInvoice(DialogInvoice.number);
        if (!Accepted && DialogInvoice.created) {
            // The invoice made for a document that never came holds no document: it goes.
            DocumentRecord header = *static_cast<const DocumentRecord*>(record);
            header.invoiceNumber = DialogInvoice.number;
            UpdateInvoiceFromDocument(header, false, !IsNew, OldNumber);
            DialogInvoice = {};
        }
    }
    // A new document goes on to its lines window, which ends the invoice work.
    if (!(Accepted && IsNew)) EndDocumentInvoice();
    return accepted;
}

void TSeznamA::CreateFromReversal(const DocumentRecord& header) {
    // The paired receipt's lines become the reversal's, written without
    // touching the cards (0x0008), chained in their order.
    file_.BeginUpdate();
    std::int32_t previous = -1;
    int ordinal = 0;
    for (DocumentRecord r : ReversalLines) {
        if (ordinal == 255) break;
        r.ordinal = static_cast<std::uint8_t>(++ordinal);
        r.warehouse = header.warehouse % kHeldMark;
        r.number = header.number;
        r.movementType = header.movementType;
        r.headerValue = header.headerValue;
        r.invoiceNumber = header.invoiceNumber;
        r.firm = header.firm;
        r.dayMonth = header.dayMonth;
        r.invoicedPrice = header.invoicedPrice;
        r.cardLink = r.documentLink = -1;
        SetFlags(r, kDocMovement | kDocNoCardEffect);
        AssignLineAccounts(r, 0);
        std::int32_t recno = -1;
        file_.WriteMovementRecord(r, recno, previous, kOpNew, false);
        previous = recno;
    }
    file_.EndUpdate();
    ReversalLines.clear();
}

void TSeznamA::PropagateHeader(const DocumentRecord& header) {
    // The header fields into every record of the document, under the lock.
    const std::int32_t first = file_.FindDocument(header.number);
    if (first < 0) return;
    file_.BeginUpdate();
    std::int32_t n = first;
    const std::int32_t records = file_.RecordCount();
    for (std::int32_t visited = 0; n >= 0 && n < records && visited <= records; ++visited) {
        DocumentRecord r{};
        file_.ReadRecordInto(n, r);
        CopyHeaderFields(header, r);
        file_.WriteRecordFrom(n, r);
        n = r.documentLink;
    }
    file_.EndUpdate();
    ClearCache();
}

void TSeznamA::UnlockDocument(int p) {
    if (p < 0 || !file_.IsHeldAt(p)) return;
    // Clearing another station's mark while that station still works on the
    // document would let two stations write one document: only the reserved
    // mode or a station alone in the network may do it.
    if (!ReservedMode && !StationAloneInNetwork()) {
        ShowErrorBox(
            "Doklad může používat jiná stanice.\rOdemknutí je možné jen v servisním režimu\rnebo když je stanice v síti sama."_kam);
        return;
    }
    if (AskYesNo("POZOR! Doklad může používat jiná stanice.\rOpravdu ho chcete odemknout?"_kam))
        file_.ReleaseDocumentAt(p);
    ClearCache();
}

bool TSeznamA::DeleteDocument(int p) {
    if (p < 0) return false;
    const bool deleted = CancelWholeDocument(file_.DocumentNumberAt(p));
    Refresh();
    return deleted;
}

int TSeznamA::DocumentKindAt(int p) {
    return file_.CharacteristicAt(p);
}

int TSeznamA::TransferBlockState(int p) {
    // Only sales slips that go to the cash book automatically carry the block.
    if (!Par52SalesSlips() || p < 0) return 0;
    file_.GoToDocument(p + 1);
    if (MovementCharacteristic(file_.Rec.movementType) != 5) return 0;
    return (Flags(file_.Rec) & kDocTransferred) != 0 ? 1 : -1;
}

void TSeznamA::ToggleTransferBlock(int p) {
    const int state = TransferBlockState(p);
    if (state == 0) return;
    if (file_.IsHeldAt(p)) {
        ShowErrorBox("Doklad používán jinou stanicí"_kam);
        return;
    }
    const bool ask = state == 1
                         ? AskYesNo("Doklad bude odblokován, aby mohl být znovu převeden."_kam)
                         : AskYesNo("Doklad bude zablokovan a nebude převeden do XW"_kam);
    if (!ask) return;
    const std::int32_t number = file_.DocumentNumberAt(p);
    file_.HoldDocumentAt(p);
    file_.BeginUpdate();
    file_.ForEachRecordOfDocument(
        file_.FindDocument(number), [&](std::int32_t n, const DocumentRecord& stored) {
            DocumentRecord r = stored;
            r.flags = static_cast<std::int16_t>(Flags(r) ^ kDocTransferred);
            file_.WriteRecordFrom(n, r);
            return true;
        });
    file_.EndUpdate();
    file_.ReleaseDocument(number);
    ClearCache();
}

void TSeznamA::RemoveEmptyDocument(std::int32_t number) {
    const int p = file_.PositionOfDocument(number);
    if (p < 0) {
        ShowErrorBox("Doklad "_kam.str() + IntToStrWidth(number, 6) + " nenalezen!"_kam.str());
        return;
    }
    file_.DeleteDocumentAt(p);
    Refresh();
    Current = std::clamp(Current, 0, std::max(Count() - 1, 0));
}

}  // namespace kavlen
