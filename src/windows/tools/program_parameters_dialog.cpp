/*
 * Edits the program's settings in one tabbed modal dialog. The constructor builds the pages
 * without values, then Load fills the controls from the global settings objects and the ini; from
 * there on signal handlers keep dependent controls consistent. OK passes through done, which
 * checks the item-name length and calls Save; Save copies controls back into the settings objects
 * and writes the matching ini lines. The VAT table goes its own way: vatTab_ and lastPage_
 * remember what was shown, and StoreVatTab writes the ini as soon as its tab or page is left.
 */
#include "windows/tools/program_parameters_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/ini_tokens.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/drives.h"
#include "platform/host_path.h"
#include "platform/system/regional_settings.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/tools/editable_table.h"
#include "windows/tools/settings_widgets.h"

namespace kavlen {
namespace {

constexpr int kNameLengthMin = 10, kNameLengthMax = 30;
// The grid is created with one row less, so 9 entries fit on a VAT tab.
constexpr int kVatRows = 10;
constexpr const char* kVatKeys[2] = {"SnizenaSazbaDPH", "ZakladniSazbaDPH"};
// Number of leading rows, per VAT tab, that can't be edited and are left out of the ini value: 2
// for the reduced rate, 3 for the basic one.
constexpr int kVatFixedRows[2] = {2, 3};
// Same order as MenuBoxes and as the capitalised words in Load. The first four are off by default
// and the last two on, which is what the comparisons with 4 rely on.
constexpr const char* kMenuKeys[6] = {"Sestavy",    "Rozvoz", "Receptar",
                                      "Dodavatele", "Obaly",  "DKP"};

QCheckBox* Box(const char* screenText) {
    return new QCheckBox(S(screenText));
}

std::string Text(const QLineEdit* e) {
    return QStringToScreen(e->text());
}
std::string NoBlanks(const QLineEdit* e) {
    return StripChar('A', ' ', Text(e));
}
std::string TrimmedRight(const QLineEdit* e) {
    return StripChar('R', ' ', Text(e));
}

// A composite value: the items whose condition holds, in their order.
std::string Items(std::initializer_list<std::pair<bool, std::string>> items) {
    // Nothing is put between the items, so separators belong to the item texts. If the first item
    // is off, the value starts with a comma: only the second of two gives ",NE".
    std::string value;
    for (const auto& [on, item] : items)
        if (on) value += item;
    return value;
}

// The widgets come in without a parent; adding them to the group's layout makes the group own
// them.
QGroupBox* Group(const char* screenTitle, std::initializer_list<QWidget*> widgets) {
    auto* group = new QGroupBox(S(screenTitle));
    auto* layout = new QVBoxLayout(group);
    for (QWidget* w : widgets) layout->addWidget(w);
    return group;
}

// "1.2015" is "01.2015".
std::string MonthText(std::string text) {
    text = StripChar('A', ' ', text);
    // The length test keeps text[1] valid for empty and one-character input. "12.2015" has its dot
    // at index 2 and stays as it is.
    if (text.size() > 1 && text[1] == '.') text.insert(0, "0");
    return text;
}

bool ReadRate(const QString& text, double& rate) {
    bool ok = false;
    rate = text.trimmed().toDouble(&ok);
    return ok;
}

bool ValidVatDate(const QString& text) {
    // The cell holds only month and year, so a first day is put in front to get a full date to
    // test: "1.2015" is checked as "01.01.2015".
    return !text.trimmed().isEmpty() &&
           IsValidDateText("01." + MonthText(QStringToScreen(text)), 3);
}
bool ValidVatRate(const QString& text) {
    double rate = 0;
    // Zero is a valid rate and 40 is already too high.
    return ReadRate(text, rate) && rate >= 0 && rate < 40;
}

std::string RateText(double rate) {
    return StripChar('A', ' ', RateToText(rate));
}

}  // namespace

TParametryDialog::TParametryDialog(QWidget* owner) : OpenerDialog(owner) {
    setObjectName(QStringLiteral("ParametryDialog"));
    setWindowTitle(S("Nastavení parametrů"_win.str()));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);
    const auto page = [this](const char* title) {
        auto* w = new QWidget;
        auto* form = new QFormLayout(w);
        Pages->addTab(w, S(title));
        return form;
    };

