#pragma once
// The cashier list agenda "Seznam pokladníků" (command 381) with the dialog
// "Definice pokladníka": name, number and password of each cashier of the
// program-wide list `Pokladnici`, written back (POKLADNY.DAT/.HSL) when the
// window closes.
//
// The password is never shown: the field is masked and starts blank; left
// blank it keeps the cashier's password, typed it is stored as a salted hash.

#include <cstdint>
#include <string>

#include "base/access_collection.h"
#include "base/text/short_string.h"
#include "ui/dialogs/edit_dialog.h"

class QWidget;

namespace kavlen {

#pragma pack(push, 1)
// The dialog's record buffer.
struct CashierEditRecord {
    ShortString<20> name;  // file code page
    std::int16_t number = 0;
    ShortString<10> password;  // typed in this edit only
};
#pragma pack(pop)

class TSeznamPokl : public TAccessCollection {
public:
    // A copy of the program-wide list.
    TSeznamPokl();
    ~TSeznamPokl() override;

    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    std::int32_t RecordSize() override { return sizeof(CashierEditRecord); }

    // Puts the edited list into `Pokladnici` and saves it when it changed.
    void WriteBack();

private:
    std::string editedHash_;  // the password of the cashier taken out
};

class TPoklEdi : public TEditDialog {
    Q_OBJECT
public:
    explicit TPoklEdi(QWidget* owner);
    TInpStr* Jmeno = nullptr;
    TInpStr* Cislo = nullptr;
    TInpStr* Heslo = nullptr;
};

// Command 381.
void EditCashierListAgenda(QWidget* owner);

}  // namespace kavlen
