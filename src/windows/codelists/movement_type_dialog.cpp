/*
 * Edits the program-wide list of movement types in a list window and its dialog. SetData and
 * GetData convert between the record kept in the list and the longer one the dialog's controls
 * work on, and must stay mirror images. SetData also decides, from the movement code, which
 * controls are open. ValidCheck passes the code field to CheckMovementTypeCode, which needs no
 * dialog.
 */
#include "windows/codelists/movement_type_dialog.h"

#include <cstring>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

#pragma pack(push, 1)
// Packed, so that the sale-price word follows the 39 bytes of the type directly: 39 + 2 = 41, as
// the assertion below demands. Padding would shift the word away from the place where the dialog's
// last control looks for it.
struct EditDPRecord {
    MovementTypeRecord type;
    std::uint16_t salePrice = 0;  // 0 "bez daně", 1 "s daní"
};
#pragma pack(pop)
static_assert(sizeof(EditDPRecord) == 41);

// The line fields a single plant may switch: inventory number, cost centre,
// job, and the performance when the text parameter file keeps it.
std::uint32_t SinglePlantLineFields() {
    std::uint32_t bits = kLineInventoryNumber | kLineCostCentre | kLineJob;
    if (ParamValues.performanceFieldKept) bits |= kLinePerformance;
    return bits;
}

}  // namespace

// The order of the tests picks the message: a code that is both listed and reserved is reported as
// existing. An unlisted 12 passes, an unlisted 45 is reserved. Code 0 leaves the error empty just
// as a good code does, so callers must look at the result and not at the text.
bool CheckMovementTypeCode(TSeznamDP& list, int code, std::string& error) {
    error.clear();
    if (code == 0) return false;
    if (list.Find(code)) {
        error = "Pohyb již existuje!"_kam;
        return false;
    }
    if (!IsOwnMovementType(code)) {
        error = "Rezervovaný druh pohybu!"_kam;
        return false;
    }
    return true;
}

TEditDP::TEditDP(QWidget* owner, TSeznamDP* list)
    : TEditDialog(owner, sizeof(EditDPRecord)), list_(list) {
    using namespace codelist_dialog;
    SetCaption("Definice druhu pohybu"_kam);
    SetHelpContext(526);
    resize(470, 430);
    InpStr1 = Field(this, ioWord, 2, 110, 10, Label(this, "Druh pohybu:"_win, 10));
    InpStr2 = Field(this, ioString, 30, 110, 38, Label(this, "Název:"_win, 38));
    CheckBoxes1 = new TCheckBoxes(this);
    CheckBoxes1->setTitle(ScreenToQString("Věta A:"_win));
    CheckBoxes1->SetItemList(
        "číslo firmy;odpovědnostní místo;číslo faktury;dodací list;pokladna;párovací číslo"_kam);
    CheckBoxes1->setGeometry(12, 70, 210, CheckBoxes1->height());
    CheckBoxes2 = new TCheckBoxes(this);
    CheckBoxes2->setTitle(ScreenToQString("Věta B:"_win));
    CheckBoxes2->SetItemList(
        "inventární číslo;závod nákladový;středisko nákladové;výkon;stroj;zakázka;pozemek / stáj"_kam);
    CheckBoxes2->setGeometry(12, 80 + CheckBoxes1->height(), 210, CheckBoxes2->height());
    RadioButtons1 = new TRadioButtons(this);
    RadioButtons1->setTitle(ScreenToQString("Zvláštní charakteristika:"_win));
    RadioButtons1->SetItemList(
        "standard;přijatá faktura;nevyfakturovaný příjem;strono nevyf. příjmu;vystavená faktura;prodej za hotové;"
        "spotřeba;DKP do používání;zboží do prodejny;jiný příjem;vlastní výroba;nákup za hotové"_kam);
    RadioButtons1->setGeometry(240, 70, 215, RadioButtons1->height());
    RadioButtons2 = new TRadioButtons(this);
    RadioButtons2->setTitle(ScreenToQString("Prodejní cena:"_win));
    RadioButtons2->SetItemList("bez daně;s daní"_kam);
    RadioButtons2->setGeometry(240, 80 + RadioButtons1->height(), 215, RadioButtons2->height());
    EnsureBuilt();
}

