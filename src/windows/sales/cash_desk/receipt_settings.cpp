/*
 * Edits five blocks of settings in the parameter record through small dialogs. A command copies
 * its block from the record into a packed struct, creates its dialog through the factory and
 * passes both to RunParamDialog; on OK the store step puts the struct back into the record. Blocks
 * without a named field are reached by byte offset, so offsets, struct sizes and dialog controls
 * have to change together. The inventory command goes further and also updates GlobalSettings and
 * the program INI.
 */
#include "windows/sales/cash_desk/receipt_settings.h"

#include <QLabel>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_blocks.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program_ini.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

// The texts of a dialog in the screen code page; the English interface takes
// them from the program's string library, group g numbered from `first` on
// in the order given (a text the library lacks stays Czech).
std::string Texts(int group, int first, std::initializer_list<std::string_view> czech) {
    // The result is one list divided by semicolons, the form SetItemList is given here. Five texts
    // with first = 3 ask the library for numbers 3 to 7, so a text must not contain a semicolon
    // itself.
    std::string joined;
    int number = first;
    for (std::string_view text : czech) {
        if (!joined.empty()) joined += ';';
        joined += GetProgText(group, number++, text);
    }
    return joined;
}
std::string Text(int group, int number, std::string_view czech) {
    return GetProgText(group, number, czech);
}

// Blocks of the parameter record that have no named field: addressed by
// their offsets in KS3PAR.000.
constexpr std::size_t kSlipPlantAt = 334;
constexpr std::size_t kBarcodeGroupAt = 5988;
constexpr std::size_t kHeaderLinesAt = 4534;
constexpr std::size_t kFooterLinesAt = 4750;
constexpr std::size_t kFooterFeedsAt = 4966;
constexpr std::size_t kBalanceLookAt = 536;
constexpr std::size_t kInventoryValuationAt = 542;
// A line is a length byte and 42 characters, so five lines take 5 * 43 = 215 bytes. The header
// block from 4534 therefore ends at 4748, before the footer at 4750, whose own end at 4964 lies
// before the line feeds at 4966. Longer or additional lines would run into the neighbouring block.
constexpr std::size_t kLinesBytes = kReceiptLines * (kReceiptLineLength + 1);

constexpr std::uint16_t kNoGroupTotals = 0x8000;
constexpr std::uint16_t kIntrastatMark = 0x4000;
// Bits 0 to 13 hold the columns, leaving the two top bits to the marks above; the three masks
// together cover the word without overlapping.
constexpr std::uint16_t kOmittedColumns = 0x3FFF;

#pragma pack(push, 1)
// The image the dialog edits, whose size the constructor passes to TDialogSet. Its fields stand in
// the order in which the constructor creates the input controls. Packing keeps it at 17 bytes;
// with normal alignment the warehouse would move from offset 2 to 4 and the rest with it.
struct ReceiptContentData {
    std::uint16_t movementType;
    std::int32_t warehouse;
    std::uint16_t plant, centre, job;
    std::uint16_t priceIndex;  // 0-based
    std::uint8_t barcodeGroup[3];
};
struct ReceiptLinesData {
    std::uint8_t lines[kLinesBytes];
};
// The word follows an odd number of bytes, so packing is what makes the size 215 + 2 = 217, the
// kLinesBytes + 2 given to the TPatiParagon constructor.
struct ReceiptFooterData {
    std::uint8_t lines[kLinesBytes];
    std::uint16_t feeds;
};
// One word per control: the column check boxes as a bit set, then the two single boxes as 0 or 1.
// In the parameter record the same values share a single word.
struct BalanceLookData {
    std::uint16_t columns;
    std::uint16_t noTotals;
    std::uint16_t intrastat;
};
struct InventoryLookData {
    std::uint16_t valuation;
    std::uint16_t noBalances, noGroups, noPrices;
};
#pragma pack(pop)

// The common run of core/param_blocks.h with the dialog on its record.
template <class D, class R, class Store>
bool RunParamDialog(D*& dialog, R& data, Store store) {
    // The store step runs for a dialog closed with OK; the result tells the caller whether the
    // block was stored. The dialog pointer is taken by reference, which is why the factories keep
    // their dialogs in globals.
    return EditParamBlock([&] { return ExecuteDialog(dialog, data) == kModalOk; }, store);
}

