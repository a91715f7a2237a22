/*
 * Holds the lines of one stock document while a window works on them. The constructor loads the
 * lines with the help of the hooks below and makes the list current. After that the lines window
 * draws from GetText and DisabledCommands, while Edit and TakeIn carry a line into the document.
 * Posting goes through the shared CardFile, so the right warehouse has to be opened before a card
 * is read. PreviousRecord is moved to the last stored record after an accepted edit or an added
 * packaging line, so that the next line chains behind it.
 */
#include "windows/stock/documents/document_line_list.h"

#include <cstring>
#include <utility>

#include "agendas/packaging/goods_packaging.h"
#include "agendas/packaging/packaging_journal.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "sales/invoices/invoice_doc.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/movement_type_link.h"
#include "stock/lines/document_line_rules.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "windows/accounting/statutory/excise_items_window.h"
#include "windows/stock/documents/document_lines.h"

namespace kavlen {

TSeznamB* CurrentLineList = nullptr;

TSeznamB::TSeznamB(int position, int loadSwitch, const DocumentRecord& header) {
    // Must come before Load, because LoadInvoiceHeader and WholeItemTransferHook read CurrentLine.
    // Load is called from this constructor rather than the base's, so virtual calls made in it
    // reach this class's overrides.
    CurrentLine = header;
    Load(position, loadSwitch);
    CreateCache(30);
    // Registered last: if loading throws, no pointer to a half-built list stays behind.
    CurrentLineList = this;
}

void TakeInvoiceSettings(const InvoiceHeaderRecord& invoice, InvoiceHeaderRecord& copy) {
    copy.flags = invoice.flags;
    copy.number = invoice.number;
    copy.issueDate = invoice.issueDate;
    copy.discount1 = invoice.discount1;
    copy.vatKindOverride = invoice.vatKindOverride;
    copy.vatPeriod = invoice.vatPeriod;
    copy.currencyOrDesk = invoice.currencyOrDesk;
    copy.discount2 = invoice.discount2;
    copy.compoundDiscount = invoice.compoundDiscount;
    copy.rateMask = invoice.rateMask;
}

// When no invoice header can be read, the document date and the header copy stay as they were.
void TSeznamB::LoadInvoiceHeader(int loadSwitch) {
    InvoiceHeaderRecord invoice{};
    if (!ReadInvoiceHeaderOrNew(CurrentLine.invoiceNumber, invoice)) return;
    // The date is kept in 16 signed bits, so 45000 is held as -20536; read it back through
    // std::uint16_t to get 45000 again.
    DocumentDate = static_cast<std::int16_t>(invoice.supplyDate);
    if (loadSwitch != 0) {
        TakeInvoiceSettings(invoice, Buffer);
        return;
    }
    // The whole header; its recapitulation is this document's lines'.
    Buffer = invoice;
    // The assignment above also brought the invoice's stored sums, which must not mix with those
    // of the lines.
    for (Real48& b : Buffer.bases) b = 0.0L;
    for (Real48& v : Buffer.vats) v = 0.0L;
}

void TSeznamB::WholeItemTransferHook() {
    ReadStockCard(CurrentLine.warehouse, CurrentLine.item.View());
}

TSeznamB::~TSeznamB() {
    // A list created later may have taken the pointer over; that one must stay current when this
    // one goes.
    if (CurrentLineList == this) CurrentLineList = nullptr;
}

// Entry i is a copy of Line(i)'s record, so indexes match the list but changes to the result don't
// reach it.
std::vector<DocumentRecord> TSeznamB::Records() const {
    std::vector<DocumentRecord> out;
    out.reserve(static_cast<std::size_t>(Count()));
    for (std::int32_t i = 0; i < Count(); ++i) out.push_back(Line(i)->Record);
    return out;
}

// The answer holds for the whole list, since it rests on the header copy and CurrentLine, not on a
// single line. In costPlant the thousands decide: 5203 / 1000 is 5 and qualifies, 203 / 1000 is 0
// and does not.
bool TSeznamB::ShowsCountryOfOrigin() const {
    if (!GlobalSettings.intrastatRecords) return false;
    return Buffer.vatKindOverride == 8 ||
           (MovementCharacteristic(MovementType) == 1 && CurrentLine.costPlant / 1000 != 0);
}

// Characteristic 4 rules out the characteristic 1 branch above, so this comes down to Intrastat
// records being on and VAT kind 8.
bool TSeznamB::CanFixCountry() const {
    return ShowsCountryOfOrigin() && MovementCharacteristic(MovementType) == 4;
}

// A negative number leaves no line out, which suits a line not stored yet. With records 7 and 9
// worth 100 and 40, passing 9 gives 100 and passing -1 gives 140.
double TSeznamB::OtherLinesTotal(std::int32_t recordNumber) const {
    long double total = 0;
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Line(i)->RecordNumber != recordNumber || recordNumber < 0)
            total += static_cast<long double>(Line(i)->Record.amount);
    return static_cast<double>(total);
}

