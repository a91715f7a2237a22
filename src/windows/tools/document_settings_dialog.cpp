/*
 * Shows the document settings on six tab pages and stores them when the user confirms. The
 * constructor builds the controls and then fills them from the settings held in memory; OK runs
 * the saving step, Cancel drops the changes. Saving first copies the controls into the global
 * settings, then composes the ini values from those settings, then stores the option set and
 * finally the user's copy layout in the registry file. Several controls correspond to list
 * positions or to a pair of stored values, so loading and saving must be changed together.
 */
#include "windows/tools/document_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "base/files/text_ini.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/ini_tokens.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/system/registry.h"
#include "stock/documents/document_registry.h"
#include "ui/screen/help_key.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/tools/settings_widgets.h"

namespace kavlen {
namespace {

// The box is created without a parent; it gets one when its row is added to a page's form, which
// then owns it.
QCheckBox* Box(const char* screenText) {
    return new QCheckBox(S(screenText));
}

// Position i here belongs to LineOptions[i] and to texts[i] in the constructor, and Load and Save
// both go by it. Moving one entry alone would tie a box to another option: position 1, for
// example, is the line discount in both lists.
constexpr std::int32_t kLineOptions[11] = {kOptKeepLineQuantity,
                                           kOptLineDiscounts,
                                           kOptItemsByName,
                                           kOptStockLimitWarnings,
                                           kOptSalesPriceFromPriceList,
                                           kOptPickListSalesPrices,
                                           kOptStockPrice3Decimals,
                                           kOptQuantity3Decimals,
                                           kOptNoSalesPriceOffer,
                                           kOptCancelWithoutStockPrice,
                                           kOptCentresByName};
// At this length Save leaves the F4SklPolLen item out of the ini value.
constexpr int kDefaultF4CodeLength = 15;
// Indexed by the document number code, in the order of the NumberLength entries: 0 is six digits,
// 1 eight, 2 ten.
constexpr int kDocumentNumberDigits[3] = {6, 8, 10};

// Fills up with zeros on the left and does not cut: 7 at width 2 gives "07", 123 stays "123".
QString Padded(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}
// The blank-filled counterpart for ini items with fixed columns: 7 at width 4 gives three blanks
// and "7".
std::string Width(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char(' ')).toStdString();
}

// The Net value with its duplicate delay replaced (or dropped at 0).
std::string NetWithDuplicateDelay(int delay) {
    // Reads the value from the open ini file, so Save calls this between OpenProgramIni and
    // CloseProgramIni. The loop does not stop at the first match: with the key present twice, the
    // later one counts.
    std::string current;
    for (const auto& [key, value] : ReadIniEntries(OpenIniFileName(), "Global"))
        if (key == "NET") current = value;
    std::string value;
    // Keeps the other items in their order and drops empty ones and the old delay, whatever its
    // letter case. "A,DuplDelay:500,,B" with a new delay of 300 becomes "A,B,DuplDelay:300", and
    // with 0 just "A,B".
    for (const std::string& item : SplitText(current, ',')) {
        if (UpperStr(item.substr(0, 9)) == "DUPLDELAY" || item.empty()) continue;
        if (!value.empty()) value += ',';
        value += item;
    }
    if (delay > 0)
        value += (value.empty() ? "" : ",") + std::string("DuplDelay:") + std::to_string(delay);
    return value;
}

}  // namespace

