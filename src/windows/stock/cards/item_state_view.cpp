/*
 * Shows the state of one stock item: its quantities, values, prices and sales for the year and the
 * working month. ShowStockItemState copies the current card, SumItemState walks the item's
 * document lines, ItemStateTextsOf turns both into fixed-width strings, and TStavDlg lays these
 * out in a grid. The issue period is shared through two global dates, read when summing, when
 * formatting and when deciding whether its row is shown. In the Tarmek mode the window also edits
 * a partner number, which it writes back to the card in the place of the minimum stock.
 */
#include "windows/stock/cards/item_state_view.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <cmath>
#include <vector>

#include "base/messages/ui_language.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/ini_tokens.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/site_switches.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_record.h"
#include "partners/partner_register.h"
#include "partners/prices/price_list.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_run_reader.h"
#include "stock/documents/movement_type_link.h"
#include "stock/documents/note_files.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/partners/partner_picker.h"

namespace kavlen {

// Both ends belong to the period. A zero start means that no period is set: nothing is summed for
// it and its row stays hidden.
DateNum IssuePeriodFrom = 0, IssuePeriodTo = 0;

namespace {

// Cancelled lines, lines without card effect and the items of the
// activities' material group stay out of every sum.
bool Counts(const DocumentRecord& r) {
    if ((r.flags & (kDocCancelled | kDocNoCardEffect)) != 0) return false;
    // Group 0 means that no activities' group is configured, so the group then excludes nothing.
    return Ks3ParConfig.activitiesGroup == 0 ||
           LineMaterialGroup(r) != Ks3ParConfig.activitiesGroup;
}

// The line stores day * 100 + month without a year, so year2 must be the year of the file the line
// was read from. For example 1403 with "26" becomes "14.03.26".
DateNum LineDate(const DocumentRecord& r, const std::string& year2) {
    const std::string text =
        IntToStrZero(r.dayMonth / 100, 2) + "." + IntToStrZero(r.dayMonth % 100, 2) + "." + year2;
    return DateTextToNum(text, kDateShort);
}

bool InPeriod(DateNum d) {
    return IssuePeriodFrom != 0 && d >= IssuePeriodFrom && d <= IssuePeriodTo;
}

bool IsWholesalePartner(int firm) {
    // Zero is turned away first, since a zero entry in the partner list would otherwise match
    // every line without a partner.
    if (firm == 0) return false;
    for (std::int16_t p : ParamRecord().wholesalePartners)
        if (p == firm) return true;
    return false;
}

// The issues of month m of the two-digit year y within the period, through
// that year's files.
void AddMonthOfPeriod(double& total, const StockCardRecord& card, const std::string& warehouse,
                      int m, int y) {
    // The caller may pass the full year: 2025 gives the text "25".
    const std::string month = IntToStrZero(m, 2), year2 = IntToStrZero(y % 100, 2);
    // The month's own card file holds the month's link for certain; in the
    // working year the current card's link stands in when that file is gone.
    std::int32_t start = -1;
    if (StockCardFileExists(warehouse, month, year2)) {
        TStockCardFile other;
        if (other.InitKeyed(warehouse, month, year2)) {
            other.ReadCard(card.item.View());
            // The link is copied out before the file is closed. If the item has no card in that
            // month, start stays -1 and the month adds nothing.
            if (other.Found) start = other.Card.monthLinks[m - 1];
            other.Done();
        }
    } else if (y % 100 == WorkingPeriod.Year2) {
        start = card.monthLinks[m - 1];
    }
    // A negative link means no chain to follow, so the document file is not opened at all.
    if (start < 0) return;
    // InitNoIndex is given only the month and takes the year from WorkingPeriod. The year text is
    // therefore swapped for the open alone and put back before the result is tested, so that the
    // early return cannot leave another year set.
    const std::string saved = WorkingPeriod.YearText2;
    WorkingPeriod.YearText2 = year2;
    std::unique_ptr<TDocumentFile> file = TDocumentFile::InitNoIndex(month);
    WorkingPeriod.YearText2 = saved;
    if (!file) return;
    AddIssuesInPeriod(total, IssuePeriodFrom, IssuePeriodTo, year2, start, *file);
    file->Done();
}

std::string Trim(std::string_view text) {
    return StripChar('B', ' ', text);
}

}  // namespace

// Reads a month * 100 + two-digit year code and splits the centuries at 78: 325 is March 2025,
// 1299 is December 1999, and a year of 77 would be 2077. A month outside 1 to 12 leaves eight
// blanks, so the year keeps its column.
std::string PeriodNameText(int periodCode) {
    const int month = periodCode / 100, yy = periodCode % 100;
    const int year = yy < 78 ? 2000 + yy : 1900 + yy;
    return PadLeftCh(month >= 1 && month <= 12 ? MonthName(month) : std::string(), 8, ' ') + " " +
           std::to_string(year);
}

// In the cash desk mode the amount becomes 13 blanks, the width the number would take, so the
// columns after it do not shift.
std::string AmountText(double value) {
    return GlobalSettings.cashDeskMode ? std::string(13, ' ') : RealToStr(value, 13, 2);
}

namespace {

// The test of a single line, shared by both AddIssuesInPeriod overloads so that they count alike.
// Receipts, lines Counts refuses and dates outside from..to leave the total as it was.
void AddIssueInPeriod(double& total, DateNum from, DateNum to, const std::string& year2,
                      const DocumentRecord& r) {
    if (!IsIssueMovement(r.movementType) || !Counts(r)) return;
    const DateNum d = LineDate(r, year2);
    if (d >= from && d <= to) total += static_cast<double>(StockQuantityOfLine(r));
}

}  // namespace

// Adds to total without clearing it, so a caller can gather several months by calling it once for
// each. Every step overwrites file.Rec. A failed read ends the walk and keeps what was added up to
// then.
void AddIssuesInPeriod(double& total, DateNum from, DateNum to, const std::string& year2,
                       std::int32_t chainStart, TDocumentFile& file) {
    file.StartCardChain(chainStart);
    while (!file.CardChainEnded()) {
        file.NextOfCardChain();
        if (!file.OK()) break;
        AddIssueInPeriod(total, from, to, year2, file.Rec);
    }
}

// Gives the same sum as the overload above, but the records come from the run reader and no file's
// Rec is moved.
void AddIssuesInPeriod(double& total, DateNum from, DateNum to, const std::string& year2,
                       std::int32_t chainStart, DocumentRunReader& documents) {
    documents.ForEachOfCardChain(chainStart, [&](std::int32_t, const DocumentRecord& r) {
        AddIssueInPeriod(total, from, to, year2, r);
        return true;
    });
}

// The working month is summed from the already open DocumentFile, which must therefore belong to
// that month. The earlier months of the issue period are added afterwards, each through its own
// files.
ItemStateSums SumItemState(const StockCardRecord& card, const std::string& warehouse) {
    ItemStateSums s;
    const int m = WorkingPeriod.Month;
    if (DocumentFile && m >= 1 && m <= 12) {
        TDocumentFile& file = *DocumentFile;
        // The card keeps one chain start per month, counted from zero: March uses monthLinks[2].
        file.StartCardChain(card.monthLinks[m - 1]);
        while (!file.CardChainEnded()) {
            file.NextOfCardChain();
            if (!file.OK()) break;
            const DocumentRecord& r = file.Rec;
            // Skipping here cannot stall the loop, because the step to the next line is taken at
            // its top.
            if (!Counts(r)) continue;
            if (IsReceiptMovement(r.movementType)) {
                // Movement type 6 changes the value of the receipts but not their quantity.
                if (r.movementType != 6) s.monthReceiptsQuantity += r.quantity.ToDouble();
                s.monthReceiptsValue += r.amount.ToDouble();
            } else if (IsIssueMovement(r.movementType)) {
                const double q = static_cast<double>(StockQuantityOfLine(r));
                s.monthIssuesQuantity += q;
                // Each line is rounded to money before it is added, so the month's value is a sum
                // of rounded amounts. The wholesale value below adds the unrounded products
                // instead.
                s.monthIssuesValue += RoundMoney(r.unitPrice.ToDouble() * q);
                const int c = MovementCharacteristic(r.movementType);
                // Only issues of characteristic 4 or 5 count as wholesale, and only when the
                // line's partner is in the wholesale list. They remain part of the month's issues
                // too.
                if ((c == 4 || c == 5) && IsWholesalePartner(r.firm)) {
                    s.wholesaleQuantity += q;
                    s.wholesaleValue += r.unitPrice.ToDouble() * q;
                }
                // This covers only the working month's share of the period; the loop after the
                // chain adds the months before it.
                if (InPeriod(LineDate(r, WorkingPeriod.YearText2))) s.periodIssueQuantity += q;
            }
            // Tested apart from the receipt and issue branches: a difference write-off adds its
            // amount to the issue value and no quantity of its own.
            if (r.movementType == kMovementDifferenceWriteOff)
                s.monthIssuesValue += r.amount.ToDouble();
        }
        s.monthReceiptsValue = RoundMoney(s.monthReceiptsValue);
        s.monthIssuesValue = RoundMoney(s.monthIssuesValue);
    }
    if (IssuePeriodFrom != 0) {
        // Every month from the period's first up to the one before the working
        // month: visiting only the first month would leave the issues of the
        // months between out of a period that covers them.
        int month = MonthOfDateNum(IssuePeriodFrom), year = YearOfDateNum(IssuePeriodFrom);
        // The working month is left out because its lines were counted above. With a period from
        // 15.11.2025 and March 2026 as the working month, the loop visits November, December,
        // January and February. Months past the period's end may be visited as well, but the date
        // test of each line keeps them out of the sum.
        while (year < WorkingPeriod.Year || (year == WorkingPeriod.Year && month < m)) {
            AddMonthOfPeriod(s.periodIssueQuantity, card, warehouse, month, year);
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return s;
}

// Prepares every text of the window, so the dialog only has to place them. The price texts stay
// empty when prices is null or the item was not found in the price list, and the dialog hides the
// rows of empty prices.
ItemStateTexts ItemStateTextsOf(const StockCardRecord& c, const ItemStateSums& s,
                                const double* prices, bool pricesFound,
                                std::string_view warehouse) {
    const int q = QuantityDecimals();
    ItemStateTexts t;
    t.caption = FormatItemCode(c.item.View()) + " " + StripChar('R', ' ', c.name.View());
    // The item's second name, and at site "238" its batch text, in brackets.
    const std::string second = StripChar('R', ' ', ItemSecondName(c.item.View()));
    if (!second.empty()) t.caption += " (" + second + ")";
    if (SiteSwitches.itemSpecificationTexts) {
        const std::string batch = StripChar('R', ' ', ItemSpecText(c.item.View()));
        if (!batch.empty()) t.caption += " (" + batch + ")";
    }
    t.ident1 = GlobalSettings.cashDeskMode ? std::string()
                                           : RealToStr(c.averagePrice, 13, StockPriceDecimals());
    // Zero stands for no recorded period and is shown as a blank instead of being decoded as a
    // month and year.
    t.ident2 = c.lastIssue != 0 ? PeriodNameText(c.lastIssue) : " ";
    t.ident3 = c.lastReceipt != 0 ? PeriodNameText(c.lastReceipt) : " ";
    t.ident4 = StripChar('L', ' ', UnitOfMeasureName(c.unit));
    // States the second unit in terms of the first: with a coefficient of 12 the text reads as the
    // second unit's name, "= 12.00" and the first unit's name.
    if (c.secondUnit != 0) {
        t.mj = StripChar('L', ' ', UnitOfMeasureName(c.secondUnit)) + " = " +
               StripChar('L', ' ', RealToStr(c.coefficient, 7, 2)) + " " +
               StripChar('L', ' ', UnitOfMeasureName(c.unit));
    }
    // The VAT kind is looked up for the working period, coded as month * 100 + two-digit year:
    // March 2026 gives 326.
    t.sazba = std::to_string(c.vatCode) + " (" +
              Trim(VatKindName(c.vatCode, WorkingPeriod.Month * 100 + WorkingPeriod.Year2)) + ")";
    auto named = [](int group) {
        return std::to_string(group) + " - " +
               (MSNames != nullptr ? Trim(MSNames->NameOf(group)) : std::string());
    };
    // The group text is settled in steps, and their order matters. The card's own group comes
    // first, a warehouse with storage 1 only fills a text still empty, and one with storage 2
    // replaces whatever was set.
    const int own = c.materialGroup;
    if (BusinessConfig.categoriesOn && own != 0) t.materSk = named(own);
    // Groups kept per item: the group the item's number carries (its first two
    // digits), which the card states nowhere else.
    if (!warehouse.empty() && WarehouseMSStorage(warehouse) == 1 && t.materSk.empty())
        t.materSk = named(ItemMaterialGroup(c.item.View(), warehouse, own));
    if (!warehouse.empty() && WarehouseMSStorage(warehouse) == 2) {
        t.materSk = named(
            BusinessConfig.categoriesOn && own != 0 ? own : WarehouseMaterialGroup(warehouse));
        // Tarmek keeps the sales representative's partner number in the word.
        if (ItemKeyConfig.tarmekMode) {
            // Read as an unsigned word, so the partner number comes out between 0 and 65535.
            const auto dealer = static_cast<std::uint16_t>(c.weight);
            t.materSk = std::to_string(dealer) + " - " + Trim(PartnerName(dealer));
        }
    }
    if (pricesFound && prices)
        for (int i = 0; i < std::clamp(Ks3ParConfig.salesPriceLevels, 0, 5); ++i)
            t.prices[i] = RealToStr(prices[i], 12, 2);
    // One row is 47 characters: 10 for the quantity and 13 for the value of the year, a blank,
    // then the same for the month. The window builds its column headings to these widths, so a
    // change here must be made there too.
    auto row = [&](double yq, double yv, double mq, double mv) {
        return RealToStr(yq, 10, q) + AmountText(yv) + " " + RealToStr(mq, 10, q) + AmountText(mv);
    };
    const double issueValue = StockCardValue(c);
    // The order is fixed: opening state, receipts, issues, separated by carriage returns. The
    // dialog splits the text at them and gives each part its own caption by position.
    t.pohyby =
        row(c.yearOpeningQuantity, c.yearOpeningValue, c.monthOpeningQuantity,
            c.monthOpeningValue) +
        "\r" +
        row(c.receiptsQuantity, c.receiptsValue, s.monthReceiptsQuantity, s.monthReceiptsValue) +
        "\r" + row(c.issuesQuantity, issueValue, s.monthIssuesQuantity, s.monthIssuesValue);
    t.velko = RealToStr(s.wholesaleQuantity, 10, q) + RealToStr(s.wholesaleValue, 13, 2);
    t.vydejTitle = "výdej od "_kam.str() + DateNumToShortText(IssuePeriodFrom) + " do " +
                   DateNumToShortText(IssuePeriodTo);
    t.vydej = RealToStr(s.periodIssueQuantity, 10, q);
    // The yearly balance is taken from the card, while the monthly one is worked out from the
    // opening state and the sums: an opening of 100 with receipts of 30 and issues of 45 leaves
    // 85.
    t.zustatek =
        row(c.balanceQuantity, c.balanceValue,
            c.monthOpeningQuantity.ToDouble() + s.monthReceiptsQuantity - s.monthIssuesQuantity,
            c.monthOpeningValue.ToDouble() + s.monthReceiptsValue - s.monthIssuesValue);
    // The margin is the average sales price measured against the average stock price. Sales of 10
    // units for 1500 give 150 each; with a stock price of 120 that is (150 - 120) / 120 * 100 = 25
    // %. No sales or a zero stock price gives 0, which avoids dividing by zero.
    const double salesQ = c.salesQuantity.ToDouble(), average = c.averagePrice.ToDouble();
    const double a = salesQ != 0 ? c.salesValue.ToDouble() / salesQ : 0;
    const double margin = salesQ != 0 && average != 0 ? (a - average) / average * 100 : 0;
    if (!GlobalSettings.cashDeskMode)
        t.trzby = RealToStr(salesQ, 10, 2) + RealToStr(c.salesValue, 13, 2) + RealToStr(a, 11, 2) +
                  RealToStr(margin, 10, 2) + " %";
    // The shelf column: the weight the word holds in the weight mode, else the word.
    const auto shelf = static_cast<std::uint16_t>(c.weight);
    // Both forms of the shelf take 16 characters, so the column ends at the same place in every
    // shelf mode.
    t.normativ = RealToStr(c.minimumStock, 12, q) + RealToStr(c.maximumStock, 21, q) +
                 (ParamValues.shelfMode == 2 ? RealToStr(DecodeScaledWord(shelf), 16, 3)
                                             : PadLeft(16, std::to_string(shelf)));
    return t;
}

// ---------------------------------------------------------------- the window

TStavDlg::TStavDlg(QWidget* owner, const ItemStateTexts& t, bool wholesaleRow, bool periodRow)
    : TEParent(owner) {
    setWindowTitle(ScreenToQString(FileToScreen(t.caption)));
    auto* grid = new QGridLayout(this);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    int row = 0;
    // English interface: a caption with a text number of group 24 takes the
    // program library's text.
    const auto captionText = [](std::string_view title, int number) {
        const std::string screen = FileToScreen(title);
        return number > 0 && !IsCzechUI() ? GetProgText(24, number, screen) : screen;
    };
    // Adds one row, the caption in column 0 and the value in column 1, and returns the value
    // label. Title and text are expected in the files' encoding. Since row is moved on at the end,
    // code after a call reaches the new row as row - 1. Carriage returns become line breaks for
    // the label.
    auto add = [&](std::string_view title, const std::string& text, const char* name,
                   int number = 0) {
        auto* caption = new QLabel(ScreenToQString(captionText(title, number)), this);
        auto* value = new QLabel(
            ScreenToQString(FileToScreen(text)).replace(QLatin1Char('\r'), QLatin1Char('\n')),
            this);
        value->setObjectName(QString::fromLatin1(name));
        value->setFont(mono);
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
        return value;
    };
    Ident1 = add("skladová cena"_kam, t.ident1, "Ident1", 1);
    add("poslední výdej"_kam, t.ident2, "Ident2", 2);
    add("poslední příjem"_kam, t.ident3, "Ident3", 3);
    add("měrná jednotka"_kam, t.ident4, "Ident4", 4);
    MJ = add("2. MJ", t.mj, "MJ", 5);
    SazbaT = add("sazba DPH", t.sazba, "SazbaT", 6);
    MaterSk = add(BusinessConfig.categoriesOn && !GlobalSettings.categoriesPerGroup ? "kategorie"
                                                                                    : "mater. sk.",
                  t.materSk, "MaterSk", 7);
    // The caption of the row just added is kept, because EnterTarmekMode gives it another text.
    LMatrSk = qobject_cast<QLabel*>(grid->itemAtPosition(row - 1, 0)->widget());
    // All five price rows are created even when empty and are then hidden, so every Cena pointer
    // is valid when EnterTarmekMode goes through them.
    for (int i = 0; i < 5; ++i) {
        // captionText returns screen text but add converts from the files' encoding, so the
        // finished name is turned back before it is passed on. The letters run from A to E.
        const std::string name =
            captionText("cena", 18) + " " + std::string(1, static_cast<char>('A' + i)) + ":";
        Cena[i] = add(ScreenToFile(name), t.prices[i], "Cena");
        Cena[i]->setObjectName(QStringLiteral("Cena%1").arg(i + 1));
        if (t.prices[i].empty()) {
            Cena[i]->hide();
            grid->itemAtPosition(row - 1, 0)->widget()->hide();
        }
    }
    // The headings of the movement block: the year's and the month's columns,
    // quantity and value in each.
    const std::string quantityWord =
        PadLeftCh(GetProgText(17, 9, FileToScreen("množství"_kam)), 10, ' ');
    // Ten characters for the quantity and thirteen for the currency match one half of a movement
    // row. The pair is used twice with a blank between, for the year and for the month.
    const std::string columns = quantityWord + PadLeftCh(FileToScreen(HomeCurrencyLabel), 13, ' ');
    Title1 = add("", "-----  r o č n í  ----- ---  m ě s í č n í  ---"_kam, "Title1");
    if (!IsCzechUI())
        Title1->setText(ScreenToQString(GetProgText(
            24, 8, FileToScreen("-----  r o č n í  ----- ---  m ě s í č n í  ---"_kam))));
    Title1->setAlignment(Qt::AlignRight);
    Title2 = add("", "", "Title2");
    Title2->setText(ScreenToQString(columns + " " + columns));
    Title2->setAlignment(Qt::AlignRight);
    // The opening state, the receipts and the issues: a row each, its caption beside it.
    {
        const std::string_view captions[3] = {"poč. stav"_kam, "příjem"_kam, "výdej"_kam};
        // A part missing from the text leaves its row empty, so three rows are laid out in any
        // case. Only the first is remembered in Pohyby.
        const std::vector<std::string> rows = SplitText(t.pohyby, '\r');
        for (int i = 0; i < 3; ++i) {
            QLabel* value = add(captions[i], i < static_cast<int>(rows.size()) ? rows[i] : "",
                                i == 0   ? "Pohyby"
                                : i == 1 ? "Pohyby2"
                                         : "Pohyby3");
            if (i == 0) Pohyby = value;
        }
    }
    Velko = add("prodej velkoodběratelům"_kam, t.velko, "Velko", 11);
    // The period's caption is a label of its own, put in column 0 of the row that add has just
    // made, so that it can be shown or hidden together with the value.
    RastrVydej = new QLabel(ScreenToQString(captionText(t.vydejTitle, 12)), this);
    VydejOD = add("", t.vydej, "VydejOD");
    grid->addWidget(RastrVydej, row - 1, 0);
    Zustatek = add("zůstatek"_kam, t.zustatek, "Zustatek", 13);
    LTrCena = add("", "tržní cena      zisk  "_kam, "LTrCena");
    if (!IsCzechUI())
        LTrCena->setText(
            ScreenToQString(GetProgText(24, 14, FileToScreen("tržní cena      zisk  "_kam))));
    LTrCena->setAlignment(Qt::AlignRight);
    Trzby = add("tržby"_kam, t.trzby, "Trzby", 15);
    Normativ =
        add("minimální zásoba     maximální zásoba     regál"_kam, t.normativ, "Normativ", 16);
    // The shelf word names the supplier: its heading says so.
    if (QLabel* heading = CaptionOf(Normativ); heading && ParamValues.shelfMode == 3)
        heading->setText(
            heading->text().chopped(std::min<qsizetype>(9, heading->text().size())) +
            ScreenToQString(PadLeftCh(GetProgText(24, 17, FileToScreen("dodavatel"_kam)), 9, ' ')));
    Velko->setVisible(wholesaleRow);
    VydejOD->setVisible(periodRow);
    RastrVydej->setVisible(periodRow);
}

// Finds the row of a value in the grid and returns the label in its column 0, or null when the
// value is not in the grid or no label stands there. The cast relies on the constructor having
// installed a QGridLayout.
QLabel* TStavDlg::CaptionOf(QWidget* value) const {
    auto* grid = static_cast<QGridLayout*>(layout());
    const int index = grid->indexOf(value);
    if (index < 0) return nullptr;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    QLayoutItem* item = grid->itemAtPosition(row, 0);
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

// Rearranges the finished window, so it has to be called after the constructor and before the
// dialog runs. The card is copied because StorePartner changes it and writes it back later.
void TStavDlg::EnterTarmekMode(const StockCardRecord& card) {
    card_ = card;
    tarmek_ = true;
    for (QLabel* value :
         {SazbaT, Normativ, LTrCena, Trzby, Cena[0], Cena[1], Cena[2], Cena[3], Cena[4]}) {
        value->hide();
        if (QLabel* caption = CaptionOf(value)) caption->hide();
    }
    if (QLabel* caption = CaptionOf(MJ)) caption->hide();  // "2. MJ"
    LMatrSk->setText(ScreenToQString("obch. zástupce"_win.str()));
    auto* grid = static_cast<QGridLayout*>(layout());
    RastrCeny = new QLabel(this);
    RastrCeny->setObjectName(QStringLiteral("RastrCeny"));
    RastrCeny->setWordWrap(false);
    QFont small = RastrCeny->font();
    small.setPointSize(8);
    RastrCeny->setFont(small);
    grid->addWidget(RastrCeny, 0, 2, 6, 1, Qt::AlignTop);
    // Asked for only now, when everything above is in place, so the button row lands below all
    // existing rows.
    const int row = grid->rowCount();
    Adresa = new QPushButton(ScreenToQString("&Adresa"_win.str()), this);
    Adresa->setObjectName(QStringLiteral("Adresa"));
    InpPart = new TInpStr(this);
    InpPart->setObjectName(QStringLiteral("InpPart"));
    InpPart->SetTypItem(ioWord);
    InpPart->SetSizeInChars(4);
    InpPart->setAlignment(Qt::AlignRight);
    InpPart->SetLookupColl(std::make_unique<TLookupCIF>());
    // In this mode the card's minimum stock holds the partner number. It is stored as a real
    // number and rounded to the nearest whole one, so a tiny inexactness cannot turn it into the
    // neighbouring number.
    InpPart->ShowText(std::to_string(std::lround(card.minimumStock.ToDouble())));
    InpPart->setFocusPolicy(Qt::ClickFocus);  // joins the tab order through "&Adresa"
    InpPart->installEventFilter(this);
    Konec = new QPushButton(ScreenToQString("&Konec"_win.str()), this);
    Konec->setObjectName(QStringLiteral("Konec"));
    grid->addWidget(Adresa, row, 0, Qt::AlignRight);
    grid->addWidget(InpPart, row, 1, Qt::AlignLeft);
    grid->addWidget(Konec, row, 2, Qt::AlignRight);
    connect(Konec, &QPushButton::clicked, this, &QDialog::reject);
    connect(Adresa, &QPushButton::clicked, this, [this] { AddressClick(); });
    // The item's detail text in the place of the hidden sales row.
    if (ItemSpecFile) {
        DetailText = new QLabel(ScreenToQString(FileToScreen(
                                    StripChar('R', ' ', ItemSpecFile->GetSpec(card.item.View())))),
                                this);
        DetailText->setObjectName(QStringLiteral("DetailText"));
        DetailText->setWordWrap(true);
        // The sales row is hidden but still in the grid, so its position can be looked up; the
        // detail text is laid there across both columns.
        int at = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(Trzby), &at, &column, &rows, &columns);
        grid->addWidget(DetailText, at, 0, 1, 2);
    }
    // Comes last, since it needs both card_ and the RastrCeny label made above.
    ShowPartnerAddress();
}

void TStavDlg::ShowPartnerAddress() {
    // The address label is created by EnterTarmekMode alone; without it there is nothing to fill.
    if (!RastrCeny) return;
    PartnerRecord r;
    ReadPartner(static_cast<std::int32_t>(std::lround(card_.minimumStock.ToDouble())), r);
    std::string postcode = IntToStrZero(r.postcode, 5);
    // A postcode of zero would print as 00000 and is replaced by five blanks.
    if (postcode == "00000") postcode = Spaces(5);
    std::string text;
    // A line break is put before a line only once some text exists, so empty leading lines vanish
    // while an empty line further down keeps its place.
    for (const std::string& line : {r.registeredName.Str(), r.further1.Str(), r.further2.Str(),
                                    r.street.Str(), r.place.Str(), postcode})
        text += (text.empty() ? "" : "\n") + InputToScreen(StripChar('R', ' ', line));
    RastrCeny->setText(ScreenToQString(text));
}

// With no partner entered yet, a new number is proposed in the field. Nothing is stored here: that
// waits until StorePartner runs. The field takes part in the tab order from now until then.
void TStavDlg::AddressClick() {
    if (!InpPart) return;
    if (TextToLong(InpPart->ScreenText()) == 0 && PartnerRegister)
        InpPart->ShowText(std::to_string(PartnerRegister->NewPartnerNumber()));
    InpPart->setFocusPolicy(Qt::StrongFocus);
    InpPart->setFocus();
}

// Reached by Enter in the field and by AfterLookup. It checks the partner first, then updates the
// card, and refreshes the address last, because the address is read from card_.
void TStavDlg::StorePartner() {
    if (!InpPart) return;
    auto number = static_cast<std::int16_t>(TextToLong(InpPart->ScreenText()));
    // An unknown number leads to the dialog for a new partner, and giving that up returns with the
    // card unchanged. Zero skips the check and is stored as no partner.
    if (number != 0 && !PartnerExists(number)) {
        if (!NewPartnerDialog(number)) return;
        InpPart->ShowText(std::to_string(number));
    }
    if (CardFile) {
        // SetCardLimits is called on the card file, so the window's own copy is put into its
        // buffer first and taken back afterwards. The partner number goes in as the minimum, while
        // the maximum is passed on unchanged.
        CardFile->Card = card_;
        CardFile->SetCardLimits(number, card_.maximumStock.ToDouble());
        card_ = CardFile->Card;
        WriteCardLimits(card_);
    }
    ShowPartnerAddress();
    // The field leaves the tab order again, as it was before AddressClick, and the focus moves to
    // the closing button.
    InpPart->setFocusPolicy(Qt::ClickFocus);
    Konec->setFocus();
}

void TStavDlg::AfterLookup() {
    // The partner field exists only in the Tarmek mode, so a lookup in the plain window stores
    // nothing.
    if (tarmek_) StorePartner();
}

bool TStavDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == InpPart && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The field confirms its value first, then the partner is stored.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            QMetaObject::invokeMethod(
                this, [this] { StorePartner(); }, Qt::QueuedConnection);
    }
    // The key is passed on and not consumed, so the field still handles Enter itself before the
    // queued call runs.
    return TEParent::eventFilter(watched, event);
}

// Esc and Enter close the window.
void TStavDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TEParent::keyPressEvent(event);
}

