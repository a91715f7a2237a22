#pragma once
// The printed reports of the small-asset register, on the common report path
// (the report print dialog with its outputs and selection conditions):
//
// - "Deník DKP" (703): the working month's movements as the change run sees
//   them (group transfers expanded per item, type 80 with its receipt 40,
//   the movements taken over from stock), by movement type and place;
// - "Inventurní seznam DKP" (704): the month's state by plant, centre and
//   responsible place, within a place by inventory number or, with program
//   option 8, by name in Czech order; the footer text of DKP01.Par (427)
//   under the totals;
// - "Mapa DKP" (707): quantity and value per centre and plant;
// - "Obratová soupiska DKP" (387): per item the opening of 1 January (the
//   December state of the year before) and every movement of the year so far.
//
// The work files live in the run's work folder. A sort that fails is told
// ("Třídění prac. souboru" with the reason) and the report prints nothing.
//
// The transfer medium (705) puts the month's DKP files and the responsible
// places into one archive "DKP<yy>" through the archive dialog.

#include <array>
#include <cstdint>
#include <string>

#include "agendas/small_assets/dkp_files.h"
#include "base/condition.h"
#include "base/storage/work_file.h"
#include "print/report_run.h"
#include "ui/dialogs/dialog_set.h"

class QWidget;

namespace kavlen {

class TInpStr;

// <data directory>\DKP01.Par: twelve lines of up to 76 characters.
std::string DkpFooterFileName();
struct TDkpFooterText {
    // The first twelve lines of the file (created empty when missing).
    void Read();
    // All twelve lines, each with its line break, empty ones included;
    // the file is replaced whole. False when it could not be written.
    bool Write() const;
    // The number of lines up to the last one with anything but blanks.
    int UsedLines() const;
    std::array<std::string, 12> Lines;  // file code page
};

class TDkpJournalReport : public TDataReport {
public:
    TDkpJournalReport();
    ~TDkpJournalReport() override;
    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    CondFieldList ConditionFields();

    DkpMovementRecord Rec{};
    Real48 Amount;

private:
    TDKPMovementFile work_;
    bool open_ = false;
    std::int32_t count_ = 0, next_ = 0;
};

#pragma pack(push, 1)
struct DkpInventorySortRecord {
    std::int16_t plant;
    std::int16_t centre;
    std::int32_t place;
    ShortString<30> name;
    std::int32_t position;  // logical number in key order
};
#pragma pack(pop)
static_assert(sizeof(DkpInventorySortRecord) == 43);

class TDkpInventoryReport : public TDataReport {
public:
    TDkpInventoryReport();
    ~TDkpInventoryReport() override;
    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    void PrintTotals() override;
    void PageHeader() override;
    CondFieldList ConditionFields();

    DkpStateRecord Rec{};
    TDKPStateFile State;

private:
    bool byName_ = false;
    TWorkFile work_;
    DkpInventorySortRecord sortRecord_{};
    std::int32_t count_ = 0, next_ = 0, lineNumber_ = 0;
    bool firstCentre_ = true;
};

class TDkpMapReport : public TDataReport {
public:
    TDkpMapReport();
    ~TDkpMapReport() override;
    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintTotals() override;

    DkpStateRecord Rec{};
    Real48 Zero;
    TDKPStateFile State;

private:
    std::int32_t count_ = 0, next_ = 0;
};

#pragma pack(push, 1)
struct DkpTurnoverRecord {
    std::uint8_t type;         // 0: the opening of 1 January
    std::int32_t document;     // 1
    std::uint8_t day;          // 5
    std::uint8_t month;        // 6
    std::int16_t plant;        // 7
    std::int16_t centre;       // 9
    std::int32_t place;        // 11
    std::int32_t inventory;    // 15
    std::int16_t toPlant;      // 19
    std::int16_t toCentre;     // 21
    std::int32_t toPlace;      // 23
    std::int32_t toInventory;  // 27
    ShortString<30> name;      // 31
    Real48 unitPrice;          // 62
    Real48 quantity;           // 68
    Real48 signedQuantity;     // 74: negative for what leaves the item
};
#pragma pack(pop)
static_assert(sizeof(DkpTurnoverRecord) == 80);

class TDkpTurnoverReport : public TDataReport {
public:
    TDkpTurnoverReport();
    ~TDkpTurnoverReport() override;
    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    CondFieldList ConditionFields();

    DkpTurnoverRecord Rec{};

private:
    void Put();
    TWorkFile work_;
    std::int32_t count_ = 0, next_ = 0;
};

// "Text do patičky sestavy": the twelve footer lines.
class TPatiDKPDlg : public TDialogSet {
    Q_OBJECT
public:
    explicit TPatiDKPDlg(QWidget* owner);
    TInpStr* Lines[12] = {};
};

void DkpJournalReport();                   // 703
void DkpInventoryReport();                 // 704
void EditDkpReportFooter(QWidget* owner);  // 427
void DkpMapReport();                       // 707
void DkpTurnoverReport();                  // 387
void DkpTransferDiskette();                // 705

}  // namespace kavlen
