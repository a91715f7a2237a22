#pragma once
// TSeznamB: the lines of one stock document as the lines window and the line
// dialog see them. It adds to TSeznamB_ (document_lines.h) the display text
// of a line, the commands each line refuses, and the records in chain order
// for the rules of document_line_rules.h.
//
// One list is current at a time (CurrentLineList); the lines window owns it
// for its modal run.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "stock/lines/document_line_rules.h"
#include "windows/stock/documents/document_lines.h"

namespace kavlen {

class TSeznamB final : public TSeznamB_ {
public:
    // Loads the document at the registry position with this list's hooks;
    // loadSwitch 1 takes only the settings of the document's issued invoice;
    // `header` as TSeznamB_'s.
    explicit TSeznamB(int position, int loadSwitch = 0, const DocumentRecord& header = {});
    ~TSeznamB() override;

    void GetText(std::int32_t index, std::string& line) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    bool Edit(void* record, int command) override;
    // The base TakeIn; then, with the excise proof key given, a new line
    // whose item had no card in its warehouse opens the item's excise data
    // (EditExciseItemOf, windows/accounting/statutory/excise_items_window.h;
    // not at site 107).
    void TakeIn(void* record) override;
    // After a new sales line: its packaging line and the packaging's own
    // (GoodsInPackagingOfLine, agendas/packaging/goods_packaging.h).
    void NewSaleLineHook() override;
    // An issued-invoice document (ReadInvoiceHeaderOrNew,
    // sales/invoices/invoice_doc.h): the invoice's date of the taxable supply
    // becomes the document date, and its header (only its settings with
    // loadSwitch 1) the list's header copy, whose recapitulation the lines
    // then make.
    void LoadInvoiceHeader(int loadSwitch) override;
    // A whole-item transfer (type 83): its item's card is read into the
    // program-wide card buffer of its warehouse.
    void WholeItemTransferHook() override;
    // The packaging line of `line` (changed into it) posted after the last
    // record with its partner's packaging card (PostListLine,
    // stock/posting/document_line_posting.h); false when none was formed (no
    // packaging, no whole package, the posting refused, or the document full
    // at 255 records).
    bool AddPackagingLine(DocumentRecord& line);

    // The line records in chain order.
    std::vector<DocumentRecord> Records() const;
    // Intrastat evidence: the lines carry a country of origin (offset 34).
    bool ShowsCountryOfOrigin() const;
    bool CanFixCountry() const;
    // The document total of the lines other than `line` (by record number).
    double OtherLinesTotal(std::int32_t recordNumber) const;

    // In cashier mode: the line belongs to another cashier than the logged-in
    // one (the lines window installs the cash desk's test); unset, none does.
    std::function<bool(const DocumentRecord&)> OtherCashierLine;
    bool PasteMode = false;
    // Set by the line dialog on OK: the new line's item had no card yet.
    bool NewItemCard = false;
};

extern TSeznamB* CurrentLineList;

// The settings of an issued invoice that its document's lines are reckoned
// in: flags, number, date of issue, discounts and their VAT groups, the VAT
// kind and period, the cash desk; the rest of `copy` stays.
void TakeInvoiceSettings(const InvoiceHeaderRecord& invoice, InvoiceHeaderRecord& copy);

}  // namespace kavlen
