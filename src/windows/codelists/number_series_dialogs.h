#pragma once
// The number-series agendas of the code-list menu: document series (command
// 372, window TCisRadyDlg with the dialog TCisRadaEdi) and invoice series
// (command 479, dialog TCisRadaFEdi).
//
// The series lists themselves belong to the stock documents (KVC05.DAT) and
// to invoicing (KVC07.DAT); the windows reach them through a SeriesListAccess
// over each.
//
// Dialog records (little-endian, packed):
//   document series: type byte, cash desk int32, first, end, last used int32
//     (the first 17 bytes of the stored series record, which the list keeps);
//   invoice series: name String[30], type byte, customer debit account,
//     first, end, last used int32.

#include <cstdint>
#include <functional>
#include <string>

#include "base/access_collection.h"
#include "base/text/short_string.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/list_box_dialog.h"

class QCheckBox;

namespace kavlen {

#pragma pack(push, 1)
struct SeriesDialogRecord {
    std::uint8_t movementType = 0;
    std::int32_t cashDesk = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t lastUsed = 0;
};
static_assert(sizeof(SeriesDialogRecord) == 17);
struct InvoiceSeriesDialogRecord {
    ShortString<30> name;
    std::uint8_t movementType = 0;
    std::int32_t account = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t lastUsed = 0;
};
static_assert(sizeof(InvoiceSeriesDialogRecord) == 48);
#pragma pack(pop)

// A series list as its window sees it. The record passed is the dialog's
// record at the start of a buffer of RecordSize bytes.
struct SeriesListAccess {
    std::function<bool()> Open;  // false: the agenda stops
    std::function<void()> Close;
    std::function<int()> Count;
    std::function<std::string(int)> Text;                 // file code page
    std::function<void(int, void*)> TakeOut;              // the line's record
    std::function<bool(const void*, bool isNew)> TakeIn;  // false: refused (reported)
    std::function<void(int)> Delete;
    std::function<void()> ResetAll;  // every series starts again
    int RecordSize = 0;
};
SeriesListAccess DocumentSeriesAccess();
SeriesListAccess InvoiceSeriesAccess();

// The list window's collection over a SeriesListAccess: one line per series,
// read again from the list after every command.
class TSeriesLines : public TAccessCollection {
public:
    explicit TSeriesLines(const SeriesListAccess& access);
    ~TSeriesLines() override;
    void Sync();
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    std::int32_t RecordSize() override { return access_.RecordSize; }

private:
    const SeriesListAccess access_;
    std::int32_t takenOut_ = -1;
};

class TCisRadaEdi : public TEditDialog {
    Q_OBJECT
public:
    TCisRadaEdi(QWidget* owner, bool isNew);
    TInpStr* Druh = nullptr;
    TInpStr* Pokladna = nullptr;
    TInpStr* Od = nullptr;
    TInpStr* Do = nullptr;
    TInpStr* Posledni = nullptr;
    bool ValidEdit(int fieldNumber) override;
    bool ValidCheck(int fieldNumber) override;

private:
    void PlaceCashDesk();
    bool isNew_;
};

class TCisRadaFEdi : public TEditDialog {
    Q_OBJECT
public:
    TCisRadaFEdi(QWidget* owner, bool isNew);
    TInpStr* Nazev = nullptr;
    TInpStr* Druh = nullptr;
    TInpStr* Ucet = nullptr;
    TInpStr* Od = nullptr;
    TInpStr* Do = nullptr;
    TInpStr* Posledni = nullptr;
    bool ValidEdit(int fieldNumber) override;
    bool ValidCheck(int fieldNumber) override;

private:
    bool isNew_;
};

// The document-series window: "N&astavení" (command 203) in place of the
// menu button starts every series again, and the check box "aktuální období"
// holds the switch that limits numbering by series to the current month.
class TCisRadyDlg : public TListBoxDialog {
    Q_OBJECT
public:
    explicit TCisRadyDlg(QWidget* owner);
    QPushButton* Nastaveni = nullptr;
    QCheckBox* AktualniObdobi = nullptr;
    bool HandleCommand(int command) override;
    void SetupControls() override;
    void MenuItemClick(QObject* sender) override;
};

// The range checks both dialogs share: the error text, empty when the values
// pass (first > 0, end > first, first - 1 <= last used < end).
std::string SeriesRangeError(int field, std::int32_t first, std::int32_t last,
                             std::int32_t lastUsed);

// Command 372; command 479.
void EditDocumentSeriesAgenda(QWidget* owner);
void EditInvoiceSeriesAgenda(QWidget* owner);
// The invoice series' list window over the given access.
void RunInvoiceSeriesWindow(QWidget* owner, const SeriesListAccess& access);

}  // namespace kavlen
