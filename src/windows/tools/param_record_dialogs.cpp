/*
 * Lets the user edit parts of the installation parameter record in modal dialogs. A command copies
 * what it edits into a packed local struct, passes the struct to ExecuteDialog with a dialog built
 * for it, and puts it back only after kModalOk. The three posting commands share one template for
 * this, while the other three convert fields, gather several blocks or also write the program ini.
 * The dialogs know no offsets: they lay out controls for the struct's fields, and two of them
 * check the entries in CanClose.
 */
#include "windows/tools/param_record_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/accounting_kind.h"
#include "core/param_blocks.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "period/archive/archive_sets.h"
#include "print/channel/hardware_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

// Byte offsets for ParamRecordAt. Together with the packed structs below they describe a fixed
// layout, so a wrong number makes a dialog show and overwrite neighbouring fields.
constexpr std::size_t kPriceDiffAt = 718;
constexpr std::size_t kRoundingAt = 1736;
constexpr std::size_t kDifferenceAt = 1956;
constexpr std::size_t kArchiveParametersAt = 3182;
constexpr std::size_t kGreenDieselAt = 338;
constexpr std::size_t kPasmarPathAt = 1506;
constexpr std::uint16_t kArchiveDialogOptions = 7;  // the three boxes of "Způsob provedení"

#pragma pack(push, 1)
struct PriceDiffRow {
    std::int32_t md1, dal1, md2, dal2;
    std::uint16_t groupFrom, groupTo;
};
// Three words and two rows of 4 * 4 + 2 * 2 = 20 bytes make 46. Without the packing the 32-bit
// accounts would be aligned to offset 8 instead of 6, and every field after that would be taken
// from the wrong bytes.
struct PriceDiffData {
    std::uint16_t automatic;  // 0 ANO, 1 NE
    std::uint16_t centre, job;
    PriceDiffRow rows[2];
};
struct RoundingData {
    std::uint16_t centre, job;
    std::int32_t account;
};
struct DifferenceData {
    std::uint16_t centre, job;
    std::int32_t accounts[9];  // MD1, MD2, DAL2 columns of výrobky, materiál, zboží
};
// Not an image of a record block: UserIdentificationCommand fills it field by field. Each text is
// a length byte and up to N - 1 characters, so 21 bytes hold 20 characters.
struct IdentificationData {
    std::uint8_t name[21];
    std::uint8_t address[3][21];
    std::int32_t postalCode;
    std::uint8_t town[21];
    std::uint8_t other[21];
    std::uint8_t firmId[11];
    std::uint16_t taxOffice;
    std::uint8_t taxNumber[9];
};
// Gathers values with different homes: two parts taken from the parameter record, the drive
// letters from GetArchiveDriveBytes and a flag from GlobalSettings. Only the first member goes
// back byte for byte.
struct ArchiveData {
    ArchiveParameters parameters;
    ArchiveMedium medium;
    ShortString<1> cdDrive;
    std::uint16_t addDriveA;
};
// Two separate places of the record edited as one: 21 + 2 + 2 = 25 bytes of block, then a path of
// a length byte and 25 characters.
struct GreenDieselData {
    std::uint8_t block[25];  // selection String[20], budget word, rounding word
    std::uint8_t path[26];
};
#pragma pack(pop)
// EditRecordBlock copies sizeof Data bytes in both directions, so a struct that grew would also
// overwrite what follows the block.
static_assert(sizeof(PriceDiffData) == 46);
static_assert(sizeof(DifferenceData) == 40);

