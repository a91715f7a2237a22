#pragma once
// The items of an invoice in their list window ("Faktura číslo ..."), the
// item dialog TEditPOL ("Položka faktury") and the message to the recipient
// TEdiZprava ("Zpráva pro příjemce").
//
// The message is a chain of text records (flag word 4, String[72] at 2, the
// next record at 142, -1 ends it) in the month's document file, its head at
// invoice header offset 273. An edit reuses the chain's records in order,
// appends what it needs more behind the file's end (written whole before the
// link that chains them), and unchains the records beyond a shorter text.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/access_collection.h"
#include "base/numbers/real48.h"
#include "base/text/short_string.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TSeznamPOL;

// --- the message
inline constexpr int kMessageLines = 10;
inline constexpr int kMessageWidth = 72;
// The lines of the chain from head (at most 10) and their record numbers.
std::vector<std::string> ReadInvoiceMessage(std::int32_t head, std::vector<std::int32_t>& records);
// Stores lines (file code page; trailing blanks dropped, cut to 72) reusing
// records; the new head, -1 when every line is empty.
std::int32_t WriteInvoiceMessage(const std::vector<std::string>& lines,
                                 const std::vector<std::int32_t>& records);
// TEdiZprava on the chain from head; true when OK changed it (head updated).
bool EditInvoiceMessage(std::int32_t& head);

// --- the value of an item
// The value note: quantity basis q = quantity × coefficient rounded; with
// recomputePrice (program option 0x80000) the price after the discount to
// 3 decimals × q, else price × q less the discount amount; 2 decimals.
double ItemNoteValue(double price, double discountPercent, double quantity, double coefficient,
                     bool recomputePrice);
// The second-unit coefficient of a line (44 mod 1,000,000 / 100), 1 when
// the line is kept in its own unit.
double ItemCoefficient(const DocumentRecord& line);

#pragma pack(push, 1)
// The fields of TEditPOL in tab order. Field 3 is 13 characters wide when
// material groups are kept per item (the key text without its group, which
// the MatSk label shows), else 15 (the whole key text); the dialog's buffer
// holds the code in that width.
struct InvoiceItemFields {
    std::int32_t document;           // 1
    std::int32_t warehouse;          // 2
    ShortString<15> code;            // 3
    ShortString<30> name;            // 4
    std::uint8_t unit;               // 5
    std::uint8_t vatCode;            // 6
    Real48 price;                    // 7
    Real48 discount;                 // 8 percent
    Real48 quantity;                 // 9
    std::int32_t receivables;        // 10
    std::int32_t revenue;            // 11
    std::int16_t plant;              // 12
    std::int16_t centre;             // 13
    std::int16_t performance;        // 14
    std::int16_t machine;            // 15
    std::int16_t job;                // 16
    ShortString<10> variableSymbol;  // 17
};
#pragma pack(pop)

class TEditPOL : public TEditDialog {
    Q_OBJECT
public:
    TEditPOL(QWidget* owner, const TSeznamPOL& list, bool salesSlip);
    std::vector<TInpStr*> Fields;
    QLabel* ValueNote = nullptr;
    QLabel* MatSk = nullptr;  // the item's material group, when kept per item
    bool ValidCheck(int fieldNumber) override;
    // The record moved into the fields / the fields into the record.
    void ToFields(const DocumentRecord& line, InvoiceItemFields& f);
    void FromFields(const InvoiceItemFields& f, DocumentRecord& line);
    double Coefficient = 1;

private:
    void UpdateValue();
    // After a card was picked for field 3: its name, unit and VAT code.
    void TakeNameFromPickedCard();
    // The variable symbol is shown only for an own item whose revenue
    // account is an open-item account (or without a chart); otherwise it is
    // hidden and holds ten zeros.
    void ApplyVariableSymbolRule(std::int32_t revenueAccount);
    // Fields 12..16 get the pick lists of the cost structure as selected.
    void SetCostLookups();
    // The stored key of field 3's code, the material group put back in
    // front when groups are kept per item.
    std::string StoredItemKey(std::string_view code) const;
    void SetMaterialGroup(std::string group);
    const TSeznamPOL& list_;
    const bool groupPerItem_;
    std::string group_;
    DocumentRecord line_{};
};

// Status text of an item: its posting or blocking state with the marker
// character, the cash document of its payment, the site-206 stamp.
std::string ItemStatusText(const DocumentRecord& line);

// The item list window's collection.
class TInvoiceItemLines : public TAccessCollection {
public:
    explicit TInvoiceItemLines(TSeznamPOL& items);
    void Sync();
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    std::int32_t RecordSize() override { return sizeof(DocumentRecord); }

    bool OtherCashier = false;  // the invoice is another cashier's
    TSeznamPOL& Items() { return items_; }

protected:
    TSeznamPOL& items_;
    std::int32_t deleteIndex_ = -1;
    // The edited or deleted item is out of the list between TakeOut and
    // TakeIn (or the confirmed delete).
    bool takenOut_ = false;
};

// The heading of the invoice's item window: document, job, the item's code
// or name, price, quantity and the invoice's currency.
std::string InvoiceItemHeading(const InvoiceHeaderRecord& header);

// Runs the item window of the invoice modally over the list.
// salesSlip: the items of a sales slip ("Prodejka číslo", "Položka prodejky";
// Shift+F9 enables deletion in the reserved mode).
void RunInvoiceItemWindow(const InvoiceHeaderRecord& header, TSeznamPOL& items,
                          bool salesSlip = false);
// The same over the caller's collection of the items (a sales slip's lines).
// onShiftF9 runs when Shift+F9 enables the delete button of a slip's window.
void RunItemWindow(const InvoiceHeaderRecord& header, TInvoiceItemLines& lines, bool salesSlip,
                   const std::function<void()>& onShiftF9 = {});

}  // namespace kavlen