void TSeznamB::GetText(std::int32_t index, std::string& line) {
    const DocumentRecord& r = Line(index)->Record;
    if ((static_cast<std::uint16_t>(r.flags) & kDocText) == kDocText &&
        (r.flags & kDocMovement) == 0) {
        // A text line reuses the record's bytes from offset 2 as a length byte followed by
        // characters. The length is capped at 120, so a length byte of 200 still yields 120
        // characters.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r) + 2;
        line.assign(reinterpret_cast<const char*>(bytes + 1), std::min<std::size_t>(bytes[0], 120));
        return;
    }
    // Intrastat evidence names the line's country of origin.
    const std::string country =
        ShowsCountryOfOrigin() ? CountryOfOriginCode(r.costPlant % 1000) : std::string();
    line = TDocumentFile::LineListLine(r, 1, country, false);
    const int characteristic = MovementCharacteristic(r.movementType);
    if (SinglePlantMode && (characteristic == 4 || characteristic == 5)) {
        // The sale value goes at the end in 11 places: 2 pieces at 150 without discount add "
        // 300.00".
        const auto rate = InvoiceExchangeRate(Buffer);
        line += RealToStr(LineSaleValue(r, rate.get()), 11, 2);
    }
    if (IsSingleCentreSale())
        line = PadLeftCh(std::to_string(r.inventoryNumber), 8, ' ') + " " + line;
}

void TSeznamB::DisabledCommands(std::int32_t index, CommandSet& commands) {
    LineCommandState state;
    state.deletionsForbidden = ParamValues.lineEntrySwitch;
    state.cashBookState = CashBookCheck;
    // The index is checked because the rules are also asked about positions outside the list, such
    // as in an empty one; the cashier test then stays unset.
    if (OtherCashierLine && index >= 0 && index < Count())
        state.otherCashierLine = OtherCashierLine(Line(index)->Record);
    commands = CommandSet();
    for (int c : LineDisabledCommands(Records(), index, state)) commands.Include(c);
}

bool TSeznamB::Edit(void* record, int command) {
    const auto& r = *static_cast<const DocumentRecord*>(record);
    // Only a new line of the two multi-warehouse sales may start without an open card file.
    // Editing an existing line of these types still needs it.
    if (!(command == kCmNew && (r.movementType == kMovementMultiWarehouseCashSale ||
                                r.movementType == kMovementMultiWarehouseInvoiceSale))) {
        if (!OpenCardFileOfWarehouse(r.warehouse) || !CardFile) return false;
    }
    if (command == kCmEdit && CardFile) {
        CardFile->ReadCard(r.item.View());
        if (!CardFile->Found) {
            ShowErrorBox("Položka není na skladě"_kam);
            return false;
        }
    }
    const bool accepted = TSeznamB_::Edit(record, command);
    if (accepted) PreviousRecord = LastLineRecordNumber();
    return accepted;
}