// A length-prefixed field of the dialog's record and a text.
template <std::size_t N>
void PutText(std::uint8_t (&field)[N], std::string_view text) {
    // The length byte takes one place, so longer texts are cut: with N = 21, a text of 25
    // characters keeps its first 20 and field[0] becomes 20.
    const std::size_t n = std::min(text.size(), N - 1);
    std::memset(field, 0, N);
    field[0] = static_cast<std::uint8_t>(n);
    std::memcpy(field + 1, text.data(), n);
}
template <std::size_t N>
std::string TextOf(const std::uint8_t (&field)[N]) {
    // The length byte may come straight from the record, so it is capped at the field's room: a
    // value of 200 in a 26-byte field yields 25 characters, not a read past its end.
    return std::string(reinterpret_cast<const char*>(field + 1),
                       std::min<std::size_t>(field[0], N - 1));
}

QLabel* Caption(QWidget* dialog, std::string_view screenText, int x, int y) {
    // Set 4 pixels lower than the input of the same row. No layout manages these dialogs, so the
    // label must size itself to its text.
    auto* label = new QLabel(ScreenToQString(screenText), dialog);
    label->move(x, y + 4);
    label->adjustSize();
    return label;
}

TInpStr* Field(QWidget* dialog, TTypItem type, int chars, int x, int y, QLabel* label = nullptr) {
    auto* field = new TInpStr(dialog);
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    field->move(x, y);
    // The field can hand its label back through MyLabel, which TZelNaInitDlg needs to hide both
    // together. Table cells have no label of their own.
    if (label != nullptr) field->SetMyLabel(label);
    return field;
}

long Number(const TInpStr* field) {
    // A blank or non-numeric field gives 0, the value the CanClose checks treat as not filled in.
    return std::strtol(field->text().trimmed().toLatin1().constData(), nullptr, 10);
}

// Installations linked to the accounting system by performance rather than
// by job order show "výkon" in place of the job order and take 3 digits.
bool PerformanceInsteadOfJob() {
    return CostByPerformance();
}

TInpStr* JobField(QWidget* dialog, std::string_view jobCaption, int x, int y, int labelX) {
    const bool performance = PerformanceInsteadOfJob();
    // Only the width and the caption depend on the installation. The type stays ioWord, so the
    // record holds the same two bytes in both cases.
    return Field(dialog, ioWord, performance ? 3 : 4, x, y,
                 Caption(dialog, performance ? "výkon"_win.str() : jobCaption, labelX, y));
}

std::string UpperDrive(std::string_view letter) {
    std::string s(letter);
    // toupper is defined only for unsigned char values and EOF, so a letter above 127 must not
    // reach it as a negative char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A dialog whose record is the block at the offset, byte for byte.
template <class D, class Data>
void EditRecordBlock(std::size_t offset) {
    Data data;
    std::memcpy(&data, ParamRecordAt(offset), sizeof data);
    D* dialog = new D(MainWindowWidget);
    // The first callback runs the dialog, the second stores the block. The store asks
    // ParamRecordAt again and copies only this block, so what a re-read brought into the rest of
    // the record is kept.
    EditParamBlock([&] { return ExecuteDialog(dialog, data) == kModalOk; },
                   [&] { std::memcpy(ParamRecordAt(offset), &data, sizeof data); });
}

}  // namespace

// --- 153