    {  // Karty
        QFormLayout* f = page("Karty");
        TestIntegrity = Combo({"základní"_win.str(), "vždy"_win.str(), "NE"});
        f->addRow(S("Test integrity:"), TestIntegrity);
        WarehousesByName = Box("třídění skladů dle názvů"_win.data());
        CardsByName = Box("seznam karet dle názvů"_win.data());
        CardPrices = Box("zobrazovat prodejní ceny"_win.data());
        CardByDate = Box("karta setříděna dle data na dokladu"_win.data());
        ZeroPrice = Box("nuluj skl. cenu při nulovém zůstatku"_win.data());
        for (QCheckBox* b : {WarehousesByName, CardsByName, CardPrices, CardByDate, ZeroPrice})
            f->addRow(b);
    }
    {  // Objednávky došlé
        QFormLayout* f = page("Objednávky došlé"_win.data());
        OrdersSort = Box("třídit dle kódu položky"_win.data());
        OrdersBlockCancel = Box("blokovat rušení"_win.data());
        OrdersTestBalance = Box("testovat na zůstatek"_win.data());
        OrdersWithVat = Box("hodnota včetně DPH"_win.data());
        OrdersAlwaysUpdate = Box("aktualizace vždy"_win.data());
        // The user can't change it, but Load still sets it and Save still writes it, so the
        // configured value survives an OK.
        OrdersAlwaysUpdate->setEnabled(false);
        for (QCheckBox* b :
             {OrdersSort, OrdersBlockCancel, OrdersTestBalance, OrdersWithVat, OrdersAlwaysUpdate})
            f->addRow(b);
    }
    {  // Prodejní ceny
        QFormLayout* f = page("Prodejní ceny"_win.data());
        PriceCount = Combo({"žádná"_win.str(), "1", "2", "3", "4", "5"});
        f->addRow(S("Počet prodejních cen:"_win.str()), PriceCount);
        for (std::size_t i = 0; i < PriceKinds.size(); ++i) {
            PriceKinds[i] =
                Combo({"bez daně"_win.str(), "s daní"_win.str(), "cizí měna"_win.str()});
            // The letter follows the index: 0 is "Cena A", 1 is "Cena B" and so on.
            f->addRow(S(std::string("Cena ") + static_cast<char>('A' + i) + ":"), PriceKinds[i]);
        }
        PriceListType = Combo({"podnikový"_win.str(), "dle skladů"_win.str()});
        f->addRow(S("Typ ceníku:"_win.str()), PriceListType);
        Margins = Box("marže k prodejním cenám"_win.data());
        CustomerPriceList = Box("odběratelský ceník"_win.data());
        AutoCustomerPriceList = Box("automatická aktualizace odběratelského ceníku"_win.data());
        for (QCheckBox* b : {Margins, CustomerPriceList, AutoCustomerPriceList}) f->addRow(b);
        // Automatic updating makes no sense without the customer price list. It is cleared and not
        // just disabled, because Save reads the check mark of disabled boxes too.
        connect(CustomerPriceList, &QCheckBox::toggled, this, [this](bool on) {
            AutoCustomerPriceList->setEnabled(on);
            if (!on) AutoCustomerPriceList->setChecked(false);
        });
    }
    {  // Speciální MS
        QFormLayout* f = page("Speciální MS"_win.data());
        // A reference to the array element, so that the new widget is stored in SpecialGroups and
        // not in a copy of the pointer.
        for (QLineEdit*& e : SpecialGroups) e = Edit(2, true);
        f->addRow(S("MS pro vratné obaly: přijaté:"_win.str()), SpecialGroups[0]);
        f->addRow(S("vlastní:"_win.str()), SpecialGroups[1]);
        f->addRow(S("MS pro pomocné činnosti:"_win.str()), SpecialGroups[2]);
        f->addRow(S("MS pro slevy:"), SpecialGroups[3]);
        f->addRow(S("MS pro sestavy:"), SpecialGroups[4]);
    }
    {  // Převod prodejek
        QFormLayout* f = page("Převod prodejek"_win.data());
        Transfer52Invoices = Box("faktury za hotové"_win.data());
        Transfer52Slips = Box("prodejky DP52");
        // Stays disabled and only shows its bit of par52Range, which Save writes back from the
        // same box.
        Transfer52Slips->setEnabled(false);
        f->addRow(Group("Převáděné doklady:"_win.data(), {Transfer52Invoices, Transfer52Slips}));
        Transfer52Method = Combo({"ručně"_win.str(), "automaticky"});
        f->addRow(S("Způsob převodu:"_win.str()), Transfer52Method);
        Transfer52Numbering = Combo({"za poslední pokl. doklad"_win.str(), "dle prodejky"});
        f->addRow(S("Číslování pokl. dokladů:"_win.str()), Transfer52Numbering);
        // Index 1 is the automatic transfer, the only method for which the numbering can be
        // chosen.
        connect(Transfer52Method, &QComboBox::currentIndexChanged, this,
                [this](int i) { Transfer52Numbering->setEnabled(i == 1); });
    }
    {  // Účtování
        QFormLayout* f = page("Účtování"_win.data());
        NoAccountingTransfer = Box("bez převodu do Sadvik"_win.data());
        NaturalAccounts = Box("účtovat na naturální účty"_win.data());
        ShopWithVat = Box("prodejna zatěžována včetně DPH"_win.data());
        PostSatelliteDocuments = Box("účtovat doklady ze satelitu"_win.data());
        PostSatelliteInvoices = Box("účtovat faktury ze satelitu"_win.data());
        RemoteMain = Box("dálkový přenos dat"_win.data());
        RemoteSatellite = Box("dálkový přenos dat"_win.data());
        DeleteOldBatches = Box("mazat staré dávky"_win.data());
        const char* contents[4] = {"DKP", "sklady", "doklady", "faktury"};
        for (std::size_t i = 0; i < Content.size(); ++i) Content[i] = Box(contents[i]);
        ByNet = Box("pomocí Internetu nebo sítě"_win.data());
        NewFileNames = Box("nové názvy souborů"_win.data());
        Drive = new QComboBox;
        Drive->setObjectName(QStringLiteral("Jednotka"));
        ReadDrives = new QPushButton(S("Načti jednotky"_win.str()));
        ModemPath = Edit(70, false);
        for (QCheckBox* b : {NoAccountingTransfer, NaturalAccounts, ShopWithVat}) f->addRow(b);
        f->addRow(Group("Hlavní počítač"_win.data(),
                        {RemoteMain, PostSatelliteDocuments, PostSatelliteInvoices}));
        f->addRow(S("cesta:"), ModemPath);
        f->addRow(Group("Satelit", {RemoteSatellite, DeleteOldBatches, ByNet, NewFileNames}));
        f->addRow(Group("Obsah vysílaných dat:"_win.data(),
                        {Content[0], Content[1], Content[2], Content[3]}));
        f->addRow(S("jednotka pro  účetní data:"_win.str()), Drive);
        f->addRow(ReadDrives);
        // Connected to clicked, which only the user causes. ApplyTransferRules changes these same
        // boxes with setChecked, and with toggled it would call itself again.
        for (QCheckBox* b : {RemoteMain, RemoteSatellite, ByNet})
            connect(b, &QCheckBox::clicked, this, [this] { ApplyTransferRules(); });
        connect(ReadDrives, &QPushButton::clicked, this, [this] { LoadDrives(); });
    }
    {  // Obaly
        QFormLayout* f = page("Obaly");
        PackagingShown = Box("tisknout v účetním stavu Kavlen"_win.data());
        f->addRow(PackagingShown);
        PackagingPrice = Combo({"cena A", "cena B", "cena C", "cena D", "cena E"});
        f->addRow(S("cena obalu:"), PackagingPrice);
        PackagingItems = Edit(80, false);
        f->addRow(S("položky:"_win.str()), PackagingItems);
        PackagingGroups = Edit(80, false);
        f->addRow(S("MS pro obaly:"), PackagingGroups);
    }
    {  // Skl. položka
        QFormLayout* f = page("Skl. položka"_win.data());
        ItemMask = Edit(20, false);
        NameLength = Edit(2, false);
        NameLength->setObjectName(QStringLiteral("DelkaNazvu"));
        InvoiceMask = Edit(20, false);
        GroupsPerWarehouse = Box("MS dle skladu");
        // Outside ReservedMode the box still shows the stored setting and hands it back to Save.
        GroupsPerWarehouse->setEnabled(ReservedMode);
        f->addRow(S("Maska skladové položky:"_win.str()), ItemMask);
        f->addRow(S("Délka názvu:"_win.str()), NameLength);
        f->addRow(S("Maska pro tisk na faktuře:"_win.str()), InvoiceMask);
        f->addRow(GroupsPerWarehouse);
    }
    {  // Sazby DPH
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        VatTabs = new QTabBar;
        VatTabs->addTab(S("Snížená sazba"_win.str()));
        VatTabs->addTab(S("Základní sazba"_win.str()));
        VatGrid = new TTabulka;
        VatGrid->setObjectName(QStringLiteral("TabulkaDPH"));
        VatGrid->setColumnCount(2);
        VatGrid->setRowCount(kVatRows - 1);
        VatGrid->setHorizontalHeaderLabels({S("Platí od"_win.str()), S("% sazby")});
        VatGrid->setColumnWidth(0, 100);
        VatGrid->setColumnWidth(1, 71);
        VatGrid->ColumnTypes = "NC";
        // Checks the current row and uses the row argument for nothing. Column 0 is the month,
        // column 1 the rate.
        VatGrid->ValidCell = [this](int, int column) {
            const QString text = VatGrid->CellText(VatGrid->currentRow(), column);
            return column == 0 ? ValidVatDate(text) : ValidVatRate(text);
        };
        v->addWidget(VatTabs);
        v->addWidget(VatGrid);
        // Kept so that handlers can recognise the page by its widget and do not depend on its
        // position among the tabs.
        vatPage_ = w;
        Pages->addTab(w, S("Sazby DPH"));
        connect(VatTabs, &QTabBar::currentChanged, this, [this](int index) {
            // vatTab_ still names the tab whose rows are in the grid, so the old rows are stored
            // under the old key before it changes. If they are invalid, the tab bar is set back
            // with its signals blocked; otherwise setting it back would run this handler again.
            if (index == vatTab_) return;
            if (!StoreVatTab()) {
                const QSignalBlocker block(VatTabs);
                VatTabs->setCurrentIndex(vatTab_);
                return;
            }
            vatTab_ = index;
            LoadVatTab();
        });
    }
    {  // Různé
        QFormLayout* f = page("Různé"_win.data());
        NoBeep = Box("vypnout zvukový signál"_win.data());
        Lpt = Box("tisk do portů LPT"_win.data());
        AutoBackup = Box("automatická průběžná archivace"_win.data());
        for (QCheckBox* b : {NoBeep, Lpt, AutoBackup}) f->addRow(b);
        const char* menus[6] = {"Sestavy", "Rozvoz", "Receptář"_win.data(), "Dodavatelé"_win.data(),
                                "Obaly",   "DKP"};
        for (std::size_t i = 0; i < MenuBoxes.size(); ++i) MenuBoxes[i] = Box(menus[i]);
        f->addRow(Group("Menu:", {MenuBoxes[0], MenuBoxes[1], MenuBoxes[2], MenuBoxes[3],
                                  MenuBoxes[4], MenuBoxes[5]}));
        const char* lists[8] = {"Pokladny",
                                "Pokladníci"_win.data(),
                                "Střediska"_win.data(),
                                "Zakázky"_win.data(),
                                "Výkony"_win.data(),
                                "Jakosti",
                                "Tržbové účty"_win.data(),
                                "Úhrady faktur"_win.data()};
        for (std::size_t i = 0; i < NoCodeLists.size(); ++i) {
            NoCodeLists[i] = Box(lists[i]);
            // Only cost centres, job orders and performances (indexes 2 to 4) can be switched. The
            // others have no counterpart in Load and stay unchecked.
            NoCodeLists[i]->setEnabled(i >= 2 && i <= 4);
        }
        f->addRow(Group("Vypnout číselníky:"_win.data(),
                        {NoCodeLists[0], NoCodeLists[1], NoCodeLists[2], NoCodeLists[3],
                         NoCodeLists[4], NoCodeLists[5], NoCodeLists[6], NoCodeLists[7]}));
        IntrastatOn = Box("vytvářet podklady pro INTRASTAT"_win.data());
        IntrastatGroups = Edit(80, false);
        // Group takes widgets only, so the label and the edit are wrapped in one widget to stand
        // side by side.
        auto* groupsRow = new QWidget;
        auto* h = new QHBoxLayout(groupsRow);
        h->addWidget(new QLabel(S("Matriálové skupiny:"_win.str())));
        h->addWidget(IntrastatGroups);
        f->addRow(Group("Intrastat:", {IntrastatOn, groupsRow}));
        BlockingNotUsed = Box("nepoužívat"_win.data());
        BlockingNotFromOrders = Box("nevytvářet z objedn."_win.data());
        f->addRow(Group("Blokační karty:"_win.data(), {BlockingNotUsed, BlockingNotFromOrders}));
        PeriodLockOnSatellite = Box("zamykat stará období na satelitu"_win.data());
        AnnualContract = Box("roční kontrakt"_win.data());
        f->addRow(PeriodLockOnSatellite);
        f->addRow(AnnualContract);
    }
    {  // Síť
        NetPage = new QWidget;
        auto* f = new QFormLayout(NetPage);
        for (QLineEdit*& e : NetDelays) e = Edit(4, false);
        f->addRow(S("Spoždění pro StndFile:"_win.str()), NetDelays[0]);
        f->addRow(
            S("Délka tónu při zobrazení zprávy, že je soubor momentálně nepřístupný:"_win.str()),
            NetDelays[1]);
        f->addRow(S("Zpoždění před testem na duplicitu dokladu nebo faktury:"_win.str()),
                  NetDelays[2]);
        // The controls exist in either case, so Load can fill them without asking. Save looks for
        // the page among the tabs before it uses them.
        if (ReservedMode) Pages->addTab(NetPage, S("Síť"_win.str()));
    }
    {  // Sazby sp. daně
        QFormLayout* f = page("Sazby sp. daně"_win.data());
        const char* kinds[2] = {"Nafta", "Olej"};
        for (int i = 0; i < 2; ++i) {
            ExciseCodes[static_cast<std::size_t>(i)] = Edit(10, false);
            ExciseRates[static_cast<std::size_t>(i)] = Edit(10, false);
            // A heading row without a field. The cast is needed because a bare nullptr would fit
            // both the QWidget and the QLayout overload of addRow.
            f->addRow(S(kinds[i]), static_cast<QWidget*>(nullptr));
            f->addRow(S("Kód nomenklatury:"_win.str()), ExciseCodes[static_cast<std::size_t>(i)]);
            f->addRow(S("Sazba: (Kč/l)"_win.str()), ExciseRates[static_cast<std::size_t>(i)]);
        }
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKButton = new QPushButton(S("&V pořádku"_win.str()));
    CancelButton = new QPushButton(S("&Zrušit"_win.str()));
    HelpButton = new QPushButton(S("&Pomoc"));
    for (QPushButton* b : {OKButton, CancelButton, HelpButton}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        if (HelpCalls.showHelp) HelpCalls.showHelp(CurrentHelpContext());
    });
    // Connected after the pages were added, so building them does not trigger it. By the time it
    // runs the page has already changed, hence lastPage_. Leaving the VAT page with an invalid
    // table returns to it with signals blocked; entering it reads the table afresh.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (Pages->widget(lastPage_) == vatPage_ && index != lastPage_ && !StoreVatTab()) {
            const QSignalBlocker block(Pages);
            Pages->setCurrentIndex(lastPage_);
            return;
        }
        lastPage_ = index;
        if (Pages->widget(index) == vatPage_) LoadVatTab();
    });

    // Load asks OpenIniFileName for the "Menu" section, so the ini must be open around it.
    OpenProgramIni();
    Load();
    CloseProgramIni();
    Pages->setCurrentIndex(0);
}

