/*
 * Drives the job-sheet agenda from one list window, which maps commands to actions on the selected
 * row of the program-wide JobSheetList. Work on a sheet's lines or description runs in a fixed
 * order: take the sheet with its mark, open its chain as the program-wide JobSheetLines, edit,
 * copy the chain's head back into the record, close the chain, unlock with that record. One
 * JobSheetLines serves editing and viewing, so each opening is closed by the function that made
 * it. The two dialogs address their fields by number, and those numbers follow the order in which
 * the constructors create the fields.
 */
#include "windows/agendas/job_sheets/job_sheet_windows.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <cmath>
#include <cstring>

#include "agendas/job_sheets/job_sheet_print.h"
#include "agendas/job_sheets/job_sheet_total.h"
#include "agendas/job_sheets/vehicles.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/code_list_files.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/widget_scale.h"
#include "windows/agendas/job_sheets/vehicle_windows.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/partners/partner_picker.h"

namespace kavlen {

namespace {

#pragma pack(push, 1)
// The editor's fields in tab order.
struct SheetBuffer {
    // Packed because Conversion copies the struct as plain bytes to and from the dialog's buffer,
    // which is created with sizeof(SheetBuffer). The members follow the order in which TZakListEdi
    // creates its fields, so a new or moved field has to change both places alike.
    ShortString<10> number;
    std::int16_t customer;
    ShortString<20> driver;
    DateNum accepted;
    DateNum completion;
    ShortString<12> plate;
    ShortString<20> chassis;
    ShortString<20> engine;
    Real48 fuel;
    std::int32_t kilometres;
    ShortString<20> type;
    ShortString<20> colour;
    ShortString<12> mixture;
    std::uint16_t equipment;
    std::uint16_t returnParts;
    ShortString<20> technician;
    Real48 estimate;
    Real48 reserved189;  // passed through
    Real48 reserved195;
};
#pragma pack(pop)

// The text is set 3 pixels below the given top, so a label and its input field can be given the
// same top and still line up.
QLabel* Label(QWidget* parent, std::string_view screenText, int left, int top, int width = 110) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(left, top + 3, width, 16);
    return label;
}

TInpStr* Field(QWidget* parent, const char* name, TTypItem type, int chars, int left, int top,
               QLabel* label) {
    auto* field = new TInpStr(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    field->move(left, top);
    field->SetMyLabel(label);
    return field;
}

// Joins the names with semicolons, the separator SetItemList is also given in "NE;ANO". None
// stands before the first name or after the last, so three names give "a;b;c"; a semicolon inside
// a name would count as a separator.
std::string EquipmentCaptions() {
    std::string captions;
    for (int k = 0; k < kEquipmentCount; ++k) {
        if (k) captions += ';';
        captions += Utf8ToCodePage(FileCodePage, kEquipmentNames[k]);
    }
    return captions;
}

// Sets up both sides of a button command: the "tag" property, which MenuItemClick reads to run it,
// and the entry in the window's Commands. The left edge is taken from the Oprava button, so the
// added buttons stand in its column.
QPushButton* CommandButton(TListBoxDialog& window, std::string_view caption, const char* name,
                           int tag, int top) {
    QPushButton* button = window.AddButton(caption, window.Oprava->x(), top);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("tag", tag);
    window.Commands.Include(tag);
    return button;
}

// Works on the chain already open in JobSheetLines, so the caller opens it before the call and
// closes it afterwards. It serves both the editing and the viewing path; `editable` tells them
// apart.
void RunLinesWindow(int year, const JobSheetRecord& record, bool editable) {
    TPolozkyZakLi& lines = *JobSheetLines;
    auto* window = new TCommandListBox(nullptr);
    window->setObjectName(QStringLiteral("TPraceNDDlg"));
    window->setWindowTitle(
        ScreenToQString(FileToScreen("Zakázkový list č. "_kam.str() + JobSheetNumberText(record))));
    window->SetCollection(&lines);
    // The collection belongs to the caller, not to the window: EditSheetLines still asks it for
    // its head after this window has closed.
    window->KeepCollection();
    std::string heading = " "_kam.str() + ScreenToFile(ItemCodeHeading()) +
                          " n á z e v                       množství cena/jedn. "_kam.str();
    // The item-code part comes from ItemCodeHeading(), so the length is not fixed here; whatever
    // goes past 100 characters is dropped.
    if (heading.size() > 100) heading.resize(100);
    window->SetHeading(FileToScreen(heading));
    window->SetHelpContext(482);
    if (window->Nabidka) {
        window->Nabidka->hide();
        window->Nabidka->setFocusPolicy(Qt::NoFocus);
    }
    // On an invoiced sheet the line editor opens with its five fields disabled, even if the window
    // itself was opened for editing.
    const bool writable = editable && !IsJobSheetInvoiced(record);
    window->DialogFactory = [writable](TAccessCollection&) {
        return WrapDialog(new TPolZakListEdi(nullptr, writable));
    };
    if (!editable) {
        CommandSet off;
        for (int c : {kCmNew, kCmDelete}) off.Include(c);
        window->DisableCommands(off);
    }
    CommandButton(*window, "&Tisk"_kam, "Tisk", kCmJobSheetPrint, window->Konec->y() - 30);
    // The year and the record are captured by value, so the handler does not depend on this
    // function's parameters.
    window->OnCommand = [year, record](int command, TListBoxDialog&) {
        if (command != kCmJobSheetPrint) return false;
        PrintJobSheetLines(year, record);
        return true;
    };
    ExecuteDialog(window);
}

// Reads the sheet at the index with this station's mark; false (the reason
// shown) when another station holds it or it is gone.
bool TakeSheet(TZakazListy& list, std::int32_t index, JobSheetRecord& record) {
    // The index is the list window's current row, which need not be a row at all when the list is
    // empty; such a command ends without a message.
    if (index < 0 || index >= list.Count()) return false;
    return list.ReadLocked(index, &record);
}

// Nothing is opened unless the sheet could be taken, and once it is taken the function runs
// through to UnlockRecord, so the mark does not outlive the edit.
void EditSheetLines(TZakazListy& list, std::int32_t index) {
    JobSheetRecord r{};
    if (!TakeSheet(list, index, r)) return;
    OpenJobSheetLines(list.Year(), r, kPartsAndWork);
    RunLinesWindow(list.Year(), r, true);
    // Editing can leave the chain with another first line, so its head goes back into the sheet's
    // record. It has to be read while JobSheetLines is still open and before the record is handed
    // to UnlockRecord.
    r.partsHead = JobSheetLines->Head();
    CloseJobSheetLines();
    list.UnlockRecord(&r);
}

// Follows the same order as EditSheetLines, but the chain is turned into strings, edited as one
// text and then put back as a whole. The memo has no way to cancel, so FromStrings runs on every
// close, also when nothing was changed.
void EditSheetDescription(TZakazListy& list, std::int32_t index) {
    JobSheetRecord r{};
    if (!TakeSheet(list, index, r)) return;
    OpenJobSheetLines(list.Year(), r, kRepairDescription);
    DescriptionLines = JobSheetLines->DescriptionToStrings();
    EditRepairDescription(DescriptionLines, true);
    JobSheetLines->FromStrings(DescriptionLines);
    r.descriptionHead = JobSheetLines->Head();
    CloseJobSheetLines();
    list.UnlockRecord(&r);
}

// Printing takes the sheet as well, so a sheet held by another station is not printed, and the
// record printed is the one just read under the mark.
void PrintSheet(TZakazListy& list, std::int32_t index) {
    JobSheetRecord r{};
    if (!TakeSheet(list, index, r)) return;
    PrintJobSheet(list.Year(), r);
    list.UnlockRecord(&r);
}

// A memo filling the window; OK, Cancel and Help stay hidden, so it closes
// with the close box and always gives its text. Lines in the screen code page.
std::vector<std::string> RunMemo(std::string_view caption, int width, int height, int helpContext,
                                 const std::vector<std::string>& lines, bool editable) {
    auto* dialog = new TDialogSet(nullptr, 0);
    dialog->setObjectName(QStringLiteral("MemoDialog"));
    dialog->SetCaption(caption);
    dialog->SetHelpContext(helpContext);
    // Counts 8 pixels for a character and 17 for a line. The repair description, 58 by 20, gets a
    // window of 494 by 360 and a memo of 484 by 350, which leaves 5 pixels free on every side.
    dialog->resize(width * 8 + 30, height * 17 + 20);
    auto* memo = new TdvrMemo(dialog);
    memo->setObjectName(QStringLiteral("Memo"));
    memo->SetLineWidth(width);
    memo->SetLineCount(height);
    memo->setGeometry(5, 5, width * 8 + 20, height * 17 + 10);
    memo->setReadOnly(!editable);
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The break goes before each line but the first; one after the last line would show up as
        // an extra empty line.
        if (i) text += QLatin1Char('\n');
        text += ScreenToQString(lines[i]);
    }
    memo->setPlainText(text);
    std::vector<std::string> edited;
    // The text is collected when the dialog finishes, whatever its result, so closing with the
    // close box keeps it. The memo is read here and not after ExecuteDialog, so nothing below
    // relies on the dialog still existing.
    QObject::connect(dialog, &QDialog::finished, [&edited, memo](int) {
        for (const std::string& line : memo->Lines()) edited.push_back(line);
    });
    ExecuteDialog(dialog);
    // Trailing empty lines are no text.
    while (!edited.empty() && StripChar('B', ' ', edited.back()).empty()) edited.pop_back();
    return edited;
}

}  // namespace