TUCenRoDlg::TUCenRoDlg(QWidget* owner) : TDialogSet(owner, sizeof(PriceDiffData)) {
    SetCaption("Účtování cenového rozdílu"_kam);
    SetHelpContext(520);
    // The inputs are created in the order of PriceDiffData: the choice, the two words, then each
    // row from MD1 to MS-do. Keep the two in step when adding a field.
    Automaticky = new TRadioButtons(this);
    Automaticky->setTitle(ScreenToQString("Automatické účtování"_win.str()));
    Automaticky->SetItemList("ANO;NE"_win.str());
    Automaticky->setObjectName(QStringLiteral("Automaticky"));
    Automaticky->move(12, 10);
    Automaticky->resize(180, Automaticky->height());
    // Taken after SetItemList and resize, so that the table starts below the radio group's actual
    // height.
    const int top = Automaticky->y() + Automaticky->height() + 8;
    Caption(this, " 2. účtování "_win.str(), 210, 10);
    Stredisko = Field(this, ioWord, 3, 320, 34, Caption(this, "středisko:"_win.str(), 210, 34));
    Zakazka = JobField(this, "zakázka:"_win.str(), 320, 62, 210);
    const char* headings[6] = {"MD1", "DAL1", "MD2", "DAL2", "MS-od", "MS-do"};
    for (int c = 0; c < 6; ++c) Caption(this, headings[c], 100 + c * 70, top);
    const std::string rowNames[2] = {"materiál"_win.str(), "zboží"_win.str()};
    for (int r = 0; r < 2; ++r) {
        // Rows are 28 pixels apart below the heading line; the form height further down counts the
        // same two rows.
        const int y = top + 24 + r * 28;
        Caption(this, rowNames[r], 12, y);
        // Columns 0 to 3 are the 32-bit accounts with 6 digits, columns 4 and 5 the word-sized
        // group limits with 2 digits, matching PriceDiffRow.
        for (int c = 0; c < 6; ++c)
            Rows[r][c] = Field(this, c < 4 ? ioLongint : ioWord, c < 4 ? 6 : 2, 100 + c * 70, y);
    }
    resize(540, top + 24 + 2 * 28 + 60);
    EnsureBuilt();
}

bool TUCenRoDlg::CanClose() {
    // Item 0 is "ANO". With automatic posting off the table is not checked at all, so it may be
    // left incomplete.
    if (Automaticky->ItemIndex() != 0) return true;
    long v[2][6];
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c) v[r][c] = Number(Rows[r][c]);
    auto refuse = [](std::string_view message) {
        ShowErrorBox(message);
        return false;
    };
    // Both rows need both accounts of the first posting, even if only one kind of goods is used.
    for (const auto& row : v)
        if (row[0] == 0 || row[1] == 0) return refuse("Není správně vyplněno 1. účtování!"_kam);
    // The second posting is optional, but only as a pair: MD2 and DAL2 are both zero or both
    // filled.
    for (const auto& row : v)
        if ((row[2] == 0) != (row[3] == 0)) return refuse("Není správně vyplněno 2. účtování!"_kam);
    // Must precede the overlap test, which would not notice an overlap with a descending interval:
    // 10-5 against 1-99 gives from 10 and to 5.
    for (const auto& row : v)
        if (row[4] > row[5]) return refuse("Interval MS od-do není vzestupný!"_kam);
    // Intersection of both intervals, limited to groups 1 to 99. Rows 1-20 and 21-40 give from 21
    // and to 20, which is empty and accepted; 1-20 and 20-40 give 20 and 20 and are refused. A row
    // left at 0-0 overlaps nothing, because to becomes 0.
    const long from = std::max({v[0][4], v[1][4], 1L});
    const long to = std::min({v[0][5], v[1][5], 99L});
    if (from <= to) return refuse("Intervaly MS od-do se nesmí překrývat!"_kam);
    return true;
}

// --- 155

THalVyrDlg::THalVyrDlg(QWidget* owner) : TDialogSet(owner, sizeof(RoundingData)) {
    SetCaption("Haléřové vyrovnání"_kam);
    SetHelpContext(527);
    // Created in the order of RoundingData: two words, then the 32-bit account, 8 bytes together.
    Stredisko = Field(this, ioWord, 3, 120, 12, Caption(this, "Středisko:"_win.str(), 12, 12));
    Zakazka = JobField(this, "Zakázka:"_win.str(), 120, 40, 12);
    Ucet = Field(this, ioLongint, 6, 120, 68, Caption(this, "Účet:"_win.str(), 12, 68));
    resize(300, 160);
    EnsureBuilt();
}

// --- 156

