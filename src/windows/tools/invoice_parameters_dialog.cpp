/*
 * Builds the tabbed dialog for invoice settings and carries values between its controls and the
 * shared configuration objects. The constructor creates the controls page by page, connects the
 * signals and, with the program ini open, calls Load to fill them. OK runs Save, which copies the
 * controls back into the same objects, collects the car rows and hands them to
 * SaveInvoiceParameters while the ini is open again. Load and Save mirror each other, so a control
 * added to one needs its counterpart in the other. Combo indexes and array positions double as
 * stored values and bit numbers, which makes the order of the texts part of the data format.
 */
#include "windows/tools/invoice_parameters_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "tools/invoice_parameters.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/tools/editable_table.h"
#include "windows/tools/settings_widgets.h"

namespace kavlen {

namespace {

// Entry i is the bit behind PrintFlags[i] and the caption flagTexts[i], so the three lists must
// keep the same order. kShowItemOnEntry lives in the same flag word but has its own check box on
// the first page, so it is handled separately.
constexpr std::uint16_t kPrintFlagBits[9] = {
    kPrintYearInNumber, kPrintShortHeading,  kPrintCondensed,  kPrintSortedLines,    kPrintDealer,
    kPrintItemCode,     kPrintMaterialGroup, kPrintVatPerLine, kPrintPackagingReturn};

}  // namespace

// The controls must all exist before Load runs at the end, since Load writes to them without null
// checks. The signal connections are also in place by then, so the handlers already react while
// Load sets the boxes.
TParametryFaktury::TParametryFaktury(QWidget* owner) : OpenerDialog(owner) {
    setObjectName(QStringLiteral("ParametryFaktury"));
    setWindowTitle(S("Parametry faktury"_win.str()));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);

