#pragma once
// TDeliveryNotePrint: every text document that is not an invoice -- the
// delivery note of an invoice or of a stock document, the offer and the
// order copy of a received order, the dispatch slip and (through
// TPickingListPrint) the picking list. The documents share the 21-line
// template of text block 2 (lines 1-15 the head, 17 the item-table head,
// 18-21 the signatures), the item table of printed_item_table.h and one
// print routine whose mode letter chooses the variant:
//
//     ' ' delivery note     'A'/'B' consignment notes    'N' offer
//     'O' order copy        'V' picking list              'X' dispatch slip
//
//     TDeliveryNotePrint note;
//     note.InitFromDocument(header);            // or InitFromInvoice
//     if (OpenDocumentPrinter(3, title)) { note.PrintDeliveryNote(false, ' '); ClosePrintOutput();
//     }
//
// Copies: DODLIKOP of TISKDODLI gives the copies after the first; each
// copy ends with a form feed except the last on a Windows printer.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/date_num.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "partners/partner_record.h"
#include "sales/cash_desk/eet/eet_print.h"
#include "sales/print_blocks/printed_document.h"
#include "sales/prints/chemical_register.h"

namespace kavlen {

inline constexpr int kDeliveryNote = 1;
inline constexpr int kSalesSlip = 2;
inline constexpr int kOrderCopy = 3;

// Sales slips are kept in the EET store under their number + this offset.
inline constexpr int kSalesSlipEetOffset = 1000000;

class TDeliveryNotePrint : public TPrintedDoc {
public:
    TDeliveryNotePrint() = default;

    // From an invoice header and its items (the caller's list).
    void InitFromInvoice(const InvoiceHeaderRecord& header,
                         const std::vector<DocumentRecord>& items);
    // From the header record of a stock document: its own items, its firm
    // as the customer, its number as the delivery-note number.
    void InitFromDocument(const DocumentRecord& document);

    void CheckPageBreak(std::int32_t limit) override;
    void NewPage() override;
    virtual bool AskVatRecap();
    virtual void Recalculate();
    virtual void BuildHeader(int vatPeriod, char mode);
    virtual void PrintFooter();

    // Prints the document with all its copies; noQuestion skips the
    // question for the VAT recapitulation.
    void PrintDeliveryNote(bool noQuestion, char mode);

    // --- dangerous goods (consignment notes 'A' and 'B')
    // The items found in the register of chemical substances, once per key.
    void CollectDangerousGoods();
    // The "obal: " line after a dangerous item with a packaging designation.
    void PrintPackagingLineOfItem(const DocumentRecord& item);
    // The substances, and the sender's declaration of the mode.
    void PrintDangerousGoodsTexts(char mode);
    // The drawn footer of a Windows printer (VRATKA2): signature cells, the
    // pallets and packaging delivered, and the box for notes on the delivery.
    void PrintDeliveryGraphicFooter();
    void PrintAdrLine(std::string_view text, std::int32_t linesNeeded);
    void PrintAdrCondensedLine(std::string_view text);

    // Moves the customer block up for the offer, the order copy, the
    // picking list and the half-page form.
    void RearrangeHeader(char mode);

    bool AskedVatRecap = true;
    PartnerRecord Customer{};
    // The customer's name as the partner table holds it (up to 30 characters).
    std::string CustomerName;
    std::array<std::string, 21> HeaderLines;
    std::int32_t HeaderLineCount = 21;
    double DeliveryTotal = 0;
    int DocKind = kDeliveryNote;
    // A sales slip's registration as decided before its printer opened
    // (1 register, 0 not); -1: asked when the slip is printed.
    int EetWanted = -1;
    std::int32_t CopiesLeft = 0;
    std::string DocNumberText;
    // The document's note when the caller gives it (a received order's own
    // note), in place of the one the note file keeps for the document.
    std::optional<std::string> GivenNote;
    bool TransferDoc = false;
    DateNum IssueDate = 0;
    bool AltSupplier = false;
    bool HalfPage = false;
    std::int32_t FormTop = 230;
    // The items were built from an invoice (not from a stock document).
    bool FromInvoice = false;
    std::unique_ptr<TSeznamChem> ChemRegister;
    std::map<std::string, std::string> DangerousGoods;  // item key text -> name
    bool HasDangerousGoods = false;
    // A sales slip's EET codes, registered before its first copy.
    EetPrintCodes EetCodes;
    std::vector<std::string> EetTextLines;
};

// The picking list of an issued-invoice document: the item code, name,
// unit and quantity of each line, no prices, no totals or signatures.
class TPickingListPrint : public TDeliveryNotePrint {
public:
    explicit TPickingListPrint(const DocumentRecord& document);
    void PrintItemTableHead(bool wide) override;
    void PrintFooter() override {}
};

// The date printed as date of issue: today, the date of the taxable supply
// (DATVY1) or none (DATVY2).
DateNum IssueDateOf(const InvoiceHeaderRecord& header);

// The document list's delivery note (205), consignment note A (206) or B
// (207) of the document at a 1-based registry position; refused unless the document is an issued
// invoice, a cash sale, goods to the shop or of type 80 or 82, and when it has no delivery-note
// number. Over several documents in one run, `vatRecap` carries the answer to
// "Tisknout daňovou rekapitulaci?": empty, the note asks and the answer is
// kept; given, the note prints by it without asking.
void PrintDocumentDeliveryNote(int command, int position, std::optional<bool>* vatRecap = nullptr);
// The invoice agenda's delivery note (159) or consignment note A (160) or
// B (161) of an invoice: its items in the given item order (printed_document.h),
// printer kind 3.
void PrintInvoiceDeliveryNote(const InvoiceHeaderRecord& header, int command, int itemOrder);
// The document list's picking list (222); only for issued invoices.
void PrintPickingList(int position);

}  // namespace kavlen
