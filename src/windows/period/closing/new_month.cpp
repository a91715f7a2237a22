/*
 * Closes the working month and starts the next one. StartNewMonth checks that the close is allowed
 * and opens the window; after two confirmations the window offers the archives and calls
 * CarryWarehousesAndSwitchPeriod, which does the writing. That function carries the warehouses
 * while the old month is still the working one, then switches the program to the new period, and
 * the remaining files are made under the new names. The working period is shared state, so
 * whatever still needs the old month after the switch must have kept it beforehand.
 */
#include "windows/period/closing/new_month.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "agendas/packaging/packaging_carry_over.h"
#include "base/files/file_helpers.h"
#include "base/files/network_presence.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/origin_balances.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/param_record.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/received/received_order_file.h"
#include "partners/prices/customer_prices.h"
#include "partners/prices/price_list.h"
#include "period/closing/transfer_bridge.h"
#include "period/closing/warehouse_carry_over.h"
#include "platform/file_system.h"
#include "reports/sales/grower_sales.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_series.h"
#include "stock/documents/document_series.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/stock_card_file.h"
#include "ui/screen/screen_text.h"
#include "windows/period/archive/period_archives.h"
#include "windows/period/closing/price_list_reconstruction.h"
#include "windows/stock/posting/stock_consistency_window.h"

