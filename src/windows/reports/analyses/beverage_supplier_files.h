#pragma once
// The two beverage suppliers' monthly files: how much of their listed items
// the firm sold to which customers in the working month, from the issued
// invoices and cash sales of this station's document file.
//
//   Mineth (1451): MINE<mm><yy>.TXT, 182-byte lines (180 + CR LF), CP852;
//   Brodal ("Brodal"): BRODAL<mm><yy>.DBF, a dBase III table, CP852.
//
// The items of each supplier are the lines of MINETH.POL or BRODAL.POL in
// the data directory, edited in the window: a line names an item by its
// first 15 characters. The file goes to a removable medium chosen in
// TDPathNameDialog (ui/removable_location.h).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"
#include "ui/dialogs/dialog_set.h"

class QPlainTextEdit;
class QProgressBar;

namespace kavlen {

#pragma pack(push, 1)
struct SupplierItemRecord {
    std::int32_t partner;  // 0
    ShortString<15> item;  // 4: item key text
    Real48 quantity;       // 20
    Real48 amount;         // 26: without VAT, after the invoice discounts
};
#pragma pack(pop)
static_assert(sizeof(SupplierItemRecord) == 32, "the supplier files' work record");

// The non-empty lines of an item list by their first 15 characters padded
// with blanks; a later line with the same first 15 characters is not taken.
class TMinethPol {
public:
    explicit TMinethPol(const std::vector<std::string>& lines);
    // The list line of an item key text, or null.
    const std::string* Find(std::string_view itemKeyText) const;
    std::size_t Count() const { return lines_.size(); }

private:
    std::map<std::string, std::string> lines_;
};

// "<data directory>\MINETH.POL" and "<data directory>\BRODAL.POL".
std::string MinethListFileName();
std::string BrodalListFileName();
// The list file's lines; the file is created empty when missing.
std::vector<std::string> LoadItemList(const std::string& fileName);
bool SaveItemList(const std::string& fileName, const std::string& text);

// "MINE0524.TXT", "BRODAL0524" of the working month.
std::string MinethFileName();
std::string BrodalFileName();

// The month's sold lines of the listed items, merged per partner and item in
// partner and item order (partner 0 left out). False when the document file
// of the month is not usable. progress(position, maximum).
bool CollectSupplierMonth(const TMinethPol& list,
                          const std::function<void(const SupplierItemRecord&)>& merged,
                          const std::function<void(int, int)>& progress = nullptr);

// One 182-byte line of the Mineth file.
std::string MinethLine(const SupplierItemRecord& r, const TMinethPol& list);

// Writes the Mineth file / the Brodal table at the host or program path.
// False, told to the user, when the file cannot be written.
bool WriteMinethFile(const std::string& path, const TMinethPol& list,
                     const std::function<void(int, int)>& progress = nullptr);
bool WriteBrodalTable(const std::string& path, const TMinethPol& list,
                      const std::function<void(int, int)>& progress = nullptr);

// "Informace pro Mineth": the item list in a memo, a file button, a view button.
class TProMinethDialog : public TDialogSet {
    Q_OBJECT
public:
    // brodal: the Brodal window (its own list, the dBase table).
    TProMinethDialog(bool brodal, QWidget* owner = nullptr);

    QPlainTextEdit* Memo = nullptr;
    QPushButton* Polozky = nullptr;
    QPushButton* Prohli = nullptr;
    QProgressBar* Bar = nullptr;

    bool HandleCommand(int command, std::intptr_t argument) override;
    void EndProcs() override;
    // Asks for the location and writes the file.
    void GenerSoubor();
    // Asks for the location and shows the file there.
    void ProhlidniSoubor();

private:
    void SaveList();
    void Done();

    bool brodal_;
};

// Command 1451 and the menu item "Brodal".
void MinethReport();
void BrodalDialog();

}  // namespace kavlen
