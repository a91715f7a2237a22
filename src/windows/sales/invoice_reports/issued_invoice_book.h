#pragma once
// The book of issued invoices ("Kniha odeslaných faktur", commands 350 to
// 353): the invoices of chosen months over the invoice files of every
// station, in one of four orders, with the VAT summary and the cash received.
//
//     RunKofBook(0, months);        // mode 0: by date of issue
//
// Collection. For each chosen month and each station letter "0".."9",
// "A".."C" whose invoice file KVF01<u>.M<mm> exists, the station's invoice
// list and document file are opened in turn (the user letter is put back
// afterwards) and every invoice but a pro-forma one gives a 230-byte
// KofWorkRecord, in mode 2 followed by one record per item with the item's
// quality grade. The records go to the work file "KOF.$$$" of the run's work
// folder; the external sort orders them there, so that memory stays bounded
// whatever the size of the book. Only reads: no invoice or document is
// changed.
//
// The text column shows the final recipient or, with bit 0 of the parameter
// word at 6722 (command 433, "Vzhled sestavy"), the delivery text of the
// delivery: 30 characters of the first document's name, and the report is
// then 10 characters wider.

#include <cstdint>
#include <memory>

#include "base/condition.h"
#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "core/program/invoice_header_record.h"
#include "print/report_run.h"
#include "ui/dialogs/dialog_set.h"

class QWidget;

namespace kavlen {

class TRadioButtons;
class TSeznamFAK;
template <typename Record>
class RecordRunReader;
template <typename Record>
class RecordRunWriter;

#pragma pack(push, 1)
struct KofWorkRecord {
    std::int16_t grade;            // 0: 0 the invoice, else an item group's quality grade (mode 2)
    std::int32_t number;           // 2: invoice number
    std::int16_t customer;         // 6
    std::int16_t paymentForm;      // 8
    std::uint16_t issueDate;       // 10
    std::uint16_t supplyDate;      // 12
    std::uint16_t dueDate;         // 14
    std::uint16_t paidDate;        // 16: 0 unpaid
    std::uint16_t vatPeriod;       // 18: MMYY
    ShortString<10> deliveryNote;  // 20
    ShortString<20> customerName;  // 31
    ShortString<30> finalRecipient;  // 52
    ShortString<30> deliveryText;    // 83
    Real48 bases[7];                 // 114: recomputed, rate codes 1..7
    Real48 vats[7];                  // 156
    std::int16_t dealer;             // 198
    Real48 baseBefore;               // 200: before the invoice discounts
    Real48 baseAfter;                // 206
    Real48 itemBefore;               // 212: item group (mode 2)
    Real48 itemAfter;                // 218
    Real48 total;                    // 224
};
#pragma pack(pop)
static_assert(sizeof(KofWorkRecord) == 230, "the book's work record");

// Bit 0 of the parameter word at 6722: the text column shows the
// delivery text instead of the final recipient.
bool KofShowsSpecification();

class KofBookReport : public TDataReport {
public:
    // mode 0 by date of issue, 1 by customer, 2 by dealer, 3 by number;
    // months: bit 0 = January.
    KofBookReport(int mode, std::uint16_t months);
    ~KofBookReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    void PrintTotals() override;

    // The selection fields, bound to the condition record.
    CondFieldList ConditionFields();
    // The collection for tests and the benchmark: every chosen month and
    // station into the sorted work file; the number of records.
    std::int32_t Collect();

    int Mode;
    std::uint16_t Months;
    KofWorkRecord Rec{};   // the record being printed
    KofWorkRecord Cond{};  // what the condition sees (an item record: its invoice)

private:
    void CollectStationMonth(TSeznamFAK& list, std::int32_t& progress);
    void WriteItemRecords(const KofWorkRecord& invoice, const InvoiceHeaderRecord& header);
    void SortWorkFile();
    // Writes the record to the work file, counted.
    void Emit(const KofWorkRecord& record);
    void GroupFooter(TLineReport& report);
    std::string GradeLine(int grade, bool fromRecord);
    std::string TextColumn() const;
    std::string PaidColumn() const;
    std::string SummaryLine(std::string_view label, double a, double b) const;

    TWorkFile work_;
    KofWorkRecord buffer_{};
    RecordRunWriter<KofWorkRecord>* out_ = nullptr;            // while the file is written
    std::unique_ptr<RecordRunReader<KofWorkRecord>> printed_;  // the sorted records read
    std::int32_t next_ = 0;
    std::int32_t count_ = 0;
    bool specification_ = false;
    bool collected_ = false;
    // Sum fields: 1 total, 2 base before, 3 discount, 4 base after,
    // then per grade column 1..9 before, difference, after (5 + 3(k-1) ..).
    Real48 total_, before_, discount_, after_;
    Real48 gradeBefore_[10], gradeDiff_[10], gradeAfter_[10];
    // Accumulators of the VAT summary.
    std::int32_t invoices_ = 0;
    long double kindBases_[8] = {};  // kinds 0..5 and 7 (kind 0: rate code 6)
    long double vats_[8] = {};       // rate codes 1..5 and 7
    long double withoutVat_ = 0, remainder_ = 0;
    long double cashDesk_ = 0, deliveryRound_ = 0;
};

// The entry of commands 350 to 353 once the months are chosen.
void RunKofBook(int mode, std::uint16_t months);

// "Vzhled tištěné KOF" (command 433).
class TNastavVzhledDlg : public TDialogSet {
    Q_OBJECT
public:
    explicit TNastavVzhledDlg(QWidget* owner);
    TRadioButtons* TisknoutNaSestave = nullptr;
};
// Shows the dialog preset from the parameter word and stores it on OK.
void KofReportLook(QWidget* owner);

}  // namespace kavlen
