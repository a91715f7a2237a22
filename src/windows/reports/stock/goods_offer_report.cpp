// The printed goods offer.

#include "windows/reports/stock/goods_offer_report.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "base/files/program_values.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/program/item_keys.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "print/report_print_dialog.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/foreign_price.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// The result fixes how the rest of the report reads discounts: non-zero entries stand first in
// their given order, so index 0 tells whether there is a discount at all and indexes below
// DiscountCount() are the ones to print.
std::array<long double, 3> CompactDiscounts(const Real48 (&discounts)[3]) {
    std::array<long double, 3> d{discounts[0], discounts[1], discounts[2]};
    // One pass moves a value forward by one place at most, so a lone third discount needs both:
    // {0, 0, 5} becomes {0, 5, 0}, then {5, 0, 0}.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 2; ++i)
            if (d[static_cast<std::size_t>(i)] == 0)
                std::swap(d[static_cast<std::size_t>(i)], d[static_cast<std::size_t>(i + 1)]);
    return d;
}

namespace {

// Counts non-zero entries wherever they stand, while the callers index from 0 up to this count, so
// the array must already have been through CompactDiscounts().
int DiscountCount(const std::array<long double, 3>& d) {
    int n = 0;
    for (long double x : d) n += x != 0 ? 1 : 0;
    return n;
}

// Each discount takes two columns of 10 characters, matching the two RealToStr(..., 10, 2) calls
// in PriceColumns(). A single discount has ten more blanks for the VAT amount printed there.
// Without discounts the base class gets an empty heading.
std::string OfferHeading(int count) {
    if (count == 1) return "   bez DPH     s DPH          ";
    if (count == 2) return "   bez DPH     s DPH   bez DPH     s DPH";
    if (count == 3) return "   bez DPH     s DPH   bez DPH     s DPH   bez DPH     s DPH";
    return {};
}

}  // namespace

// Expects discounts with the zeros at the end. The base constructor runs first and leaves its
// column heads, which the body then extends and wraps in two lines of its own.
TGoodsOfferReport::TGoodsOfferReport(int scope, const std::array<long double, 3>& discounts,
                                     int shown, std::uint16_t mask)
    : TPriceListReport(scope, OfferHeading(DiscountCount(discounts)), DiscountCount(discounts),
                       mask),
      discounts_(discounts) {
    const int count = DiscountCount(discounts);
    allThree_ = count == 3;
    // With a discount the user's choice of VAT display no longer applies, because prices without
    // and with VAT are both printed.
    shown_ = count > 0 ? 1 : shown;
    StockRun.kind = kKindGoodsOffer;
    Title = "   N A B Í D K A   Z B O Ž Í  k "_kam.str() + DateNumToText(TodayNum(), 3);
    // The last head left by the base is the line of column names; the stock and order names are
    // appended under the same conditions that PrintRecord() and the heading texts follow.
    std::string h = ColumnHeads.empty() ? std::string() : ColumnHeads.back();
    if (GlobalSettings.offerStockColumn) h += " na skladu";
    if (!allThree_) h += "  objednávka"_kam.str();
    // Width must be settled before right() is used, since the lambda reads it when called. It also
    // sets how far PrintRecord() rules its lines.
    Width = std::max<std::int32_t>(static_cast<std::int32_t>(h.size()), 132);
    auto right = [this](const std::string& s) { return PadLeft(Width, s); };
    auto pct = [](long double d) { return RealToStr(d, 4, 1); };
    std::string first, second;
    if (count == 0) {
        first = shown == 0   ? "Ceny uvedeny včetně DPH"_kam.str()
                : shown == 1 ? std::string("Ceny uvedeny bez DPH")
                             : std::string("Ceny uvedeny dle karet");
        second = " ";
    } else if (count == 1) {
        // The 23 trailing blanks hold the discount heading clear of the columns at the right edge.
        // With three discounts there are 11, the difference of 12 being the length of the order
        // heading that is then left out.
        first =
            right(" ------- Sleva " + pct(discounts_[0]) + "% ---------" + std::string(23, ' '));
        second = right("      cena      cena       DPH" + std::string(23, ' '));
    } else {
        first = " --- Sleva " + pct(discounts_[0]) + "% ---" + " --- Sleva " + pct(discounts_[1]) +
                "% ---";
        second = "      cena      cena      cena      cena";
        if (count == 3) {
            first += " --- Sleva " + pct(discounts_[2]) + "% ---" + std::string(11, ' ');
            second += "      cena      cena" + std::string(11, ' ');
        } else {
            first += std::string(23, ' ');
            second += std::string(23, ' ');
        }
        first = right(first);
        second = right(second);
    }
    ColumnHeads = {first, second, h};
}

