#pragma once
// "Rozbory materiálových nákladů" (1360): the stock-document lines charged
// to a performance, a machine or a job of each cost centre, for the chosen
// months and movement types, with sums by centre, by the key and by item.
// The job-cost export (452) runs the same selection for the jobs of the
// working month into the dBase table ZAK_<mm><yy>.DBF.
//
// Only this station's document files of the year are read, record by record
// in file order, without locks. Under the own-production switch (site 392)
// movements of characteristic 10 pass every selection and are counted apart:
// their quantity goes to `ownQuantity`, quantity and amount stay 0.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/condition.h"
#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "print/report_run.h"
#include "reports/analyses/warehouse_cards.h"
#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TCheckBoxes;
class TInpStr;
class TOneCheckBox;
class TRadioButtons;

#pragma pack(push, 1)
struct CostRecord {
    std::int32_t plant;        // 0
    std::int32_t centre;       // 4: 0 on the line: the warehouse's centre
    std::int32_t performance;  // 8
    std::int32_t machine;      // 12
    std::int32_t job;          // 16
    ShortString<15> item;      // 20: the item key in its text form
    ShortString<30> name;      // 36
    std::int32_t unit;         // 67
    std::int32_t document;     // 71
    std::int32_t dayMonth;     // 75: DDMM
    Real48 quantity;           // 79: 0 for own production
    Real48 amount;             // 85: 0 for own production
    Real48 ownQuantity;        // 91: own production only
    std::int32_t account;      // 97: first debit account
};

// The dialog's record, in control order.
struct CostParams {
    ShortString<30> movementTypes;
    std::int16_t key = 0;        // 0 performance, 1 machine, 2 job
    std::int16_t columns = 1;    // 1 performance, 2 machine, 4 job
    std::uint16_t months = 0;    // bit m-1: month m
    std::int16_t itemLines = 1;  // "Položková sestava"
};
#pragma pack(pop)
static_assert(sizeof(CostRecord) == 101, "the material-cost analysis's work record");

enum CostKey : std::int16_t { kCostPerformance = 0, kCostMachine = 1, kCostJob = 2 };

// The own-production switch of the installation.
bool OwnProductionCounted();

// The movement types and each key's printed columns kept in the parameter
// record (stored there by the caller's WriteParamFile).
std::string StoredCostSelection();
std::int16_t StoredCostColumns(int key);
void StoreCostSettings(std::string_view movementTypes, int key, std::int16_t columns);

class TRozborDlg : public TDialogSet {
    Q_OBJECT
public:
    explicit TRozborDlg(QWidget* owner);
    void SetData(const void* record, std::size_t size) override;

    TInpStr* InpStr1 = nullptr;
    TRadioButtons* KliceButt = nullptr;
    TCheckBoxes* TiskUdaje = nullptr;
    TCheckBoxes* Mesice = nullptr;
    TOneCheckBox* PolozkovaBox = nullptr;

private:
    void KeyChosen(int key);
    std::uint32_t allowedColumns_ = 7;
};

// Fills `work` with the selected lines, sorted; `progress` gets each record
// number of a month's file and stops the run with false. False after a stop
// or a failed sort (told).
bool SelectCostRecords(const CostParams& params, TWorkFile& work, CostRecord& rec,
                       const std::function<void(int month, std::int32_t records)>& monthStarted,
                       const std::function<bool(std::int32_t n)>& progress);

class CostReport : public TDataReport {
public:
    explicit CostReport(const CostParams& params);
    ~CostReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;

    CostRecord Rec{};

private:
    void GroupHeader(TLineReport& report);
    void GroupFooter(TLineReport& report);
    std::string KeyColumns(bool detail) const;
    std::string Sums(bool ownProduction);
    std::string ToWidthMinus30(std::string text) const;

    CostParams params_;
    TWorkFile work_;
    std::int32_t readPosition_ = 0;
    std::int32_t recordCount_ = 0;
    std::int32_t lastAccount_ = 0;
    std::int32_t keyValue_ = 0;
    std::string itemKey_, itemName_;
    WarehouseCards cards_;
};

CondFieldList CostFields(CostReport& report);

// Command 1360.
void RunCostAnalysis();
// Command 452.
void ExportJobCosts();

}  // namespace kavlen
