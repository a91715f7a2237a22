/*
 * Offers the partners for picking without copying them: the list holds empty placeholders and
 * fetches each line from the open register when asked. Its function keys work in two steps.
 * KeyCommand notes the command in Remembered and turns it into the search command, then
 * AfterKeyCommand carries out what was noted and moves the selection. After anything that may
 * change the register, SyncCount must run so that placeholders and cached lines match it again.
 * The dialogs for sort order and name search, the condition search and the name note complete the
 * picker, and they share the global PartnerRegister, which may be null.
 */
#include "windows/partners/partner_picker.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <vector>

#include "base/condition.h"
#include "base/messages/status_hints.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "ui/condition_builder.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/partners/partner_edit_dialog.h"

namespace kavlen {

namespace {

constexpr int kSearchTextLength = 30;

// Walks the register from the start, so with equal numbers the lowest index wins. Returns -1 when
// the number is missing or no register is open.
std::int32_t FirstEntryOf(std::int32_t number) {
    TSeznamODB* reg = PartnerRegister;
    if (!reg) return -1;
    for (std::int32_t i = 0; i < reg->Count(); ++i)
        if (reg->Entry(i).number == number) return i;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- TLookupCIF

TLookupCIF::TLookupCIF() : TLookupColl(62, 3, 4) {
    ColumnHeading = " Seznam obchodních partnerů "_kam;
    SetText(kLookupCaptionText, "Seznam obchodních partnerů"_kam);
    WinColumn = 30;
    LookupHelpContext = 643;
    FKeyCommand[0] = kCmPartnerOrder;
    FKeyCaption[0] = "třídění"_kam;
    FKeyCommand[1] = kCmPartnerShow;
    FKeyCaption[1] = "zobrazení"_kam;
    FKeyCommand[2] = kCmLookupSearch;
    FKeyCaption[2] = "hledání"_kam;
    // The condition search has no key of its own elsewhere: F5 passes it.
    FKeyCommand[3] = kCmPartnerConditions;
    FKeyCaption[3] = "výběr"_kam;
    // Typing can search only while the register is sorted by a text. The two flags are kept equal,
    // here and after a change of order.
    TypedSearch = PartnerRegister && PartnerRegister->SortOrder() != kPartnerOrderNumber;
    IncrementalSearch = TypedSearch;
    // The cache must exist before SyncCount, which clears it.
    CreateCache(50);
    SyncCount();
}

// The list is emptied here, while this class's FreeItem is still in force; once the base
// destructor runs, virtual calls no longer reach it.
TLookupCIF::~TLookupCIF() {
    FreeCache();
    DeleteAll();
}

// Empty on purpose: the items are placeholders that own no memory.
void TLookupCIF::FreeItem(Item) {}

// With 120 partners the list gets 120 placeholders; without a register it gets none. Clearing the
// cache matters even when the count is the same, since the lines behind the indexes may have
// changed order.
void TLookupCIF::SyncCount() {
    DeleteAll();
    const std::int32_t count = PartnerRegister ? PartnerRegister->Count() : 0;
    AppendEmpty(count);
    ClearCache();
}

// The index is compared with the register's present count, as the register may have shrunk since
// the last SyncCount. Such a line shows as a blank.
void TLookupCIF::GetText(std::int32_t index, std::string& line) {
    line = PartnerRegister && index < PartnerRegister->Count() ? PartnerRegister->LineText(index)
                                                               : std::string(" ");
}

void TLookupCIF::GetKeyText(std::int32_t index, std::string& text) {
    std::string line;
    GetText(index, line);
    text = FileToScreen(KeyOfLine(line));
}

// A number that is not in the register leaves the selection where it was.
void TLookupCIF::Locate(std::string_view text) {
    const std::int32_t index = FirstEntryOf(static_cast<std::int32_t>(LeadingNumber(text)));
    if (index >= 0) Current = index;
}

// False says that typed search does not apply in this order. True says the text was dealt with,
// even if nothing matched and Current stayed put.
bool TLookupCIF::SearchTyped(std::string_view text) {
    if (!TypedSearch || !PartnerRegister) return false;
    // The text is cut to 30 characters, converted to the screen code page and then put in upper
    // case, in the form FindText is given here.
    std::string screen = ConvertCP(
        text.substr(0, std::min<std::size_t>(kSearchTextLength, text.size())), 0, ScreenCodePage);
    UpperCaseCz(screen, ScreenCodePage);
    std::int32_t position = -1;
    if (PartnerRegister->FindText(screen, kFindIncremental, position)) Current = position;
    return true;
}

// An unknown number is still accepted unless MustExist is set. The selection moves only to a
// number that exists.
bool TLookupCIF::CheckKey(std::string_view text) {
    const auto number = static_cast<std::int32_t>(LeadingNumber(text));
    const bool found = PartnerExists(number);
    if (found) Current = FirstEntryOf(number);
    SyncCount();
    return found || !MustExist;
}

// Each command handled here leaves as kCmLookupSearch, which leads to AfterKeyCommand. A plain F4
// already is that command and passes untouched, so Remembered stays 0 and means the text search.
void TLookupCIF::KeyCommand(std::uint16_t& command, std::int32_t) {
    if (command == kCmPartnerOrder) {
        std::uint16_t order = PartnerSortOrder;
        // The comparison uses the order the open register really has. A cancelled dialog or an
        // unchanged choice therefore skips the costly reopening.
        const std::uint16_t before = PartnerRegister ? PartnerRegister->SortOrder() : order;
        if (AskPartnerSortOrder(order) && order != before) {
            // AskPartnerSortOrder has stored the new PartnerSortOrder by now, so the register is
            // opened after the setting has changed. No reference into the old register may be kept
            // across these two calls.
            ClosePartnerRegister();
            OpenPartnerRegister();
            TypedSearch = order != kPartnerOrderNumber;
            IncrementalSearch = TypedSearch;
        }
        SyncCount();
        // The window takes the new lines and selects the current one again.
        Remembered = kCmPartnerOrder;
        command = kCmLookupSearch;
    } else if (command == kCmPartnerConditions || command == kCmPartnerShow) {
        Remembered = command;
        command = kCmLookupSearch;
    }
}

// The index is both input and result: each branch may move it, and a value that is not negative
// becomes the current line. After a change of order it is taken from Current instead.
void TLookupCIF::AfterKeyCommand(std::int32_t& index) {
    switch (Remembered) {
        case kCmPartnerConditions:
            SearchPartnerByConditions(index);
            break;
        case kCmPartnerShow:
            ShowPartner(index);
            break;
        case kCmPartnerOrder:
            index = Current;
            break;
        default: {
            int mode = 0;
            if (AskPartnerSearchText(SearchTextValue, kSearchTextLength, mode) == kModalOk &&
                PartnerRegister)
                PartnerRegister->FindText(SearchTextValue, kFindContains, index);
            break;
        }
    }
    // Without this reset the next plain F4 would repeat the last remembered command instead of
    // asking for a text.
    Remembered = 0;
    if (index >= 0) Current = index;
}

// Works on a local copy of the record and ignores the dialog's result, so nothing is written back
// to the register from here. NewRecord is cleared before SetData, which reads it.
void TLookupCIF::ShowPartner(std::int32_t index) {
    if (!PartnerRegister || index < 0 || index >= PartnerRegister->Count()) return;
    PartnerRecord record;
    PartnerRegister->ReadAt(index, record);
    TAktPolODB dialog(MainWindowWidget);
    dialog.NewRecord = false;
    dialog.SetData(&record, sizeof record);
    for (int n = 1; n <= kPartnerFieldDealer; ++n) dialog.DisableField(n);
    dialog.exec();
}

// ---------------------------------------------------------------- sort order and name search

TNastavTrideniODB::TNastavTrideniODB(QWidget* owner, std::uint16_t order) : OpenerDialog(owner) {
    // In the English interface the texts of group 21 of the program's string library.
    setWindowTitle(ScreenToQString(GetProgText(21, 1, "Třídící hledisko"_win)));
    setModal(true);
    auto* group = new QGroupBox(ScreenToQString(GetProgText(21, 2, "Třídit dle"_win)), this);
    group->setGeometry(10, 8, 200, 100);
    std::vector<std::string> items = {"číslo firmy"_win, "název"_win, "místo"_win};
    TranslateRadioItems(21, 3, items);
    for (int i = 0; i < 3; ++i) {
        Items[i] = new QRadioButton(ScreenToQString(items[i]), group);
        Items[i]->move(12, 22 + 24 * i);
    }
    // The button's position is the order value, from 0 to 2; anything larger selects the first
    // button.
    Items[order < 3 ? order : 0]->setChecked(true);
    OkButton = new QPushButton(ScreenToQString("&V pořádku"_win), this);
    OkButton->setGeometry(10, 116, 95, 26);
    OkButton->setDefault(true);
    auto* cancel = new QPushButton(ScreenToQString("&Zrušit"_win), this);
    cancel->setGeometry(115, 116, 95, 26);
    // The codes given to done come back from exec, where the callers compare them with kModalOk.
    connect(OkButton, &QPushButton::clicked, this, [this] { done(kModalOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(kModalCancel); });
    resize(220, 152);
}

std::uint16_t TNastavTrideniODB::Order() const {
    for (std::uint16_t i = 0; i < 3; ++i)
        if (Items[i]->isChecked()) return i;
    return 0;
}

// The preselected button comes from the argument. On cancel the argument stays as it was and
// nothing is written.
bool AskPartnerSortOrder(std::uint16_t& order) {
    ReadTriParOd();
    TNastavTrideniODB dialog(MainWindowWidget, order);
    if (dialog.exec() != kModalOk) return false;
    order = dialog.Order();
    // The global is set first, because WriteTriParOd takes no argument and is called to save the
    // setting.
    PartnerSortOrder = order;
    WriteTriParOd();
    return true;
}

TZadejOdberEdi::TZadejOdberEdi(QWidget* owner) : OpenerDialog(owner) {
    // In the English interface the texts of group 15 of the program's string library.
    setWindowTitle(ScreenToQString(GetProgText(15, 1, "Podmínka pro hledání"_win)));
    setModal(true);
    auto* label = new QLabel(
        ScreenToQString(GetProgText(15, 2, "Název odběratele (stačí i část)"_win)), this);
    label->move(10, 10);
    Text = new QLineEdit(this);
    // This limit also cuts a longer text put in from an earlier search.
    Text->setMaxLength(20);
    Text->setGeometry(10, 32, 200, 22);
    auto* note = new QLabel(
        ScreenToQString(GetProgText(15, 3, "Zadaný vzor se nachází kdekoli uvnitř názvu."_win)),
        this);
    note->move(10, 60);
    OkButton = new QPushButton(ScreenToQString("&V pořádku"_win), this);
    OkButton->setGeometry(10, 88, 95, 26);
    OkButton->setDefault(true);
    auto* cancel = new QPushButton(ScreenToQString("&Zrušit"_win), this);
    cancel->setGeometry(115, 88, 95, 26);
    connect(OkButton, &QPushButton::clicked, this, [this] { done(kModalOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(kModalCancel); });
    resize(300, 124);
}

// F1 is accepted so that it does not travel on to the parent window, even when no help hook is
// installed. Other keys must reach the base class, which handles Enter and Esc.
void TZadejOdberEdi::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (HelpCalls.showHelp) HelpCalls.showHelp(kHelpContext);
        event->accept();
        return;
    }
    OpenerDialog::keyPressEvent(event);
}

// The text is shown as the starting value and replaced only on OK, without trailing blanks and cut
// to the given length. With a length of 30 the input's own limit of 20 characters takes effect
// first.
int AskPartnerSearchText(std::string& text, int length, int& mode) {
    mode = 0;
    TZadejOdberEdi dialog(MainWindowWidget);
    dialog.Text->setText(ScreenToQString(text));
    const int result = dialog.exec();
    if (result == kModalOk)
        text = StripChar('R', ' ', QStringToScreen(dialog.Text->text()))
                   .substr(0, static_cast<std::size_t>(length));
    return result;
}

// ---------------------------------------------------------------- condition search

bool SearchPartnerByConditions(std::int32_t& index) {
    TSeznamODB* reg = PartnerRegister;
    if (!reg) return false;
    // The condition fields keep pointers into this one record. It must therefore outlive the list,
    // and each partner has to be read into this same object for the condition to see its values.
    PartnerRecord r;
    CondFieldList fields;
    auto add = [&fields](CondFieldList node) { AppendCondField(fields, std::move(node)); };
    add(NewCondField("Firma", 'I', &r.number));
    add(NewCondField("IČO"_kam, 'S', r.companyNumber));
    add(NewCondField("FÚ"_kam, 'I', &r.taxOffice));
    add(NewCondField("DIČ"_kam, 'S', r.vatNumber));
    for (int i = 0; i < 4; ++i)
        add(NewCondField("Účet "_kam.str() + std::to_string(i + 1), 'S', r.accounts[i].number));
    add(NewCondField("Název 1"_kam, 'S', r.registeredName));
    add(NewCondField("Název 2"_kam, 'S', r.further1));
    add(NewCondField("Ulice", 'S', r.street));
    add(NewCondField("Pošta"_kam, 'S', r.place));
    add(NewCondField("PSČ"_kam, 'L', &r.postcode));
    bool found = false;
    {
        TGenerPodminku builder(GetProgText(19, 5, "Výběr odběratele"_kam), 10, fields.get());
        if (builder.exec() == 1) {
            ShowStatusHint("Běží prohledávání partnerů"_kam);
            // The search starts at the first entry each time and stops at the first match in the
            // present sort order, so the same condition finds the same partner again. Without a
            // match the caller's index is left alone.
            for (std::int32_t i = 0; i < reg->Count() && !found; ++i) {
                reg->ReadAt(i, r);
                if (EvalActiveCondition()) {
                    index = i;
                    found = true;
                }
            }
            ClearStatusHint();
        }
    }
    // Both clean-ups also run after a cancel. The inner block has already destroyed the builder,
    // which was given the field list, before that list is freed.
    DoneCondition(ActiveCondition);
    FreeCondFieldList(fields);
    return found;
}

// ---------------------------------------------------------------- the note

void PartnerNameNote(TInpStr& field, TNote& note, QWidget*) {
    std::string name;
    if (PartnerRegister) {
        // Leading blanks are removed before the number is read from the field's text, which may be
        // aligned to the right.
        const auto number =
            static_cast<std::int32_t>(LeadingNumber(StripChar('L', ' ', field.ScreenText())));
        name = StripChar('R', ' ', PartnerName(number));
    }
    // An unknown number, an empty name and a closed register all end in a filler 20 characters
    // long.
    if (!name.empty()) {
        note.SetNote(name);
    } else if (PartnerNoteFillChar == 196) {
        // The DOS line character, which the screen code page lacks.
        note.setText(QString(20, QChar(0x2500)));
    } else {
        note.SetNote(RepeatChar(static_cast<char>(PartnerNoteFillChar), 20));
    }
}

}  // namespace kavlen