// The pages are added in the order that CurrentHelpContext expects, and each block creates the
// controls that Load and Save access. A control added here needs its line in both of them.
TNastavDokladyForm::TNastavDokladyForm(QWidget* owner) : OpenerDialog(owner) {
    setObjectName(QStringLiteral("NastavDokladyForm"));
    setWindowTitle(S("Nastavení - doklady"_win.str()));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);
    // Adds a tab and returns its form for the rows. The tab widget takes over the new page, and
    // the page's index is simply the order of the calls.
    const auto page = [this](const std::string& title) {
        auto* w = new QWidget;
        auto* form = new QFormLayout(w);
        Pages->addTab(w, S(title));
        return form;
    };
    // The list position equals the number of extra copies, so both copy settings are stored as the
    // index itself.
    const QStringList copies = {S("originál"_win.str()), S("originál + 1 kopie"_win.str()),
                                S("originál + 2 kopie"_win.str()),
                                S("originál + 3 kopie"_win.str())};

    {
        QFormLayout* f = page("Seznam dokladů"_win.str());
        PriceColumn = Combo({"včetně DPH"_win.str(), "bez DPH"});
        f->addRow(S("Sloupec \"fakt.cena\":"), PriceColumn);
        CopyMargin = Combo({"není"_win.str(), "základem je nákupní cena"_win.str(),
                            "základem je skladová cena"_win.str()});
        f->addRow(S("Marže na opisu dokladu:"_win.str()), CopyMargin);
        CopyLayout = Combo({"typ A", "typ B"});
        f->addRow(S("Opis Příjemka - výdejka:"_win.str()), CopyLayout);
        // This box stands for a program option, not a field of the global settings, so Save
        // handles it with the option set.
        ListPerWarehouse = Box("seznam dokladů dle skladů"_win.data());
        f->addRow(ListPerWarehouse);
    }
    {
        QFormLayout* f = page("Věta A"_win.str());
        NumberLength =
            Combo({"číslo dokladu na 6 míst"_win.str(), "číslo dokladu na 8 míst"_win.str(),
                   "číslo dokladu na 10 míst"_win.str()});
        f->addRow(NumberLength);
        NoWarehousePickList = Box("bez autom. nápovědy skladů"_win.data());
        NumberingByType = Box("číslování dokladů dle DP"_win.data());
        InvoiceNumbering = Box("číslování faktur při opravě"_win.data());
        NoteOnSlip = Box("poznámka na prodejce"_win.data());
        NoteOnDeliveryNote = Box("poznámka na dodacím listu"_win.data());
        for (QCheckBox* b : {NoWarehousePickList, NumberingByType, InvoiceNumbering, NoteOnSlip,
                             NoteOnDeliveryNote})
            f->addRow(b);
        // Fields that Save reads through Number are created with true as the second argument;
        // IssueSlipTypes below holds free text and gets false.
        CashType = Edit(2, true);
        CashPartner = Edit(4, true);
        CashDesk = Edit(2, true);
        PrintReturn = Box("tiskni vratku");
        f->addRow(S("Prodej za hotové: DP:"_win.str()), CashType);
        f->addRow(S("ČIF:"_win.str()), CashPartner);
        f->addRow(S("Pokladna:"), CashDesk);
        f->addRow(PrintReturn);
        PairWithOrders = Box("párování dle čísla objednávky"_win.data());
        IssueSlipTypes = Edit(40, false);
        f->addRow(S("Výdejka z objednávky:"_win.str()), PairWithOrders);
        f->addRow(S("DP:"), IssueSlipTypes);
    }
    {
        QFormLayout* f = page("Veta B");
        BelowZero = Box("povolen výdej do mínus"_win.data());
        ZeroLinePrice = Box("nulovat prodejní cenu"_win.data());
        CompleteOrder = Box("doplň zakázku"_win.data());
        TwoUnits = Box("při příjmu zadávat 2 MJ"_win.data());
        ZeroPriceAllowed = Box("prodejní cena může být \"nula\""_win.data());
        // Worded as the opposite of the setting: ticked means duplicateDocumentTest is false, so
        // Load and Save both negate it.
        NoDuplicateCheck = Box("nekontroluj duplicitu");
        for (QCheckBox* b : {BelowZero, ZeroLinePrice, CompleteOrder, TwoUnits, ZeroPriceAllowed,
                             NoDuplicateCheck})
            f->addRow(b);
        // Captions in the order of kLineOptions; the two arrays and LineOptions must keep the same
        // length and sequence.
        const char* texts[11] = {"nenulovat množství při pořízení"_win.data(),
                                 "položková sleva"_win.data(),
                                 "nápověda položek dle názvů"_win.data(),
                                 "hlášení překročení limitů"_win.data(),
                                 "prodejní cena určena ceníkem"_win.data(),
                                 "v nápovědě položek prodej. ceny"_win.data(),
                                 "skladová cena na 3 des. místa"_win.data(),
                                 "množství na 3 des. místa"_win.data(),
                                 "bez nabídky prodejních cen"_win.data(),
                                 "při stornu nepořizovat skl. cenu"_win.data(),
                                 "střediska, zakázky dle názvů"_win.data()};
        for (std::size_t i = 0; i < LineOptions.size(); ++i) {
            LineOptions[i] = Box(texts[i]);
            f->addRow(LineOptions[i]);
        }
    }
    {
        QFormLayout* f = page("Prodejka");
        SlipCopies = new QComboBox;
        SlipCopies->addItems(copies);
        f->addRow(S("Kopie:"), SlipCopies);
        SlipTrailingLines = Edit(2, true);
        f->addRow(S("Prázdné řádky za koncem:"_win.str()), SlipTrailingLines);
        ExtendedPayment = Box("rozšířená platba"_win.data());
        PrintPriceType = Box("tisknout typ ceny");
        NoFormFeed = Box("na konci nestránkovat"_win.data());
        for (QCheckBox* b : {ExtendedPayment, PrintPriceType, NoFormFeed}) f->addRow(b);
        // Ten lines, matching the ten footer slots that Save fills; the delivery note's memo has
        // five for the same reason.
        SlipFooter = Memo(10);
        f->addRow(S("Patička:"_win.str()), SlipFooter);
    }
    {
        QFormLayout* f = page("Dodací list"_win.str());
        DeliveryCopies = new QComboBox;
        DeliveryCopies->addItems(copies);
        f->addRow(S("Kopie:"), DeliveryCopies);
        BaseWithoutDiscount = Box("základ bez slevy");
        PaymentForm = Box("forma úhrady"_win.data());
        DueDate = Box("datum splatnosti");
        HalfPage = Box("půl-strana"_win.data());
        ReturnB = Box("vratka obalů B"_win.data());
        // The user cannot change these four, yet Load still sets them and Save still reads them,
        // so values already in the settings pass through unchanged.
        for (QCheckBox* b : {PaymentForm, DueDate, HalfPage, ReturnB}) b->setEnabled(false);
        WithoutCrowns = Box("bez korun");
        for (QCheckBox* b :
             {BaseWithoutDiscount, PaymentForm, DueDate, HalfPage, ReturnB, WithoutCrowns})
            f->addRow(b);
        // The stored mode starts at 1, so it is the list position plus one: "netisknout" at
        // position 2 is mode 3.
        IssueDate =
            Combo({"aktuální datum"_win.str(), "datum usk.zdan.plnění"_win.str(), "netisknout"});
        f->addRow(S("Datum vystavení:"_win.str()), IssueDate);
        DeliveryFooter = Memo(5);
        f->addRow(S("Patička:"_win.str()), DeliveryFooter);
    }
    {
        QFormLayout* f = page("Ostatní"_win.str());
        F4CodeLength = Edit(2, true);
        F4UnitLength = Edit(2, true);
        f->addRow(S("F4 pro skl. položku: délka kódu:"_win.str()), F4CodeLength);
        f->addRow(S("délka MJ:"), F4UnitLength);
        // The four entries combine the shelf option with the shelf mode: position 0 means the
        // option is off, 1 to 3 are modes with it on.
        Shelf = Combo({"nepoužívat"_win.str(), "používat"_win.str(), "hmotnost", "dodavatel"});
        f->addRow(S("Regál:"_win.str()), Shelf);
        PriceOnType82 = Box("prodejní cena na DP82"_win.data());
        f->addRow(PriceOnType82);
        DuplicateDelay = Edit(3, true);
        f->addRow(S("Zpoždění  před testem na duplicitu:"_win.str()), DuplicateDelay);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(S("V pořádku"_win.str()));
    CancelButton = new QPushButton(S("Zrušit"_win.str()));
    HelpButton = new QPushButton(S("Pomoc"));
    for (QPushButton* b : {OKButton, CancelButton, HelpButton}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // Saving comes before accept, so the modal call has not returned while settings are still
    // being written.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        Save();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        // The help hook may be unset; the button then does nothing.
        if (HelpCalls.showHelp) HelpCalls.showHelp(CurrentHelpContext());
    });
    // Must follow the building of the pages, since it sets the controls through their pointers.
    Load();
    Pages->setCurrentIndex(0);
}