    // --- Pořízení
    {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        // The position of a text in a combo is what Save stores or tests, here 0 for the first
        // entry and 1 for the second. Reordering the texts would change the meaning of settings
        // already saved.
        CashInvoice = Combo({"Prodejka"_win.str(), "Faktura"_win.str()});
        // The first argument equals the length to which Save cuts the text fields. The fields
        // created with true as the second argument are the ones Save reads through Number.
        UnitCode = Edit(2, false);
        NumberLength = Combo({"6 míst"_win.str(), "8 míst"_win.str(), "10 míst"_win.str()});
        CustomerAccount = Edit(6, false);
        AccountWithoutVat = Edit(6, true);
        DocumentCount = Combo({"5 dokladů"_win.str(), "30 dokladů"_win.str()});
        SecondDiscountBase =
            Combo({"stejný jako pro 1. slevu"_win.str(), "po uplatnění 1. slevy"_win.str()});
        form->addRow(S("Faktura za hotové:"_win.str()), CashInvoice);
        form->addRow(S("Kód organizační jednotky:"_win.str()), UnitCode);
        form->addRow(S("Délka čísla faktury:"_win.str()), NumberLength);
        form->addRow(S("Účet odběratele:"_win.str()), CustomerAccount);
        form->addRow(S("Účet odběratele bez DPH:"_win.str()), AccountWithoutVat);
        form->addRow(S("S fakturou spojit:"_win.str()), DocumentCount);
        form->addRow(S("Základ pro 2. slevu:"_win.str()), SecondDiscountBase);
        CheckIssueDate = new QCheckBox(S("kontrola data vystavení faktury"_win.str()));
        UnblockingAllowed = new QCheckBox(S("povoleno odblokování faktur"_win.str()));
        NoOlderDate = new QCheckBox(S("zakázat vystavení faktury se starším datem"_win.str()));
        ShowItemCode = new QCheckBox(S("zobrazit označení položky"_win.str()));
        for (QCheckBox* box : {CheckIssueDate, UnblockingAllowed, NoOlderDate, ShowItemCode})
            form->addRow(box);
        auto* guarded = new QGroupBox(S("Chráněné parametry:"_win.str()));
        auto* g = new QVBoxLayout(guarded);
        LockInvoices = new QCheckBox(S("zamykat faktury"_win.str()));
        BlockPrinted = new QCheckBox(S("blokovat vytištěné"_win.str()));
        AddToBlocked = new QCheckBox(S("přidávat položky k blokovaným"_win.str()));
        SpreadOutsideVat = new QCheckBox(S("rozpočítat \"Neevidavat v DPH\""_win.str()));
        ForeignItems = new QCheckBox(S("položky v cizí měně"_win.str()));
        // The guarded boxes are only disabled outside the reserved mode. Load still fills them and
        // Save still reads them, so their stored values survive an OK by a user who cannot change
        // them. The mode is read once, when the dialog is built.
        for (QCheckBox* box :
             {LockInvoices, BlockPrinted, AddToBlocked, SpreadOutsideVat, ForeignItems}) {
            g->addWidget(box);
            box->setEnabled(ReservedMode);
        }
        // The two handlers make the boxes exclude each other, yet both may be off, which a radio
        // group would not allow. Each acts only on switching on, so the toggled(false) that
        // setChecked raises in the other box ends there and does not bounce back.
        connect(BlockPrinted, &QCheckBox::toggled, this, [this](bool on) {
            if (on) AddToBlocked->setChecked(false);
        });
        connect(AddToBlocked, &QCheckBox::toggled, this, [this](bool on) {
            if (on) BlockPrinted->setChecked(false);
        });
        form->addRow(guarded);
        Pages->addTab(page, S("Pořízení"_win.str()));
    }
    // --- Tisk
    {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        const std::string flagTexts[9] = {"číslo roku v čísle faktury"_win.str(),
                                          "krátké záhlaví faktury"_win.str(),
                                          "zhuštěný tisk"_win.str(),
                                          "položky při tisku setřídit"_win.str(),
                                          "tisknout dealera"_win.str(),
                                          "tisknout kód položky"_win.str(),
                                          "tisknout též MS"_win.str(),
                                          "% sazby DPH u položky"_win.str(),
                                          "tisk vratky obalů"_win.str()};
        // Each new box is stored in the array and added to the form in one expression; the array
        // is what Load and Save later walk through.
        for (std::size_t i = 0; i < PrintFlags.size(); ++i)
            form->addRow(PrintFlags[i] = new QCheckBox(S(flagTexts[i])));
        DiscountReprices = new QCheckBox(S("při slevě přepočítat prod. cenu"_win.str()));
        RoundToHalf = new QCheckBox(S("zaokrouhlovat na 0,50 Kč"_win.str()));
        LinePriceWithVat = new QCheckBox(S("položková cena vč. DPH"_win.str()));
        for (QCheckBox* box : {DiscountReprices, RoundToHalf, LinePriceWithVat}) form->addRow(box);
        // Same order as the margins array in Load and the Margins[0] to Margins[4] assignments in
        // Save: top, bottom, left, right, address.
        const std::string marginTexts[5] = {
            "Odsazení od horního okraje:"_win.str(), "od spodního okraje:"_win.str(),
            "od levého okraje:"_win.str(), "od pravého okraje:"_win.str(),
            "Odsazení adresy:"_win.str()};
        for (std::size_t i = 0; i < Margins.size(); ++i)
            form->addRow(S(marginTexts[i]), Margins[i] = Edit(2, true));
        // The affirmative answer comes first, so index 0 matches footerMode 0, which means the
        // footer goes to the bottom.
        FooterAtBottom = Combo({"ANO"_win.str(), "NE"_win.str()});
        Copies = Combo({"originál"_win.str(), "originál + 1 kopie"_win.str(),
                        "originál + 2 kopie"_win.str(), "originál + 3 kopie"_win.str()});
        // The four choices have no single stored number. Load derives the index from three
        // booleans and Save splits it into them again, so both depend on this order.
        Recap = Combo({"netisknout"_win.str(), "bez DPH"_win.str(), "včetně DPH"_win.str(),
                       "včetně DPH na vyžádání"_win.str()});
        form->addRow(S("Patičku na spodek listu:"_win.str()), FooterAtBottom);
        form->addRow(S("Kopie:"_win.str()), Copies);
        form->addRow(S("Účetní rekapitulace:"_win.str()), Recap);
        TotalForeign = new QCheckBox(S("cena celkem v cizí měně"_win.str()));
        LinesForeign = new QCheckBox(S("cena položek v cizí měně"_win.str()));
        SeparateDocuments = new QCheckBox(S("Oddělit doklady"_win.str()));
        SeparateNotes = new QCheckBox(S("Oddělit dodací listy"_win.str()));
        for (QCheckBox* box : {TotalForeign, LinesForeign, SeparateDocuments, SeparateNotes})
            form->addRow(box);
        // The range matches the clamp in Load, and its upper end fits the eight-bit field that
        // Save casts to.
        Phone = new QSpinBox;
        Phone->setRange(0, 4);
        form->addRow(S("Telefon:"_win.str()), Phone);
        form->addRow(DeliveryNoteNumber = new QCheckBox(S("tisk čísla dodacího listu"_win.str())));
        Pages->addTab(page, S("Tisk"_win.str()));
    }
    // --- Slevy
    {
        // This page is itself a tab widget. It is kept in a member because CurrentHelpContext
        // compares it with the current page to decide whether the inner tab selects the topic.
        DiscountPages = new QTabWidget;
        auto* texts = new QWidget;
        auto* tf = new QFormLayout(texts);
        for (std::size_t i = 0; i < DiscountTexts.size(); ++i)
            tf->addRow(S(std::to_string(i + 1) + "."), DiscountTexts[i] = Edit(30, false));
        DiscountPages->addTab(texts, S("Texty pro slevy"_win.str()));
        auto* partner = new QWidget;
        auto* pf = new QFormLayout(partner);
        auto* box = new QGroupBox(S("&Slevu uplatnit u partnera:"_win.str()));
        auto* bl = new QVBoxLayout(box);
        // Index 0 is bit 0 and index 1 is bit 1 of partnerDiscountBits, so both boxes ticked give
        // 3.
        bl->addWidget(PartnerDiscount[0] = new QCheckBox(S("vystavená faktura"_win.str())));
        bl->addWidget(PartnerDiscount[1] = new QCheckBox(S("prodej za hotové"_win.str())));
        pf->addRow(box);
        PartnerDiscountMode = Combo({"za celou fakturu"_win.str(), "na položkách"_win.str()});
        pf->addRow(S("&U vystavené faktury uplatnit:"_win.str()), PartnerDiscountMode);
        DiscountPages->addTab(partner, S("Sleva dle partnera"_win.str()));
        auto* rates = new QWidget;
        auto* rl = new QVBoxLayout(rates);
        // The position of a caption is its bit number in discountVatKindBits; the last two
        // captions are bits 4 and 5.
        const std::string rateTexts[6] = {"Bez daně"_win.str(),
                                          "Osvobozeno od daně (par. 25)"_win.str(),
                                          "Osvobozeno od daně (par 19, 20)"_win.str(),
                                          "Vývoz zboží"_win.str(),
                                          "Základ 5%"_win.str(),
                                          "Základ 22 %"_win.str()};
        for (std::size_t i = 0; i < RateDiscount.size(); ++i)
            rl->addWidget(RateDiscount[i] = new QCheckBox(S(rateTexts[i])));
        DiscountPages->addTab(rates, S("Uplatnění slevy dle sazby DPH"_win.str()));
        Pages->addTab(DiscountPages, S("Slevy"_win.str()));
    }
    // --- Záhlaví a patička
    {
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        // The sizes passed to Memo, 5 and 10 here and 6 for the pro forma text, equal the number
        // of lines Save takes from each field. Changing one means changing the matching loop and
        // the array behind it.
        l->addWidget(HeaderMemo = Memo(5));
        l->addWidget(FooterMemo = Memo(10));
        auto* row = new QFormLayout;
        row->addRow(S("Tisk zahlaví faktury:"_win.str()),
                    HeadingPrint = Combo({"vždy"_win.str(), "na vyžádání"_win.str()}));
        l->addLayout(row);
        Pages->addTab(page, S("Záhlaví a patička"_win.str()));
    }
    // --- Text do předfaktury
    {
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        l->addWidget(ProFormaMemo = Memo(6));
        Pages->addTab(page, S("Text do předfaktury"_win.str()));
    }
    // --- Adresa odesílatele
    {
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        // The firm headings are shown as plain labels, and Save does not touch them. Only the two
        // edit lines below can be changed here. The object names run from FirmLine1 to FirmLine4.
        for (int i = 0; i < 4; ++i) {
            auto* label = new QLabel(S(ParamValues.firmHeadings[static_cast<std::size_t>(i)]));
            label->setObjectName(QStringLiteral("FirmLine%1").arg(i + 1));
            l->addWidget(label);
        }
        // The loop variable is a reference, so the assignment puts the new edit into SenderLines;
        // with a copy the array would keep its null pointers.
        for (auto& line : SenderLines) l->addWidget(line = Edit(35, false));
        l->addStretch();
        Pages->addTab(page, S("Adresa odesílatele"_win.str()));
    }
    // --- Převod do KOF
    {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        form->addRow(S("Kniha pro uložení faktur:"_win.str()), InvoiceBook = Edit(2, true));
        const std::string kofTexts[4] = {
            "Nezapisovat do KOF faktury placené hotově"_win.str(),
            "Nezapisovat do KOF faktury placené při rozvozu"_win.str(),
            "Nezapisovat datum úhrady při platbě hotově či rozvozu"_win.str(),
            "Nezaúčtovat faktury do tržeb"_win.str()};
        for (std::size_t i = 0; i < KofBits.size(); ++i)
            form->addRow(KofBits[i] = new QCheckBox(S(kofTexts[i])));
        // Disabling the page widget disables every control on it. Load and Save do not check this
        // state, so the stored values pass through unchanged.
        page->setEnabled(!NoAccountingTransfer());
        Pages->addTab(page, S("Převod do KOF"_win.str()));
    }
    // --- Auta
    {
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        l->addWidget(new QLabel(
            S("Zakázka auta se tiskne na faktuře v položce \"Způsob dopravy\", hodnota faktury "
              "přechází do sestavy \"Sledování zakázek\"."_win.str())));
        Cars = new TTabulka;
        Cars->setColumnCount(2);
        Cars->setHorizontalHeaderLabels({S("Zakázka"_win.str()), S("Označení auta"_win.str())});
        Cars->horizontalHeader()->setStretchLastSection(true);
        l->addWidget(Cars);
        Pages->addTab(page, S("Auta"_win.str()));
        // Moves the keyboard focus into the table as soon as its page is shown. The lambda
        // captures the page pointer by value, because the local variable is gone when the signal
        // arrives.
        connect(Pages, &QTabWidget::currentChanged, this, [this, page](int) {
            if (Pages->currentWidget() == page) Cars->setFocus();
        });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(S("V pořádku"_win.str()));
    CancelButton = new QPushButton(S("Zrušit"_win.str()));
    HelpButton = new QPushButton(S("Pomoc"_win.str()));
    for (QPushButton* b : {OKButton, CancelButton, HelpButton}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // The dialog closes only when Save reports success. After a failed write it stays open with
    // the entries still in the controls, so the user can try again or cancel.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        if (Save()) accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The help hook is optional; when none is set the button does nothing.
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        if (HelpCalls.showHelp) HelpCalls.showHelp(CurrentHelpContext());
    });
    Pages->setCurrentIndex(0);
    DiscountPages->setCurrentIndex(0);
    // The ini has to be open around Load because Load calls LoadCars for the rows of the car
    // table. It is closed again before the dialog is shown, so it is not held open while the user
    // edits.
    OpenProgramIni();
    Load();
    CloseProgramIni();
}

