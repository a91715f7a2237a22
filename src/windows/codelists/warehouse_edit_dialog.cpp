/*
 * Runs the installation agenda of warehouses: a list window over the warehouse list and an edit
 * dialog for one entry. InstallWarehouses reads the list afresh, lets the user edit it, saves it
 * if needed, and then makes the stock card files that are missing for the working month. The
 * dialog's fields share one packed byte buffer; Convert moves a file record into it and back, with
 * offsets from Layout. ValidCheck hooks in the checks of the code and the station, which also
 * show, clear or disable other fields.
 */
#include "windows/codelists/warehouse_edit_dialog.h"

#include <QLabel>
#include <cstring>

#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/warehouses.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/widget_scale.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

// These numbers count the fields in the order the constructor creates them, starting at 1: Sklad
// is 1 and Stanice is 7. Inserting a field before either of them means changing the number here.
constexpr int kFieldCode = 1;
constexpr int kFieldStation = 7;

QLabel* Label(QWidget* parent, std::string_view screenText, int top) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(12, top + 3, 130, 16);
    return label;
}

TInpStr* Field(QWidget* parent, TTypItem type, int chars, int left, int top, QLabel* label) {
    auto* field = new TInpStr(parent);
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    field->move(left, top);
    if (label) field->SetMyLabel(label);
    return field;
}

TInpCombo* Combo(QWidget* parent, std::string_view screenItems, int top, QLabel* label) {
    auto* combo = new TInpCombo(parent);
    combo->SetItemList(screenItems);
    combo->setGeometry(150, top, 170, 22);
    combo->SetMyLabel(label);
    return combo;
}

// The dialog buffer: the fields in tab order, each as wide as its control.
struct Layout {
    int codeLength;
    std::size_t code = 0, name, plant, centre, group, posting, station, established, storage;
    // A text takes its length plus one byte for the count, and numbers, dates and combo choices
    // take a word, except the one-byte group. For length 6 the offsets are name 7, plant 38,
    // centre 40, group 42, posting 43, station 45, established 47 and storage 49, so 51 bytes are
    // used. A changed field width has to be changed here too.
    explicit Layout(int length) : codeLength(length) {
        name = code + static_cast<std::size_t>(length) + 1;
        plant = name + 31;
        centre = plant + 2;
        group = centre + 2;
        posting = group + 1;
        station = posting + 2;
        established = station + 2;
        storage = established + 2;
    }
};

// Copied bytewise because the offsets may be odd, such as 43 for posting with a six-character
// code.
void PutWord(std::uint8_t* at, std::uint16_t v) {
    std::memcpy(at, &v, 2);
}
std::uint16_t GetWord(const std::uint8_t* at) {
    std::uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}
// Stores a count byte and then the characters, cut to the capacity. Bytes behind the text keep
// their old content, so readers must go by the count.
void PutText(std::uint8_t* at, std::string_view text, std::size_t capacity) {
    const std::size_t n = std::min(text.size(), capacity);
    at[0] = static_cast<std::uint8_t>(n);
    std::memcpy(at + 1, text.data(), n);
}
// The count byte is limited to the capacity, so a larger value cannot make the read run into the
// next field.
std::string GetText(const std::uint8_t* at, std::size_t capacity) {
    return std::string(reinterpret_cast<const char*>(at + 1),
                       std::min<std::size_t>(at[0], capacity));
}