void TEditDP::SetData(const void* record, std::size_t /*size*/) {
    EditDPRecord r;
    // The list's record ends before the sale-price word, so only the type part may be read from
    // it.
    std::memcpy(&r.type, record, sizeof r.type);
    r.salePrice = (r.type.characteristic & kCharacteristicWithVat) != 0 ? 1 : 0;
    // The radio buttons take the plain characteristic, so the bit must go once salePrice holds it:
    // 0x84 becomes characteristic 4 and salePrice 1.
    r.type.characteristic &= static_cast<std::uint16_t>(~kCharacteristicWithVat);
    const int code = r.type.code;
    // Set before the base class fills the controls, so the box shows checked; the line boxes of
    // this type are disabled below, so the user cannot clear it.
    if (code == kMovementCentreTransferIssue) r.type.lineMask |= kLineCostCentre;
    TEditDialog::SetData(&r, sizeof r);

    if (code == 0) return;  // a new type: everything open
    if (IsOwnMovementType(code)) {
        if (SinglePlantMode) CheckBoxes2->SetEnableMask(SinglePlantLineFields());
        return;
    }
    // Built-in types start with everything closed, and the branches below open single groups
    // again, so they have to come after these calls.
    DisableField(1);
    DisableField(2);
    CheckBoxes1->DisableAll();
    CheckBoxes2->DisableAll();
    RadioButtons1->Disable();
    RadioButtons2->Disable();
    if (code == kMovementCentreTransferIssue || code == kMovementUnpairedCentreIssue)
        CheckBoxes1->EnableAll();
    if (code == kMovementMultiWarehouseCashSale || code == kMovementMultiWarehouseInvoiceSale) {
        CheckBoxes1->EnableAll();
        RadioButtons2->Enable();
        // With several plants the line boxes of these two types stay closed.
        if (SinglePlantMode)
            CheckBoxes2->SetEnableMask(SinglePlantLineFields() & ~std::uint32_t{kLinePlot});
    }
}

void TEditDP::GetData(void* record, std::size_t /*size*/) {
    EditDPRecord r;
    TEditDialog::GetData(&r, sizeof r);
    // Puts back the bit that SetData took off: characteristic 4 with salePrice 1 is stored as
    // 0x84.
    if (r.salePrice == 1) r.type.characteristic |= kCharacteristicWithVat;
    // Copies the type part only, as the list's record has no room for the extra word.
    std::memcpy(record, &r.type, sizeof r.type);
}

bool TEditDP::ValidCheck(int fieldNumber) {
    // The code field of a user type and of a new one; a built-in type's code
    // field is disabled and never checked.
    if (fieldNumber == 1 && list_ != nullptr && InpStr1->isEnabled()) {
        std::string error;
        // Text without a number gives 0, so an empty code field is refused here without a message.
        if (!CheckMovementTypeCode(*list_, codelist_dialog::NumberValue(InpStr1), error)) {
            if (!error.empty()) ShowError(error);
            return false;
        }
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

void EditMovementTypesAgenda(QWidget* owner) {
    // Read afresh, so that another station's edits are seen.
    FreeMovementTypes();
    // Must come before the window is created, which is handed the SeznamDP pointer of this load.
    LoadMovementTypes();
    auto* window = CreateListBoxDialog(owner, "Aktualizace seznamu DP"_kam, SeznamDP,
                                       " DP  n á z e v "_kam.str() + std::string(21, ' '));
    // The list belongs to the program and is saved after the window has closed, so the window must
    // not take it along.
    window->KeepCollection();
    window->SetHelpContext(456);
    window->DialogFactory = [owner](TAccessCollection& list) {
        // The cast holds because this window is created over SeznamDP.
        return WrapDialog(new TEditDP(owner, static_cast<TSeznamDP*>(&list)));
    };
    ExecuteDialog(window);
    SaveMovementTypes(*SeznamDP);
}

}  // namespace kavlen
