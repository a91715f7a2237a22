#pragma once
// The two packaging reports on the common report path (the report print
// dialog with its outputs and selection conditions "Firma" and "Obal"):
//
// - "Obalové konto" (command 342): every card of the working month's file by
//   partner, what was received and provided with the openings, what remains
//   to be returned, partner totals and the deposits held and paid;
// - "Obratová soupiska obalů" (3421 monthly, 3422 yearly): per partner and
//   card the opening line and every packaging movement of the month (the
//   earlier ones folded into the opening dated the 1st of the month) or of
//   the year (after the opening of 1 January). The movements come from the
//   document files of every station letter of each month; the work records
//   (79 bytes) live in WORK.$$$ of the run's work folder.

#include <cstdint>

#include "agendas/packaging/packaging_cards.h"
#include "base/condition.h"
#include "base/storage/work_file.h"
#include "print/report_run.h"

namespace kavlen {

class TPackagingAccountReport : public TDataReport {
public:
    TPackagingAccountReport();
    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    void PrintTotals() override;
    CondFieldList ConditionFields();

    PackagingCardRecord Card{};
    std::int32_t Partner = 0;
    ShortString<15> ItemText;
    Real48 Received, ReceivedAmount, Provided, ProvidedAmount, Balance, BalanceAmount;
};

#pragma pack(push, 1)
struct PackagingTurnoverRecord {
    ShortString<15> key;    // 0: packaging card key
    std::uint16_t date;     // 16: day number
    std::int32_t document;  // 18: 0 for the opening line
    std::uint8_t type;      // 22: movement type, 1 for the opening line
    ShortString<30> name;   // 23
    std::uint8_t unit;      // 54
    Real48 received;        // 55
    Real48 receivedAmount;  // 61
    Real48 provided;        // 67
    Real48 providedAmount;  // 73
};
#pragma pack(pop)
static_assert(sizeof(PackagingTurnoverRecord) == 79);

class TPackagingTurnoverReport : public TDataReport {
public:
    // Mode 1 the month, 2 the year.
    explicit TPackagingTurnoverReport(int mode);
    ~TPackagingTurnoverReport() override;
    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    void PrintTotals() override;
    CondFieldList ConditionFields();

    int Mode;
    PackagingTurnoverRecord Rec{};
    std::int32_t Partner = 0;
    ShortString<15> ItemText;

private:
    void Put(const PackagingTurnoverRecord& record);
    TWorkFile work_;
    PackagingTurnoverRecord buffer_{};
    std::int32_t count_ = 0;
    std::int32_t next_ = 0;
    std::string cardHeader_;
};

// Command 342.
void PrintPackagingAccountReport();
// Commands 3421 (mode 1) and 3422 (mode 2).
void PrintPackagingTurnoverReport(int mode);

}  // namespace kavlen