// Direction 1 fills the buffer from the record; any other value reads the fields back. Both
// branches must use the same offsets and widths.
void Convert(int direction, void* record, std::uint8_t* buffer, int codeLength) {
    auto& r = *static_cast<WarehouseFileRecord*>(record);
    const Layout at(codeLength);
    if (direction == 1) {
        PutText(buffer + at.code, r.code.View(), static_cast<std::size_t>(codeLength));
        PutText(buffer + at.name, r.name.View(), 30);
        PutWord(buffer + at.plant, static_cast<std::uint16_t>(r.plant));
        PutWord(buffer + at.centre, static_cast<std::uint16_t>(r.centre));
        buffer[at.group] = r.materialGroup;
        // The combo's index is stored directly: 0 is "ANO" (posted) and 1 is "NE", which matches
        // the negative sense of notPosted.
        PutWord(buffer + at.posting, r.notPosted);
        PutText(buffer + at.station, NumberToCodeChar(r.station), 1);
        PutWord(buffer + at.established, r.establishedFrom);
        PutWord(buffer + at.storage, r.materialGroupStorage);
    } else {
        r.code.Assign(GetText(buffer + at.code, static_cast<std::size_t>(codeLength)), true);
        r.name.Assign(GetText(buffer + at.name, 30), true);
        r.plant = static_cast<std::int16_t>(GetWord(buffer + at.plant));
        r.centre = static_cast<std::int16_t>(GetWord(buffer + at.centre));
        r.materialGroup = buffer[at.group];
        r.notPosted = static_cast<std::uint8_t>(GetWord(buffer + at.posting));
        // The station is one character on the screen and a number in the record, for example "B"
        // and 11. A negative result is raised to 0, since the cast to a byte would turn -1 into
        // 255.
        r.station = static_cast<std::uint8_t>(
            std::max(CodeCharToNumber(GetText(buffer + at.station, 1)), 0));
        r.establishedFrom = GetWord(buffer + at.established);
        r.materialGroupStorage = static_cast<std::uint8_t>(GetWord(buffer + at.storage));
    }
}

void Hide(TInpStr* field) {
    field->HideItem();
    field->hide();
    if (field->MyLabel()) field->MyLabel()->hide();
}

bool RemoteFieldsShown() {
    return BusinessConfig.remoteTransferOn && !SatelliteMode;
}

}  // namespace

TSkladEditDlg::TSkladEditDlg(QWidget* owner, const TSeznamSkladu* list)
    : TEditDialog(owner, kDialogBufferSize), list_(list) {
    SetCaption("Sklad"_kam);
    SetHelpContext(604);
    resize(340, 330);
    // With a single plant the user sees just the three digits after the slash, otherwise the whole
    // XX/XXX.
    const int codeLength = SinglePlantMode ? 3 : 6;
    Sklad = Field(this, ioString, codeLength, 150, 10, Label(this, "Označení skladu"_win, 10));
    Nazev = Field(this, ioString, 30, 150, 38, Label(this, "Název skladu"_win, 38));
    QLabel* centreLabel = Label(this, "Náklad. střed."_win, 66);
    // The one label goes to whichever field comes first on the row. With a single plant Zavod is
    // hidden below, and Hide would take the label with it if it belonged there.
    Zavod = Field(this, ioInteger, 2, 150, 66, SinglePlantMode ? nullptr : centreLabel);
    Stred = Field(this, ioInteger, 3, 190, 66, SinglePlantMode ? centreLabel : nullptr);
    MatSk = Field(this, ioByte, 2, 150, 94, Label(this, "MS skladu"_win, 94));
    Uctovat = Combo(this, "ANO;NE"_win, 122, Label(this, "Účtovat sklad"_win, 122));
    QLabel* remoteLabels[] = {Label(this, "Vzdálená stanice"_win, 150),
                              Label(this, "Zřízena od"_win, 178),
                              Label(this, "Uložení MS"_win, 206)};
    Stanice = Field(this, ioString, 1, 150, 150, remoteLabels[0]);
    Zrusena = Field(this, ioDate, 7, 150, 178, remoteLabels[1]);
    Zrusena->SetTypDate(daMMYYYY);
    UlozeniMS = Combo(this, "v čísle položky;spřaženo se skladem"_win, 206, remoteLabels[2]);
    // The length is captured by value, so the buffer keeps the layout it was built with for as
    // long as the dialog lives.
    Conversion = [codeLength](int direction, void* record, std::uint8_t* buffer, TEditDialog&) {
        Convert(direction, record, buffer, codeLength);
    };
    EnsureBuilt();
    if (!RemoteFieldsShown()) {
        Hide(Stanice);
        Hide(Zrusena);
        UlozeniMS->HideItem();
        for (QLabel* label : remoteLabels) label->hide();
    }
    if (SinglePlantMode) Hide(Zavod);
    // The group field starts hidden here, but CheckCode can bring it back, and then attaches the
    // pick list that was not attached now.
    if (MaterialGroupStorage() == 1)
        Hide(MatSk);
    else
        AttachGroupPickList();
    // Wide enough for "Název skladu" in the font the fields have.
    FitWindowToChildren(this);
}

void TSkladEditDlg::AttachGroupPickList() {
    // CheckCode may get here on every check of the code; a field that has its list already keeps
    // it.
    if (!MatSk->LookupColl())
        codelist_dialog::AttachPickList(*MatSk, std::make_unique<TLookupMS>(false));
}