int TParametryDialog::CurrentHelpContext() const {
    static const std::pair<const char*, int> kHelp[] = {
        {"Karty", 10124},      {"Objednávky došlé", 10125}, {"Prodejní ceny", 498},
        {"Speciální MS", 499}, {"Převod prodejek", 563},    {"Účtování", 10126},
        {"Obaly", 10127},      {"Skl. položka", 507},       {"Sazby DPH", 496},
        {"Různé", 497}};
    const QString title = Pages->tabText(Pages->currentIndex());
    // Found by the visible tab title, so renaming a page means renaming it here as well. Pages not
    // in the list, such as the network one, give 0.
    for (const auto& [name, topic] : kHelp)
        if (title == QString::fromUtf8(name)) return topic;
    return 0;
}

void TParametryDialog::Load() {
    const GlobalIniSettings& g = GlobalSettings;
    const Ks3ParSettings& k = Ks3ParConfig;
    const BusinessSettings& b = BusinessConfig;
    // Limits a configured number to the entries of the list, since an index outside it would leave
    // the box without a choice.
    TestIntegrity->setCurrentIndex(std::clamp(g.integrityTest, 0, 2));
    WarehousesByName->setChecked(ProgramOptionOn(kOptWarehousesByName));
    CardsByName->setChecked(ProgramOptionOn(kOptItemsByName));
    CardPrices->setChecked(g.cardSalesPrices);
    CardByDate->setChecked(g.cardByDocumentDate);
    ZeroPrice->setChecked(g.zeroStockPriceAtZeroBalance);

    OrdersSort->setChecked(g.ordersSortByItem);
    OrdersBlockCancel->setChecked(g.ordersBlockCancel);
    OrdersTestBalance->setChecked(g.ordersTestBalance);
    OrdersWithVat->setChecked(g.ordersValuesWithVat);
    OrdersAlwaysUpdate->setChecked(g.ordersAlwaysUpdate);

    PriceCount->setCurrentIndex(std::clamp(k.salesPriceLevels, 0, 5));
    for (std::size_t i = 0; i < PriceKinds.size(); ++i)
        PriceKinds[i]->setCurrentIndex(std::clamp(b.salesPriceKinds[i], 0, 2));
    PriceListType->setCurrentIndex(k.priceListPerWarehouse != 0 ? 1 : 0);
    Margins->setChecked(g.priceListMargins);
    CustomerPriceList->setChecked(g.customerPriceList);
    // Set after the master box, whose handler may clear it. The explicit setEnabled below is
    // needed because setChecked(false) on an unchecked box emits no signal, so the handler would
    // not disable it.
    AutoCustomerPriceList->setChecked(g.customerPriceList && g.autoCustomerPriceList);
    AutoCustomerPriceList->setEnabled(g.customerPriceList);

    const int groups[5] = {b.receivedPackagingGroup, b.ownPackagingGroup, k.activitiesGroup,
                           k.discountsGroup, k.reportsGroup};
    // Zero means no group and is shown as an empty field.
    for (std::size_t i = 0; i < SpecialGroups.size(); ++i)
        SpecialGroups[i]->setText(groups[i] != 0 ? QString::number(groups[i]) : QString());

    // Bit 0 stands for invoices, bit 1 for DP52 slips: a range of 3 checks both.
    Transfer52Invoices->setChecked((b.par52Range & 1) != 0);
    Transfer52Slips->setChecked((b.par52Range & 2) != 0);
    Transfer52Method->setCurrentIndex(b.par52Method == 1 ? 1 : 0);
    Transfer52Numbering->setCurrentIndex(k.par52Numbering == 1 ? 1 : 0);
    // If the method stays at index 0 no change is signalled, so the state of the numbering is set
    // here directly.
    Transfer52Numbering->setEnabled(b.par52Method == 1);

    NoAccountingTransfer->setChecked(ProgramOptionOn(kOptNoAccountingTransfer));
    NaturalAccounts->setChecked(ProgramOptionOn(kOptNaturalAccounts));
    ShopWithVat->setChecked(ProgramOptionOn(kOptShopChargedWithVat));
    PostSatelliteDocuments->setChecked(g.postSatelliteDocuments);
    PostSatelliteInvoices->setChecked(g.postSatelliteInvoices);
    (SatelliteMode ? RemoteSatellite : RemoteMain)->setChecked(b.remoteTransferOn);
    DeleteOldBatches->setChecked(g.deleteOldBatches);
    // One bit per box in the order of the contents: 5 is binary 0101 and checks "DKP" and
    // "doklady". The shift binds tighter than the &.
    for (std::size_t i = 0; i < Content.size(); ++i)
        Content[i]->setChecked((b.remoteTransferContent >> i & 1) != 0);
    ByNet->setChecked(g.accountingTransferByNet);
    NewFileNames->setChecked(g.newBatchFileNames);
    // Item 0 is always blank and means no drive; ApplyTransferRules and Save depend on that. The
    // stored path is offered as item 1 without looking for drives, which waits for the button.
    Drive->addItem(QString());
    if (!g.accountingTransferPath.empty()) {
        Drive->addItem(S(g.accountingTransferPath));
        Drive->setCurrentIndex(1);
    }
    ModemPath->setText(S(ModemInputPathSetting));
    // Comes after all the boxes it reads have been set. It may clear some of them again if they do
    // not suit the role of this computer.
    ApplyTransferRules();

    PackagingShown->setChecked(g.packagingInStockStatus);
    // Levels count from 1 and list entries from 0, so level 3 selects "cena C" at index 2.
    PackagingPrice->setCurrentIndex(std::clamp<int>(g.packagingPriceLevel, 1, 5) - 1);
    PackagingItems->setText(S(b.packagingItems));
    PackagingGroups->setText(S(b.packagingGroups));

    ItemMask->setText(S(ItemKeyConfig.itemCodeMask));
    NameLength->setText(QString::number(ItemKeyConfig.itemNameLength));
    InvoiceMask->setText(S(ItemKeyConfig.productCodeMask));
    GroupsPerWarehouse->setChecked(ItemKeyConfig.iniMaterialGroupStorage == 2);

    NoBeep->setChecked(NoBeepFlag != 0);
    Lpt->setChecked(g.lptPrinting);
    AutoBackup->setChecked(ProgramOptionOn(kOptAutoBackup));
    std::string menuKeys;
    // Only the presence of a key matters. The names are joined into one text that is then searched
    // for each word.
    for (const auto& [key, value] : ReadIniEntries(OpenIniFileName(), "Menu")) menuKeys += key;
    const char* words[6] = {"SESTAVY", "ROZVOZ", "RECEPTAR", "DODAVATELE", "OBALY", "DKP"};
    // For the first four a key switches the menu on, for the last two it switches it off. With the
    // keys Rozvoz and DKP, "Rozvoz" is checked and "DKP" is not, while "Obaly" is checked because
    // its key is missing.
    for (std::size_t i = 0; i < MenuBoxes.size(); ++i)
        MenuBoxes[i]->setChecked((menuKeys.find(words[i]) != std::string::npos) == (i < 4));
    NoCodeLists[2]->setChecked(g.noCentres);
    NoCodeLists[3]->setChecked(g.noContracts);
    NoCodeLists[4]->setChecked(g.noServices);
    IntrastatOn->setChecked(g.intrastatRecords);
    IntrastatGroups->setText(S(b.intrastatGroups));
    BlockingNotUsed->setChecked(g.blockingCardsNotUsed);
    BlockingNotFromOrders->setChecked(g.blockingCardsNotFromOrders);
    PeriodLockOnSatellite->setChecked(g.oldPeriodLock);
    AnnualContract->setChecked(g.annualContract);

    const int delays[3] = {LockRetryDelay, g.warningToneMs, g.duplicateTestDelayMs};
    for (std::size_t i = 0; i < NetDelays.size(); ++i)
        NetDelays[i]->setText(QString::number(delays[i]));

    const char* kinds[2] = {"NAFTA", "OLEJ"};
    // Matched by kind in capitals, the form in which Save stores it. Entries of another kind are
    // not shown, and of two with the same kind the later one stays.
    for (const ExciseProofEntry& e : g.exciseProof)
        for (std::size_t i = 0; i < 2; ++i)
            if (e.kind == kinds[i]) {
                ExciseCodes[i]->setText(S(e.code));
                ExciseRates[i]->setText(QString::fromStdString(RegionalFixedText(e.rate, 2)));
            }
}