TUctyDiferDlg::TUctyDiferDlg(QWidget* owner) : TDialogSet(owner, sizeof(DifferenceData)) {
    SetCaption("Účtování diference"_kam);
    SetHelpContext(521);
    Stredisko = Field(this, ioWord, 3, 120, 12, Caption(this, "středisko:"_win.str(), 12, 12));
    Zakazka = JobField(this, "zakázka:"_win.str(), 120, 40, 12);
    const int top = 76;
    const char* headings[4] = {"MD1", "DAL1", "MD2", "DAL2"};
    for (int c = 0; c < 4; ++c) Caption(this, headings[c], 110 + c * 80, top);
    const std::string rowNames[3] = {"výrobky"_win.str(), "materiál"_win.str(), "zboží"_win.str()};
    for (int r = 0; r < 3; ++r) Caption(this, rowNames[r], 12, top + 24 + r * 28);
    // Column by column, as the record holds them; "DAL1" has no fields.
    const int columnX[3] = {110, 270, 350};
    // Column 0 starts at the heading MD1 (110), columns 1 and 2 at MD2 (270) and DAL2 (350); x =
    // 190 under DAL1 stays empty. Swapping the two loops would no longer match the order of
    // DifferenceData::accounts.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Ucty[c][r] = Field(this, ioLongint, 6, columnX[c], top + 24 + r * 28);
    resize(460, top + 24 + 3 * 28 + 60);
    EnsureBuilt();
}

bool TUctyDiferDlg::CanClose() {
    // MD1 is required in all three rows; the other two columns may stay empty.
    for (TInpStr* field : Ucty[0])
        if (Number(field) == 0) {
            ShowErrorBox("Účet MD1 musí být vyplněn !"_kam);
            return false;
        }
    return true;
}

// --- 161

TInstAdresaDlg::TInstAdresaDlg(QWidget* owner) : TDialogSet(owner, sizeof(IdentificationData)) {
    SetCaption("Identifikace uživatele"_kam);
    Nazev = Field(this, ioString, 20, 180, 12,
                  Caption(this, "Zkrácený název firmy:"_win.str(), 12, 12));
    Caption(this, "Adresa:"_win.str(), 12, 40);
    for (int i = 0; i < 3; ++i) Adresa[i] = Field(this, ioString, 20, 180, 40 + i * 28);
    Psc = Field(this, ioLongint, 5, 180, 124, Caption(this, "PSČ:"_win.str(), 12, 124));
    Sidlo = Field(this, ioString, 20, 180, 152, Caption(this, "Sídlo:"_win.str(), 12, 152));
    // Its text is dropped on OK, yet the input has its counterpart in IdentificationData::other
    // between the town and the firm's number, so it can't be removed on its own.
    Dalsi = Field(this, ioString, 20, 180, 180);
    Ico = Field(this, ioString, 10, 180, 208, Caption(this, "IČO:"_win.str(), 12, 208));
    DicUrad = Field(this, ioWord, 3, 180, 236, Caption(this, "DIČ:"_win.str(), 12, 236));
    Caption(this, "/", 222, 236);
    DicCislo = Field(this, ioString, 8, 234, 236);
    resize(420, 330);
    EnsureBuilt();
}

// --- 194