namespace kavlen {

namespace {

QString Screen(std::string_view stored) {
    return ScreenToQString(FileToScreen(stored));
}

// Months and years in file names have two digits: 4 becomes 04.
std::string Two(int n) {
    return IntToStrZero(n, 2);
}

// The compulsory archives of the closing month: documents, cards, code lists.
void OfferClosingArchives() {
    // Must run before the period is switched, because the sets are taken from the working month.
    for (int set : {0, 1, 3}) ArchiveMonthDataSet(set, WorkingPeriod.Month, WorkingPeriod.Year2);
}

// The bridge refuses the close before anything is written: a re-coding
// that makes two of a warehouse's cards one.
bool BridgeAllowsClose(int oldYear2) {
    // Without a bridge there is no re-coding and so nothing that could collide. With one, the
    // first collision in any warehouse stops the check, and its key is shown so that the user can
    // find the cards.
    if (!BridgeExists(oldYear2)) return true;
    for (int n = 1; n <= WarehouseCount(); ++n) {
        std::string key;
        if (BridgeCollides(WarehouseCodeAt(n), BridgeTextName(oldYear2), oldYear2, key)) {
            ShowErrorBox(std::string("Nelze vytvořit 2 stejné karty !!!"_kam) + "\r" + key);
            return false;
        }
    }
    return true;
}

// The new period in the program; KS3PAR.000 takes it last (WritePeriod).
void EnterPeriod(int newMonth, int newYear2) {
    // From here on WorkingPeriod, and the folders and file names derived from it, mean the new
    // month. This changes only the running program.
    PeriodSettings.installationMonth = newMonth;
    PeriodSettings.installationYear2 = newYear2;
    SetWorkingMonth(newMonth);
    SetWorkingYear(newYear2);
}

void WritePeriod(int newMonth, int newYear2) {
    if (!LockParamFile()) return;
    // These two values, the year in two digits, are what StartNewMonth compares the working period
    // with at the next close.
    ParamRecord().currentMonth = static_cast<std::int16_t>(newMonth);
    ParamRecord().currentYear = static_cast<std::int16_t>(newYear2);
    WriteParamFile();
}

// The closing year's cashiers, series and price lists in the new year.
void CarryIntoNewYear(int oldYear2) {
    // Runs after EnterPeriod, so WorkingPeriod.YearDataDir is already the new year's folder and
    // the old one has to be built from the argument.
    const std::string oldDir = YearDataDir(Two(oldYear2));
    // The list is released before its files are copied and created again afterwards, so that it
    // works on the new year's files.
    FreeCashierList();
    // A file is copied only where the new year has none yet and the old year has one, so cashiers
    // already set up in the new year are kept.
    for (const char* name : {"POKLADNY.DAT", "POKLADNY.HSL"})
        if (!FileOrFolderExists(WorkingPeriod.YearDataDir + name) &&
            FileOrFolderExists(oldDir + name))
            CopyFile(oldDir + name, WorkingPeriod.YearDataDir + name, true);
    CreateCashierList();
    CopySeriesFromYear(Two(oldYear2));
    CarrySeriesToYear(Two(oldYear2));
    // The new year's price list stays as the run rebuilt it: deleting it here
    // would seed it again from the closing year's list and lose that rebuild.
    EnsureReceivedOrderFiles();
}

}  // namespace

TNovyRokDlg::TNovyRokDlg() {
    setWindowTitle(Screen("Zahájení nového roku"_kam));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(Screen("Vyřazení položek s nulovým zůstatkem"_kam), this);
    auto* boxLayout = new QVBoxLayout(box);
    choice_ = new QButtonGroup(this);
    int id = 0;
    for (std::string_view item :
         std::initializer_list<std::string_view>{"vyřadit vše"_kam, "ponechat vše"_kam,
                                                 "selektivní vyřazení potvrzené uživatelem"_kam}) {
        auto* b = new QRadioButton(Screen(item), box);
        // The ids 0, 1 and 2 follow the order of the texts. The third choice is shown but cannot
        // be picked, so AskNewYearChoice has to tell only 0 from 1.
        b->setEnabled(id < 2);
        choice_->addButton(b, id++);
        boxLayout->addWidget(b);
    }
    choice_->button(0)->setChecked(true);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Only a close into January asks; in any other month cards with a zero balance are dropped. False
// means the user cancelled, and the caller must then not go on.
bool AskNewYearChoice(int& choice, int month) {
    choice = kDropZeroCards;
    if (month != 1) return true;
    TNovyRokDlg dialog;
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.RadioButtons1()->checkedId() == 1 ? kKeepAllCards : kDropZeroCards;
    return true;
}

TOknoReorg::TOknoReorg(int newMonth, int newYear2) : newMonth_(newMonth), newYear_(newYear2) {
    setWindowTitle(Screen("Nový měsíc"_kam));
    auto* layout = new QVBoxLayout(this);
    // The years in full: "prosinec 26" would read as a day of December.
    const int newYear4 = newYear2 < 78 ? 2000 + newYear2 : 1900 + newYear2;
    // The month name is in the screen's code page and the literal in the stored one, so the name
    // is converted before they are joined; Screen then converts the whole line once.
    const std::string line1 = std::string("   Opouštím zpracování měsíce "_kam) +
                              ScreenToFile(StripChar('R', ' ', WorkingPeriod.MonthNameText)) + " " +
                              std::to_string(WorkingPeriod.Year) + ";";
    const std::string line2 = std::string("   zahajuji zpracování měsíce "_kam) +
                              ScreenToFile(MonthName(newMonth)) + " " + std::to_string(newYear4);
    // The program's texts break lines with a carriage return, whereas the label needs a line feed.
    text_ = new QLabel(Screen(line1 + "\r" + line2).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                       this);
    layout->addWidget(text_);
    layout->addWidget(new QLabel(Screen("Reorganizace skladu:"_kam), this));
    slideBar_ = new QProgressBar(this);
    layout->addWidget(slideBar_);
    auto* row = new QHBoxLayout;
    yes_ = new QPushButton(Screen("&Ano"_kam), this);
    no_ = new QPushButton(Screen("&Ne"_kam), this);
    // No is the default button, so pressing Enter does not start the close.
    no_->setDefault(true);
    row->addWidget(yes_);
    row->addWidget(no_);
    layout->addLayout(row);
    connect(yes_, &QPushButton::clicked, this, [this] { EndOfExecute(); });
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);
}

// The second confirmation. The window closes after the run whatever its outcome; switched_ holds
// what the carry returned.
void TOknoReorg::EndOfExecute() {
    if (!AskYesNo("Opravdu?"_kam)) {
        reject();
        return;
    }
    RunNewMonth();
    accept();
}

void TOknoReorg::RunNewMonth() {
    int choice = kDropZeroCards;
    // Asked before the archives and the carry, so a cancel here leaves everything as it was.
    if (!AskNewYearChoice(choice, newMonth_)) return;
    OfferClosingArchives();
    slideBar_->setRange(0, WarehouseCount());
    switched_ = CarryWarehousesAndSwitchPeriod(choice, newMonth_, newYear_);
}

bool CarryWarehousesAndSwitchPeriod(int choice, int newMonth, int newYear2) {
    // Kept now because EnterPeriod changes WorkingPeriod further down, while the small-asset file,
    // the price lists and the series still have to be found under the old period.
    const int oldMonth = WorkingPeriod.Month, oldYear = WorkingPeriod.Year2;
    if (newMonth == 1 && !BridgeAllowsClose(oldYear)) return false;
    bool negative = false;
    for (int n = 1; n <= WarehouseCount(); ++n) {
        const std::string warehouse = WarehouseCodeAt(n);
        // Ok alone decides whether the close stops. When Init returns false but Ok is still true,
        // the warehouse is passed over and the loop goes on.
        TReorgSkladu carry;
        if (carry.Init(choice, warehouse, newMonth, newYear2)) {
            // A new year tests the old year's cards of the warehouse first.
            if (carry.Ok && carry.YearChange) RunWarehouseYearTest(warehouse);
            carry.CarryCards(negative);
        }
        // Read before Done, which runs after a failure as well as after a success.
        const bool ok = carry.Ok;
        carry.Done();
        if (!ok) {
            ShowErrorBox(std::string("Sklad: "_kam) + warehouse + "\r" +
                         std::string("karty nového měsíce nelze zapsat, období zůstává"_kam));
            // The period has not been switched yet, so the program stays in the old month even
            // when earlier warehouses have been carried.
            return false;
        }
        if (GlobalSettings.intrastatRecords)
            CarryOverOriginFile(warehouse, oldMonth, oldYear, newMonth, newYear2);
    }
    // One flag serves all the warehouses, so the message appears once, after the last of them. A
    // negative balance is reported but does not stop the close.
    if (negative) ShowErrorBox("Nalezena(y) položka(y) se záporným zůstatkem"_kam);
    RebuildCooperativeMonth();
    // The small-asset register's month file of the new month starts from the closing one.
    const std::string dkp = DkpMonthFileName(Two(oldMonth), Two(oldYear));
    if (FileOrFolderExists(dkp))
        CopyFile(dkp, DkpMonthFileName(Two(newMonth), Two(newYear2)), false);
    if (newMonth == 1) {
        const std::string newDir = YearDataDir(Two(newYear2));
        // ForceFileDir is given the path of a file, so the X stands in for a file name and the
        // folder before it is made. The copies below need that folder.
        ForceFileDir(newDir + "X");
        const std::string list = YearDataDir(Two(oldYear)) + std::string(kCommonPriceListBareName);
        if (FileOrFolderExists(list))
            CopyFile(list, newDir + std::string(kCommonPriceListBareName), false);
        const std::string customer = CustomerPriceFileName(oldYear);
        if (FileOrFolderExists(customer))
            CopyFile(customer, CustomerPriceFileName(newYear2), false);
    }
    // Everything of the new period is made before KS3PAR.000 names it: a
    // close stopped anywhere before that write leaves the old period, and
    // its repeat makes every file of the new one again; after it, the new
    // period is whole, its packaging cards and the new year's lists included.
    EnterPeriod(newMonth, newYear2);
    ClearMonthDocumentFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2, false);
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    // Comes after the switch and after the copying of the lists above, so in January it works on
    // the new year's price list.
    ReconstructPriceList();
    CarryOverPackagingWithProgress();
    ReorganizeBlockingCards();
    CloseCardFileAndDropNameIndexes();
    DeleteItemIndexFiles();
    if (newMonth == 1) CarryIntoNewYear(oldYear);
    WritePeriod(newMonth, newYear2);
    return true;
}