// Builds the price part of one line from the current Rec. The outputs are only updated for ticked
// levels, so the caller must initialise them; lastSale receives the price before any discount.
std::string TGoodsOfferReport::PriceColumns(bool& anyPrice, long double& lastSale) const {
    const int levels = ConfiguredPriceLevels();
    const int count = DiscountCount(discounts_);
    std::string out;
    for (int i = 1; i <= levels; ++i) {
        // Bit i-1 stands for level i, so a mask of 5 prints levels 1 and 3.
        if ((mask_ & (1u << (i - 1))) == 0) continue;
        double price = static_cast<double>(static_cast<long double>(Rec.salePrices[i - 1]));
        if (count == 0) {
            // Choice 2 prints the price as it stands on the card; 0 and 1 convert it to a price
            // with or without VAT.
            if (shown_ != 2) ConvertPriceLevelVAT(i, Rec.vatCode, shown_ == 0, price);
            out += RealToStr(price, 12, 2);
            anyPrice = anyPrice || price != 0;
            lastSale = price;
            continue;
        }
        // Discounts are taken from the price without VAT, so the conversion must come before the
        // loop that applies them.
        ConvertPriceLevelVAT(i, Rec.vatCode, false, price);
        const long double rate = VatRateForPeriod(Rec.vatCode, CurrentPeriodCode());
        for (int k = 0; k < count; ++k) {
            const long double d = discounts_[static_cast<std::size_t>(k)];
            // Card flag 0x02 exempts the item from discounts, yet its columns are still filled.
            // Otherwise a price of 200 with a 10 % discount and a VAT rate of 21 gives 180.00,
            // 217.80 and, for a single discount, 37.80.
            const long double discounted =
                (Rec.cardFlags & 0x02) != 0 ? price : price * (100 - d) / 100;
            const long double withVat = discounted * (1 + rate / 100);
            out += RealToStr(discounted, 10, 2) + RealToStr(withVat, 10, 2);
            if (count == 1) out += RealToStr(withVat - discounted, 10, 2);
        }
        anyPrice = anyPrice || price != 0;
        lastSale = price;
    }
    return out;
}

void TGoodsOfferReport::PrintRecord() {
    // Items with a zero or negative balance are left out of the offer.
    if (Rec.balanceQuantity <= 0) return;
    std::string line;
    if (allThree_) {
        const std::string packaging =
            Rec.secondUnit != 0 ? StripChar('L', ' ', UnitOfMeasureName(Rec.secondUnit)) + " = " +
                                      StripChar('L', ' ', RealToStr(Rec.coefficient, 10, 0))
                                : std::string();
        // Name and packaging share a fixed width: with a name length of 30 and a packaging text of
        // 10 characters, 51 remain for the name. An overlong packaging text makes room negative,
        // hence the clamping to 0 before the cast to an unsigned size.
        const int room = ItemKeyConfig.itemNameLength + 31 - static_cast<int>(packaging.size());
        line = PadRight(std::max(room, 0), Rec.name.View())
                   .substr(0, static_cast<std::size_t>(std::max(room, 0))) +
               packaging;
    } else {
        line = NamePart(static_cast<int>(ItemNameField(Rec.name.View()).size())) + " " +
               PadRight(10, UnitOfMeasureName(Rec.unit));
    }
    bool any = false;
    long double last = 0;
    line += " " + PriceColumns(any, last);
    if (GlobalSettings.offerStockColumn)
        line += RealToStr(Rec.balanceQuantity, 10, QuantityDecimals());
    line += "  ";
    // The item code goes in front last, in a field of 13 with three discounts and in the
    // FormatItemCode() layout otherwise.
    line = (allThree_ ? PadRight(13, ItemKeyText(ItemKeyFromText(Rec.item.View()))) + " "
                      : FormatItemCode(ItemKeyFromText(Rec.item.View())) + " ") +
           line;
    // The underscores form the ruled space for the ordered quantity. The comparison must precede
    // the subtraction, which is unsigned and would wrap for a line longer than Width.
    if (static_cast<std::int32_t>(line.size()) < Width)
        line += std::string(static_cast<std::size_t>(Width) - line.size(), '_');
    PrintLine(line);
}