TArcParametry::TArcParametry(QWidget* owner) : TDialogSet(owner, sizeof(ArchiveData)) {
    SetCaption("Parametry archivace"_kam);
    SetHelpContext(10100);
    Archivace =
        Field(this, ioString, 79, 12, 30, Caption(this, "Příkaz pro archivaci:"_win.str(), 12, 8));
    Obnova = Field(this, ioString, 79, 12, 80,
                   Caption(this, "Příkaz pro obnovu dat:"_win.str(), 12, 58));
    Obsah = Field(this, ioString, 79, 12, 130,
                  Caption(this, "Příkaz pro zobrazení obsahu archivu:"_win.str(), 12, 108));
    Pripona = Field(this, ioString, 4, 230, 160,
                    Caption(this, "Přípona archivního souboru:"_win.str(), 12, 160));
    Zpusob = new TCheckBoxes(this);
    Zpusob->setTitle(ScreenToQString("Způsob provedení"_win.str()));
    Zpusob->SetItemList("vícediskový archiv;uložit celé názvy souborů;rozšířený výstup"_win.str());
    Zpusob->move(12, 192);
    Zpusob->resize(250, Zpusob->height());
    // From here down the positions depend on the height the check boxes and later the radio
    // buttons really take, so both get their items before they are measured.
    const int top = 192 + Zpusob->height() + 8;
    Jednotka = Field(this, ioString, 1, 230, top,
                     Caption(this, "Jednotka pro archivaci"_win.str(), 12, top));
    Caption(this, "používá"_win.str(), 280, top);
    Medium = new TRadioButtons(this);
    Medium->SetItemList("vyjímatelné;pevné"_win.str());
    Medium->move(350, top - 8);
    Medium->resize(140, Medium->height());
    Caption(this, "medium"_win.str(), 500, top);
    const int y2 = top + Medium->height() + 4;
    Navesti = Field(this, ioString, 11, 230, y2, Caption(this, "s návěštím"_win.str(), 12, y2));
    Adresar = Field(this, ioString, 72, 12, y2 + 50,
                    Caption(this, "Archiv uložen v adresáři"_win.str(), 12, y2 + 28));
    CD = Field(this, ioString, 1, 230, y2 + 80,
               Caption(this, "přepisovatelné CD:"_win.str(), 12, y2 + 80));
    PridejA = new TOneCheckBox(this);
    PridejA->setText(ScreenToQString("přidej A:"_win.str()));
    PridejA->move(300, y2 + 80);
    PridejA->adjustSize();
    setMinimumSize(530, 376);
    // The height follows the computed positions but does not fall below the minimum of 376 set
    // just above.
    resize(std::max(640, minimumWidth()), std::max(y2 + 170, 376));
    setSizeGripEnabled(true);
    EnsureBuilt();
}

// --- 475

TZelNaInitDlg::TZelNaInitDlg(QWidget* owner) : TDialogSet(owner, sizeof(GreenDieselData)) {
    SetCaption("Spotřeba zelené nafty"_kam);
    SetHelpContext(557);
    Selekce = Field(this, ioString, 20, 200, 12,
                    Caption(this, "Selekce dokladů s DP:"_win.str(), 12, 12));
    Rozpocet = new TRadioButtons(this);
    Rozpocet->setTitle(ScreenToQString("Rozpočet celkové spotřeby na pozemky"_win.str()));
    Rozpocet->SetItemList("dle výměrů pozemků;dle normativu;bez rozpočtu"_win.str());
    Rozpocet->move(12, 44);
    Rozpocet->resize(300, Rozpocet->height());
    Zaokrouhlovat = new TRadioButtons(this);
    Zaokrouhlovat->setTitle(ScreenToQString("Zaokrouhlovat"_win.str()));
    Zaokrouhlovat->SetItemList("dolů;standardně"_win.str());
    Zaokrouhlovat->move(12, 52 + Rozpocet->height());
    Zaokrouhlovat->resize(300, Zaokrouhlovat->height());
    const int top = Zaokrouhlovat->y() + Zaokrouhlovat->height() + 8;
    Cesta = Field(this, ioString, 25, 200, top,
                  Caption(this, "Cesta pro uložení dat Pasmar:"_win.str(), 12, top));
    // Hidden rather than left out, because it carries the path member of GreenDieselData through
    // the dialog. The visible directory field takes its place on the same row.
    Cesta->setVisible(false);
    Cesta->MyLabel()->setVisible(false);
    Caption(this, "Adresář dat:"_win.str(), 12, top);
    Adresar = new QLineEdit(this);
    Adresar->setObjectName(QStringLiteral("Adresar"));
    Adresar->move(200, top);
    Adresar->resize(260, Adresar->sizeHint().height());
    // The visible directory comes from the program ini, not from the record. The key is compared
    // in capitals although it is written as PathPasmar. Without an entry the field stays empty.
    for (const auto& [key, value] : ReadIniEntries(ProgramIniFileName(), "KS3PAR"))
        if (key == "PATHPASMAR") Adresar->setText(ScreenToQString(value));
    resize(480, top + 90);
    EnsureBuilt();
}

