#pragma once
// The cash recapitulations of the working month (commands 392 invoices, 374
// cash payments, 380 delivery notes) and the list of the receipts that the
// separate cash-desk program writes (455), per cash desk, day and document,
// with the revenue split by VAT rate and the accounting pre-assignment (the
// totals per revenue account, cost centre and order at the level chosen).
//
// Collection. The invoices (over the 13 station letters, as the book does),
// the stock documents of each station's month file and the receipts file
// "Paragony.M<mm>" give 90-byte RecapWorkRecords in the work file
// "REKAP.$$$" of the run's work folder; the external sort orders them by
// cash desk, day, number, account, cost centre, performance code and order,
// and equal keys are merged on the way back. Only reads: nothing of the
// invoices, documents or receipts is changed.
//
// Marks of the cash-payments recapitulation: a document line starts with
// "#" when the cash-desk program issued a receipt with the same cash desk,
// day and number, followed by "*" when the paid amounts differ, or "&" when
// only the VAT differs.
//
// At site "352" the reports print the quantity (column "KG") in place of the
// order and no discount percentage.
//
// The receipts file is the cash-desk program's: 80-byte records, the first
// 80 bytes of RecapWorkRecord. A short last record is ignored.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "base/condition.h"
#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "print/report_run.h"
#include "ui/dialogs/dialog_set.h"

namespace kavlen {

struct DocumentRecord;
struct InvoiceHeaderRecord;
class TCheckBoxes;
class TRadioButtons;

#pragma pack(push, 1)
struct RecapWorkRecord {
    std::int16_t desk;           // 0: cash desk
    std::uint16_t day;           // 2: day of issue
    std::int32_t number;         // 4: document or invoice number
    std::int16_t customer;       // 8
    std::int16_t dealerOrKind;   // 10: dealer (invoices) or kind of sale: 1 euro, 2 card
    std::int32_t account;        // 12: see the k...Account constants
    std::int16_t centre;         // 16
    std::int16_t performance;    // 18
    std::int16_t order;          // 20
    Real48 baseFree;             // 22: base of the rate codes other than 4 and 5
    Real48 base4;                // 28
    Real48 base5;                // 34
    Real48 vat4;                 // 40
    Real48 vat5;                 // 46
    Real48 notInVat;             // 52: rounding and the unexplained rest
    Real48 paid;                 // 58: the document total
    std::int16_t count;          // 64: documents; 1000 a receipt of the cash-desk program
    Real48 before;               // 66: value before discounts; euro amount on the euro line
    std::uint8_t pricesWithVat;  // 72
    std::uint16_t vatPeriod;     // 73: MMYY
    ShortString<3> payment;      // 75: payment form abbreviation, "dok" for a stock document
    std::uint8_t rounding;       // 79: a rounding-difference line
    Real48 quantity;             // 80
    std::int32_t stamp;          // 86: DOS date and time of the document, 0 none
};
#pragma pack(pop)
static_assert(sizeof(RecapWorkRecord) == 90, "the recapitulation's work record");
inline constexpr std::size_t kReceiptRecordSize = 80;

inline constexpr std::int32_t kVatLineAccount = 999998;
inline constexpr std::int32_t kEuroLineAccount = 999999;
inline constexpr std::int32_t kReceiptAccount = 1000000;
inline constexpr std::int32_t kNoAccount = 2147483647;

// Which documents a recapitulation takes.
enum class RecapDocuments { kNone, kCashPayments, kDeliveryNotes };

struct RecapSettings {
    int paymentForm = -2;  // a form, 100 all, -2 none
    std::uint16_t checks =
        0;  // bit 0 cash invoices, 1 delivery-round invoices, 2 slips (Kč), 3 euro, 4 card
    int detail = 0;  // 0 documents, 1 daily sums
    int level = 0;   // pre-assignment: 0 report, 1 cash desk, 2 day, 3 document
    RecapDocuments documents = RecapDocuments::kNone;
};

// Seven amounts of one account line at the day, cash-desk and report level.
struct AccountTotalLine {
    std::array<std::array<long double, 4>, 7> values{};  // [amount][level]
};

class CashRecapReport : public TDataReport {
public:
    // name: a stored text.
    CashRecapReport(std::string_view name, const RecapSettings& settings, bool withReceipts = true);
    ~CashRecapReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    void PrintTotals() override;
    void PageHeader() override;

