#pragma once
// The price list to Excel ("Ceník do Excel"): a workbook with a contents
// sheet "Obsah" and one sheet per entry, each entry a range of item codes
// of the cards of warehouse 00/000 (or the current warehouse when the list
// has no 00/000) with their names, units and sale price A.
//
// The entries live in KAVLEN.INI, section [CenikExcel], one key "Sesit<n>"
// per entry, value "first code,last code,title" (the title may hold commas);
// they are numbered 1, 2, ... in the order of the section's lines on loading
// and kept so through every delete, edit and addition (a new entry comes
// last), and the section is written anew when the window closes.
//
// The workbook is written with libxlsxwriter to the file the user chooses;
// a failed save shows "Chyba pri ukladani dat!" and leaves no partial file
// under the chosen name.

#include <string>
#include <string_view>
#include <vector>

#include "base/access_collection.h"
#include "base/text/short_string.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/list_box_dialog.h"

namespace kavlen {

class TInpStr;

struct PriceListWorkbookEntry {
    int number = 0;
    std::string first;  // at most 15 characters
    std::string last;   // at most 15
    std::string title;  // at most 60, file code page
};

// The dialog's buffer.
#pragma pack(push, 1)
struct WorkbookEntryEditRecord {
    ShortString<15> first;
    ShortString<15> last;
    ShortString<60> title;
};
#pragma pack(pop)

class TCenik : public TAccessCollection {
public:
    TCenik();
    ~TCenik() override;
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void GetRecord(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(WorkbookEntryEditRecord); }

    // [CenikExcel] of KAVLEN.INI.
    void Load();
    void Save() const;
    const PriceListWorkbookEntry& Entry(std::int32_t index) const {
        return *ItemAt<PriceListWorkbookEntry>(index);
    }
    std::vector<PriceListWorkbookEntry> Entries() const;

private:
    // Each entry's number is its place in the list, so that every entry is
    // saved under a key of its own and its sheet bears the number it shows.
    void Renumber();
};

class TCeniExEdi : public TEditDialog {
    Q_OBJECT
public:
    TCeniExEdi(QWidget* owner, int number);
    TInpStr* Prvni = nullptr;
    TInpStr* Posledni = nullptr;
    TInpStr* Nazev = nullptr;
};

class TSesityCeniExLBD : public TListBoxDialog {
    Q_OBJECT
public:
    explicit TSesityCeniExLBD(QWidget* owner);
    void SetupControls() override;
    void PrevodBtnClick();
    QPushButton* Prevod = nullptr;
};

// Writes the workbook of the entries to the host path; false when the cards
// could not be read or the file not written (the message already shown).
bool WritePriceListWorkbook(const std::vector<PriceListWorkbookEntry>& entries,
                            const std::string& hostPath);

// The main-menu entry.
void RunPriceListToExcel();

}  // namespace kavlen