// --- the commands

void PriceDifferencePostingCommand() {
    EditRecordBlock<TUCenRoDlg, PriceDiffData>(kPriceDiffAt);
}
void RoundingPostingCommand() {
    EditRecordBlock<THalVyrDlg, RoundingData>(kRoundingAt);
}
void DifferencePostingCommand() {
    EditRecordBlock<TUctyDiferDlg, DifferenceData>(kDifferenceAt);
}

void UserIdentificationCommand() {
    // The lock is held through the dialog: the record shown is the file's.
    if (!LockParamFileForChange()) return;
    TParamRecord& r = ParamRecord();
    // Zeroed first, so that the member without a source in the record starts blank.
    IdentificationData data{};
    PutText(data.name, r.firmLine.View());
    PutText(data.address[0], r.firmHeading1.View());
    PutText(data.address[1], r.firmHeading2.View());
    PutText(data.address[2], r.firmHeading3.View());
    data.postalCode = r.postalCode;
    PutText(data.town, r.town.View());
    PutText(data.firmId, r.firmId.View());
    data.taxOffice = static_cast<std::uint16_t>(r.taxOfficeCode);
    PutText(data.taxNumber, r.taxNumber.View());
    TInstAdresaDlg* dialog = new TInstAdresaDlg(MainWindowWidget);
    if (ExecuteDialog(dialog, data) == kModalOk) {
        r.firmLine = TextOf(data.name);
        r.firmHeading1 = TextOf(data.address[0]);
        r.firmHeading2 = TextOf(data.address[1]);
        // The third line may hold more than the field shows: an untouched
        // field keeps it whole.
        const std::string third = TextOf(data.address[2]);
        // Example: of a stored line of 30 characters the field shows 20. If those 20 come back
        // unchanged, the 30 stay; after any edit the line becomes just what the field holds.
        if (third != r.firmHeading3.View().substr(0, 20)) r.firmHeading3 = third;
        r.postalCode = data.postalCode;
        r.town = TextOf(data.town);
        r.firmId = TextOf(data.firmId);
        // The casts to and from the unsigned word keep the 16 bits, so a value the user leaves
        // alone returns exactly as it was.
        r.taxOfficeCode = static_cast<std::int16_t>(data.taxOffice);
        r.taxNumber = TextOf(data.taxNumber);
        // Called after the last assignment, so that it finds the new texts in the record.
        FirmTextsFromRecord();
    }
    // Runs after Cancel as well; the record's fields are then as they were when the lock was
    // taken.
    WriteParamFile();
}