// Taking the array by reference fixes its length at compile time, so the loop cannot run past the
// dialog's Lines. The fields are named InpStr1 to InpStr5 and stand 28 pixels apart.
void AddTextLines(TDialogSet& dialog, TInpStr* (&lines)[kReceiptLines]) {
    for (int i = 0; i < kReceiptLines; ++i) {
        auto* field = new TInpStr(&dialog);
        field->SetTypItem(ioString);
        field->SetSizeInChars(kReceiptLineLength);
        field->move(12, 12 + i * 28);
        field->setObjectName(QStringLiteral("InpStr%1").arg(i + 1));
        lines[i] = field;
    }
}

TOneCheckBox* AddBox(TDialogSet& dialog, std::string_view screenText, int top) {
    auto* box = new TOneCheckBox(&dialog);
    box->setText(ScreenToQString(screenText));
    box->move(12, top);
    box->adjustSize();
    return box;
}

TInpStr* AddNumber(TDialogSet& dialog, const char* name, std::string_view screenCaption,
                   TTypItem type, int chars, int top) {
    auto* label = new QLabel(ScreenToQString(screenCaption), &dialog);
    label->move(12, top + 4);
    label->adjustSize();
    auto* field = new TInpStr(&dialog);
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    field->setObjectName(QString::fromLatin1(name));
    field->move(140, top);
    field->SetMyLabel(label);
    return field;
}

// Without a loaded list of movement types the answer is false, which the callers treat as prices
// without VAT.
bool MovementTypeWithVat(int type) {
    return SeznamDP != nullptr && SeznamDP->HasCharacteristic(type, 128);
}

TEditParParagon* gReceiptContentDialog = nullptr;
THlaviParagon* gReceiptHeaderDialog = nullptr;
TPatiParagon* gReceiptFooterDialog = nullptr;
TInst204* gBalanceLayoutDialog = nullptr;
TInstInvent* gInventoryDialog = nullptr;

}  // namespace

TEditParParagon::TEditParParagon(QWidget* owner) : TDialogSet(owner, sizeof(ReceiptContentData)) {
    SetCaption("Obsah paragonu (výdejky)"_kam);
    SetHelpContext(590);
    DP = AddNumber(*this, "DP", "Druh pohybu:"_win.str(), ioWord, 2, 12);
    DP->SetLookupColl(std::make_unique<TLookupDP>(false));
    NoteDP = new TNote(this);
    NoteDP->setObjectName(QStringLiteral("NoteDP"));
    NoteDP->move(190, 16);
    NoteDP->resize(230, 18);
    Sklad = AddNumber(*this, "Sklad", "Sklad:"_win.str(), ioLongint, 5, 40);
    Zavod = AddNumber(*this, "Zavod", "Závod B:"_win.str(), ioWord, 2, 68);
    Stredisko = AddNumber(*this, "Stredisko", "Středisko B:"_win.str(), ioWord, 3, 96);
    Zakazka = AddNumber(*this, "Zakazka", "Zakázka:"_win.str(), ioWord, 4, 124);
    auto* priceLabel = new QLabel(ScreenToQString("Prodejní cena:"_win.str()), this);
    priceLabel->move(12, 156);
    priceLabel->adjustSize();
    Cena = new TInpCombo(this);
    Cena->setObjectName(QStringLiteral("Cena"));
    std::string levels;
    // A record with a count of 0 still offers one price level, so the combo is not empty.
    const int count = std::max<int>(1, ParamRecord().salesPriceCount);
    for (int n = 1; n <= count; ++n) {
        if (!levels.empty()) levels += ';';
        levels += "Cena ";
        // The count starts at 1 and the letters at A: level 3 is shown as "Cena C", at list index
        // 2.
        levels += static_cast<char>('A' + n - 1);
        levels += SalesPriceWithVat(n) ? "   - s daní  "_win.str() : "   - bez daně"_win.str();
    }
    Cena->SetItemList(levels);
    Cena->move(140, 152);
    Cena->resize(200, 22);
    Cena->SetMyLabel(priceLabel);
    MS = AddNumber(*this, "MS", "MS čárkový kód:"_win.str(), ioString, 2, 180);
    // textChanged also reports text set by code, so a number loaded into the field updates the
    // note just as typing does.
    connect(DP, &QLineEdit::textChanged, this, [this] { ShowMovementNote(); });
    resize(440, 270);
    EnsureBuilt();
}