// Splits the transfer settings between the two roles. A satellite uses its own remote box, the
// network options and the batch contents; the main computer uses the other remote box, the modem
// path and the posting of satellite documents. Options that do not apply are mostly cleared as
// well as disabled, because Save reads them regardless.
void TParametryDialog::ApplyTransferRules() {
    if (SatelliteMode) {
        RemoteSatellite->setEnabled(true);
        ByNet->setEnabled(true);
        RemoteMain->setEnabled(false);
        for (QCheckBox* b : {PostSatelliteDocuments, PostSatelliteInvoices}) {
            b->setChecked(false);
            b->setEnabled(false);
        }
        const bool net = ByNet->isChecked();
        // The casts give the braced list a single element type; the three pointers are of
        // different classes.
        for (QWidget* w : {static_cast<QWidget*>(Drive), static_cast<QWidget*>(NewFileNames),
                           static_cast<QWidget*>(ReadDrives)})
            w->setEnabled(net);
        // Index 0 is the blank drive, so Save stores an empty path when the network is not used.
        if (!net) {
            Drive->setCurrentIndex(0);
            NewFileNames->setChecked(false);
        }
        const bool remote = RemoteSatellite->isChecked();
        // The contents and the deletion of old batches follow the remote transfer alone, whatever
        // the network box says.
        for (QCheckBox* b : {DeleteOldBatches, Content[0], Content[1], Content[2], Content[3]}) {
            b->setEnabled(remote);
            if (!remote) b->setChecked(false);
        }
        ModemPath->setEnabled(false);
    } else {
        for (QCheckBox* b : {RemoteSatellite, ByNet, DeleteOldBatches, NewFileNames}) {
            b->setChecked(false);
            b->setEnabled(false);
        }
        // The signal-free way back to "no drive": item 0 is the blank one added by Load and
        // LoadDrives.
        Drive->setCurrentIndex(0);
        Drive->setEnabled(false);
        ReadDrives->setEnabled(false);
        RemoteMain->setEnabled(true);
        const bool remote = RemoteMain->isChecked();
        for (QWidget* w :
             {static_cast<QWidget*>(PostSatelliteDocuments),
              static_cast<QWidget*>(PostSatelliteInvoices), static_cast<QWidget*>(ModemPath)})
            w->setEnabled(remote);
        for (QCheckBox* b : Content) b->setEnabled(remote);
        // Switching the remote transfer off on the main computer also empties the modem path, so a
        // later OK saves it as empty.
        if (!remote) {
            PostSatelliteDocuments->setChecked(false);
            PostSatelliteInvoices->setChecked(false);
            ModemPath->clear();
            for (QCheckBox* b : Content) b->setChecked(false);
        }
    }
}