void TGoodsOfferReport::PrintTotals() {
    PrintFooterFile(OfferFooterFileName());
}

// Printing, reading and saving the footer all take the path from here, so they stay on the same
// file.
std::string OfferFooterFileName() {
    return DataDirectory + "\\NabZbo.PAT";
}

// --- the dialogs

TUpresniCeny204Dlg::TUpresniCeny204Dlg() : TDialogSet(nullptr, sizeof(OfferPriceOptions)) {
    // The controls below are created in the order of the OfferPriceOptions fields, whose size is
    // passed to TDialogSet; change the two together.
    setObjectName(QStringLiteral("TUpresniCeny204Dlg"));
    SetCaption("Volba cen do nabídky"_kam);
    SetHelpContext(533);
    resize(440, 300);
    Ceny = new TCheckBoxes(this);
    Ceny->setObjectName(QStringLiteral("Ceny"));
    Ceny->setTitle(ScreenToQString("Ceny:"));
    std::uint16_t enable = 0;
    std::string items;
    // RunGoodsOffer() makes the same call to preset the ticks, so the enabled boxes and the
    // initial mask agree.
    PriceKindItems(enable, false, items);
    Ceny->SetItemList(FileToScreen(items));
    Ceny->SetEnableMask(enable);
    Ceny->move(12, 10);
    CenyUvedeny = new TRadioButtons(this);
    CenyUvedeny->setObjectName(QStringLiteral("CenyUvedeny"));
    CenyUvedeny->setTitle(ScreenToQString("Ceny uvedeny:"));
    CenyUvedeny->SetItemList("včetně daně;bez DPH;dle karty"_win.str());
    CenyUvedeny->move(150, 10);
    auto* label = new QLabel(ScreenToQString("Slevy:"), this);
    label->setGeometry(300, 10, 60, 20);
    for (int i = 0; i < 3; ++i) {
        Sleva[i] = new TInpStr(this);
        Sleva[i]->setObjectName(QStringLiteral("Sleva%1").arg(i + 1));
        Sleva[i]->SetTypItem(ioReal);
        Sleva[i]->SetRealDP(1);
        Sleva[i]->SetSizeInChars(6);
        Sleva[i]->move(300, 34 + 28 * i);
    }
    Trideni = new TRadioButtons(this);
    Trideni->setObjectName(QStringLiteral("Trideni"));
    Trideni->setTitle(ScreenToQString("Třídění:"_win.str()));
    Trideni->SetItemList("standard;dle regálů"_win.str());
    Trideni->move(12, 150);
    EnsureBuilt();
    Paticka = new QPushButton(ScreenToQString("P&atička"_win.str()), this);
    Paticka->setObjectName(QStringLiteral("Paticka"));
    Paticka->setGeometry(300, 150, 90, 25);
    // Without this Qt could make the footer button the one that Enter presses.
    Paticka->setAutoDefault(false);
    connect(Paticka, &QPushButton::clicked, this, [] { EditOfferFooter(); });
}

namespace {

// The footer file's lines as stored, each cut to 80 characters; a missing
// file has none. 0, or the error of a file that is there but cannot be read.
int ReadOfferFooterLines(std::vector<std::string>& lines) {
    lines.clear();
    FileHandle file;
    int rc = file.Open(OfferFooterFileName(), kOpenRead | kShareDenyNone);
    if (rc == kErrorFileNotFound || rc == kErrorPathNotFound) return kNoError;
    std::int64_t size = 0;
    if (rc == kNoError) rc = file.Size(&size);
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
    std::size_t done = 0;
    if (rc == kNoError && !bytes.empty()) rc = file.Read(0, bytes.data(), bytes.size(), &done);
    if (rc != kNoError) return rc;
    bytes.resize(done);
    // A line break at the very end adds no empty line: "a\r\nb\r\n" gives "a" and "b". A last line
    // without a break is still taken.
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line.substr(0, 80));
        at = end + 1;
    }
    return kNoError;
}

}  // namespace