void TEditParParagon::ShowMovementNote() {
    // An empty field or one without leading digits reads as 0, and the note is then chosen for
    // type 0.
    const int type = static_cast<int>(std::strtol(DP->text().toLatin1().constData(), nullptr, 10));
    NoteDP->setText(ScreenToQString(MovementTypeWithVat(type)
                                        ? "používá prodejní ceny s daní"_win.str()
                                        : "používá prodejní ceny bez daně"_win.str()));
}

// Compares the VAT inclusion of the chosen price level with that of the typed movement type and
// accepts when both agree, whether both include VAT or neither does. Otherwise the error is shown,
// the focus goes to the price combo and the dialog stays open.
bool TEditParParagon::CanClose() {
    const int type = static_cast<int>(std::strtol(DP->text().toLatin1().constData(), nullptr, 10));
    // The combo index counts from 0 and price levels from 1, so index 2 is checked as level 3.
    if (SalesPriceWithVat(Cena->currentIndex() + 1) == MovementTypeWithVat(type)) return true;
    ShowErrorBox("Zadaný DP neodpovídá typu prodejní ceny!"_kam);
    Cena->setFocus(Qt::OtherFocusReason);
    return false;
}

THlaviParagon::THlaviParagon(QWidget* owner) : TDialogSet(owner, kLinesBytes) {
    SetCaption("Text do záhlaví paragonu"_kam);
    SetHelpContext(591);
    AddTextLines(*this, Lines);
    resize(24 + kReceiptLineLength * 8 + 40, 12 + kReceiptLines * 28 + 60);
    EnsureBuilt();
}

TPatiParagon::TPatiParagon(QWidget* owner) : TDialogSet(owner, kLinesBytes + 2) {
    SetCaption("Text do patičky paragonu"_kam);
    SetHelpContext(592);
    AddTextLines(*this, Lines);
    auto* label = new QLabel(ScreenToQString("Odřádkování na konci paragonu:"_win.str()), this);
    // The label takes the row below the five text lines, at 16 + 5 * 28 = 156; the input field
    // beside it is placed after adjustSize, when the label's width is known.
    label->move(12, 16 + kReceiptLines * 28);
    label->adjustSize();
    Odrad = new TInpStr(this);
    Odrad->SetTypItem(ioWord);
    Odrad->SetSizeInChars(2);
    Odrad->setObjectName(QStringLiteral("Odrad"));
    Odrad->move(label->x() + label->width() + 8, 12 + kReceiptLines * 28);
    Odrad->SetMyLabel(label);
    resize(24 + kReceiptLineLength * 8 + 40, 12 + (kReceiptLines + 1) * 28 + 60);
    EnsureBuilt();
}

// English texts: group 26 numbered caption 1, the column group 2, its
// items 3 to 7, "bez součtů za MS" 8, "příznak Intrastat" 9.
TInst204::TInst204(QWidget* owner) : TDialogSet(owner, sizeof(BalanceLookData)) {
    // Text yields the screen code page while the other captions here are given as file code page
    // literals, hence the conversion.
    SetCaption(ScreenToFile(Text(26, 1, "Vzhled sestavy")));
    SetHelpContext(549);
    Sloupce = new TCheckBoxes(this);
    Sloupce->setTitle(
        ScreenToQString(Text(26, 2, "Sloupce vypuštěné ze Zůstatkové sestavy"_win.str())));
    Sloupce->SetItemList(Texts(26, 3,
                               {"měrná jednotka"_win.str(), "datum posledního výdeje"_win.str(),
                                "příjem"_win.str(), "výdej"_win.str(), "sazba DPH"}));
    Sloupce->move(12, 10);
    Sloupce->resize(300, Sloupce->height());
    // The boxes below are placed from the group's height, so this has to come after the item list
    // and the resize.
    const int top = Sloupce->y() + Sloupce->height() + 8;
    BezSouctu = AddBox(*this, Text(26, 8, "bez součtů za MS"_win.str()), top);
    BoxIStat = AddBox(*this, Text(26, 9, "příznak Intrastat"_win.str()), top + 24);
    BoxIStat->setObjectName(QStringLiteral("BoxIStat"));
    // The box is created whatever the setting and is merely hidden, so the dialog keeps three
    // controls for the three words of BalanceLookData.
    BoxIStat->setVisible(GlobalSettings.intrastatRecords);
    resize(330, top + 48 + 50);
    EnsureBuilt();
}