// A sender without a "tag" property gives 0 from toInt() and is ignored, so 0 cannot serve as a
// command number.
void TCommandListBox::MenuItemClick(QObject* sender) {
    if (const int tag = sender->property("tag").toInt(); tag != 0) HandleCommand(tag);
}

// --- the job-sheet editor

TZakListEdi::TZakListEdi(QWidget* owner, TZakazListy* list, int year, bool editable)
    : TEditDialog(owner, sizeof(SheetBuffer)), list_(list), year_(year), editable_(editable) {
    setObjectName(QStringLiteral("TZakListEdi"));
    SetCaption("Zakázkový list"_kam);
    SetHelpContext(614);
    // l and f are the left edges of the first column's labels and fields, r and rf those of the
    // second. The rows of the first column lie 28 pixels apart, from 10 to 402.
    const int l = 12, f = 125, r = 330, rf = 430;
    // The order of creation from here to Cena gives the fields their numbers: Objednavatel is 2,
    // Spz 6, Vybava 14 and Cena 17. SetFieldLookup, DisableField and ValidCheck use these numbers,
    // so a field inserted in between shifts all that follow.
    Cislo = Field(this, "Cislo", ioString, 10, f, 10, Label(this, "Zakázka č."_win, l, 10));
    Cislo->SetAlignment(Qt::AlignRight);
    Objednavatel =
        Field(this, "Objednavatel", ioInteger, 4, f, 38, Label(this, "Objednavatel"_win, l, 38));
    JmenoFirmy = new TNote(this);
    JmenoFirmy->setGeometry(f + 60, 41, 300, 16);
    Ridic = Field(this, "Ridic", ioString, 20, f, 66, Label(this, "Řidič"_win, l, 66));
    Prijeti = Field(this, "Prijeti", ioDate, 10, f, 94, Label(this, "Datum přijetí"_win, l, 94));
    Termin = Field(this, "Termin", ioDate, 10, f, 122, Label(this, "Termín provedení"_win, l, 122));
    Spz = Field(this, "Spz", ioString, 12, f, 150, Label(this, "SPZ"_win, l, 150));
    Podvozek = Field(this, "Podvozek", ioString, 20, f, 178, Label(this, "Podvozek"_win, l, 178));
    Motor = Field(this, "Motor", ioString, 20, f, 206, Label(this, "Motor"_win, l, 206));
    Palivo = Field(this, "Palivo", ioReal, 5, f, 234, Label(this, "Palivo"_win, l, 234));
    Palivo->SetRealDP(1);
    Label(this, "litrů"_win, f + 60, 234, 40);
    Kilometry =
        Field(this, "Kilometry", ioLongint, 6, f, 262, Label(this, "Kilometry"_win, l, 262));
    Typ = Field(this, "Typ", ioString, 20, f, 290, Label(this, "Typ"_win, l, 290));
    Barva = Field(this, "Barva", ioString, 20, f, 318, Label(this, "Barva"_win, l, 318));
    Smes = Field(this, "Smes", ioString, 12, f, 346, Label(this, "Směs"_win, l, 346));
    Vybava = new TCheckBoxes(this);
    Vybava->setObjectName(QStringLiteral("Vybava"));
    Vybava->setTitle(ScreenToQString("Výbava:"_win));
    Vybava->SetItemList(EquipmentCaptions());
    Vybava->move(r, 66);
    Vybava->resize(150, Vybava->height());
    VratitNd = new TInpCombo(this);
    VratitNd->setObjectName(QStringLiteral("VratitNd"));
    VratitNd->SetItemList("NE;ANO");
    VratitNd->setGeometry(rf, 374, 70, 22);
    VratitNd->SetMyLabel(Label(this, "Vrátit ND"_win, r, 374, 90));
    Technik = Field(this, "Technik", ioString, 20, f, 374, Label(this, "Technik"_win, l, 374));
    Cena = Field(this, "Cena", ioReal, 10, f, 402, Label(this, "Předpokl. cena"_win, l, 402));
    Cena->SetRealDP(0);
    Provedeno = new QLabel(this);
    Provedeno->setObjectName(QStringLiteral("Provedeno"));
    Provedeno->setGeometry(l, 433, 260, 16);
    Label(this, "Kč překročena o"_win, 280, 430, 110);
    Procento = new QLabel(this);
    Procento->setObjectName(QStringLiteral("Procento"));
    Procento->setGeometry(395, 433, 90, 16);
    // Direction 1 fills the dialog's buffer from the record; the other direction builds the record
    // from the buffer. Both go through a local SheetBuffer and memcpy, so the byte buffer needs no
    // particular alignment.
    Conversion = [this](int direction, void* record, std::uint8_t* buffer, TEditDialog&) {
        auto& s = *static_cast<JobSheetRecord*>(record);
        SheetBuffer b{};
        if (direction == 1) {
            // The number is stored right-aligned; the editor shows it without the leading blanks.
            b.number.Assign(StripChar('L', ' ', std::string(s.number.View())), true);
            b.customer = s.customer;
            b.driver = s.driver;
            b.accepted = s.accepted;
            b.completion = s.completion;
            b.plate = s.plate;
            b.chassis = s.chassis;
            b.engine = s.engine;
            b.fuel = s.fuel;
            b.kilometres = s.kilometres;
            b.type = s.type;
            b.colour = s.colour;
            b.mixture = s.mixture;
            b.equipment = s.equipment;
            b.returnParts = s.returnParts;
            b.technician = s.technician;
            b.estimate = s.estimate;
            b.reserved189 = s.reserved189;
            b.reserved195 = s.reserved195;
            std::memcpy(buffer, &b, sizeof b);
            return;
        }
        std::memcpy(&b, buffer, sizeof b);
        // Starts from the record that SetData kept, so members without a field here, such as
        // partsHead and descriptionHead, keep their values. Without this line a saved sheet would
        // lose its chains.
        s = record_;
        // Restores the stored form, right-aligned to ten characters: "42" becomes eight blanks
        // followed by "42".
        s.number = PadLeft(10, StripChar('B', ' ', std::string(b.number.View())));
        s.customer = b.customer;
        s.driver = b.driver;
        s.accepted = b.accepted;
        s.completion = b.completion;
        s.plate = b.plate;
        s.chassis = b.chassis;
        s.engine = b.engine;
        s.fuel = b.fuel;
        s.kilometres = b.kilometres;
        s.type = b.type;
        s.colour = b.colour;
        s.mixture = b.mixture;
        s.equipment = b.equipment;
        s.returnParts = b.returnParts;
        s.technician = b.technician;
        s.estimate = b.estimate;
        s.reserved189 = b.reserved189;
        s.reserved195 = b.reserved195;
    };
    // The calls below address fields by number, so they come after EnsureBuilt; the window is
    // fitted last, when all its children are in place.
    EnsureBuilt();
    SetFieldLookup(2, std::make_unique<TLookupCIF>());
    AddFieldNote(2, JmenoFirmy);
    SetFieldNoteProc(2, 0, PartnerNameNote);
    FitWindowToChildren(this);
}

