/*
 * Asks how prices are to be changed and applies the answer while the price lists are being
 * rebuilt. RepricePriceList runs the dialog, optionally has the user build a condition, then
 * passes ReconstructPriceLists a hook that filters each record and changes one of its prices. The
 * hook depends on the open card file for the VAT rate and on the active condition for the
 * selection, so both must outlive the rebuild and are released after it.
 */
#include "windows/period/closing/price_list_repricing.h"

#include <QLabel>

#include <algorithm>
#include "base/condition.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "partners/prices/price_list.h"
#include "stock/posting/stock_card_file.h"
#include "ui/condition_builder.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/foreign_price.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/period/closing/price_list_reconstruction.h"

namespace kavlen {

namespace {

// The VAT-rate choice is kept from one run to the next.
std::int16_t LastVatRateChoice = 0;

TRadioButtons* Radio(QWidget* parent, std::string_view title, std::string_view items, int left,
                     int top) {
    auto* r = new TRadioButtons(parent);
    r->setTitle(ScreenToQString(FileToScreen(title)));
    r->SetItemList(items);
    r->move(left, top);
    return r;
}

// Whether the record's item qualifies under the VAT-rate choice: its card in
// the current warehouse carries rate code 4 (reduced) or 5 (basic).
bool VatRateQualifies(const RepricingChoice& choice, const PriceListRecord& record) {
    // Choice 2 needs no card, so items without one are repriced as well. Under choices 0 and 1 an
    // item with no card in the open file is left alone.
    if (choice.vatRate == 2) return true;
    if (!CardFile) return false;
    CardFile->ReadCard(record.key.View());
    if (!CardFile->Found) return false;
    return CardFile->Card.vatCode == (choice.vatRate == 0 ? 4 : 5);
}

}  // namespace

// The position of an item in a radio group is the number the calculation uses: rounding 3 is whole
// units in RepricedPrice, and VAT choice 2 is "all" in VatRateQualifies. Reordering the items
// changes what is calculated.
TPrecenCeni::TPrecenCeni() : TDialogSet(nullptr, sizeof(RepricingRecord)) {
    using namespace codelist_dialog;
    setObjectName(QStringLiteral("TPrecenCeni"));
    SetCaption("Přecenění ceníku"_kam);
    SetHelpContext(561);
    resize(460, 330);
    RadioButtons1 = Radio(this, "Typ přecenění"_kam, "procento;koruny"_kam, 10, 10);
    InpStr1 = Field(this, ioReal, 12, 240, 20, Label(this, "Hodnota:"_win, 20, 170));
    InpStr1->SetRealDP(2);
    std::uint16_t mask = 0;
    std::string items;
    PriceKindItems(mask, true, items);
    Ceny = Radio(this, "Cena"_kam, items, 10, 90);
    RadioButtons2 = Radio(this, "Rozsah"_kam, "vše;výběr"_kam, 170, 60);
    RadioButtons3 =
        Radio(this, "Zaokrouhlit na:"_kam, "0,01 Kč;0,10 Kč;0,50 Kč;celé Kč"_kam, 170, 140);
    RadioButtons4 = Radio(this, "Sazba:"_kam, "snížená;základní;vše"_kam, 320, 140);
    EnsureBuilt();
}

void RepricePriceList() {
    RepricingRecord record{};
    record.vatRate = LastVatRateChoice;
    auto* dialog = new TPrecenCeni;
    if (ExecuteDialog(dialog, record) != kResultOk) return;
    // Remembered only after OK; a cancelled dialog keeps the earlier choice.
    LastVatRateChoice = record.vatRate;
    RepricingChoice choice;
    choice.type = record.type;
    choice.value = record.value.ToDouble();
    choice.price = record.price;
    choice.scope = record.scope;
    choice.rounding = record.rounding;
    choice.vatRate = record.vatRate;
    std::uint16_t mask = 0;
    std::string items;
    PriceKindItems(mask, true, items);
    // The base price is the last item, so the number of semicolons is its index: three items have
    // two semicolons, and choices 0 and 1 are sale prices while 2 is the base price.
    const int levels = static_cast<int>(std::count(items.begin(), items.end(), ';'));
    // "výběr": the condition is asked over the item number and the five sale
    // prices of the record being read, copied into `selected` before each test.
    struct {
        ShortString<15> item;
        Real48 prices[5];
    } selected{};
    CondFieldList fields;
    const bool bySelection = choice.scope == 1;
    // The condition fields hold the addresses of the members of selected, so it must stay in place
    // until the condition and the field list are freed.
    if (bySelection) {
        AppendCondField(fields, NewCondField("Skladová položka"_kam, 'S', selected.item));
        for (int i = 0; i < 5; ++i)
            AppendCondField(fields, NewCondField("Cena "_kam.str() + static_cast<char>('A' + i),
                                                 'R', &selected.prices[i]));
        TGenerPodminku builder("Výběr k přecenění"_kam, kRepricingConditionMode, fields.get());
        // Leaving the builder without confirming ends the run before a card file is opened or a
        // list is touched.
        if (builder.exec() != 1) {
            DoneCondition(ActiveCondition);
            FreeCondFieldList(fields);
            return;
        }
    }
    // VatRateQualifies looks items up in this file, so it is opened before the rebuild and closed
    // after it. The price list is closed because its file is about to be replaced.
    OpenCardFile(CurrentWarehouse);
    ClosePriceList();
    // selected is captured by reference because the condition reads the original; a copy filled
    // inside the hook would never be seen by it.
    const PriceRecordHook reprice = [choice, levels, bySelection, &selected](PriceListRecord& r) {
        if (!VatRateQualifies(choice, r)) return;
        if (bySelection) {
            selected.item.Assign(ItemKeyText(r.key.View()));
            std::copy(std::begin(r.prices), std::end(r.prices), std::begin(selected.prices));
            if (!EvalActiveCondition()) return;
        }
        // Any index outside the offered sale prices, or beyond the five stored ones, falls to the
        // base price. The record's other prices stay as they are.
        Real48& price =
            choice.price < levels && choice.price < 5 ? r.prices[choice.price] : r.basePrice;
        price = RepricedPrice(choice, price.ToDouble());
    };
    ShowInformView("Přecenění"_kam, [&reprice](TInformView&) { ReconstructPriceLists(reprice); });
    CloseCardFile();
    if (bySelection) {
        DoneCondition(ActiveCondition);
        FreeCondFieldList(fields);
    }
}

}  // namespace kavlen
