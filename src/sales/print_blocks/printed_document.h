#pragma once
// TPrintedDoc: the root of every commercial document printed as text lines
// (invoices, delivery notes, offers, order copies, sales slips). It prints
// fixed-pitch lines through the one print channel (print/channel/print_channel.h):
// on a port printer as text with the control strings of the printer set-up,
// on a Windows printer (a CUPS printer or a PDF file) in a fixed-pitch font
// whose width is chosen so that 78 normal characters, or LineWidth condensed
// ones, fill the printable width less the indentation and the right margin
// OdsazFakP of the invoice print settings.
//
//     TInvoicePrint doc(...);           // a derived document
//     OpenDocumentPrinter(4, title);    // the printer of the document kind
//     doc.SetupWindowsGeometry();
//     ...                               // page header first: LineNo starts at 99
//     ClosePrintOutput();
//
// Texts handed to the line routines are in the file code page; they go to
// the screen code page here and to the printer's code page in the channel.
// The derived documents own the page rule (CheckPageBreak, NewPage) and may
// replace the item table and the VAT recapitulation through the virtual slots.
//
// Failures: a print error inside PrintCondensedLine shows "Chyba tisku:
// kod=<step>" and the print goes on with the next line; the channel reports
// its own errors (a port that cannot be written raises EInOutError).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/exchange_rate.h"
#include "base/text/text_routines.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

struct RecapAmounts;

// Print modes of the item table.
inline constexpr char kPrintNormal = ' ';
inline constexpr char kPrintOffer = 'N';
inline constexpr char kPrintOrderCopy = 'O';
inline constexpr char kPrintPickingList = 'V';
inline constexpr char kPrintDispatchSlip = 'X';

// Optional columns of the wide item table.
inline constexpr std::uint16_t kColumnItemCode = 1;
inline constexpr std::uint16_t kColumnOtherVatPrice = 2;
inline constexpr std::uint16_t kColumnValueBeforeDiscount = 4;
inline constexpr std::uint16_t kColumnDiscount = 8;

// Control codes inside printed lines (PrintStyledLine).
inline constexpr char kCodeBoldOn = '\x03';
inline constexpr char kCodeBoldOff = '\x04';
inline constexpr char kCodeBoldWideOn = '\x05';
inline constexpr char kCodeBoldWideOff = '\x06';
inline constexpr char kCodeSeparator = '\x07';

// Lays a text over a header template at its 1-based line and column.
template <std::size_t N>
void PutText(std::array<std::string, N>& lines, int line, int column, std::string_view text);

// The item orders of a printed document ("Pořadí položek").
inline constexpr int kOrderOfEntry = 0;
inline constexpr int kOrderByName = 1;
inline constexpr int kOrderByCode = 2;
inline constexpr int kOrderByShelf = 3;  // offered with program option 32

// Pre-printed form mode of the invoice print flag word.
inline constexpr std::uint16_t kPrintPreprintedForm = 0x0400;

class TPrintedDoc {
public:
    TPrintedDoc();
    virtual ~TPrintedDoc() = default;
    TPrintedDoc(const TPrintedDoc&) = delete;
    TPrintedDoc& operator=(const TPrintedDoc&) = delete;

    // --- virtual slots, in their order
    virtual void CheckPageBreak(std::int32_t limit);
    virtual void NewPage();
    virtual std::int32_t PageLines();
    virtual void PrepareVatRecap(bool pricesWithVat);
    virtual void PrintItemTableHead(bool wide);
    virtual void PrintItemLine(const DocumentRecord& line, bool show, char mode, int vatPeriod,
                               double coefficient, const ExchangeRate* rate);

    // --- the VAT recapitulation block (vat_recap_block.cpp)
    // The header PrepareVatRecap builds the block from: Header here; a print
    // in another currency computes with the default flag word.
    virtual InvoiceHeaderRecord RecapHeader() const;
    // The bases and VAT amounts of the document's own block, as
    // PrepareVatRecap with the same choice builds it, whatever block was
    // built last.
    RecapAmounts VatRecapAmounts(bool pricesWithVat) const;