// English texts: group 27 numbered caption 1, "Inventuru vyjádřit" 2, its
// items 3 and 4, the boxes 5 to 7.
TInstInvent::TInstInvent(QWidget* owner) : TDialogSet(owner, sizeof(InventoryLookData)) {
    SetCaption(ScreenToFile(Text(27, 1, "Inventurní sestava"_win.str())));
    SetHelpContext(550);
    Vyjadrit = new TRadioButtons(this);
    Vyjadrit->setTitle(ScreenToQString(Text(27, 2, "Inventuru vyjádřit"_win.str())));
    Vyjadrit->SetItemList(
        Texts(27, 3, {"ve skladových cenách"_win.str(), "v prodejních cenách"_win.str()}));
    Vyjadrit->move(12, 10);
    Vyjadrit->resize(260, Vyjadrit->height());
    // Only stock prices are offered: the choice stays on its first item.
    Vyjadrit->Disable();
    const int top = Vyjadrit->y() + Vyjadrit->height() + 8;
    NeMnozstvi = AddBox(*this, Text(27, 5, "množství netisknout"_win.str()), top);
    NeMS = AddBox(*this, Text(27, 6, "netřídit dle MS"_win.str()), top + 24);
    NeCeny = AddBox(*this, Text(27, 7, "netisknout ceny"_win.str()), top + 48);
    resize(290, top + 72 + 50);
    EnsureBuilt();
}

// Replaces the global pointer with a new dialog at each call. The command calls this just before
// RunParamDialog, which works on the global.
TEditParParagon* CreateReceiptContentDialog() {
    gReceiptContentDialog = new TEditParParagon(MainWindowWidget);
    return gReceiptContentDialog;
}
THlaviParagon* CreateReceiptHeaderDialog() {
    gReceiptHeaderDialog = new THlaviParagon(MainWindowWidget);
    return gReceiptHeaderDialog;
}
TPatiParagon* CreateReceiptFooterDialog() {
    gReceiptFooterDialog = new TPatiParagon(MainWindowWidget);
    return gReceiptFooterDialog;
}
TInst204* CreateBalanceReportLayoutDialog() {
    gBalanceLayoutDialog = new TInst204(MainWindowWidget);
    return gBalanceLayoutDialog;
}
TInstInvent* CreateInventoryReportDialog() {
    gInventoryDialog = new TInstInvent(MainWindowWidget);
    return gInventoryDialog;
}

// Gathers the slip settings, scattered over named fields and two raw offsets, into one struct and
// spreads them out again on OK.
void ReceiptContentCommand() {
    const TParamRecord& r = ParamRecord();
    ReceiptContentData data{};
    data.movementType = static_cast<std::uint16_t>(r.salesSlipMovementType);
    data.warehouse = r.salesSlipWarehouse;
    // The record keeps the plant as a 32-bit number while the dialog edits a word, so it is
    // narrowed here and widened again when stored.
    data.plant = static_cast<std::uint16_t>(ParamRecordValue<std::int32_t>(kSlipPlantAt));
    data.centre = static_cast<std::uint16_t>(r.salesSlipCentreB);
    data.job = static_cast<std::uint16_t>(r.salesSlipJob);
    // Stored levels count from 1 and the combo from 0. Level 3 becomes index 2 and is stored as 3
    // again; a level of 0 or below is shown as the first one.
    data.priceIndex = static_cast<std::uint16_t>(std::max<int>(r.priceLevel, 1) - 1);
    std::memcpy(data.barcodeGroup, ParamRecordAt(kBarcodeGroupAt), sizeof data.barcodeGroup);
    CreateReceiptContentDialog();
    RunParamDialog(gReceiptContentDialog, data, [&] {
        // The record is fetched anew here because taking the file's lock re-reads it; the values
        // read before the dialog may be outdated by now.
        TParamRecord& w = ParamRecord();
        w.salesSlipMovementType = static_cast<std::int16_t>(data.movementType);
        w.salesSlipWarehouse = data.warehouse;
        SetParamRecordValue<std::int32_t>(kSlipPlantAt, data.plant);
        w.salesSlipCentreB = static_cast<std::int16_t>(data.centre);
        w.salesSlipJob = static_cast<std::int16_t>(data.job);
        w.priceLevel = static_cast<std::int16_t>(data.priceIndex + 1);
        // The barcode group is kept without blanks.
        std::string group(reinterpret_cast<const char*>(data.barcodeGroup + 1),
                          std::min<int>(data.barcodeGroup[0], 2));
        // Works on at most two characters, so the copy below fits the three-byte field. A typed "A
        // " is stored as length 1, the letter A and a zero byte.
        std::erase(group, ' ');
        std::uint8_t stored[3] = {static_cast<std::uint8_t>(group.size()), 0, 0};
        std::memcpy(stored + 1, group.data(), group.size());
        std::memcpy(ParamRecordAt(kBarcodeGroupAt), stored, sizeof stored);
    });
}