void ShowStockItemState() {
    if (!CardFile) return;
    // Must come before SumItemState, which reads the month's lines from the shared DocumentFile.
    OpenDocumentFile(WorkingPeriod.MonthText);
    // A copy, so that later reads into the card file's buffer cannot change what is being summed
    // and shown.
    const StockCardRecord card = CardFile->Card;
    double prices[5] = {};
    bool found = false;
    if (PriceListFile) {
        found = PriceListFile->ReadItem(ItemKeyText(card.item.View()));
        // The prices are copied whether or not the item was found; found travels with them and
        // decides whether they are displayed.
        for (int i = 0; i < 5; ++i) prices[i] = PriceListFile->Record.prices[i].ToDouble();
    }
    const ItemStateSums sums = SumItemState(card, CardFile->Warehouse);
    // The wholesale row depends on the first entry of the partner list being filled, and the
    // period row on a start date being set.
    auto* dialog = new TStavDlg(MainWindowWidget,
                                ItemStateTextsOf(card, sums, prices, found, CardFile->Warehouse),
                                ParamRecord().wholesalePartners[0] > 0, IssuePeriodFrom != 0);
    if (ItemKeyConfig.tarmekMode) dialog->EnterTarmekMode(card);
    ExecuteDialog(dialog);
}

// Moves the card file to the given item and then shows it as the current card. The previous card
// is not restored, so a caller that still needs it has to read it again.
void ShowStateOfItem(std::string_view storedItem) {
    if (!CardFile) return;
    CardFile->ReadCard(ItemKeyText(storedItem));
    ShowStockItemState();
}

}  // namespace kavlen