void ArchiveParametersCommand() {
    // The file is free while the dialog is open. What is shown is therefore a snapshot, and the
    // code after the lock works on the record anew.
    ReleaseParamFile();
    char drive = ' ', cdDrive = ' ';
    GetArchiveDriveBytes(drive, cdDrive);
    // A zero byte would end up as an invisible character in the field; a blank stands for no
    // drive.
    const auto letter = [](char c) { return c == '\0' ? std::string(" ") : std::string(1, c); };
    const TParamRecord& before = ParamRecord();
    ArchiveData data{};
    data.parameters = ArchiveParametersOf(before);
    data.medium = ArchiveMediumOf(before);
    // Replaces the letter that came with the medium from the record: the drive bytes are kept
    // separately and are the ones that count here.
    data.medium.drive = letter(drive);
    data.cdDrive = letter(cdDrive);
    data.addDriveA = GlobalSettings.archiveAddFolders ? 1 : 0;
    TArcParametry* dialog = new TArcParametry(MainWindowWidget);
    const bool ok = ExecuteDialog(dialog, data) == kModalOk;
    if (ok) {
        data.medium.drive = UpperDrive(data.medium.drive.View());
        data.cdDrive = UpperDrive(data.cdDrive.View());
        // An emptied field is saved as a blank, since the drive is a single byte without a length.
        drive = data.medium.drive.View().empty() ? ' ' : data.medium.drive.View()[0];
        cdDrive = data.cdDrive.View().empty() ? ' ' : data.cdDrive.View()[0];
        GlobalSettings.archiveAddFolders = data.addDriveA != 0;
    }
    // Reached after Cancel too. Only the parts under "if (ok)" depend on the answer; the rest runs
    // either way with the record as it now stands.
    if (!LockParamFileForChange()) return;
    TParamRecord& r = ParamRecord();
    if (ok) {
        // Option bits the dialog does not show stay as they are.
        const std::uint16_t options = ArchiveParametersOf(r).archiveOptions;
        // Example: stored options 13 (1101) and boxes giving 2 (010) become 8 | 2 = 10. The stored
        // value is read after the lock, so bit 3 and above are current.
        data.parameters.archiveOptions =
            static_cast<std::uint16_t>((options & ~kArchiveDialogOptions) |
                                       (data.parameters.archiveOptions & kArchiveDialogOptions));
        std::memcpy(ParamRecordAt(kArchiveParametersAt), &data.parameters, sizeof data.parameters);
        StoreArchiveMedium(data.medium, r);
    }
    // Follows the store, so the parameters installed are the new ones after OK and the record's
    // own after Cancel.
    InstallArchiveParameters(ArchiveParametersOf(r), ProgramDirectory);
    SaveArchiveDriveBytes(drive, cdDrive);
    // Must come after StoreArchiveMedium, which gets a medium with the drive filled in. The
    // letters themselves are kept by SaveArchiveDriveBytes, and the record is left with a blank.
    r.archiveDrive = " ";
    WriteParamFile();
    OpenProgramIni();
    WriteIniValue("Global", "Archivace", GlobalSettings.archiveAddFolders ? "PridejFD" : "");
    CloseProgramIni();
}

void GreenDieselParametersCommand() {
    GreenDieselData data;
    std::memcpy(data.block, ParamRecordAt(kGreenDieselAt), sizeof data.block);
    std::memcpy(data.path, ParamRecordAt(kPasmarPathAt), sizeof data.path);
    TZelNaInitDlg* dialog = new TZelNaInitDlg(MainWindowWidget);
    std::string directory;
    const bool stored = EditParamBlock(
        [&] {
            QLineEdit* edit = dialog->Adresar;
            // The text is copied while the line edit surely exists, so nothing touches the dialog
            // after ExecuteDialog returns. After Cancel the signal does not fire and the directory
            // stays empty.
            QObject::connect(dialog, &QDialog::accepted, edit,
                             [&directory, edit] { directory = QStringToScreen(edit->text()); });
            return ExecuteDialog(dialog, data) == kModalOk;
        },
        [&] {
            std::string path = TextOf(data.path);
            // For a path of blanks only, find_last_not_of returns npos; npos + 1 is 0 and the
            // whole text is erased.
            path.erase(path.find_last_not_of(' ') + 1);
            // "C:\DATA" becomes "C:\DATA\". The limit of 25 is the room in the path field, so a
            // path that already fills it is left as it is.
            if (!path.empty() && path.back() != '\\') path = (path + "\\").substr(0, 25);
            PutText(data.path, path);
            std::memcpy(ParamRecordAt(kGreenDieselAt), data.block, sizeof data.block);
            std::memcpy(ParamRecordAt(kPasmarPathAt), data.path, sizeof data.path);
        });
    // The ini must not receive the empty directory of a cancelled dialog.
    if (!stored) return;
    OpenProgramIni();
    WriteIniValue("KS3PAR", "PathPasmar", directory);
    CloseProgramIni();
}

}  // namespace kavlen