void ReceiptHeaderCommand() {
    // Left uninitialised because the copy below fills the struct completely.
    ReceiptLinesData data;
    std::memcpy(data.lines, ParamRecordAt(kHeaderLinesAt), kLinesBytes);
    CreateReceiptHeaderDialog();
    RunParamDialog(gReceiptHeaderDialog, data,
                   [&] { std::memcpy(ParamRecordAt(kHeaderLinesAt), data.lines, kLinesBytes); });
}

void ReceiptFooterCommand() {
    // The lines and the feed count are separate places in the record, read and written one by one;
    // the struct joins them for the dialog.
    ReceiptFooterData data;
    std::memcpy(data.lines, ParamRecordAt(kFooterLinesAt), kLinesBytes);
    data.feeds = ParamRecordValue<std::uint16_t>(kFooterFeedsAt);
    CreateReceiptFooterDialog();
    RunParamDialog(gReceiptFooterDialog, data, [&] {
        std::memcpy(ParamRecordAt(kFooterLinesAt), data.lines, kLinesBytes);
        SetParamRecordValue<std::uint16_t>(kFooterFeedsAt, data.feeds);
    });
}

void BalanceReportLayoutCommand() {
    // Splits the stored word into one value per control: 0xC005 gives columns 0x0005, noTotals 1
    // and intrastat 1.
    const auto word = ParamRecordValue<std::uint16_t>(kBalanceLookAt);
    BalanceLookData data{static_cast<std::uint16_t>(word & kOmittedColumns),
                         static_cast<std::uint16_t>((word & kNoGroupTotals) != 0),
                         static_cast<std::uint16_t>((word & kIntrastatMark) != 0)};
    CreateBalanceReportLayoutDialog();
    RunParamDialog(gBalanceLayoutDialog, data, [&] {
        // Rebuilt from zero, so a cleared box also clears its bit. The mask keeps the column bits
        // out of the two marks: columns 0x0005 with noTotals alone gives 0x8005.
        auto stored = static_cast<std::uint16_t>(data.columns & kOmittedColumns);
        if (data.noTotals != 0) stored |= kNoGroupTotals;
        if (data.intrastat != 0) stored |= kIntrastatMark;
        SetParamRecordValue(kBalanceLookAt, stored);
    });
}

void InventoryReportLayoutCommand() {
    const GlobalIniSettings& g = GlobalSettings;
    // The valuation starts as 0, the first item of the disabled radio group; the three boxes come
    // from GlobalSettings and not from the parameter record.
    InventoryLookData data{0, g.stockTakingNoBalances, g.stockTakingNoGroups,
                           g.stockTakingNoPrices};
    CreateInventoryReportDialog();
    const bool stored = RunParamDialog(gInventoryDialog, data, [] {
        // Writes the fixed 0 without looking at the dialog's data, which is why this step captures
        // nothing.
        SetParamRecordValue<std::uint16_t>(kInventoryValuationAt, 0);
    });
    // When nothing was stored, the settings in memory and the INI stay as they were, in step with
    // the record.
    if (!stored) return;
    GlobalSettings.stockTakingNoBalances = data.noBalances != 0;
    GlobalSettings.stockTakingNoGroups = data.noGroups != 0;
    GlobalSettings.stockTakingNoPrices = data.noPrices != 0;
    // A ticked box adds its word and an unticked one adds nothing, so with no box ticked the entry
    // is written empty, replacing whatever stood there.
    std::string value;
    if (data.noBalances != 0) value += "NeZust";
    if (data.noGroups != 0) value += ",NeMS";
    if (data.noPrices != 0) value += ",NeCeny";
    OpenProgramIni();
    WriteIniValue("Global", "Inventura", value);
    CloseProgramIni();
}

}  // namespace kavlen
