#pragma once
// The print of an invoice, credit note, advance or pro-forma invoice as a
// text document: the 27-line header template (text block 1) with the
// supplier, the customer, numbers, dates and bank data laid over it, the
// item table, the VAT recapitulation and totals, the EET codes of a cash
// sale, discounts, the message and the footer; PocKop further copies.
//
// The command that asks the print's questions and prints the open invoice
// is PrintInvoiceDocument (invoice_print_command.h).
//
// Marking. The invoice is marked printed (0x1000), and a cash invoice that
// got an EET answer posted, only when at least one copy was printed.
// EET. A cash-like invoice is registered once, before the first copy, and
// every copy prints the same codes.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/program/invoice_header_record.h"
#include "partners/partner_record.h"
#include "sales/cash_desk/eet/eet_print.h"
#include "sales/print_blocks/printed_document.h"

namespace kavlen {

class TInvoiceDoc;
class TSeznamPOL;

// The order numbers met on the items: above 0, each once, in item order.
std::vector<std::int32_t> OrderNumbersOf(const std::vector<DocumentRecord>& items);

// The supplier block of the invoice header (file code page): four name and
// address lines, the registration number and the VAT identification.
struct SupplierRecord {
    std::array<std::string, 4> lines;
    std::string companyNumber, vatId;
    bool vatIdAsIs = false;  // printed as it stands, not dated
};
// The firm's own data of the text parameter file.
SupplierRecord OwnFirmSupplier();

class TInvoicePrint : public TPrintedDoc {
public:
    void CheckPageBreak(std::int32_t limit) override;
    std::int32_t PageLines() override { return PageLinesValue; }
    // The home block; printed in two currencies, the second block laid
    // over its left side.
    void PrepareVatRecap(bool pricesWithVat) override;
    // In another currency the block computes with the default flag word.
    InvoiceHeaderRecord RecapHeader() const override;

    void BuildInvoiceHeaderLines();
    // "Datum vystavení dokladu:" and the date, with the dealer when printed.
    std::string IssueDateText(bool withDealer) const;
    // Site 457, an invoice printed in its own foreign currency: the account
    // with the next code below the first, in 25 header lines.
    bool SecondBankAccountPrinted() const;
    void PlaceSecondBankAccount(const std::string& bic);
    void PlaceSupplierAndCustomer();
    // KRATKE: the payment part moved up beside the addresses, 17 lines.
    void ShortHeaderLines();
    // One copy.
    void PrintInvoiceBody();
    void PrintInvoiceFooter();
    void PrintEetLines();
    void PrintDiscountLine(std::int16_t discount, std::uint16_t reason);
    // The firm's header text of an invoice (CENVYM + HLAVFAK1, HLAVFAK2 to
    // HLAVFAK5); with TISKZAHLFAK 1 only after Yes, asked once per print.
    void HeaderTextBlock();
    // Site 392: header line 16 with the vehicle of the transport text's
    // first word (section Auta) drawn at its start on a Windows printer.
    // False when the word is no vehicle (the line prints as usual).
    bool PrintVehicleLine(const std::string& line);
    // The packaging return on its own page with supplier and customer
    // swapped, and the slip for the cash desk.
    void PrintPackagingReturnPage();

    PartnerRecord Customer{};
    // The customer's name as the partner table holds it (up to 30 characters).
    std::string CustomerName;
    // '*' when the customer has a delivery address of its own.
    char DeliveryMark = ' ';
    SupplierRecord Supplier = OwnFirmSupplier();
    std::int32_t PageLinesValue = 0;
    // The VAT recapitulation in the second currency of the print.
    std::array<std::string, 24> SecondRecapLines;
    std::int32_t SecondRecapCount = 0;
    std::int32_t HeaderLineCount = 23;
    bool HasIban = false;
    std::array<std::string, 27> HeaderLines;
    std::vector<std::string> NoteLines;
    std::vector<std::string> EetTextLines;
    // Site 206: the text lines of the received orders' lines not yet fully
    // delivered (orders/received/received_orders.h, UndeliveredLineTexts of
    // OrderNumbersOf the items), read by the print command; offered above
    // the footer when any.
    std::vector<std::string> UndeliveredOrderLines;
    // Command 802: the accounting recapitulation with its VAT lines.
    bool AccountingRecapSwitch = false;
    // The answer to "Tisknout text v záhlaví faktury?": -1 not asked yet.
    int HeaderTextAnswer = -1;
};

// The footer lines of an invoice (cash-like or not), up to the last filled
// one: "DD.MM.RRRR" becomes the due date and each run of '$' the total
// right-aligned in the run; with the packaging return both become blanks
// and the first "Kč" too.
std::vector<std::string> BuildFooterLines(const InvoiceHeaderRecord& header, bool packagingReturn);

// Runs an item-list operation of the invoice layer over the print's own
// copy of the items (the stored items stay as they are).
void OnPrintItems(TPrintedDoc& print, const std::function<void(TSeznamPOL&)>& operation);
// The recapitulation of the header as it stands, for the second block.
void BuildSecondRecap(TInvoicePrint& print);

}  // namespace kavlen