// A total of 1250 against an estimate of 1000 gives 250 / 1000 * 100 = 25, shown as "25.00 %"; a
// total of 900 gives -10 and so blanks. An estimate closer to zero than 0.009 counts as none,
// which avoids dividing by zero and shows blanks however high the total is.
std::string TZakListEdi::ExcessText(double total, double estimate) {
    const double percent = std::fabs(estimate) < 0.009 ? 0 : (total - estimate) / estimate * 100;
    return percent > 0 ? RealToStrDec(percent, 2) + " %" : std::string(8, ' ');
}

// Takes the estimate from the field and not from record_, so the percentage follows what has just
// been typed. The field must already be filled, which is why SetData calls this last.
void TZakListEdi::ShowExcess() {
    Real48 estimate{};
    Cena->GetData(reinterpret_cast<std::uint8_t*>(&estimate));
    Procento->setText(ScreenToQString(ExcessText(total_, estimate.ToDouble())));
}

void TZakListEdi::SetData(const void* record, std::size_t size) {
    // Kept for Conversion, which rebuilds the record on top of it. The copy takes sizeof record_
    // bytes whatever `size` says, so the caller must pass a whole JobSheetRecord.
    std::memcpy(&record_, record, sizeof record_);
    {
        // The total is counted from a chain of its own, not from the program-wide JobSheetLines;
        // the block releases that chain before the fields are filled.
        JobSheetChain parts(year_, record_, kPartsAndWork);
        total_ = JobSheetTotal(parts);
    }
    // Both forms come out ten characters wide: with the option set, the total has two decimals;
    // otherwise it is a whole number in seven characters, with three blanks where the decimals
    // would stand.
    const bool wide = (ProgramOptionsLow & kOptRoundToHalfCrown) != 0;
    const std::string totalText = wide ? RealToStr(total_, 10, 2) : RealToStr(total_, 7, 0) + "   ";
    Provedeno->setText(ScreenToQString(FileToScreen("Provedené práce+ND "_kam.str() + totalText)));
    TEditDialog::SetData(record, size);
    // The number of an existing sheet stays fixed. ValidCheck relies on the disabled field to skip
    // the search for duplicates, in which the sheet would otherwise find itself.
    if (!NewRecord) Cislo->Disable();
    if (!editable_) {
        for (int n = 1; n <= 17; ++n) DisableField(n);
        Vybava->setEnabled(false);  // the equipment boxes are no typed field
    }
    // Field 6 is the plate, and its lookup is bound to the customer in the record. ValidCheck
    // replaces it whenever the customer field is checked.
    SetFieldLookup(6,
                   std::make_unique<TLookupVozidla>(static_cast<std::int32_t>(record_.customer)));
    ShowExcess();
}

