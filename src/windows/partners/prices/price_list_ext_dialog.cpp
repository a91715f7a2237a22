/*
 * Decides whether an item needs Intrastat data, shows the form for it and hands an accepted form
 * to the price-list extension. EditPriceListExt filters by the item's group, reads the item's
 * record, copies it into an IntrastatEditData, runs TEditCenik_ on that copy and stores it only on
 * kModalOk. In the form the customs code steers the rest: ValidCheck looks up its unit and from
 * that requires either the coefficient or the weight.
 */
#include "windows/partners/prices/price_list_ext_dialog.h"

#include <QLabel>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "codelists/own_lists/customs_codes.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/customs_code_field.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

// Takes left before top, the reverse of codelist_dialog::Label. With width 190, a label at 12 ends
// at 202, clear of the fields at 210.
QLabel* Label(QWidget* parent, std::string_view screenText, int left, int top) {
    QLabel* label = codelist_dialog::Label(parent, screenText, top, left);
    label->setFixedWidth(190);
    return label;
}

TInpStr* Field(QWidget* parent, TTypItem type, int chars, int top, QLabel* label) {
    return codelist_dialog::Field(parent, type, chars, 210, top, label);
}

// GetData fills the raw bytes of a Real48, so the field must be an ioReal one, as Koeficient and
// Hmotnost are.
long double RealIn(TInpStr* field) {
    Real48 value;
    field->GetData(value.bytes);
    return value;
}

}  // namespace

TEditCenik_::TEditCenik_(QWidget* owner, std::string_view unitText)
    : TEditDialog(owner, sizeof(IntrastatEditData)) {
    SetCaption("Informace pro INTRASTAT"_kam);
    SetHelpContext(618);
    resize(520, 230);
    // Creation order matches the numbers ValidCheck uses: code 1, sign 2, coefficient 3, weight 4,
    // region 5. Keep both in step.
    KodZbozi = Field(this, ioString, 8, 12, Label(this, "Kód zboží :"_win, 12, 12));
    KodZbozi->setObjectName(QStringLiteral("KodZbozi"));
    if (CustomsCodes) KodZbozi->SetLookupColl(NewCustomsCodeLookup(true));
    KodNote = new TNote(this);
    KodNote->setGeometry(12, 38, 490, 16);
    KodNote->UpdateProc = [](TInpStr& field, TNote& note, QWidget*) {
        std::string code = ScreenToFile(field.ScreenText());
        code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
        const int at = CustomsCodes ? CustomsCodes->IndexOf(code) : -1;
        note.SetNote(
            at >= 0 ? CustomsCodes->Items[static_cast<std::size_t>(at)].description.substr(0, 40)
                    : std::string());
    };
    KodZbozi->AddNote(KodNote);
    StatZnak = Field(this, ioString, 2, 62, Label(this, "Statistický znak :"_win, 12, 62));
    Label(this, "Přepočet na doplňkovou MJ:"_win, 12, 90);
    Label(this, std::string("1 ") + FileToScreen(StripChar('L', ' ', unitText)) + " =", 12, 112);
    Koeficient = Field(this, ioReal, 9, 112, nullptr);
    Koeficient->SetRealDP(3);
    Hmotnost = Field(this, ioReal, 10, 140, Label(this, "Hmotnost  :"_win, 12, 140));
    Hmotnost->SetRealDP(3);
    Label(this, "Kg"_win, 320, 140);
    Kraj = Field(this, ioByte, 2, 168, Label(this, "Kraj původu :"_win, 12, 168));
    Kraj->SetLookupColl(NewRegionOfOriginLookup());
    EnsureBuilt();
}

bool TEditCenik_::ValidCheck(int fieldNumber) {
    // A number above 5 means the whole form. The code is checked first because the two amount
    // checks depend on the flag it sets.
    const bool all = fieldNumber > 5;
    if (fieldNumber == 1 || all) {
        if (!ValidateCustomsCodeField(1, *this, true)) return false;
        if (CustomsCodes) {
            std::string code = ScreenToFile(KodZbozi->ScreenText());
            code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
            // Without CustomsCodes the flag keeps its last value, at first true, so the weight is
            // demanded and the coefficient is not.
            NoSupplementaryUnit = CustomsCodeUnit(CustomsCodes.get(), code) == "ZZZ";
            if (NoSupplementaryUnit) {
                // Cleared before it is disabled, so a coefficient typed for an earlier code does
                // not stay behind under a code without a unit.
                ClearField(3);
                DisableField(3);
            } else {
                EnableField(3);
            }
        }
    }
    if ((fieldNumber == 3 || all) && !NoSupplementaryUnit && RealIn(Koeficient) <= 0) {
        ShowError("Nutno vyplnit koeficient!"_kam);
        return false;
    }
    if ((fieldNumber == 4 || all) && NoSupplementaryUnit && RealIn(Hmotnost) <= 0) {
        ShowError("Nutno vyplnit hmotnost!"_kam);
        return false;
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

void EditPriceListExt(std::string_view itemKey, std::string_view unitText, bool askAgain) {
    // The first two characters of the key are the material group: "120000000000001" belongs to
    // group "12".
    if (!IsIntrastatMaterialGroup(itemKey.substr(0, std::min<std::size_t>(2, itemKey.size()))))
        return;
    if (!PriceListExt) OpenPriceListExt(CurrentWarehouse);
    PriceListExtRecord r{};
    PriceListExt->Read(itemKey, r);
    if (PriceListExt->Found && !askAgain) return;
    IntrastatEditData data{};
    data.goodsCode.Assign(
        r.goodsCode.View().substr(0, std::min<std::size_t>(8, r.goodsCode.View().size())));
    data.statSign = r.statSign;
    data.coefficient = r.coefficient;
    data.weight = r.weight;
    data.region = r.region;
    data.noSupplementaryUnit = true;
    auto* dialog = new TEditCenik_(MainWindowWidget, unitText);
    if (ExecuteDialog(dialog, data) == kModalOk) PriceListExt->StoreFromDialog(itemKey, data);
}

void RebuildPriceListExtWindow() {
    ShowInformView("Rekonstrukce rozšíření ceníku"_kam, [](TInformView&) {
        std::string message;
        if (!RebuildPriceListExt(message)) ShowErrorBox(message);
    });
}

}  // namespace kavlen