void TParametryDialog::LoadDrives() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Items read "K: label"; the part up to the first blank is enough to find the drive again even
    // if its label has changed. It has to be taken before the list is cleared.
    const QString stored = Drive->currentIndex() > 0
                               ? Drive->currentText().section(QLatin1Char(' '), 0, 0)
                               : QString();
    Drive->clear();
    Drive->addItem(QString());
    // The network mounts (nfs, cifs, smb3) that stand for a drive letter.
    std::vector<char> letters;
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (mounts.open(QIODevice::ReadOnly)) {
        QTextStream in(&mounts);
        // The end is recognised by a null string; a line that is merely empty is not null and is
        // skipped by the check of its parts.
        for (QString line = in.readLine(); !line.isNull(); line = in.readLine()) {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() < 3) continue;
            // The fields of a mounts line are device, mount point and file system type, so index 2
            // is the type and index 1 the path to translate.
            const QString type = parts[2];
            if (type != QLatin1String("nfs") && type != QLatin1String("nfs4") &&
                type != QLatin1String("cifs") && type != QLatin1String("smb3"))
                continue;
            const char letter = DriveOfHostPath(parts[1].toStdString());
            // Zero means that no drive letter belongs to the mount point. Several mounts may lead
            // to the same letter, which is listed once.
            if (letter != 0 && std::find(letters.begin(), letters.end(), letter) == letters.end())
                letters.push_back(letter);
        }
    }
    // Sorting the reversed range in ascending order leaves the vector descending, so Z comes
    // before K.
    std::sort(letters.rbegin(), letters.rend());
    for (char letter : letters) {
        std::string label;
        if (!GetVolumeLabel(letter, &label)) label = "není vloženo medium"_win.str();
        Drive->addItem(S(std::string(1, letter) + ": " + label));
    }
    // Starts at 1 to pass over the blank item. If the former drive is no longer mounted, nothing
    // matches and the blank item stays selected.
    for (int i = 1; i < Drive->count(); ++i)
        if (!stored.isEmpty() && Drive->itemText(i).section(QLatin1Char(' '), 0, 0) == stored)
            Drive->setCurrentIndex(i);
    QApplication::restoreOverrideCursor();
}