// n is the number of one field, or a number above EditableFieldCount() to check the whole dialog,
// in which case all the blocks marked with `all` run. The base check goes first, and the first
// failure ends the check.
bool TZakListEdi::ValidCheck(int n) {
    if (!TEditDialog::ValidCheck(n)) return false;
    const bool all = n > EditableFieldCount();
    if ((n == 1 || all) && Cislo->isEnabled()) {
        const std::string typed = StripChar('B', ' ', ScreenToFile(Cislo->ScreenText()));
        // At most ten digits are let through, so stoll cannot overflow: 9999999999 is still parsed
        // and then fails the range check. Empty or non-numeric text becomes 0 and fails the same
        // check.
        bool digits = !typed.empty() && typed.size() <= 10;
        for (char c : typed) digits = digits && c >= '0' && c <= '9';
        const long long value = digits ? std::stoll(typed) : 0;
        if (value < 1 || value > 2147483647LL) {
            ShowError("Povolené hodnoty: 1 až 2147483647"_kam);
            return false;
        }
        // The keys are compared as text, so the typed number is first brought to their width: 42
        // becomes eight blanks and "42".
        const std::string key = IntToStrWidth(static_cast<std::int32_t>(value), 10);
        if (list_) {
            for (std::int32_t i = 0; i < list_->Count(); ++i)
                if (list_->KeyAt(i) == key) {
                    ShowError("Tato zakázka již existuje."_kam);
                    return false;
                }
        }
    }
    if (n == 2 || all) {
        auto firm = static_cast<std::int16_t>(TextToLong(ScreenToFile(Objednavatel->ScreenText())));
        // A customer number of zero or less is refused without a message.
        if (firm <= 0) return false;
        if (!PartnerExists(firm)) {
            // An unknown customer can be entered on the spot, and giving up that dialog fails the
            // check. Afterwards the field and the name beside it are set again from firm, so both
            // show the number the dialog ended with.
            if (!NewPartnerDialog(firm)) return false;
            Objednavatel->ShowText(std::to_string(firm));
            UpdateFieldNotes(2);
        }
        // The customer may have changed, so the plate lookup is built anew to offer this
        // customer's vehicles.
        SetFieldLookup(6, std::make_unique<TLookupVozidla>(firm));
    }
    // Runs for the plate field alone and not in the check of the whole dialog, so a chassis or
    // engine number corrected by hand afterwards is not overwritten on saving. A plate missing
    // from the register is no error and leaves both fields as they are.
    if (n == 6 && VehicleList) {
        const auto firm =
            static_cast<std::int32_t>(TextToLong(ScreenToFile(Objednavatel->ScreenText())));
        if (const VehicleItem* v = VehicleList->Find(firm, ScreenToFile(Spz->ScreenText()))) {
            Podvozek->ShowText(FileToScreen(v->record.chassis.View()));
            Motor->ShowText(FileToScreen(v->record.engine.View()));
        }
    }
    // A changed estimate changes the percentage, while total_ stays as SetData counted it.
    if (n == 17 || all) ShowExcess();
    return true;
}