// Looks up the topic by tab position, so kPages must follow the order in which the constructor
// adds the tabs. Index 3, for example, gives 512. The discount page is caught first and resolved
// by its inner tab, which is why its own entry at index 2 is 0 and is not reached. The result is
// also 0 for the VAT rate tab and for an index outside the table.
int TParametryFaktury::CurrentHelpContext() const {
    static constexpr int kPages[] = {10128, 10129, 0, 512, 515, 517, 518, 10130};
    static constexpr int kDiscountPages[] = {509, 510, 0};
    const int page = Pages->currentIndex();
    // currentIndex is -1 when a tab widget has no current page; max turns that into 0 so the array
    // is not read before its start.
    if (Pages->currentWidget() == DiscountPages)
        return kDiscountPages[std::max(0, DiscountPages->currentIndex())];
    return page >= 0 && page < 8 ? kPages[page] : 0;
}

// Fills every control from the shared settings without changing them. Numbers that select a combo
// entry are clamped or compared, so an unexpected stored value still selects an existing entry.
void TParametryFaktury::Load() {
    const Ks3ParSettings& k = Ks3ParConfig;
    const GlobalIniSettings& g = GlobalSettings;
    CashInvoice->setCurrentIndex(k.cashSaleDocument == 1 ? 1 : 0);
    UnitCode->setText(Stored(BusinessConfig.invoiceUnitCode));
    // A code outside 0 to 2 is pulled to the nearest entry: 7 would show as the third choice and
    // -1 as the first.
    NumberLength->setCurrentIndex(std::clamp(PeriodSettings.invoiceNumberCode, 0, 2));
    CustomerAccount->setText(Stored(k.customerAccount));
    AccountWithoutVat->setText(QString::number(k.customerAccountWithoutVat));
    DocumentCount->setCurrentIndex(k.thirtyDocumentsPerInvoice ? 1 : 0);
    SecondDiscountBase->setCurrentIndex(k.secondDiscountAfterFirst ? 1 : 0);
    CheckIssueDate->setChecked(ProgramOptionOn(kOptCheckInvoiceIssueDate));
    UnblockingAllowed->setChecked(ProgramOptionOn(kOptInvoiceUnblocking));
    NoOlderDate->setChecked(ProgramOptionOn(kOptNoBackdatedInvoice));
    ShowItemCode->setChecked((k.invoicePrintFlags & kShowItemOnEntry) != 0);
    LockInvoices->setChecked(g.lockInvoices);
    // This box is set before BlockPrinted, and the condition on the next line keeps the two from
    // being on together. When both settings are true, as Save leaves them for this choice,
    // AddToBlocked ends up ticked and BlockPrinted clear. Without the condition, ticking
    // BlockPrinted would fire its handler and clear this box again.
    AddToBlocked->setChecked(g.addLinesToBlocked);
    BlockPrinted->setChecked(g.blockPrintedInvoices && !g.addLinesToBlocked);
    SpreadOutsideVat->setChecked(g.spreadLinesOutsideVat);
    ForeignItems->setChecked(BusinessConfig.foreignCurrencyInvoices);

    for (std::size_t i = 0; i < PrintFlags.size(); ++i)
        PrintFlags[i]->setChecked((k.invoicePrintFlags & kPrintFlagBits[i]) != 0);
    DiscountReprices->setChecked(ProgramOptionOn(kOptDiscountRecomputesPrice));
    RoundToHalf->setChecked(ProgramOptionOn(kOptRoundToHalfCrown));
    LinePriceWithVat->setChecked(ProgramOptionOn(kOptInvoiceLinePriceWithVat));
    const int margins[5] = {k.topMargin, k.bottomMargin, k.leftMargin, k.rightMargin,
                            k.addressIndent};
    for (std::size_t i = 0; i < Margins.size(); ++i)
        Margins[i]->setText(QString::number(margins[i]));
    FooterAtBottom->setCurrentIndex(k.footerMode == 0 ? 0 : 1);
    Copies->setCurrentIndex(std::clamp(k.copies, 0, 3));
    // The order of the tests matters. Save sets both recapWithVat and recapWithoutVat for index 2,
    // so recapWithVat has to be asked first; otherwise that choice would come back as index 1.
    // With none of the three set, the first entry is shown.
    Recap->setCurrentIndex(g.recapWithVat            ? 2
                           : g.recapWithoutVat       ? 1
                           : g.recapWithVatOnRequest ? 3
                                                     : 0);
    TotalForeign->setChecked(g.totalInForeign);
    LinesForeign->setChecked(g.linePricesInForeign);
    SeparateDocuments->setChecked(g.separateDocuments);
    SeparateNotes->setChecked(g.separateDeliveryNotes);
    // The template argument is given explicitly because the setting is not an int, while the
    // bounds are, and clamp needs one common type.
    Phone->setValue(std::clamp<int>(g.phoneNumberSetting, 0, 4));
    DeliveryNoteNumber->setChecked(g.printDeliveryNoteNumber);

    for (std::size_t i = 0; i < DiscountTexts.size(); ++i)
        DiscountTexts[i]->setText(Stored(k.discountTexts[i]));
    for (std::size_t i = 0; i < PartnerDiscount.size(); ++i)
        PartnerDiscount[i]->setChecked((k.partnerDiscountBits >> i & 1) != 0);
    PartnerDiscountMode->setCurrentIndex(k.partnerDiscountOnLines == 1 ? 1 : 0);
    // The shift binds tighter than the mask, so this reads bit i. A stored 48 is binary 110000 and
    // ticks RateDiscount[4] and RateDiscount[5] only.
    for (std::size_t i = 0; i < RateDiscount.size(); ++i)
        RateDiscount[i]->setChecked((k.discountVatKindBits >> i & 1) != 0);

    const InvoiceTextSettings& t = InvoiceTexts;
    // The first line comes from HeaderFirstLine and not from t.headings[0], and Save returns it
    // through SetHeaderFirstLine. The other four lines map directly to headings[1] to headings[4].
    HeaderMemo->setPlainText(
        MemoText({HeaderFirstLine(), t.headings[1], t.headings[2], t.headings[3], t.headings[4]}));
    FooterMemo->setPlainText(
        MemoText(std::vector<std::string>(t.secondFooter.begin(), t.secondFooter.end())));
    HeadingPrint->setCurrentIndex(k.invoiceHeadingMode == 1 ? 1 : 0);
    ProFormaMemo->setPlainText(
        MemoText(std::vector<std::string>(t.proFormaTexts.begin(), t.proFormaTexts.end())));
    for (std::size_t i = 0; i < SenderLines.size(); ++i)
        SenderLines[i]->setText(Stored(t.senderAddress[i]));

    InvoiceBook->setText(QString::number(k.defaultInvoiceBook));
    for (std::size_t i = 0; i < KofBits.size(); ++i)
        KofBits[i]->setChecked((BusinessConfig.kofNoWriteBits >> i & 1) != 0);

    const std::vector<CarRow> cars = LoadCars();
    // Ten rows beyond the stored cars give room for new entries; with no cars at all the table
    // still starts with ten.
    Cars->setRowCount(static_cast<int>(cars.size()) + 10);
    for (std::size_t i = 0; i < cars.size(); ++i) {
        Cars->setItem(static_cast<int>(i), 0, new QTableWidgetItem(Stored(cars[i].first)));
        Cars->setItem(static_cast<int>(i), 1, new QTableWidgetItem(Stored(cars[i].second)));
    }
    Cars->Compact();
}

