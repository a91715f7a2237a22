#pragma once
// The cooperative's turnover: "Odbyt zboží dle odběratelů" (1453) and "Odbyt
// zboží dle pěstitelů" (1454), the goods that went through the cooperative
// warehouse in the working month or from the beginning of the year, summed by
// customer (or grower), then by item and the other party, under the filters
// and the summing of TEditParam.

#include <cstdint>
#include <memory>

#include "base/text/short_string.h"
#include "print/report_run.h"
#include "reports/sales/grower_sales.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TInpSklPol;
class TNote;
class TRadioButtons;

#pragma pack(push, 1)
struct TurnoverParams {
    std::uint16_t customer = 0;  // 0 all
    ShortString<10> item;        // stored item key; the empty item key: all items
    std::uint16_t grower = 0;    // 0 all
    std::uint16_t summing =
        2;  // 0 first party, 1 "za zboží", 2 other party, 3 "nesoučtovat-položky"
    std::uint16_t kind = 0;   // 0 "měsíční", 1 "roční"
    std::uint16_t order = 0;  // 0 "zboží, pěstitel", 1 "pěstitel, zboží"
};
#pragma pack(pop)
static_assert(sizeof(TurnoverParams) == 21, "the turnover dialog's record");

// "Parametry pro sestavu": the two parties' labels and the first and third
// texts of the summing choice.
class TdEditParam : public TEditDialog {
    Q_OBJECT
public:
    TdEditParam(QWidget* owner, std::string_view firstLabel, std::string_view thirdLabel,
                std::string_view firstSum, std::string_view thirdSum);

    TInpStr* InpOdb = nullptr;
    TInpSklPol* Zbozi = nullptr;
    TInpStr* InpPest = nullptr;
    TRadioButtons* Souctovat = nullptr;
    TRadioButtons* RadioButtons2 = nullptr;
    TRadioButtons* Tridit = nullptr;
    TNote* NoteOdber = nullptr;
    TNote* NoteZbozi = nullptr;
    TNote* NotePest = nullptr;

    bool ValidCheck(int fieldNumber) override;
};

// The dialog of a side (0 customers, 1 growers).
class TEditParam : public TdEditParam {
    Q_OBJECT
public:
    TEditParam(QWidget* owner, int side);
};

// The cooperative turnover (TTurnoverReport is the recapitulations' goods turnover).
class TGrowerTurnoverReport : public TDataReport {
public:
    TGrowerTurnoverReport(int side, const TurnoverParams& params);

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override { return next_ >= run_.records.size(); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(run_.records.size()); }
    void PrintRecord() override;
    void PrintTotals() override;

    GrowerSaleRecord Rec{};

private:
    std::string Line(int level);
    void GroupHeader(TLineReport& report);
    void GroupFooter(TLineReport& report);

    int side_;
    TurnoverParams params_;
    GrowerSalesRun run_;
    std::size_t next_ = 0;
    GrowerSaleRecord last_{};  // the record printed last: the group a footer closes
};

// 1453 (customers) and 1454 (growers).
void RunTurnover(int command);

}  // namespace kavlen