// --- the line editor

TPolZakListEdi::TPolZakListEdi(QWidget* owner, bool editable)
    : TEditDialog(owner, sizeof(JobSheetLine)), editable_(editable) {
    setObjectName(QStringLiteral("TPolZakListEdi"));
    SetCaption("Náhradní díl nebo práce"_kam);
    SetHelpContext(615);
    // The fields are numbered in the order of creation: Sklad 1, Polozka 2, Text 3, Mnozstvi 4,
    // ProdCena 5. No Conversion is set here, so they work directly on the layout of JobSheetLine.
    Sklad = Field(this, "Sklad", ioLongint, 5, 125, 10, Label(this, "Sklad"_win, 12, 10));
    Sklad->SetAlignment(Qt::AlignRight);
    Polozka = new TInpSklPol(this);
    Polozka->setObjectName(QStringLiteral("Polozka"));
    Polozka->SetTypItem(ioString);
    Polozka->SetSizeInChars(15);
    Polozka->move(125, 38);
    Polozka->SetMyLabel(Label(this, "Skl. položka"_win, 12, 38));
    Label(this, "Cena/jedn."_win, 12, 66);
    CenaJedn = new QLabel(this);
    CenaJedn->setObjectName(QStringLiteral("CenaJedn"));
    CenaJedn->setGeometry(125, 69, 110, 16);
    Label(this, "Kč /"_win, 240, 66, 30);
    Jednotka = new QLabel(this);
    Jednotka->setObjectName(QStringLiteral("Jednotka"));
    Jednotka->setGeometry(275, 69, 60, 16);
    Text = Field(this, "Text", ioString, 30, 125, 94, nullptr);
    Mnozstvi = Field(this, "Mnozstvi", ioReal, 12, 125, 122, Label(this, "Množství"_win, 12, 122));
    Mnozstvi->SetRealDP(2);
    ProdCena =
        Field(this, "ProdCena", ioReal, 10, 125, 150, Label(this, "Prodejní cena"_win, 12, 150));
    ProdCena->SetRealDP(2);
    EnsureBuilt();
    SetFieldLookup(1, std::make_unique<TLookupSklad>(38, 5, 1, 1, true));
    Polozka->SetLookupColl(std::make_unique<TLookupSklPol>(0, 0));
    FitWindowToChildren(this);
}