// Copies every control into the shared settings first and then writes the ini, because
// SaveInvoiceParameters receives only the car rows as an argument. Returns whether the write
// succeeded, which decides if the dialog closes.
bool TParametryFaktury::Save() {
    Ks3ParSettings& k = Ks3ParConfig;
    GlobalIniSettings& g = GlobalSettings;
    k.cashSaleDocument = CashInvoice->currentIndex();
    // The cut comes after ToStored, so the limit counts characters of the stored form. A shorter
    // or empty text passes unchanged, since substr from position 0 accepts any length.
    BusinessConfig.invoiceUnitCode = ToStored(UnitCode->text()).substr(0, 2);
    PeriodSettings.invoiceNumberCode = NumberLength->currentIndex();
    k.customerAccount = ToStored(CustomerAccount->text()).substr(0, 6);
    k.customerAccountWithoutVat = Number(AccountWithoutVat);
    k.thirtyDocumentsPerInvoice = DocumentCount->currentIndex() == 1;
    k.secondDiscountAfterFirst = SecondDiscountBase->currentIndex() == 1;
    SetProgramOption(kOptCheckInvoiceIssueDate, CheckIssueDate->isChecked() ? 1 : 0);
    SetProgramOption(kOptInvoiceUnblocking, UnblockingAllowed->isChecked() ? 1 : 0);
    SetProgramOption(kOptNoBackdatedInvoice, NoOlderDate->isChecked() ? 1 : 0);
    // Starts from the current flag word and not from zero, so bits that have no box in this dialog
    // keep their values. The boxes of both pages are merged into this one variable before it is
    // stored.
    int flags = k.invoicePrintFlags;
    SetBit(flags, kShowItemOnEntry, ShowItemCode->isChecked());
    g.lockInvoices = LockInvoices->isChecked();
    g.addLinesToBlocked = AddToBlocked->isChecked();
    // Adding lines to blocked invoices implies that printed invoices are blocked. As the boxes
    // exclude each other, ticking AddToBlocked leaves BlockPrinted clear, and the setting must
    // still become true; Load undoes this when it fills the boxes.
    g.blockPrintedInvoices = BlockPrinted->isChecked() || AddToBlocked->isChecked();
    g.spreadLinesOutsideVat = SpreadOutsideVat->isChecked();
    BusinessConfig.foreignCurrencyInvoices = ForeignItems->isChecked();

    for (std::size_t i = 0; i < PrintFlags.size(); ++i)
        SetBit(flags, kPrintFlagBits[i], PrintFlags[i]->isChecked());
    k.invoicePrintFlags = static_cast<std::uint16_t>(flags);
    // The year flag is kept in two places, and this line holds the separate boolean in step with
    // the bit just stored.
    BusinessConfig.invoiceYearPrefix = (flags & kPrintYearInNumber) != 0;
    SetProgramOption(kOptDiscountRecomputesPrice, DiscountReprices->isChecked() ? 1 : 0);
    SetProgramOption(kOptRoundToHalfCrown, RoundToHalf->isChecked() ? 1 : 0);
    SetProgramOption(kOptInvoiceLinePriceWithVat, LinePriceWithVat->isChecked() ? 1 : 0);
    k.topMargin = Number(Margins[0]);
    k.bottomMargin = Number(Margins[1]);
    k.leftMargin = Number(Margins[2]);
    k.rightMargin = static_cast<std::int16_t>(Number(Margins[3]));
    k.addressIndent = Number(Margins[4]);
    k.footerMode = FooterAtBottom->currentIndex() == 0 ? 0 : 1;
    k.copies = Copies->currentIndex();
    const int recap = Recap->currentIndex();
    // Index 1 sets only recapWithoutVat, index 2 sets it together with recapWithVat, index 3 sets
    // only the on-request flag, and index 0 clears all three.
    g.recapWithoutVat = recap == 1 || recap == 2;
    g.recapWithVat = recap == 2;
    g.recapWithVatOnRequest = recap == 3;
    g.totalInForeign = TotalForeign->isChecked();
    g.linePricesInForeign = LinesForeign->isChecked();
    g.separateDocuments = SeparateDocuments->isChecked();
    g.separateDeliveryNotes = SeparateNotes->isChecked();
    g.phoneNumberSetting = static_cast<std::uint8_t>(Phone->value());
    g.printDeliveryNoteNumber = DeliveryNoteNumber->isChecked();

    for (std::size_t i = 0; i < DiscountTexts.size(); ++i)
        k.discountTexts[i] = ToStored(DiscountTexts[i]->text()).substr(0, 30);
    // Unlike the print flags, this mask is built from zero, so it holds exactly the bits that have
    // a box. The rate and KOF masks below work the same way.
    int partnerBits = 0;
    for (std::size_t i = 0; i < PartnerDiscount.size(); ++i)
        SetBit(partnerBits, 1 << i, PartnerDiscount[i]->isChecked());
    k.partnerDiscountBits = partnerBits;
    k.partnerDiscountOnLines = PartnerDiscountMode->currentIndex();
    int rateBits = 0;
    for (std::size_t i = 0; i < RateDiscount.size(); ++i)
        SetBit(rateBits, 1 << i, RateDiscount[i]->isChecked());
    k.discountVatKindBits = rateBits;

    InvoiceTextSettings& t = InvoiceTexts;
    SetHeaderFirstLine(MemoLineOf(HeaderMemo, 0));
    for (int i = 1; i < 5; ++i) t.headings[static_cast<std::size_t>(i)] = MemoLineOf(HeaderMemo, i);
    // Lines keep their positions, blank ones included: text on the third line of the memo goes to
    // secondFooter[2] even when the second is empty.
    for (int i = 0; i < 10; ++i)
        t.secondFooter[static_cast<std::size_t>(i)] = MemoLineOf(FooterMemo, i);
    k.invoiceHeadingMode = HeadingPrint->currentIndex();
    for (int i = 0; i < 6; ++i)
        t.proFormaTexts[static_cast<std::size_t>(i)] = MemoLineOf(ProFormaMemo, i);
    for (std::size_t i = 0; i < SenderLines.size(); ++i)
        t.senderAddress[i] = ToStored(SenderLines[i]->text()).substr(0, 35);

    k.defaultInvoiceBook = static_cast<std::int16_t>(Number(InvoiceBook));
    int kofBits = 0;
    for (std::size_t i = 0; i < KofBits.size(); ++i)
        SetBit(kofBits, 1 << i, KofBits[i]->isChecked());
    BusinessConfig.kofNoWriteBits = kofBits;

    // Every table row is collected, including the spare empty ones. Filtering is left to
    // SaveInvoiceParameters, which drops rows without a number.
    std::vector<CarRow> cars;
    for (int row = 0; row < Cars->rowCount(); ++row) {
        // QTableWidget returns null for a cell that was never given an item, as in the untouched
        // spare rows, so that case becomes an empty string. Blanks around the text are trimmed
        // before conversion.
        auto text = [this, row](int column) {
            const QTableWidgetItem* item = Cars->item(row, column);
            return item ? ToStored(item->text().trimmed()) : std::string();
        };
        cars.emplace_back(text(0), text(1));
    }
    // The ini is closed on both outcomes and before the error box appears, so it does not stay
    // open while the message waits for the user.
    OpenProgramIni();
    const bool saved = SaveInvoiceParameters(cars);
    CloseProgramIni();
    if (!saved) ShowErrorBox("Parametry faktury nelze uložit do KAVLEN.INI."_kam);
    return saved;
}

// The result of exec is not needed, since Save has already run inside the OK handler by the time
// the dialog closes.
void EditInvoiceParametersCommand(QWidget* owner) {
    TParametryFaktury dialog(owner);
    dialog.exec();
}

}  // namespace kavlen
