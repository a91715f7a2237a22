#pragma once
// "Obratová soupiska Kavlen" (357): for every warehouse and item the opening
// balance of its card, each movement of the month or of the year up to a
// last day with a running balance, and the closing balance.
//
//     TObrSoupDlg asks detail or summary, month or year, the last day;
//     TStockTurnoverReport report(choice);
//     RunReportDialog(report.ReportName, TurnoverFields(report), &report, 19);
//
// PrepareData reads the document files of every station letter of each
// month directly (without locks; a missing file is skipped), writes one
// TurnoverRecord per movement line into WORK.$$$ of the run's work folder
// and sorts it there. The print pass loads each item's card from its
// warehouse's card file of the working month: a warehouse without one is
// left out, and the card's last-issue period is set before the selection is
// judged again.

#include <cstdint>
#include <memory>
#include <string>

#include "base/condition.h"
#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "print/report_run.h"
#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TInpStr;
class TRadioButtons;
class TStockCardFile;

#pragma pack(push, 1)
struct TurnoverRecord {
    std::int32_t warehouse;      // 0: ZZSSS
    ShortString<10> item;        // 4: stored item key
    std::int32_t materialGroup;  // 15
    std::int32_t lastIssue;      // 19: MMYY of the card's last issue
    std::uint8_t movementType;   // 23
    std::int32_t document;       // 24
    std::uint16_t date;          // 28: day number
    std::int32_t invoice;        // 30
    std::int32_t partner;        // 34
    std::int32_t centre;         // 38
    std::int32_t job;            // 42
    std::int32_t performance;    // 46
    std::int32_t machine;        // 50
    std::int32_t stable;         // 54: 0 for a line in the second unit
    Real48 unitPrice;            // 58
    Real48 quantity;             // 64: in stock units
    Real48 amount;               // 70
    std::uint8_t noCardEffect;   // 76: the document was written without posting
};
#pragma pack(pop)
static_assert(sizeof(TurnoverRecord) == 77, "the turnover list's work record");

// The dialog's choices, in control order.
struct TurnoverChoice {
    std::int16_t summary = 0;   // 0 "položková", 1 "součtová"
    std::int16_t yearly = 0;    // 0 "měsíční", 1 "roční"
    std::uint16_t lastDay = 0;  // day number
};

class TObrSoupDlg : public TDialogSet {
    Q_OBJECT
public:
    explicit TObrSoupDlg(QWidget* owner);
    TRadioButtons* Podrobnost = nullptr;
    TRadioButtons* Obsah = nullptr;
    TInpStr* InpPoslPoh = nullptr;
};

// The work records' order: warehouse, material group, item key, movement
// type, then (site 102, different jobs) the job, else the document number.
bool TurnoverLess(const TurnoverRecord& a, const TurnoverRecord& b);

class TStockTurnoverReport : public TDataReport {
public:
    explicit TStockTurnoverReport(const TurnoverChoice& choice);
    ~TStockTurnoverReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool Accept() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    void PrintTotals() override;

    // One document file of the month under the current user letter.
    void AddDocumentFile(const std::string& month);

    TurnoverRecord Rec{};
    bool Aborted = false;

private:
    void GroupHeader(TLineReport& report);
    void GroupFooter(TLineReport& report);
    // Offers one document record to the work file.
    void Offer(const struct DocumentRecord& line);
    std::string BalanceColumns() const;
    std::string ItemText() const;

    TurnoverChoice choice_;
    TWorkFile work_;
    std::int32_t readPosition_ = 0;
    std::int32_t recordCount_ = 0;
    std::unique_ptr<TStockCardFile> cards_;
    std::int32_t cardsWarehouse_ = -1;
    long double balanceQuantity_ = 0, balanceValue_ = 0;
    std::string itemText_;
    bool openedSpecs_ = false;
};

CondFieldList TurnoverFields(TStockTurnoverReport& report);

// Command 357.
void StockTurnoverList();

}  // namespace kavlen