// Works from the warehouse and item now in the fields, so it can follow both SetData and a check
// of the item. Each GetData writes raw bytes, so the variable's type has to match the field's
// type: ioLongint goes into a 32-bit integer.
void TPolZakListEdi::ShowCard() {
    std::int32_t warehouse = 0;
    Sklad->GetData(reinterpret_cast<std::uint8_t*>(&warehouse));
    ShortString<10> item{};
    Polozka->GetData(reinterpret_cast<std::uint8_t*>(&item));
    // Cleared before the lookup, so an unknown warehouse or item leaves both labels empty instead
    // of showing the previous card's price and unit.
    CenaJedn->clear();
    Jednotka->clear();
    if (FindWarehouse(WarehouseNumberText(warehouse)) == 0) return;
    // The card is delivered through the program-wide CardFile, so the pointer and its Found flag
    // are tested before Card is read.
    if (!ReadStockCard(warehouse, item.View()) || !CardFile || !CardFile->Found) return;
    CenaJedn->setText(ScreenToQString(RealToStr(CardFile->Card.averagePrice.ToDouble(), 13, 2)));
    Jednotka->setText(
        ScreenToQString(FileToScreen(StripChar('L', ' ', UnitOfMeasureName(CardFile->Card.unit)))));
}

void TPolZakListEdi::SetData(const void* record, std::size_t size) {
    TEditDialog::SetData(record, size);
    ShowFieldAsText(3);
    if (!editable_)
        for (int n = 1; n <= 5; ++n) DisableField(n);
    // ShowCard reads the fields, so it has to follow the base SetData that fills them.
    ShowCard();
}

