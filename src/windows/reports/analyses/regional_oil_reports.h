#pragma once
// "Sestavy pro oleje a obaly" ("TarmekSestavy"): the quarterly report to
// the supplier Tarmek of the quantities moved under each supply contract
// (a stock item of the current warehouse) month by month, the premiums and
// the balances, by regions and districts (TARMEK.INI) or by trade partners.
//
// A contract's key names its place: region KK, district KKOOO. Keys of at
// most 8 characters (trailing blanks aside) are oil contracts, longer ones
// packaging. The movements come from station "0"'s document files of the
// quarter's months up to the installation's current month; cancelled
// records are never counted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/condition.h"
#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "print/report_run.h"
#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TRadioButtons;
class TStockCardFile;
struct DocumentRecord;

#pragma pack(push, 1)
struct RegionalRecord {
    ShortString<15> key;      // 0: contract key text
    ShortString<5> district;  // 16: KKOOO
    std::uint16_t date;       // 22: day number, 0 for a balance
    std::int32_t partner;     // 24: 0 for a balance
    Real48 quantity[4];       // 28: months 1 to 3 of the quarter, the quarter
    Real48 unused[4];         // 52
    Real48 premium[4];        // 76
    Real48 balanceValue;      // 100
    Real48 balanceQuantity;   // 106
};

struct RegionalChoice {
    std::int16_t byPartners = 0;  // "Uspořádáno"
    std::int16_t packaging = 0;   // "Obsah:"
    std::int16_t quarter = 0;     // "Kvartál:" 0..3
    std::int16_t columns = 0;     // "Sloupce:" 0 movements, 1 balances, 2 both
};
#pragma pack(pop)
static_assert(sizeof(RegionalRecord) == 112, "the regional reports' work record");

class TSestDlg : public TDialogSet {
    Q_OBJECT
public:
    explicit TSestDlg(QWidget* owner);
    TRadioButtons* Usporadano = nullptr;
    TRadioButtons* Obsah = nullptr;
    TRadioButtons* Kvartal = nullptr;
    TRadioButtons* Sloupce = nullptr;
};

// A key of at most 8 characters, trailing blanks aside.
bool IsOilContract(std::string_view key);

class TRegionalReport : public TDataReport {
public:
    explicit TRegionalReport(const RegionalChoice& choice);
    ~TRegionalReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;

    // One document record of month m (1..3 of the quarter).
    void AddMovement(const DocumentRecord& line, int m);

    RegionalRecord Rec{};
    ShortString<2> Region;  // break fields set from the key
    ShortString<5> District;
    // The months read (1..12); the last one names the balances' card file.
    std::vector<int> MonthsRead;

private:
    bool Movements() const { return choice_.columns != 1; }
    bool Balances() const { return choice_.columns != 0; }
    void AddBalances(int month);
    std::string Numbers();
    std::string Total(std::string_view name);
    void GroupHeader(TLineReport& report);
    void GroupFooter(TLineReport& report);
    void PrintTotals() override;

    RegionalChoice choice_;
    int codeWidth_;
    TWorkFile work_;
    std::int32_t readPosition_ = 0;
    std::int32_t recordCount_ = 0;
};

// The entry of "TarmekSestavy".
void RegionalOilReports();

}  // namespace kavlen