// F1 anywhere in the dialog: the topic of the page shown, as "Pomoc" gives it.
void TNastavDokladyForm::keyPressEvent(QKeyEvent* event) {
    // A key the helper does not take goes on to the base class; without that, Escape and Enter
    // would lose their usual effect in the dialog.
    if (!PressHelpOnF1(event, HelpButton)) OpenerDialog::keyPressEvent(event);
}

int TNastavDokladyForm::CurrentHelpContext() const {
    // One topic per tab in tab order; the numbers do not rise steadily, so they cannot be computed
    // from the index. The third page, "Veta B", gives 10136. Moving a tab means moving its entry,
    // and with no current page the result is 0.
    static constexpr int kTopics[6] = {10131, 10132, 10136, 10135, 10134, 10133};
    const int i = Pages->currentIndex();
    return i >= 0 && i < 6 ? kTopics[i] : 0;
}

// Takes the values from memory, not from the ini file. Clamping gives a number outside a list a
// valid entry, and OK then stores that entry: a margin mode of 7 is shown as the third choice and
// saved as 2.
void TNastavDokladyForm::Load() {
    const GlobalIniSettings& g = GlobalSettings;
    PriceColumn->setCurrentIndex(g.invoicedPriceColumn ? 1 : 0);
    CopyMargin->setCurrentIndex(std::clamp(g.copyMarginMode, 0, 2));
    // Any layout other than 1 counts as type A.
    CopyLayout->setCurrentIndex(g.copyLayout == 1 ? 1 : 0);
    ListPerWarehouse->setChecked(ProgramOptionOn(kOptDocumentListPerWarehouse));

    NumberLength->setCurrentIndex(std::clamp(PeriodSettings.documentNumberCode, 0, 2));
    NoWarehousePickList->setChecked(ProgramOptionOn(kOptNoWarehousePickList));
    NumberingByType->setChecked(ProgramOptionOn(kOptNumberingByMovementType));
    InvoiceNumbering->setChecked(g.numberInvoicesOnCorrection);
    NoteOnSlip->setChecked(g.noteOnSalesSlip);
    NoteOnDeliveryNote->setChecked(g.noteOnDeliveryNote);
    CashType->setText(Padded(g.cashSaleMovementType, 2));
    // 65535 stands for no partner and appears as "0000"; Save turns a 0 back into 65535.
    CashPartner->setText(Padded(g.cashSalePartner == 65535 ? 0 : g.cashSalePartner, 4));
    CashDesk->setText(Padded(g.cashSaleDesk, 2));
    PrintReturn->setChecked(g.cashSalePackagingReturn);
    PairWithOrders->setChecked(g.pairIssueSlipsWithOrders);
    IssueSlipTypes->setText(S(g.issueSlipMovementTypes));

    BelowZero->setChecked(g.issueBelowZero);
    ZeroLinePrice->setChecked(g.zeroLineSalesPrice);
    CompleteOrder->setChecked(g.completeOrder);
    TwoUnits->setChecked(g.twoUnitsOnReceipts);
    ZeroPriceAllowed->setChecked(g.zeroSalesPriceAllowed);
    NoDuplicateCheck->setChecked(!g.duplicateDocumentTest);
    for (std::size_t i = 0; i < LineOptions.size(); ++i)
        LineOptions[i]->setChecked(ProgramOptionOn(kLineOptions[i]));

    SlipCopies->setCurrentIndex(std::clamp<int>(g.slipCopies, 0, 3));
    SlipTrailingLines->setText(Padded(g.slipTrailingLines, 2));
    ExtendedPayment->setChecked(g.slipExtendedPayment);
    PrintPriceType->setChecked(g.slipPrintPriceType);
    NoFormFeed->setChecked(g.slipEndMode == 1);
    SlipFooter->setPlainText(MemoText({InvoiceTexts.footer.begin(), InvoiceTexts.footer.end()}));

    DeliveryCopies->setCurrentIndex(std::clamp<int>(g.deliveryNoteCopies, 0, 3));
    BaseWithoutDiscount->setChecked(g.vatBaseWithoutDiscount);
    PaymentForm->setChecked(g.printPaymentForm);
    DueDate->setChecked(g.printDueDate);
    HalfPage->setChecked(g.halfPageForm);
    ReturnB->setChecked(g.packagingReturnB);
    WithoutCrowns->setChecked(ProgramOptionOn(kOptPrintWithoutCrowns));
    // From the stored 1 to 3 to the list's 0 to 2; a stored 0 is shown as the first entry.
    IssueDate->setCurrentIndex(std::clamp(g.issueDateMode, 1, 3) - 1);
    DeliveryFooter->setPlainText(
        MemoText({InvoiceTexts.deliveryFooter.begin(), InvoiceTexts.deliveryFooter.end()}));

    F4CodeLength->setText(Padded(g.f4ItemCodeLength, 2));
    F4UnitLength->setText(Padded(g.f4UnitLength, 2));
    // The option decides first: when it is off, position 0 is shown whatever the mode says. When
    // it is on, modes 2 and 3 select their own positions and any other mode gives 1.
    const int shelf = !ProgramOptionOn(kOptShelfLocations) ? 0
                      : ParamValues.shelfMode == 3         ? 3
                      : ParamValues.shelfMode == 2         ? 2
                                                           : 1;
    Shelf->setCurrentIndex(shelf);
    PriceOnType82->setChecked(g.salesPriceOnType82);
    DuplicateDelay->setText(QString::number(g.duplicateTestDelayMs));
}