bool TPolZakListEdi::ValidCheck(int n) {
    if (!TEditDialog::ValidCheck(n)) return false;
    const bool all = n > EditableFieldCount();
    std::int32_t warehouse = 0;
    // Read before the blocks because the item check needs the warehouse too, also when field 2 is
    // checked alone.
    Sklad->GetData(reinterpret_cast<std::uint8_t*>(&warehouse));
    if (n == 1 || all) {
        const std::string code = WarehouseNumberText(warehouse);
        if (warehouse < 0 || FindWarehouse(code) == 0) {
            ShowError("Sklad neexistuje!"_kam);
            return false;
        }
        OpenCardFile(code);
    }
    if (n == 2 || all) {
        ShortString<10> item{};
        Polozka->GetData(reinterpret_cast<std::uint8_t*>(&item));
        if (!ReadStockCard(warehouse, item.View()) || !CardFile || !CardFile->Found) {
            ShowError("Položka není na skladě"_kam);
            return false;
        }
        // The card's name is offered as the text only on a new line and only when the item field
        // itself is checked. The check of the whole dialog leaves the text alone, so wording
        // changed by the user survives saving.
        if (NewRecord && n == 2) Text->ShowText(FileToScreen(CardFile->Card.name.View()));
        ShowCard();
    }
    if (n == 4 || all) {
        Real48 q{};
        Mnozstvi->GetData(reinterpret_cast<std::uint8_t*>(&q));
        // Only zero is refused, so a negative quantity such as -1 passes; the price below has to
        // be above zero.
        if (q.ToDouble() == 0) {
            ShowError("Nutno zadat množství"_kam);
            return false;
        }
    }
    if (n == 5 || all) {
        Real48 p{};
        ProdCena->GetData(reinterpret_cast<std::uint8_t*>(&p));
        if (!(p.ToDouble() > 0)) {
            ShowError("Nutno zadat cenu"_kam);
            return false;
        }
    }
    return true;
}

// --- memo editors

void EditRepairDescription(std::vector<std::string>& lines, bool editable) {
    std::vector<std::string> edited =
        RunMemo("Popis požadovaných oprav"_kam, 58, 20, 617, lines, editable);
    // A view throws the memo's result away, so the caller's lines stay exactly as they were,
    // including trailing empty lines that RunMemo would cut.
    if (editable) lines = std::move(edited);
}

// A missing file opens an empty memo and is created when the editor closes.
void EditBusinessTerms() {
    std::vector<std::string> lines = ReadBusinessTerms();
    // The memo works in the screen code page and the file in its own, so each line is converted
    // here and back again before writing.
    for (std::string& line : lines) line = FileToScreen(line);
    lines = RunMemo("Obchodní podmínky"_kam, 78, 20, 616, lines, true);
    std::string bytes;
    // Every line gets CR LF, the last one too, so an emptied memo writes a file of no bytes. The
    // file is rewritten on every close, as the memo has no cancel.
    for (const std::string& line : lines) bytes += ScreenToFile(line) + "\r\n";
    if (WriteWholeFile(BusinessTermsFileName(), bytes) != 0)
        ShowErrorBox(BusinessTermsFileName() + ":\r"_kam.str() + "Soubor nelze zapsat"_kam.str());
}

// --- views of another year's sheet

void ViewJobSheet(int year, const JobSheetRecord& record) {
    // The dialog takes a writable record while the caller's is const, so it gets a copy. The null
    // list passed on the next line leaves out the search for duplicate numbers.
    JobSheetRecord r = record;
    auto* dialog = new TZakListEdi(nullptr, nullptr, year, false);
    // The register that led here (205) works on the program-wide vehicle
    // list: it is used as it is, and only a list opened here is closed.
    const bool ownList = !VehicleList;
    if (ownList) OpenVehicleList();
    ExecuteDialogObject(dialog, &r, sizeof r);
    if (ownList) CloseVehicleList();
}

void ViewJobSheetLines(int year, const JobSheetRecord& record) {
    // Unlike EditSheetLines, this takes no mark and reads no head back, because the window is
    // opened without editing.
    OpenJobSheetLines(year, record, kPartsAndWork);
    RunLinesWindow(year, record, false);
    CloseJobSheetLines();
}

void ViewRepairDescription(int year, const JobSheetRecord& record) {
    OpenJobSheetLines(year, record, kRepairDescription);
    // The strings are a copy of the text, so the chain can be closed before the memo opens and is
    // not held while the user reads.
    std::vector<std::string> lines = JobSheetLines->DescriptionToStrings();
    CloseJobSheetLines();
    EditRepairDescription(lines, false);
}