TPatickaEdit::TPatickaEdit(std::vector<std::string> lines) : TDialogSet(nullptr, 0) {
    setObjectName(QStringLiteral("TPatickaEdit"));
    SetCaption("Patička pro Nabídku zboží"_kam);
    resize(700, 260);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(QFont(QStringLiteral("Courier")));
    Memo->setGeometry(10, 10, 680, 180);
    while (lines.size() < 5) lines.emplace_back();
    QStringList shown;
    for (const std::string& l : lines) shown << ScreenToQString(FileToScreen(l));
    Memo->setPlainText(shown.join(QLatin1Char('\n')));
    EnsureBuilt();
}

// The cut to 80 is made after conversion to the file code page, so it counts stored bytes. Blank
// lines are written too: an untouched new footer becomes five empty lines, 10 bytes.
void TPatickaEdit::Save() {
    std::string out;
    for (const QString& l : Memo->toPlainText().split(QLatin1Char('\n')))
        out += ScreenToFile(QStringToScreen(l)).substr(0, 80) + "\r\n";
    // Written beside and renamed over: a failed write leaves the old footer.
    if (const int rc = WriteWholeFile(OfferFooterFileName(), out); rc != kNoError)
        ShowErrorBox(OfferFooterFileName() + ":\r" + ErrorNumberText(rc));
}

void EditOfferFooter() {
    // A footer that is there but cannot be read is not offered for editing:
    // OK would write the blank lines over it.
    std::vector<std::string> lines;
    if (const int rc = ReadOfferFooterLines(lines); rc != kNoError) {
        ShowErrorBox(OfferFooterFileName() + ":\r" + ErrorNumberText(rc));
        return;
    }
    auto* dialog = new TPatickaEdit(std::move(lines));
    TPatickaEdit* edit = dialog;
    // Connected before the dialog runs, so Save() happens on acceptance while the memo still
    // exists; cancelling leaves the file alone.
    QObject::connect(dialog, &QDialog::accepted, dialog, [edit] { edit->Save(); });
    ExecuteDialog(dialog);
}

void RunGoodsOffer(int scope) {
    if (ConfiguredPriceLevels() == 0) {
        ShowErrorBox(
            "Nejsou používány prodejní ceny;\rnutno nastavit v |Instalace|Chování programu|"_kam);
        return;
    }
    OfferPriceOptions options;
    std::uint16_t enable = 0;
    std::string items;
    PriceKindItems(enable, false, items);
    options.priceMask = enable;
    auto* dialog = new TUpresniCeny204Dlg();
    if (ExecuteDialog(dialog, options) != kResultOk || options.priceMask == 0) return;
    // Compacting first lets the test of discounts[0] below catch a discount typed in any of the
    // three fields.
    const std::array<long double, 3> discounts = CompactDiscounts(options.discounts);
    int ticked = 0;
    for (int i = 0; i < 16; ++i) ticked += (options.priceMask >> i) & 1;
    if (discounts[0] != 0 && ticked > 1) {
        ShowErrorBox("Při požadavku slevy zadejte jen jednu cenu"_kam);
        return;
    }
    // Reset after the last early return, so a cancelled or refused offer leaves the previous run's
    // settings untouched.
    StockRun = StockListRun{};
    StockRun.kind = kKindGoodsOffer;
    StockRun.byShelf = options.sort != 0;
    // The offer is an external list that leaves out items without prices;
    // the price list's own choice stays for its next run.
    const PriceListOptions kept = PriceListChoice;
    PriceListChoice = PriceListOptions{};
    {
        TGoodsOfferReport report(scope, discounts, options.shown, options.priceMask);
        report.Setup();
        RunReportDialog("Nabídka zboží"_kam, StockListFields(report), &report, 6);
    }
    // Restored once the report's block has ended; a return added above this line would have to
    // restore it as well.
    PriceListChoice = kept;
}

}  // namespace kavlen