// CheckWarehouseText also rewrites the text to the full form, so "7" becomes "00/007". The search
// for duplicates needs that form, and the field is updated once both checks have passed.
bool TSkladEditDlg::CheckCode() {
    std::string text = ScreenToFile(Sklad->ScreenText());
    if (!CheckWarehouseText(text, 6)) {
        ShowError("Špatný tvar označení skladu,\rkód musí být číselný"_kam.str() +
                  std::string(SinglePlantMode ? "" : " ve tvaru XX/XXX"));
        return false;
    }
    if (list_ != nullptr && WarehouseCodeTaken(*list_, text)) {
        ShowError("Sklad "_kam.str() + text + " už v seznamu je."_kam.str());
        return false;
    }
    // For a single plant the last three characters are shown, "007" out of "00/007".
    Sklad->ShowText(SinglePlantMode ? text.substr(text.size() - 3) : text);
    if (UlozeniMS->currentIndex() == 1) {
        MatSk->ShowItem();
        MatSk->show();
        if (MatSk->MyLabel()) MatSk->MyLabel()->show();
        AttachGroupPickList();
    }
    return true;
}

bool TSkladEditDlg::CheckStation() {
    if (!RemoteFieldsShown()) return true;
    std::string text = Stanice->ScreenText();
    // An empty field counts as station 0. The cast to unsigned char is needed because toupper is
    // undefined for negative values, which characters above 127 may have.
    const char c =
        text.empty() ? '0' : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (!((c >= '0' && c <= '9') || c == 'A' || c == 'B')) {
        ShowError("Chybny udaj");
        return false;
    }
    Stanice->ShowText(std::string(1, c));
    // Station 0 means no remote station, so the storage choice is cleared and locked. Any other
    // station unlocks it, but the cleared choice is not restored.
    if (c == '0') {
        UlozeniMS->setCurrentIndex(-1);
        UlozeniMS->Disable();
    } else {
        UlozeniMS->Enable();
    }
    return true;
}

// The dialog's own checks come first, because they rewrite the field to its normal form before the
// base class sees it.
bool TSkladEditDlg::ValidCheck(int fieldNumber) {
    if (fieldNumber == kFieldCode && !CheckCode()) return false;
    if (fieldNumber == kFieldStation && !CheckStation()) return false;
    return TEditDialog::ValidCheck(fieldNumber);
}

void InstallWarehouses(QWidget* owner) {
    // The list is dropped and read again, so that editing starts from the file as it is now and
    // not from a copy loaded earlier.
    FreeWarehouseList();
    CreateWarehouseList();
    TSeznamSkladu* list = SeznamSkladu;
    auto* window =
        CreateListBoxDialog(owner, "Seznam skladů"_kam, list,
                            "              sklad název skladu                    MS  účtovat "_kam);
    // The list is compared, saved and counted after the window has closed, so the window must not
    // dispose of it.
    window->KeepCollection();
    window->CenterX = true;
    window->SetHelpContext(489);
    window->DialogFactory = [owner](TAccessCollection& collection) {
        return WrapDialog(new TSkladEditDlg(owner, static_cast<TSeznamSkladu*>(&collection)));
    };
    // Both values have to be taken before the window runs; afterwards there would be nothing to
    // compare the edited list with.
    const bool fileExisted = FileFound(WarehouseFileName());
    const std::string before = WarehouseFileBytes(*list);
    ExecuteDialog(window);
    // Written when changed here (or made for the first time), so that a
    // station that only looked never overwrites another station's edits.
    if (!fileExisted || WarehouseFileBytes(*list) != before) SaveWarehouseList(*list);
    // Positions count from 1. Cards are made for new warehouses, while a file that exists is left
    // untouched, since it may hold stock already.
    CurrentWarehouse = WarehouseCodeAt(1);
    for (int n = 1; n <= WarehouseCount(); ++n) {
        if (!StockCardFileExists(WarehouseCodeAt(n), WorkingPeriod.MonthText,
                                 WorkingPeriod.YearText2))
            CreateStockCardFile(WarehouseCodeAt(n), WorkingPeriod.MonthText,
                                WorkingPeriod.YearText2);
    }
    if (WarehouseCount() == 0) ShowErrorBox("Nutno zadat alespoň jeden sklad!"_kam);
}

}  // namespace kavlen