    // Selection fields of the command (392, 374, 380 or 455).
    CondFieldList ConditionFields(int command);

    RecapSettings Settings;
    RecapWorkRecord Rec{};

protected:
    CashRecapReport(std::string_view name, const RecapSettings& settings, bool receiptsReport, int);
    // Sorts the work file, merging the lines of one key (and VAT lines into the one before).
    void SortAndMerge();
    // Sum fields 1 to 12 (sum 8 of the given width).
    void AddRecapSums(int beforeWidth);
    void ReadInto(RecapWorkRecord& r);
    std::string Percent();
    std::string Sums(int from, int to);

    TWorkFile work_;
    RecapWorkRecord buffer_{};
    std::int32_t count_ = 0;
    std::int32_t next_ = 0;
    bool withReceipts_ = true;
    bool firstDesk_ = true;
    // Sum sources 1..14.
    std::array<Real48, 15> sums_{};
    std::int16_t countSum_ = 0;

private:
    void CollectInvoices();
    void CollectDocuments();
    void CollectReceipts();
    void AddLine(const DocumentRecord& line, RecapWorkRecord base,
                 std::array<long double, 8>& bases, const InvoiceHeaderRecord* invoice);
    void Put(const RecapWorkRecord& r, bool checkCondition = true);
    // The rounding-difference line of a document: the account, cost centre
    // and performance code or order of "Haléřové vyrovnání", the rest not in
    // VAT; nothing when the rest is zero.
    void PutRoundingLine(const RecapWorkRecord& base, long double rest);
    bool DocumentSelected(const DocumentRecord& header) const;
    void GroupHeader(TLineReport& r);
    void GroupFooter(TLineReport& r);
    int AccountLines(int level);
    std::string AccountColumnOfTotals(bool printed, int lines);
    // Five blanks, or the quantity sum in the quantity variant.
    std::string QuantityColumn();
    std::string EuroLine(int level);
    std::string RecordAccountColumn(const RecapWorkRecord& r) const;

    std::map<std::string, AccountTotalLine> accounts_;  // TUctyPokl
    RecapWorkRecord lastOfGroup_{};
    int recordsOfDocument_ = 0;
};

// The receipts of the cash-desk program, one line each.
class ReceiptsReport : public CashRecapReport {
public:
    ReceiptsReport();
    void PrepareData() override;
    void PrintRecord() override;
    void PrintTotals() override;

private:
    void Footer(TLineReport& r);
};

// The dialog of the recapitulations ("Vystavené faktury"): mode 1 payment
// form, mode 2 cash-payment check boxes, mode 0 neither.
class TVystaFak : public TDialogSet {
    Q_OBJECT
public:
    TVystaFak(QWidget* owner, int mode, int helpContext);
    TRadioButtons* FormaUhrady = nullptr;
    TCheckBoxes* Platby = nullptr;
    TRadioButtons* Podrobnost = nullptr;
    TRadioButtons* Predkontace = nullptr;
};
// Fills the settings from the dialog; false when cancelled.
bool RecapDialog(QWidget* owner, int mode, int helpContext, RecapSettings& settings);

// The command entries.
void RunInvoiceRecap(QWidget* owner);       // 392
void RunCashPaymentsRecap(QWidget* owner);  // 374
void RunDeliveryNoteRecap(QWidget* owner);  // 380
void RunCashDeskReceipts();                 // 455

}  // namespace kavlen
