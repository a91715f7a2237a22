#pragma once
// "Spotřeba krmiv" (1440): the feed issued to animal performances (700 to
// 799) in the working month and from the beginning of the year, by animals
// (performance and item) or by stables inside each centre.
//
// The documents to count are chosen by a list of movement types such as
// "10,20/25", kept in the parameter record. Only this station's document
// files of the year are read, record by record in file order, without locks.

#include <cstdint>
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

#pragma pack(push, 1)
struct FeedRecord {
    std::int32_t plant;        // 0: cost plant, cleared before the sort
    std::int32_t centre;       // 4
    std::int32_t stable;       // 8
    std::int32_t performance;  // 12
    ShortString<10> item;      // 16: stored item key
    ShortString<30> name;      // 27
    Real48 monthQuantity;      // 58
    Real48 monthAmount;        // 64
    Real48 yearQuantity;       // 70
    Real48 yearAmount;         // 76
};

// The dialog's record, in control order.
struct FeedChoice {
    ShortString<30> movementTypes;
    std::int16_t byStables;  // 0 "dle zvířat (výkonů)", 1 "dle stájí"
};
#pragma pack(pop)
static_assert(sizeof(FeedRecord) == 82, "the feed consumption's work record");

class TRozbKrmivDlg : public TDialogSet {
    Q_OBJECT
public:
    explicit TRozbKrmivDlg(QWidget* owner);
    TInpStr* InpStr1 = nullptr;
    TRadioButtons* Podrobnost = nullptr;
};

class TFeedConsumptionReport : public TDataReport {
public:
    TFeedConsumptionReport(std::string movementTypes, bool byStables);
    ~TFeedConsumptionReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PageHeader() override;
    void PrintTotals() override;

    FeedRecord Rec{};
    bool Aborted = false;

private:
    void AddMonth(int month);
    void GroupHeader(TLineReport& report);
    void GroupFooter(TLineReport& report);
    void SubtotalLine(std::string_view screenText);
    std::string Sums();

    std::string movementTypes_;
    bool byStables_;
    TWorkFile work_;
    std::int32_t readPosition_ = 0;
    std::int32_t recordCount_ = 0;
    std::string itemKey_, itemName_;
    bool firstCentre_ = true;
};

CondFieldList FeedFields(TFeedConsumptionReport& report);

// The selection text kept in the parameter record.
std::string StoredFeedSelection();
void StoreFeedSelection(std::string_view selection);

// Command 1440.
void FeedConsumptionReport();

}  // namespace kavlen