void StartNewMonth() {
    if (!AloneInNetwork()) {
        ShowErrorBox("Nelze provést, nejsi v síti sám!"_kam);
        return;
    }
    // The question comes only when no transfer file is found and the firm does transfer its
    // accounting and does not keep single-entry books. Answering No ends the close before anything
    // has changed.
    const std::string link = LinkFilePath();
    if ((link.empty() || !FileOrFolderExists(link)) && !NoAccountingTransfer() &&
        !SingleEntryBookkeeping &&
        !AskYesNo("Dosud nebyl proveden převod do Sadvik. Je to v pořádku?"_kam))
        return;
    // The user may be working in an older month. Closing from there would carry that month's cards
    // over a period already begun, so the working period has to match the one in the parameter
    // file.
    if (WorkingPeriod.Month != ParamRecord().currentMonth ||
        WorkingPeriod.Year2 != ParamRecord().currentYear) {
        ShowErrorBox("Přechod na nový měsíc nelze provést ve starém měsíci!"_kam);
        return;
    }
    int newMonth = WorkingPeriod.Month, newYear = WorkingPeriod.Year2;
    // Moves one month on, from December to January of the next year; a new month of 1 is what
    // turns on the new-year steps in the carry.
    ShiftPeriod(1, newMonth, newYear);
    TOknoReorg window(newMonth, newYear);
    window.exec();
}

}  // namespace kavlen