void TParametryDialog::LoadVatTab() {
    const VatRateTable& table = vatTab_ == 0 ? ReducedVatRates : BasicVatRates;
    VatGrid->clearContents();
    VatGrid->setRowCount(kVatRows - 1);
    std::vector<std::pair<std::string, std::string>> rows;
    // Starts from the rates the program works with and lays the ini entries over them. The ini has
    // to be read as well, because StoreVatTab writes only there and leaves these tables alone.
    for (const VatRateEntry& e : table) rows.emplace_back(e.monthText, RateText(e.rate));
    std::string value;
    ReadIniValue(ProgramIniFileName(), "Global", kVatKeys[vatTab_], 255, value);
    // The value is a list such as "01.2015:15,07.2020:10". Pieces without a colon are ignored.
    for (const std::string& item : SplitText(value, ',')) {
        const std::size_t colon = item.find(':');
        if (item.empty() || colon == std::string::npos) continue;
        const std::string month = MonthText(item.substr(0, colon));
        const std::string rate = item.substr(colon + 1);
        auto it =
            std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == month; });
        // The month is the key, in its two-digit form: an entry "1.2015:15" replaces the rate of
        // an existing row "01.2015", and an unknown month is added at the end.
        if (it != rows.end())
            it->second = rate;
        else
            rows.emplace_back(month, rate);
    }
    const int fixed = kVatFixedRows[vatTab_];
    // Entries beyond the 9 rows of the grid are not shown.
    for (int r = 0; r < static_cast<int>(rows.size()) && r < VatGrid->rowCount(); ++r) {
        for (int c = 0; c < 2; ++c) {
            auto* cell = new QTableWidgetItem(S(c == 0 ? rows[static_cast<std::size_t>(r)].first
                                                       : rows[static_cast<std::size_t>(r)].second));
            // The leading rows belong to the program and are read only. StoreVatTab skips the same
            // number of rows, so the two must agree.
            if (r < fixed) cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
            VatGrid->setItem(r, c, cell);
        }
    }
    VatGrid->Compact();
    // Puts the cursor where the next entry goes, or on the last row if the grid is full.
    VatGrid->setCurrentCell(std::min(VatGrid->FirstFreeRow(), VatGrid->rowCount() - 1), 0);
}

// Builds the whole value first and touches the ini only when every filled row is valid. On false
// nothing has been written, and the callers keep the user on the tab or page.
bool TParametryDialog::StoreVatTab() {
    std::string value;
    for (int r = kVatFixedRows[vatTab_]; r < VatGrid->rowCount(); ++r) {
        const QString date = VatGrid->CellText(r, 0), rate = VatGrid->CellText(r, 1);
        // A row without a month counts as empty, whatever stands in its rate column.
        if (date.trimmed().isEmpty()) continue;
        if (!ValidVatDate(date) || !ValidVatRate(rate)) return false;
        if (!value.empty()) value += ',';
        // The month is stored in the form LoadVatTab compares: "1.2024" and "12" become
        // "01.2024:12".
        value += MonthText(QStringToScreen(date)) + ":" + QStringToScreen(rate.trimmed());
    }
    // With no rows of the user's own the key is removed rather than left with an empty value.
    if (value.empty())
        DeleteIniKey(ProgramIniFileName(), "Global", kVatKeys[vatTab_]);
    else
        WriteIniString(ProgramIniFileName(), "Global", kVatKeys[vatTab_], value);
    return true;
}

// Both accept and reject end here, so this is the one place where saving can still be stopped.
// Returning without QDialog::done leaves the dialog open.
void TParametryDialog::done(int result) {
    if (result == QDialog::Accepted) {
        // The item-name length is checked before anything is saved.
        const int length = Number(NameLength);
        if (length < kNameLengthMin || length > kNameLengthMax) {
            ShowErrorBox("Délka názvu musí být v intervalu 10 až 30"_kam);
            // The field sits directly on its form, so its parent is the tab page itself. Inside a
            // group box the parent would be the box and indexOf would give -1.
            Pages->setCurrentIndex(Pages->indexOf(NameLength->parentWidget()));
            NameLength->setFocus();
            return;
        }
        Save();
    }
    QDialog::done(result);
}