void TSeznamB::TakeIn(void* record) {
    // Worked out before the base call and reset at once, so the mark left by the line dialog
    // counts for one line only.
    const bool newItem = IsNew && Accepted && NewItemCard;
    NewItemCard = false;
    DocumentRecord r{};
    std::memcpy(&r, record, sizeof r);
    TSeznamB_::TakeIn(record);
    if (newItem && GlobalSettings.exciseProofKey && NewItemLineAsksExciseData()) {
        // The next line the lines window asks for waits for the editor: no
        // other list takes it while the editor runs.
        const int pending = std::exchange(PendingListCommand, 0);
        EditExciseItemOf(r.warehouse, r.item.View());
        PendingListCommand = pending;
    }
}

void TSeznamB::NewSaleLineHook() {
    if (Count() == 0) return;
    TDocumentFile& f = PostingDocumentFile();
    f.BeginUpdate();
    // Taken by value: AddPackagingLine overwrites its argument with the packaging line, which
    // through a reference would replace the goods line.
    DocumentRecord line = Line(Count() - 1)->Record;
    // The packaging of the packaging too, never a third level.
    if (AddPackagingLine(line)) AddPackagingLine(line);
    f.EndUpdate();
    Current = Count() - 1;
    ClearCache();
}

// Nothing is stored and the argument stays unchanged until the posting succeeds, so each early
// return leaves the document as it was.
bool TSeznamB::AddPackagingLine(DocumentRecord& line) {
    std::string packaging;
    double perPackage = 0;
    if (!GoodsInPackagingOfLine(line, packaging, perPackage)) return false;
    if (!OpenCardFileOfWarehouse(line.warehouse) || !CardFile) return false;
    CardFile->ReadCard(packaging);
    if (!CardFile->Found) return false;
    const std::int32_t quantity =
        PackagingQuantity(static_cast<double>(LineStockQuantity(line)), perPackage);
    if (quantity == 0) return false;
    // The ordinal fills one byte, so a step beyond 255 would wrap to 0.
    if (Count() >= 255) {
        ShowErrorBox("Doklad smí mít max. 255 vět."_kam);
        return false;
    }
    // Document, warehouse and movement type carry over from the goods line; what depends on the
    // item is replaced below.
    DocumentRecord r = line;
    const StockCardRecord& card = CardFile->Card;
    r.item.Assign(card.item.View());
    r.name = card.name.View();
    r.unit = card.unit;
    r.vatRateCode = card.vatCode;
    r.unitPrice = card.averagePrice;
    r.salePrice = card.averagePrice;
    // The list price wins when the item is in the price list; otherwise the card's average price
    // set above stays.
    if (PriceListFile && PriceListFile->ReadItem(ItemKeyText(card.item.View())))
        r.salePrice = PriceListFile->Record.prices[0];
    r.quantity = quantity;
    r.amount = static_cast<long double>(quantity) * static_cast<long double>(r.unitPrice);
    // The copied links belong to the goods line's own record, so the new line starts without them.
    r.cardLink = -1;
    r.documentLink = -1;
    const int characteristic = MovementCharacteristic(r.movementType);
    if (!((characteristic == 4 || characteristic == 5) && ProgramOptionOn(kOptLineDiscounts)))
        r.discount = 0;
    AssignLineAccounts(r, 0);
    ClearDocFlags(r, kDocNoCardEffect);
    r.ordinal = static_cast<std::uint8_t>(line.ordinal + 1);
    std::int32_t recno = -1;
    // A line is formed only once its posting went through.
    if (!PostListLine(*CardFile, r, recno, LastLineRecordNumber(), kOpNew,
                      PlanPackagingFollowUp(r, r, kOpNew)))
        return false;
    Insert(new TDocumentLine(r, recno));
    PreviousRecord = recno;
    line = r;
    return true;
}

}  // namespace kavlen