// The order matters: the ini texts are built from the settings and not, with few exceptions, from
// the controls, so the settings must be complete before the first key is written.
void TNastavDokladyForm::Save() {
    GlobalIniSettings& g = GlobalSettings;
    // 1. The controls into the settings.
    g.invoicedPriceColumn = PriceColumn->currentIndex() == 1;
    g.copyMarginMode = CopyMargin->currentIndex();
    g.copyLayout = CopyLayout->currentIndex();
    // The list has three entries, which keeps this code within the three-element tables it indexes
    // further down.
    PeriodSettings.documentNumberCode = NumberLength->currentIndex();
    g.numberInvoicesOnCorrection = InvoiceNumbering->isChecked();
    g.noteOnSalesSlip = NoteOnSlip->isChecked();
    g.noteOnDeliveryNote = NoteOnDeliveryNote->isChecked();
    g.cashSaleMovementType = static_cast<std::uint8_t>(Number(CashType));
    // Reverses Load's display of a missing partner: an entered 0 is stored as 65535.
    const int partner = Number(CashPartner);
    g.cashSalePartner = static_cast<std::uint16_t>(partner == 0 ? 65535 : partner);
    g.cashSaleDesk = Number(CashDesk);
    g.cashSalePackagingReturn = PrintReturn->isChecked();
    g.pairIssueSlipsWithOrders = PairWithOrders->isChecked();
    // The cleaned text is stored and also put back into the field, so the dialog shows what was
    // really taken over.
    g.issueSlipMovementTypes = StripChar('A', ' ', QStringToScreen(IssueSlipTypes->text()));
    IssueSlipTypes->setText(S(g.issueSlipMovementTypes));
    g.issueBelowZero = BelowZero->isChecked();
    g.zeroLineSalesPrice = ZeroLinePrice->isChecked();
    g.completeOrder = CompleteOrder->isChecked();
    g.twoUnitsOnReceipts = TwoUnits->isChecked();
    g.zeroSalesPriceAllowed = ZeroPriceAllowed->isChecked();
    g.duplicateDocumentTest = !NoDuplicateCheck->isChecked();
    g.slipCopies = static_cast<std::uint16_t>(SlipCopies->currentIndex());
    g.slipTrailingLines = static_cast<std::uint16_t>(Number(SlipTrailingLines));
    g.slipExtendedPayment = ExtendedPayment->isChecked();
    g.slipPrintPriceType = PrintPriceType->isChecked();
    g.slipEndMode = NoFormFeed->isChecked() ? 1 : 0;
    g.deliveryNoteCopies = static_cast<std::uint16_t>(DeliveryCopies->currentIndex());
    g.vatBaseWithoutDiscount = BaseWithoutDiscount->isChecked();
    g.printPaymentForm = PaymentForm->isChecked();
    g.printDueDate = DueDate->isChecked();
    g.halfPageForm = HalfPage->isChecked();
    g.packagingReturnB = ReturnB->isChecked();
    g.issueDateMode = IssueDate->currentIndex() + 1;
    g.f4ItemCodeLength = Number(F4CodeLength);
    g.f4UnitLength = Number(F4UnitLength);
    const int shelf = Shelf->currentIndex();
    // Positions 0 and 1 both store mode 1; what tells them apart is the shelf option, set with the
    // option set below.
    ParamValues.shelfMode = shelf <= 1 ? 1 : shelf;
    g.salesPriceOnType82 = PriceOnType82->isChecked();
    g.duplicateTestDelayMs = Number(DuplicateDelay);
    for (std::size_t i = 0; i < 10; ++i)
        InvoiceTexts.footer[i] = MemoLineOf(SlipFooter, static_cast<int>(i));
    for (std::size_t i = 0; i < 5; ++i)
        InvoiceTexts.deliveryFooter[i] = MemoLineOf(DeliveryFooter, static_cast<int>(i));

    // 2. The keys.
    OpenProgramIni();
    // The first entry just fills index 0, as the item is written for modes above 0 alone.
    static const char* kMargins[3] = {"", "Marze1", "Marze2"};
    // Later items bring their own leading comma. With the price column, margin 2 and type B the
    // value is "FaCenaBezDPH,Opis:Marze2,OpisDo:B"; without the price column it begins with a
    // comma.
    WriteIniValue(
        "Global", "SeznamDokladu",
        std::string(g.invoicedPriceColumn ? "FaCenaBezDPH" : "") +
            (g.copyMarginMode > 0 ? std::string(",Opis:") + kMargins[g.copyMarginMode] : "") +
            (g.copyLayout == 1 ? ",OpisDo:B" : ""));
    std::string porizA = std::string(g.numberInvoicesOnCorrection ? "CisFak" : "") +
                         (g.noteOnSalesSlip ? ",PoznDP52" : "") +
                         (g.noteOnDeliveryNote ? ",PoznDP51" : "");
    // Written for a movement type other than 0. Type 52, partner 123, desk 1 and the return slip
    // give ",DP:52: 123: 1:Vratka". The partner comes from the field, so a missing one is written
    // as 0 and not as 65535.
    if (g.cashSaleMovementType != 0)
        porizA += ",DP:" + Width(g.cashSaleMovementType, 2) + ":" + Width(Number(CashPartner), 4) +
                  ":" + Width(g.cashSaleDesk, 2) + (g.cashSalePackagingReturn ? ":Vratka" : "");
    // Six digits is the case without an item, so the first entry is empty.
    static const char* kLengths[3] = {"", ",CisDok8", ",CisDok10"};
    porizA += kLengths[PeriodSettings.documentNumberCode];
    // The highest document number follows the length (ten digits cap at
    // the largest number a document record holds).
    MaxDocumentNumber =
        MaxDocumentNumberFor(kDocumentNumberDigits[PeriodSettings.documentNumberCode]);
    WriteIniValue("Global", "PorizA", porizA);
    WriteIniValue("Global", "PorizB",
                  std::string(g.issueBelowZero ? "LzeDoMinus" : "") +
                      (g.zeroLineSalesPrice ? ",NulCenaPr" : "") +
                      (g.completeOrder ? ",DoplnZakaz" : "") +
                      (g.twoUnitsOnReceipts ? ",DP10_MJ2" : ""));
    WriteIniValue("Global", "ProdejniCena", g.zeroSalesPriceAllowed ? "Nula" : "");
    // The two parts are independent: pairing with types "10,20" gives "2,DP:10,20", and the types
    // are kept even when pairing is off.
    WriteIniValue("Global", "VydejkaObj",
                  std::string(g.pairIssueSlipsWithOrders ? "2" : "") +
                      (!g.issueSlipMovementTypes.empty() ? ",DP:" + g.issueSlipMovementTypes : ""));
    // Only switching the test off leaves a mark in the ini; the normal state is an empty value.
    WriteIniValue("Global", "KontrPorizDupl", g.duplicateDocumentTest ? "" : "NE");
    // A code length of 20 and a unit length of 3 give "F4SklPolLen:20,F4MerJeLen:03". With the
    // default code length the first item is missing, and a unit length of 0 leaves out the second.
    WriteIniValue(
        "Global", "F4SklPol",
        (g.f4ItemCodeLength != kDefaultF4CodeLength
             ? "F4SklPolLen:" + Padded(g.f4ItemCodeLength, 2).toStdString()
             : "") +
            (g.f4UnitLength > 0 ? ",F4MerJeLen:" + Padded(g.f4UnitLength, 2).toStdString() : ""));
    // Just the supplier choice is recorded here; the shelf and weight options below tell the other
    // three positions apart.
    WriteIniValue("Global", "Regal", shelf == 3 ? "Dodavatel" : "");
    // Both numbers are written even when 0; the remaining items appear only when their box is
    // ticked.
    WriteIniValue("Global", "Prodejka",
                  "ProdejKop:" + std::to_string(g.slipCopies) +
                      ",prodejkaRad:" + std::to_string(g.slipTrailingLines) +
                      (g.slipExtendedPayment ? ",RozsirenaPlatba" : "") +
                      (g.slipPrintPriceType ? ",TiskTypCeny" : "") +
                      (g.slipEndMode == 1 ? ",prodejkaNotFF" : ""));
    WriteIniValue("Global", "DP82", g.salesPriceOnType82 ? "CenaPr" : "");
    // Issue date mode 1 adds nothing, and the digit in the item is one less than the mode: mode 2
    // writes ",DatVy1", mode 3 ",DatVy2".
    WriteIniValue("Global", "TiskDodLi",
                  "DodliKop:" + std::to_string(g.deliveryNoteCopies) +
                      (g.vatBaseWithoutDiscount ? ",Zaklad" : "") +
                      (g.printPaymentForm ? ",FormaUh" : "") + (g.printDueDate ? ",DatSpl" : "") +
                      (g.halfPageForm ? ",PulStrana" : "") +
                      (g.packagingReturnB ? ",Vratka2" : "") +
                      (g.issueDateMode == 2   ? ",DatVy1"
                       : g.issueDateMode == 3 ? ",DatVy2"
                                              : ""));
    // This value also carries items the dialog does not edit, so it is rebuilt from the present
    // one instead of being composed afresh.
    WriteIniValue("Global", "Net", NetWithDuplicateDelay(g.duplicateTestDelayMs));
    WriteParamIniText("Paticka", InvoiceTexts.footer[0]);
    for (int i = 2; i <= 9; ++i)
        WriteParamIniText("PatickaFak" + std::to_string(i),
                          InvoiceTexts.footer[static_cast<std::size_t>(i - 1)]);
    WriteParamIniText("PatickaFak0", InvoiceTexts.footer[9]);
    // Here the numbering is regular, with "PatickaDL1" holding slot 0 and "PatickaDL5" slot 4.
    for (int i = 1; i <= 5; ++i)
        WriteParamIniText("PatickaDL" + std::to_string(i),
                          InvoiceTexts.deliveryFooter[static_cast<std::size_t>(i - 1)]);

    // 4. The option set.
    SetProgramOption(kOptDocumentListPerWarehouse, ListPerWarehouse->isChecked());
    SetProgramOption(kOptNoWarehousePickList, NoWarehousePickList->isChecked());
    SetProgramOption(kOptNumberingByMovementType, NumberingByType->isChecked());
    // Same index pairing as in Load, so each box returns to the option it was filled from.
    for (std::size_t i = 0; i < LineOptions.size(); ++i)
        SetProgramOption(kLineOptions[i], LineOptions[i]->isChecked());
    SetProgramOption(kOptPrintWithoutCrowns, WithoutCrowns->isChecked());
    // Position 0 turns both shelf options off, 1 and 3 turn on the first alone, and 2 turns on
    // both.
    SetProgramOption(kOptShelfLocations, shelf != 0);
    SetProgramOption(kOptShelfModeWeight, shelf == 2);
    // Comes after the last SetProgramOption, so the changed options are written together.
    WriteProgramOptions();
    CloseProgramIni();

    // 5. The copy layout of this user (a failure is of no consequence).
    if (EnsureRegistryFolder())
        WriteIniString(
            RegistryFileName(),
            RegistryKeySection(kCurrentUserRoot, "\\Software\\Morvid\\Kavlen", "Globals"), "OpisDo",
            std::to_string(g.copyLayout));
}

// A new dialog is built for each call, so it starts from the settings as they are now. The result
// of exec is not needed, because OK has already saved by the time it returns, and the pointer then
// destroys the dialog instead of leaving it to its owner.
void EditDocumentSettingsCommand(QWidget* owner) {
    auto form = std::make_unique<TNastavDokladyForm>(owner);
    form->exec();
}

}  // namespace kavlen