// --- the list window

void ShowJobSheets() {
    // The list stays open for the whole life of the window: the editor factory and the command
    // handler below hold references to it, so it is closed only after ExecuteDialog returns.
    OpenJobSheetList(WorkingPeriod.Year2);
    TZakazListy& list = *JobSheetList;
    auto* window = new TCommandListBox(nullptr);
    window->setObjectName(QStringLiteral("TZakazListyDlg"));
    window->setWindowTitle(ScreenToQString("Zakázkové listy"_win));
    window->SetCollection(&list);
    window->KeepCollection();
    window->SetHeading(FileToScreen("    Zakázka č. ze dne        o d b ě r a t e l         "_kam));
    window->SetHelpContext(481);
    // The editor gets the list as well, so that a new sheet's number can be checked against those
    // already there.
    window->DialogFactory = [&list](TAccessCollection&) {
        return WrapDialog(new TZakListEdi(nullptr, &list, list.Year(), true));
    };
    const int bottom = window->Konec->y();
    CommandButton(*window, "Prá&ce, ND"_kam, "PraceND", kCmJobSheetLines, bottom - 90);
    CommandButton(*window, "Popi&s oprav"_kam, "PopisOprav", kCmRepairDescription, bottom - 60);
    CommandButton(*window, "&Tisk"_kam, "Tisk", kCmJobSheetPrint, bottom - 30);
    auto* menu = new QMenu(window);
    AddCommandItem(menu, FileToScreen("&Tisk"_kam), kCmJobSheetPrint, QKeySequence(Qt::Key_F3));
    AddCommandItem(menu, FileToScreen("Prá&ce, ND"_kam), kCmJobSheetLines,
                   QKeySequence(Qt::Key_F2));
    AddCommandItem(menu, FileToScreen("&Odemknutí"_kam), kCmJobSheetUnlock);
    AddCommandItem(menu, FileToScreen("O&bchodní podmínky"_kam), kCmBusinessTerms);
    AddCommandItem(menu, FileToScreen("Popi&s oprav"_kam), kCmRepairDescription);
    AddCommandItem(menu, FileToScreen("&Zruš příznak fakturace"_kam), kCmClearInvoiced);
    AddCommandItem(menu, FileToScreen("Číselník &vozidel"_kam), kCmVehicles);
    // These four have a menu item but no button, so they are added here; CommandButton has already
    // included the other three.
    for (int c : {kCmJobSheetUnlock, kCmBusinessTerms, kCmClearInvoiced, kCmVehicles})
        window->Commands.Include(c);
    window->SetPopupMenu(menu);
    // The keys get actions of their own on the window, so F2 and F3 work without the popup menu
    // being opened.
    for (auto [key, command] :
         {std::pair{Qt::Key_F2, kCmJobSheetLines}, std::pair{Qt::Key_F3, kCmJobSheetPrint}}) {
        auto* action = new QAction(window);
        action->setShortcut(key);
        QObject::connect(action, &QAction::triggered, window,
                         [window, command] { window->HandleCommand(command); });
        window->addAction(action);
    }
    window->SetStatusInfo(" "_kam.str() + "\x05" + " vyfakturovaná zakázka "_kam.str());
    // Starts on the last sheet; an empty list has no row to select.
    if (list.Count() > 0) window->SelectItem(list.Count() - 1);
    window->OnCommand = [&list](int command, TListBoxDialog& w) {
        const std::int32_t i = w.CurrentIndex();
        switch (command) {
            case kCmJobSheetPrint:
                PrintSheet(list, i);
                break;
            case kCmJobSheetLines:
                EditSheetLines(list, i);
                break;
            case kCmJobSheetUnlock:
                if (i >= 0 && i < list.Count()) list.ConfirmUnlock(i);
                break;
            case kCmBusinessTerms:
                EditBusinessTerms();
                break;
            case kCmRepairDescription:
                EditSheetDescription(list, i);
                break;
            case kCmClearInvoiced:
                list.ClearInvoicedAt(i);
                break;
            case kCmVehicles:
                ShowVehicles(false);
                break;
            default:
                // A command not handled here is reported as such and skips the refresh below.
                return false;
        }
        // The commands above may have changed the records behind the rows, so the cached ones are
        // dropped before the redraw; the other way round, old data would be drawn again.
        list.ClearCache();
        w.Redraw();
        return true;
    };
    ExecuteDialog(window);
    CloseJobSheetList();
}

}  // namespace kavlen