// Works through the settings in numbered steps; in most of them the settings object is set first
// and the ini line is then built from it. OpenProgramIni must come first and CloseProgramIni after
// the last WriteIniValue. There is no way back halfway, so checks belong in done.
void TParametryDialog::Save() {
    GlobalIniSettings& g = GlobalSettings;
    Ks3ParSettings& k = Ks3ParConfig;
    BusinessSettings& b = BusinessConfig;
    OpenProgramIni();
    const std::string file = OpenIniFileName();

    // 1. Různé
    NoBeepFlag = NoBeep->isChecked() ? 1 : 0;
    g.lptPrinting = Lpt->isChecked();
    WriteWinValue();
    // All menu keys go first. The loop below writes only what differs from the default, so an old
    // key would otherwise keep its effect.
    for (const auto& [key, value] : ReadIniEntries(file, "Menu")) DeleteIniKey(file, "Menu", key);
    bool menuDefault = true;
    // The default is four boxes off and two on. Then the section stays empty; otherwise a key with
    // an empty value is written for each box that differs.
    for (std::size_t i = 0; i < MenuBoxes.size(); ++i)
        menuDefault = menuDefault && MenuBoxes[i]->isChecked() == (i >= 4);
    if (!menuDefault)
        for (std::size_t i = 0; i < MenuBoxes.size(); ++i)
            if (MenuBoxes[i]->isChecked() == (i < 4))
                WriteIniString(file, "Menu", kMenuKeys[i], "");
    std::string noLists;
    // The lists are numbered from 1 in the ini: cost centres (index 2) and performances (index 4)
    // give ",3,5".
    for (std::size_t i = 0; i < NoCodeLists.size(); ++i)
        if (NoCodeLists[i]->isChecked()) noLists += "," + std::to_string(i + 1);
    g.noCentres = NoCodeLists[2]->isChecked();
    g.noContracts = NoCodeLists[3]->isChecked();
    g.noServices = NoCodeLists[4]->isChecked();
    WriteIniValue("Global", "BezCiselniku", noLists);
    g.blockingCardsNotUsed = BlockingNotUsed->isChecked();
    g.blockingCardsNotFromOrders = BlockingNotFromOrders->isChecked();
    WriteIniValue("Global", "BlokacniKarty",
                  Items({{g.blockingCardsNotFromOrders, "0"}, {g.blockingCardsNotUsed, ",NE"}}));
    g.oldPeriodLock = PeriodLockOnSatellite->isChecked();
    // The setting is the presence of the key, whose value is empty. Switching it off therefore
    // means deleting the key.
    if (g.oldPeriodLock)
        WriteIniString(file, "Global", "Zamek", "");
    else
        DeleteIniKey(file, "Global", "Zamek");
    g.annualContract = AnnualContract->isChecked();
    WriteIniValue("Global", "Odberatel", g.annualContract ? "Kontrakt" : "");
    // Without the page the user has not seen these values, so the delays in memory and the ini
    // line are left alone.
    if (Pages->indexOf(NetPage) >= 0) {
        LockRetryDelay = Number(NetDelays[0]);
        g.warningToneMs = Number(NetDelays[1]);
        g.duplicateTestDelayMs = Number(NetDelays[2]);
        WriteIniValue("Global", "Net",
                      "Delay:" + std::to_string(LockRetryDelay) +
                          ",SignalDelay:" + std::to_string(g.warningToneMs) +
                          ",DuplDelay:" + std::to_string(g.duplicateTestDelayMs));
    }
    // 2. Karty
    g.integrityTest = TestIntegrity->currentIndex();
    static const char* kIntegrity[3] = {"", "Vzdy", "NE"};
    // The default choice writes an empty text instead of a word.
    WriteIniValue("Global", "TestIntegrity", kIntegrity[g.integrityTest]);
    SetProgramOption(kOptWarehousesByName, WarehousesByName->isChecked());
    SetProgramOption(kOptItemsByName, CardsByName->isChecked());
    g.cardSalesPrices = CardPrices->isChecked();
    g.cardByDocumentDate = CardByDate->isChecked();
    g.zeroStockPriceAtZeroBalance = ZeroPrice->isChecked();
    // Zeroing the price is the default, so the ini names only its absence, with NeNulujCenu
    // written while the box is off.
    WriteIniValue("Global", "Karty",
                  Items({{g.cardSalesPrices, "CenaPr,"},
                         {g.cardByDocumentDate, "DleData,"},
                         {!g.zeroStockPriceAtZeroBalance, "NeNulujCenu,"}}));
    // 3. Objednávky došlé
    g.ordersSortByItem = OrdersSort->isChecked();
    g.ordersBlockCancel = OrdersBlockCancel->isChecked();
    g.ordersTestBalance = OrdersTestBalance->isChecked();
    g.ordersValuesWithVat = OrdersWithVat->isChecked();
    g.ordersAlwaysUpdate = OrdersAlwaysUpdate->isChecked();
    // Two of the items are negative: NeTestZu and NeEdi appear when their option is off. An empty
    // line therefore means testing the balance and updating always.
    WriteIniValue("Global", "ObjednavkyD",
                  Items({{g.ordersSortByItem, "SortPol"},
                         {g.ordersBlockCancel, ",BlokRuseni"},
                         {!g.ordersTestBalance, ",NeTestZu"},
                         {g.ordersValuesWithVat, ",HodnotaDPH"},
                         {!g.ordersAlwaysUpdate, ",NeEdi"}}));
    // 4. Prodejní ceny
    g.priceListMargins = Margins->isChecked();
    g.customerPriceList = CustomerPriceList->isChecked();
    g.autoCustomerPriceList = AutoCustomerPriceList->isChecked();
    WriteIniValue("Global", "Cenik",
                  Items({{g.priceListMargins, "Marze"},
                         {g.customerPriceList, ",Odberatel"},
                         {g.autoCustomerPriceList, ",AutoOdber"}}));
    k.salesPriceLevels = PriceCount->currentIndex();
    // "žádná" gives 0 and leaves the working count of levels at its former value, while the ini
    // and the settings object do receive the 0.
    if (k.salesPriceLevels > 0) SalesPriceLevelCount = k.salesPriceLevels;
    k.priceListPerWarehouse = PriceListType->currentIndex();
    // Two levels and a company-wide list start as "PocCen:2,TypCeniku:0,ProdejniCenaSDani",
    // followed by one list index per price, for instance ":1:0". All the kinds are written, also
    // those beyond the chosen count.
    std::string prices = "PocCen:" + std::to_string(k.salesPriceLevels) +
                         ",TypCeniku:" + std::to_string(k.priceListPerWarehouse) +
                         ",ProdejniCenaSDani";
    for (std::size_t i = 0; i < PriceKinds.size(); ++i) {
        b.salesPriceKinds[i] = PriceKinds[i]->currentIndex();
        prices += ":" + std::to_string(b.salesPriceKinds[i]);
    }
    WriteIniValue("KS3PAR", "Ceny", prices);
    // 5. Speciální MS
    b.receivedPackagingGroup = Number(SpecialGroups[0]);
    b.ownPackagingGroup = Number(SpecialGroups[1]);
    k.activitiesGroup = Number(SpecialGroups[2]);
    k.discountsGroup = Number(SpecialGroups[3]);
    k.reportsGroup = Number(SpecialGroups[4]);
    WriteIniValue("KS3PAR", "MS",
                  "ObalPrijate:" + std::to_string(b.receivedPackagingGroup) +
                      ",ObalVlastni:" + std::to_string(b.ownPackagingGroup) +
                      ",Cinnosti:" + std::to_string(k.activitiesGroup) +
                      ",Slevy:" + std::to_string(k.discountsGroup) +
                      ",Sestavy:" + std::to_string(k.reportsGroup));
    // 6. Převod prodejek
    b.par52Method = static_cast<std::int16_t>(Transfer52Method->currentIndex());
    k.par52Numbering = static_cast<std::int16_t>(Transfer52Numbering->currentIndex());
    // The same bits as in Load: invoices 1, slips 2, both 3. With automatic transfer after the
    // last document and invoices alone the line is "Zpusob:1,Cislovani:0,Rozsah:1".
    b.par52Range = static_cast<std::int16_t>((Transfer52Invoices->isChecked() ? 1 : 0) |
                                             (Transfer52Slips->isChecked() ? 2 : 0));
    WriteIniValue("KS3PAR", "ParFI52",
                  "Zpusob:" + std::to_string(b.par52Method) + ",Cislovani:" +
                      std::to_string(k.par52Numbering) + ",Rozsah:" + std::to_string(b.par52Range));
    // 7. Účtování
    SetProgramOption(kOptNoAccountingTransfer, NoAccountingTransfer->isChecked());
    SetProgramOption(kOptNaturalAccounts, NaturalAccounts->isChecked());
    SetProgramOption(kOptShopChargedWithVat, ShopWithVat->isChecked());
    // On a satellite ApplyTransferRules keeps both boxes unchecked, so the role is added here;
    // otherwise every OK there would write NE.
    g.postSatelliteDocuments = PostSatelliteDocuments->isChecked() || SatelliteMode;
    g.postSatelliteInvoices = PostSatelliteInvoices->isChecked() || SatelliteMode;
    WriteIniValue("Global", "UctovatSatelit", g.postSatelliteDocuments ? "" : "NE");
    WriteIniValue("Global", "UctovatKOFSatelit", g.postSatelliteInvoices ? "" : "NE");
    // Only trailing blanks are cut, since a path may contain blanks inside.
    ModemInputPathSetting = TrimmedRight(ModemPath);
    WriteIniValue("Global", "ModemPathI", ModemInputPathSetting);
    // One setting with a box for each role; the box of the other role is disabled and must not be
    // read.
    b.remoteTransferOn = (SatelliteMode ? RemoteSatellite : RemoteMain)->isChecked();
    g.deleteOldBatches = DeleteOldBatches->isChecked();
    // Rebuilt from zero so that a cleared box also clears its bit: "DKP" and "doklady" give 1 | 4
    // = 5. The ini line below spells out the same choice in words.
    b.remoteTransferContent = 0;
    for (std::size_t i = 0; i < Content.size(); ++i)
        if (Content[i]->isChecked()) b.remoteTransferContent |= 1 << i;
    WriteIniValue("Global", "Modem",
                  Items({{b.remoteTransferOn, "Modem"},
                         {g.deleteOldBatches, ",VymazKVx"},
                         {Content[0]->isChecked(), ",DKP"},
                         {Content[1]->isChecked(), ",Sklady"},
                         {Content[2]->isChecked(), ",Doklady"},
                         {Content[3]->isChecked(), ",Faktury"}}));
    g.accountingTransferByNet = ByNet->isChecked();
    // Cuts the label off again: "K: DATA" is stored as "K:". Index 0 is the blank item and gives
    // an empty path, for which no Dev part is written.
    g.accountingTransferPath =
        Drive->currentIndex() > 0
            ? QStringToScreen(Drive->currentText().section(QLatin1Char(' '), 0, 0))
            : std::string();
    g.newBatchFileNames = NewFileNames->isChecked();
    WriteIniValue("Global", "PrenosUCTO",
                  Items({{g.accountingTransferByNet, "Modem"},
                         {!g.accountingTransferPath.empty(), ",Dev:" + g.accountingTransferPath},
                         {g.newBatchFileNames, ",NazvySouboru"}}));
    // 8. Obaly
    g.packagingInStockStatus = PackagingShown->isChecked();
    // The list counts from 0 and the levels from 1: "cena C" at index 2 is level 3 and adds
    // ",Cena:3". Level 1 is the default and is not written.
    g.packagingPriceLevel = static_cast<std::uint16_t>(PackagingPrice->currentIndex() + 1);
    b.packagingItems = NoBlanks(PackagingItems);
    WriteIniValue(
        "Global", "Obaly",
        Items({{g.packagingInStockStatus, "Zobraz"},
               {g.packagingPriceLevel > 1, ",Cena:" + std::to_string(g.packagingPriceLevel)},
               {!b.packagingItems.empty(), ",SklPol:" + b.packagingItems}}));
    b.packagingGroups = NoBlanks(PackagingGroups);
    WriteIniValue("Global", "MSproObaly", b.packagingGroups);
    // 9. Skl. položka
    ItemKeyConfig.iniMaterialGroupStorage = GroupsPerWarehouse->isChecked() ? 2 : 1;
    WriteIniValue("Global", "UlozeniMS", GroupsPerWarehouse->isChecked() ? "Sklad" : "");
    // Blanks inside a mask are part of it, so only those at the end are removed, unlike in the
    // lists of items and groups.
    ItemKeyConfig.itemCodeMask = TrimmedRight(ItemMask).substr(0, 30);
    ItemKeyConfig.itemNameLength = Number(NameLength);
    ItemKeyConfig.productCodeMask = TrimmedRight(InvoiceMask).substr(0, 20);
    WriteIniValue("KS3PAR", "SklPol",
                  "OMaskaSklPol:" + ItemKeyConfig.itemCodeMask +
                      ",DelkaNazvuPolozky:" + std::to_string(ItemKeyConfig.itemNameLength) +
                      ",OMaskaJKPOV:" + ItemKeyConfig.productCodeMask);
    // 10. Intrastat
    g.intrastatRecords = IntrastatOn->isChecked();
    b.intrastatGroups = NoBlanks(IntrastatGroups).substr(0, 80);
    // The groups are written only together with Evidence. With the records switched off they stay
    // in memory for this run but not in the ini.
    WriteIniValue(
        "Global", "Intrastat",
        Items({{g.intrastatRecords, "Evidence"},
               {g.intrastatRecords && !b.intrastatGroups.empty(), ",MS:" + b.intrastatGroups}}));
    // 11. Sazby sp. daně
    std::string excise;
    const char* kinds[2] = {"Nafta", "Olej"};
    std::vector<ExciseProofEntry> entries;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string code = StripChar('A', ' ', Text(ExciseCodes[i]));
        double rate = 0;
        // Read by the regional settings, unlike the VAT rates. An unreadable or empty rate counts
        // as 0 and is then left out of the line.
        if (!RegionalNumberFromText(ExciseRates[i]->text().toStdString(), rate)) rate = 0;
        // The code decides whether a kind is entered at all; a rate without a code is dropped.
        if (code.empty()) continue;
        std::string part = std::string(kinds[i]) + ":" + code;
        // QString::number writes a decimal point in any locale, so the ini does not depend on the
        // regional settings: code 123 with 10.95 becomes "Nafta:123:10.95".
        if (rate > 0) part += ":" + QString::number(rate, 'f', 2).toStdString();
        if (!excise.empty()) excise += ";";
        excise += part;
        entries.push_back({UpperStr(kinds[i]), code, rate});
    }
    // With both codes empty neither the ini line nor the entries in memory are touched.
    if (!excise.empty()) {
        WriteIniValue("Global", "ProkazZdaneni", excise);
        g.exciseProof = entries;
        g.exciseProofOn = true;
    }
    // 12. The option set; the VAT table of the page on show.
    WriteProgramOptions();
    CloseProgramIni();
    // Other pages stored the table when the user left them for this one; only a VAT page still on
    // show has rows not yet written. StoreVatTab goes by the file name and does not need the
    // opened ini.
    if (Pages->currentWidget() == vatPage_) StoreVatTab();
}

void EditProgramParametersCommand(QWidget* owner) {
    // The result of exec is not needed, since done has already saved whatever was accepted. The
    // dialog is destroyed on return, so the next call starts from the settings as they are then.
    auto dialog = std::make_unique<TParametryDialog>(owner);
    dialog->exec();
}

}  // namespace kavlen
