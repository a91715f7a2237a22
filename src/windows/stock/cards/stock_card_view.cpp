/*
 * Shows and prints the movements of one stock card for the working month or for the year so far.
 * LoadCardMovements takes the opening balance from CardFile->Card into two globals and fills a
 * movement list that starts from it; the dialog owns that list, and BuildCardPrint turns the list
 * into page lines. The right card must therefore be current before a view is opened. Sales views
 * may switch the shared invoice list to other months while they read, so each load or sort ends by
 * returning to the working month's list.
 */
#include "windows/stock/cards/stock_card_view.h"

#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>

#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "sales/invoices/invoice_list.h"
#include "stock/cards/card_movements.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "ui/status_panel_button.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/documents/document_line_dialog.h"

namespace kavlen {

// The opening balance of the card loaded last. TakeOpening sets both values, and the list, the
// labels above the columns and the print read them, so they have to be taken again whenever the
// card or the kind of view changes.
double CardViewOpeningQuantity = 0, CardViewOpeningValue = 0;

namespace {

// The print button carries this number in its "tag" property, and HandleCommand tests for it.
constexpr int kCmPrint = 204;

// These kinds start from the month's opening balance and load one month. The other kinds start
// from the year's opening and load from month 1.
bool IsMonthView(int kind) {
    return kind == kCardViewMonth || kind == kCardViewSales || kind == kCardViewMonthAll;
}
bool IsSalesView(int kind) {
    return kind == kCardViewSales || kind == kCardViewYearSales;
}
bool ShowsCancelled(int kind) {
    return kind == kCardViewMonthAll || kind == kCardViewYearAll;
}

std::string Num(double value, int width, int decimals) {
    return RealToStr(value, width, decimals);
}

void TakeOpening(const StockCardRecord& card, int kind) {
    if (IsMonthView(kind)) {
        CardViewOpeningQuantity = card.monthOpeningQuantity.ToDouble();
        CardViewOpeningValue = card.monthOpeningValue.ToDouble();
    } else {
        CardViewOpeningQuantity = card.yearOpeningQuantity.ToDouble();
        CardViewOpeningValue = card.yearOpeningValue.ToDouble();
    }
}

// Gives the month shown beside the opening balance: in working month 3 a month view shows 03 and a
// year view shows 01.
int OpeningMonth(int kind) {
    return IsMonthView(kind) ? WorkingPeriod.Month : 1;
}

std::string CardCaption(const StockCardRecord& card) {
    std::string name = StripChar('R', ' ', card.name.View());
    if (name.size() > 80) name.resize(80);
    return FormatItemCode(card.item.View()) + " " + FileToScreen(name);
}

// Blanks are added in front as the view needs them: one for foreign-currency invoices and two more
// when cancelled movements are shown, so with both the heading moves three columns to the right.
// In tarmekMode the heading is fixed, whatever the kind.
std::string ColumnHeading(int kind) {
    if (ItemKeyConfig.tarmekMode)
        return " DP  " + DocumentNumberHeading() +
               "  datum  cena/jedn.  množství konečný stav     koruny  proplatit  "_win.str();
    std::string h = " DP  ";
    if (BusinessConfig.foreignCurrencyInvoices) h = " " + h;
    if (ShowsCancelled(kind)) h = "  " + h;
    std::string rest = "  datum    faktura  ČIF zak."_win.str();
    rest += IsSalesView(kind) ? "  prod.cena" : " cena/jedn.";
    rest += "   množství konečný stav  "_win.str();
    // English: texts 3 and 2 of group 16 around the document-number column.
    return GetProgText(16, 3, h) + DocumentNumberHeading() + GetProgText(16, 2, rest);
}

// "Stav ke dni" + date + average part + closing quantity and value.
std::string ClosingLine(int kind, double quantity, double value) {
    // The middle part is 76 characters wide with or without an average, since 36 + 12 + 28 is 76,
    // so the closing quantity and value stay in their columns. The average appears only in the
    // month's sales view and only when the quantity is not zero, which also guards the division:
    // value 50 over quantity 4 gives 12.5. An average that rounds to zero is left blank.
    std::string line = "Stav ke dni " + DateNumToText(TodayNum(), 2);
    std::string average(76, ' ');
    if (kind == kCardViewSales && quantity != 0) {
        const double a = RoundReal(StockPriceDecimals(), value / quantity);
        if (a != 0)
            average =
                std::string(36, ' ') + Num(a, 12, StockPriceDecimals()) + std::string(28, ' ');
    }
    return line + average + Num(quantity, 9, QuantityDecimals()) + Num(value, 13, 2);
}

// A sales view prices the sales of foreign-currency invoices in their currency.
bool ReadsSaleInvoices(int kind) {
    return IsSalesView(kind) && BusinessConfig.foreignCurrencyInvoices;
}

// The month's invoice list is made the current one while a view loads.
bool ReadSaleInvoice(int month, std::int32_t number, InvoiceHeaderRecord& header) {
    // The month is compared as two digits, "03" for month 3, so movements of the same month in a
    // row do not switch the list again. The header is blanked before the read, and the invoice
    // counts as found only if the header still holds the wanted number afterwards.
    const std::string text = IntToStrZero(month, 2);
    if (!InvoiceList || InvoiceList->Month != text) UseInvoiceList(text);
    if (!InvoiceList) return false;
    header = InvoiceHeaderRecord{};
    header.number = number;
    InvoiceList->ReadByNumber(header);
    return header.number == number;
}

// Undoes the month switches of ReadSaleInvoice. It does nothing when the working month's list is
// already current.
void UseWorkingMonthsInvoices() {
    if (!InvoiceList || InvoiceList->Month != WorkingPeriod.MonthText)
        UseInvoiceList(WorkingPeriod.MonthText);
}

}  // namespace

bool CardViewSortsByDate() {
    return SiteSwitches.recipeProduction || GlobalSettings.cardByDocumentDate;
}

// Works on the card that is current in CardFile, so CardFile must be open. The opening balance is
// taken first because the list gets it in its constructor.
std::unique_ptr<TSeznamPoh> LoadCardMovements(int kind, bool skipCancelled) {
    const StockCardRecord& card = CardFile->Card;
    TakeOpening(card, kind);
    auto list = std::make_unique<TSeznamPoh>(kind, CardViewOpeningQuantity, CardViewOpeningValue);
    if (ReadsSaleInvoices(kind)) list->SetInvoiceReader(ReadSaleInvoice);
    if (IsMonthView(kind)) {
        list->AddMonthMovements(WorkingPeriod.Month, 0, !skipCancelled);
    } else {
        // Months are added in rising order up to the working month, and EndLoad is called once,
        // after the last of them.
        for (int m = 1; m <= WorkingPeriod.Month; ++m)
            list->AddMonthMovements(m, 0, !skipCancelled);
    }
    list->EndLoad();
    if (ReadsSaleInvoices(kind)) UseWorkingMonthsInvoices();
    return list;
}

// Uses the opening globals left by the last load and the running totals kept in the list, so card,
// list and kind must belong to the same loaded view.
CardPrint BuildCardPrint(const StockCardRecord& card, TSeznamPoh& list, int kind) {
    CardPrint out;
    const std::string h =
        "datum  doklad faktura  druh pohybu                        cena/jedn.   množství        koruny    množství       koruny"_win;
    // The column heading sets the width of the whole print; rules and right-aligned texts are
    // measured against it.
    const int w = static_cast<int>(h.size());
    std::string warehouse = CardWarehouse;
    // In single-plant mode only the last three characters of the warehouse are printed, so "01234"
    // becomes "234".
    if (SinglePlantMode && warehouse.size() >= 3)
        warehouse = warehouse.substr(warehouse.size() - 3);
    double prices[5] = {};
    // Stays false without a price list or when the item has no record there. The price lines are
    // then still printed, but without figures, so the header keeps its number of lines.
    bool priced = false;
    if (PriceListFile) {
        priced = PriceListFile->ReadItem(ItemKeyText(card.item.View()));
        for (int i = 0; i < 5; ++i) prices[i] = PriceListFile->Record.prices[i].ToDouble();
    }
    auto& hd = out.header;
    hd.push_back(RepeatChar('=', w));
    // Padding and then cutting makes the name exactly itemNameLength characters long, whether it
    // was shorter or longer.
    const std::string name = PadRight(ItemKeyConfig.itemNameLength, FileToScreen(card.name.View()))
                                 .substr(0, static_cast<std::size_t>(ItemKeyConfig.itemNameLength));
    const std::string left = FormatItemCode(card.item.View()) + " " + name;
    hd.push_back(left +
                 PadLeft(std::max(0, w - static_cast<int>(left.size())), "Sklad: " + warehouse));
    hd.push_back("");
    std::string unit = "měrná jednotka: "_win.str() +
                       StripChar('L', ' ', FileToScreen(UnitOfMeasureName(card.unit)));
    if (card.secondUnit != 0) {
        std::string second = StripChar('L', ' ', FileToScreen(UnitOfMeasureName(card.secondUnit)));
        if (second.size() > 10) second.resize(10);
        unit += " / " + second;
    }
    // The price text is padded to whatever the unit text leaves free, so the unit ends at the
    // right edge. The zero limit covers a unit text wider than the line.
    hd.push_back(PadRight(std::max(0, w - static_cast<int>(unit.size())),
                          "skladová cena: "_win.str() +
                              Num(card.averagePrice.ToDouble(), 12, StockPriceDecimals())) +
                 unit);
    hd.push_back("prodejní ceny: "_win.str() + (priced ? Num(prices[0], 12, 2) : std::string()));
    hd.push_back(priced ? std::string(15, ' ') + Num(prices[1], 12, 2) : std::string());
    // Each price cell is 27 characters, a 15-character indent under the label and a 12-character
    // number, or 27 blanks without a price. The text on the right gets the remaining w - 27, which
    // keeps its right edge in place either way.
    const auto right = [w](const std::string& text) { return PadLeft(std::max(0, w - 27), text); };
    const auto price = [&](int i) {
        return priced ? std::string(15, ' ') + Num(prices[i], 12, 2) : std::string(27, ' ');
    };
    hd.push_back(price(2) +
                 right("počáteční stav k 1."_win.str() + IntToStrZero(OpeningMonth(kind), 2)));
    hd.push_back(price(3) + right("množství       koruny"_win.str()));
    hd.push_back(price(4) + right(Num(CardViewOpeningQuantity, 9, QuantityDecimals()) +
                                  Num(CardViewOpeningValue, 13, 2)));
    hd.push_back(RepeatChar('-', w));
    hd.push_back(PadLeft(w, "------  pohyb  ------   ---  konečný stav  --"_win.str()));
    hd.push_back(h);
    hd.push_back(RepeatChar('-', w));
    // The month's sales view leaves the last line of its list out of the body. For an empty list
    // the limit becomes -1 and the loop does not run.
    const std::int32_t last = kind == kCardViewSales ? list.Count() - 1 : list.Count();
    for (std::int32_t i = 0; i < last; ++i) out.body.push_back(list.PrintLine(i));
    out.closing.push_back(RepeatChar('=', w));
    out.closing.push_back(ClosingLine(kind, list.RunningQuantity, list.RunningValue));
    return out;
}

// ------------------------------------------------------------------ the window

TDialogKarta::TDialogKarta(QWidget* owner, int kind, bool skipCancelled)
    : TListBoxDialog2(owner), kind_(kind) {
    setObjectName(QStringLiteral("TDialogKarta"));
    list_ = LoadCardMovements(kind, skipCancelled);
    SortByDate = CardViewSortsByDate();
    if (SortByDate) list_->SetDateOrder(true);
    // Sorting can read sale invoices again through the list's reader, so the working month's
    // invoice list is restored a second time.
    if (ReadsSaleInvoices(kind)) UseWorkingMonthsInvoices();
    const StockCardRecord& card = CardFile->Card;
    setWindowTitle(ScreenToQString(CardCaption(card)));
    // The base class gets only a plain pointer; list_ keeps the ownership, and the destructor has
    // to detach it.
    SetCollection(list_.get());
    KeepCollection();
    SetHeading(ColumnHeading(kind));
    IconCount = ShowsCancelled(kind) ? 1 : 0;
    ZahlText = new QLabel(this);
    ZahlText->setObjectName(QStringLiteral("ZahlText"));
    ZahlPoc = new QLabel(this);
    ZahlPoc->setObjectName(QStringLiteral("ZahlPoc"));
    TypKarty = new QLabel(this);
    TypKarty->setObjectName(QStringLiteral("TypKarty"));
    TypKarty->setText(ScreenToQString(
        " " +
        (IsMonthView(kind) ? GetProgText(16, 5, "Měsíční"_win) : GetProgText(16, 6, "Roční"_win)) +
        "\n " + GetProgText(1000, 3, "karta")));
    RefreshOpening();
    Tisk = AddButton("&Tisk"_kam, 0, 0);
    // The button's own Czech caption is passed as the default for the program text.
    Tisk->setText(ScreenToQString(GetProgText(16, 4, QStringToScreen(Tisk->text()))));
    Tisk->setProperty("tag", kCmPrint);
    if (ShowsCancelled(kind))
        new StatusPanelButton(this, std::string(" \x05") + " zrušená položka "_win.str());
    Trideni = new StatusPanelButton(this, "Třídění"_win, [this] { ToggleSort(); });
    ShowStatusTexts();
    SetHelpContext(kind == kCardViewMonth || kind == kCardViewMonthAll ? 455 : 454);
    CommandSet disabled;
    disabled.Include(12);
    disabled.Include(kCmNew);
    // Deleting needs bit 0 of the card's flags, data of the own station and no security
    // restriction, and it is shut off in the year view and in both views that show cancelled
    // movements. A locked or old period shuts it off in the remaining views too.
    if (!(card.flags & 1) || IsOtherStationData() || kind == kCardViewYear ||
        kind == kCardViewYearAll || kind == kCardViewMonthAll || SecurityRestricts(1))
        disabled.Include(kCmDelete);
    if (PeriodIsLocked() || OldPeriod) {
        disabled.Include(kCmNew);
        disabled.Include(kCmDelete);
    }
    SetDisabledCommands(disabled);
    // The edit dialog of a movement: the line dialog, read-only when the card
    // may not change the movement.
    DialogFactory = [this](TAccessCollection&) -> AccessDialogPtr {
        const std::int32_t position = list_->TakenPosition();
        // ReadMovement fills both the record and the locked mark; the conditions below can only
        // add to the lock and never lift it.
        DocumentRecord r{};
        bool locked = false;
        list_->ReadMovement(position, r, locked);
        // A promotion-price line is not edited from the card: its movement
        // would stay on the card copy that the edit posts against.
        locked = locked || list_->TakenOutLocked() ||
                 (static_cast<std::uint16_t>(r.flags) &
                  (kDocCancelled | kDocPromotionPrice | kDocDependentLine | kDocTransferred)) != 0;
        // The factor -1 takes the movement's effect off the current card before the dialog copies
        // it, so the edited movement is posted against a card without the old one. If the card
        // holds 10 and this movement brought 4, the copy holds 6. CardFile->Card is changed by
        // this, which is why HandleCommand reads the card again afterwards.
        if (!locked) ApplyMovement(*CardFile, r, CardFile->Card, -1);
        auto* dialog = new TPoriVetaB(this, r.movementType, list_->Current, false, locked);
        dialog->RecordPosition = position;
        dialog->CardCopy = CardFile->Card;
        return WrapDialog(dialog);
    };
    SetItemCount(list_->Count());
    if (list_->Count() > 0) SelectItem(0);
}

TDialogKarta::~TDialogKarta() {
    // list_ is destroyed before the base class destructor runs, so the base must drop its pointer
    // to the list here.
    SetCollection(nullptr);
}

void TDialogKarta::SetupControls() {
    // Two lines of the heading font above the column heading: the card kind
    // at the left, the opening balance right-aligned over the columns.
    for (QLabel* label : {ZahlText, ZahlPoc, TypKarty}) label->setFont(Nadpis->font());
    ZahlText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ZahlPoc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With a font height of 16 the heading and the list move down by 38. PlaceHeader then starts
    // the labels 36 above the heading, 2 below its old top, which leaves 4 free above the columns.
    const int room = 2 * Nadpis->fontMetrics().height() + 6;
    Nadpis->move(Nadpis->x(), Nadpis->y() + room);
    ListBox->move(ListBox->x(), ListBox->y() + room);
    PlaceHeader();
}

void TDialogKarta::AfterScale() {
    TListBoxDialog::AfterScale();
    PlaceHeader();
}

// All positions are worked out from the heading, so this can be called again after each move or
// scaling without the labels drifting.
void TDialogKarta::PlaceHeader() {
    const int line = Nadpis->fontMetrics().height();
    const int top = std::max(Nadpis->y() - 2 * line - 4, 0);
    // As wide as " Měsíční ", or as its own longer line (English texts).
    int kindWidth = Nadpis->fontMetrics().horizontalAdvance(QStringLiteral(" Měsíční "));
    for (const QString& part : TypKarty->text().split(QLatin1Char('\n')))
        kindWidth =
            std::max(kindWidth, Nadpis->fontMetrics().horizontalAdvance(part + QLatin1Char(' ')));
    TypKarty->setGeometry(Nadpis->x(), top, kindWidth, 2 * line);
    const int left = TypKarty->x() + TypKarty->width();
    // The opening labels take the width left beside the card kind and end at the heading's right
    // edge, with at least 10 so the width cannot turn negative.
    const int width = std::max(Nadpis->x() + Nadpis->width() - left, 10);
    ZahlText->setGeometry(left, top, width, line);
    ZahlPoc->setGeometry(left, top + line, width, line);
}

// Reads the opening globals and the current card's average price, so TakeOpening has to run first
// when the card has changed.
void TDialogKarta::RefreshOpening() {
    const std::string month = IntToStrZero(OpeningMonth(kind_), 2);
    if (ItemKeyConfig.tarmekMode) {
        // The oil and packaging report's card: quantity and value.
        ZahlText->setText(ScreenToQString(std::string(20, ' ') + "stav k 01." + month +
                                          "          stav k 01." + month));
        ZahlPoc->setText(ScreenToQString(std::string(18, ' ') +
                                         Num(CardViewOpeningQuantity, 24, QuantityDecimals()) +
                                         Num(CardViewOpeningValue, 22, 2)));
        return;
    }
    ZahlText->setText(
        ScreenToQString(GetProgText(16, 7, "cena/jedn.           stav k 01."_win) + month));
    ZahlPoc->setText(
        ScreenToQString(Num(CardFile->Card.averagePrice.ToDouble(), 18, StockPriceDecimals()) +
                        Num(CardViewOpeningQuantity, 24, QuantityDecimals())));
}

void TDialogKarta::ShowStatusTexts() {
    SetStatusInfo(SortByDate ? " setříděno dle data dokladu"_kam.str()
                             : " setříděno dle pořadí pořízení"_kam.str());
}

void TDialogKarta::ToggleSort() {
    // The flag is flipped first because both the status text and the new order are taken from it.
    SortByDate = !SortByDate;
    ShowStatusTexts();
    list_->SetDateOrder(SortByDate);
    if (ReadsSaleInvoices(kind_)) UseWorkingMonthsInvoices();
    SetItemCount(list_->Count());
    Redraw();
}

bool TDialogKarta::HandleCommand(int command) {
    if (command == kCmPrint) {
        // A disabled print command still counts as handled, so it is not passed on to the base
        // class.
        if (!DisabledSet.Contains(kCmPrint)) PrintCard();
        return true;
    }
    if (command == kCmEdit || command == kCmDelete) {
        // The item is copied out before the command runs, because the edit dialog changes
        // CardFile->Card and ReadCard overwrites it. The card is then read afresh, and the opening
        // balance, labels and line count follow from it.
        const std::string item(CardFile->Card.item.View());
        const bool handled = TListBoxDialog::HandleCommand(command);
        CardFile->ReadCard(item);
        TakeOpening(CardFile->Card, kind_);
        RefreshOpening();
        SetItemCount(list_->Count());
        Redraw();
        return handled;
    }
    return TListBoxDialog::HandleCommand(command);
}

void TDialogKarta::MenuItemClick(QObject* sender) {
    // A missing sender or one without a tag gives 0, which is ignored, as is any click while the
    // window is locked.
    const int command = sender ? sender->property("tag").toInt() : 0;
    if (!Locked && command != 0) HandleCommand(command);
}

void TDialogKarta::PrintCard() {
    const StockCardRecord& card = CardFile->Card;
    const std::string title = "Karta "_kam.str() + FormatItemCode(card.item.View()) + " " +
                              StripChar('R', ' ', card.name.View());
    // If the printer does not open, nothing has been built or written yet, so there is nothing to
    // close.
    if (!OpenDocumentPrinter(2, title)) return;
    const CardPrint print = BuildCardPrint(card, *list_, kind_);
    SetLSTFont(kStyleCondensed);
    SetLSTFontCols(static_cast<std::int32_t>(print.header.back().size()));
    // The header has 13 lines, so a page counts as at least 16 lines even when PageLength is
    // smaller. After a page change there is thus always room for body lines, and the loop cannot
    // end up printing headers alone.
    const int perPage = std::max<int>(static_cast<int>(print.header.size()) + 3, PageLength);
    int lines = 0;
    const auto header = [&] {
        for (const std::string& l : print.header) PrintLine(l);
        lines = static_cast<int>(print.header.size());
    };
    header();
    for (const std::string& l : print.body) {
        if (lines >= perPage) {
            PrintNewPage();
            header();
        }
        PrintLine(l);
        ++lines;
    }
    if (lines >= perPage - 2) {
        PrintNewPage();
        header();
    }
    for (const std::string& l : print.closing) PrintLine(l);
    ClosePrintOutput();
}

void OpenCardView(int kind, bool skipCancelled) {
    if (!CardFile) return;
    auto* window = new TDialogKarta(nullptr, kind, skipCancelled);
    window->PlaceWindow();
    // The window is deleted by hand after exec(), so closing it must not delete it as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->exec();
    delete window;
}

void ShowMonthlyMovements() {
    if (!CardFile) return;
    OpenDocumentFile(WorkingPeriod.MonthText);
    // Without a usable document file for the working month no window is opened.
    if (!DocumentFile || !DocumentFile->OK()) return;
    auto* window = new TDialogKarta(nullptr, kCardViewMonth, true);
    // Starts from the set the constructor made, so its restrictions stay in force and editing,
    // deleting and printing are added to them.
    CommandSet disabled = window->DisabledSet;
    for (int c : {kCmEdit, kCmDelete, kCmPrint}) disabled.Include(c);
    window->SetDisabledCommands(disabled);
    // The command set stops the print command itself; the button is switched off separately so
    // that it also looks unavailable.
    window->Tisk->setEnabled(false);
    window->PlaceWindow();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->exec();
    delete window;
}

void ShowMonthlyMovementsOfItem(std::string_view storedItem) {
    if (!CardFile) return;
    // ShowMonthlyMovements works on the current card, so the wanted item is made current first,
    // and it stays current after the window closes.
    CardFile->ReadCard(ItemKeyText(storedItem));
    ShowMonthlyMovements();
}

}  // namespace kavlen