    // --- the items
    // Takes the document's items as the object's own list in the given item
    // order (kOrderOfEntry unless the print flag POLABC has "Pořadí položek"
    // asked), PricesWithVat from the first item.
    void BuildPrintItems(std::vector<DocumentRecord> items, int order);
    // The same for the items of Header (its documents in the month's
    // document file and its own items), in the given order.
    void BuildPrintItems(int order);
    // Header's live items in their stored order as the object's own list;
    // the keyed form takes the cancelled document lines too.
    void OpenPrintItems();
    void OpenPrintItemsKeyed();
    // The sum of Header's old-period negative items (the advance received).
    double OldNegativeItemsTotal() const;
    // Prints with the caller's list, which stays the caller's.
    void BorrowPrintItems(const std::vector<DocumentRecord>& items);
    void FreePrintItems();

    // --- styles and geometry
    void SelectNormalStyle();
    void SelectCondensedStyle();
    void SetupWindowsGeometry();
    void SetupCondensedGeometry();

    // --- line primitives (texts in the file code page)
    // A rule of n characters; a negative n leaves the line open.
    void PrintRule(std::int32_t n, bool doubleRule);
    void PrintCondensedLine(std::string_view text);
    void PrintNormalLine(std::string_view text);
    void PrintCondensedStyledLine(std::string_view text);
    // Stored lines up to index last; the printed count is added to LineNo.
    std::int32_t PrintTextBlock(const std::vector<std::string>& lines, std::int32_t last,
                                bool spaceAfter);
    // "Reg.: " and the firm's registration in the trade register (ADRESARR1,
    // ADRESARR2) under a rule, when there is one.
    void PrintRegistrationLine();
    // A table line, condensed or normal, counted in LineNo.
    void PrintItemTextLine(std::string_view text, bool condensed);

    std::int32_t LineNo = 0;
    std::int32_t PageNo = 0;
    InvoiceHeaderRecord Header{};
    bool PrintPackagingReturn = false;
    bool PricesWithVat = false;
    std::int32_t LineWidth = 78;
    bool ShowOtherVatPrice = false;
    std::array<std::string, 24> VatRecapLines;
    std::int32_t VatRecapCount = 0;
    std::array<std::string, 24> EetLines;
    // The items: the caller's list (ListBorrowed) or ItemList.
    const std::vector<DocumentRecord>* Items = nullptr;
    std::uint16_t ColumnMask = 0;
    std::int32_t NameWidth = 30;
    std::int32_t CondensedPrefix = 0;
    std::int32_t Indent = 0;
    bool ListBorrowed = true;
    // The item list is in shelf order: rules between shelves.
    bool ShelfOrder = false;
    std::uint16_t GroupKey = 0;
    std::int32_t GroupCount = 0;
    std::vector<DocumentRecord> ItemList;
    std::int32_t CondensedCharWidth = 0;
    std::int32_t NormalCharWidth = 0;
    bool InOtherCurrency = false;
    bool InForeignCurrency = false;
    const ExchangeRate* CurrencyRate = nullptr;
    double TotalInPrintCurrency = 0;
};

template <std::size_t N>
void PutText(std::array<std::string, N>& lines, int line, int column, std::string_view text) {
    std::string& l = lines[static_cast<std::size_t>(line - 1)];
    l = OverlayText(column, text, l);
}

// The indentation of every printed line: the left shift PosunFAK.
std::int32_t FormIndent();
// Prints one line with its control codes and ends it: 1/2 double width
// on/off, 3/4 bold on/off, 5/6 both on/off, 7 a column separator; runs of two
// or more '-' or '=' become rules. The style is elite afterwards.
void PrintStyledLine(std::string_view text);
// The length of the item-code mask OMASKAJKPOV without trailing blanks.
std::int32_t JkpovMaskLength();

}  // namespace kavlen
