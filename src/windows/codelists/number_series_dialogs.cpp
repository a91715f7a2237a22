/*
 * Runs the editors of the document and the invoice number series on one shared scheme.
 * SeriesListAccess is a table of functions over the real list, and TSeriesLines shows that list to
 * the window through one placeholder object per series. An edit goes from TakeOut through the
 * dialog to TakeIn, after which Sync rebuilds the placeholders. Open has to succeed before a
 * TSeriesLines is built, and Close comes after the window has finished. Both dialogs check their
 * number ranges through CheckRange and SeriesRangeError.
 */
#include "windows/codelists/number_series_dialogs.h"

#include <QCheckBox>
#include <cstring>
#include <memory>
#include <vector>

#include "base/base_object.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/program/working_period.h"
#include "sales/invoices/invoice_series.h"
#include "stock/documents/document_series.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

using codelist_dialog::Field;
using codelist_dialog::Label;
using codelist_dialog::NumberValue;

constexpr int kCmResetSeries = 203;

// Without a loaded list the answer is 0, which matches neither the 5 nor the 4 asked for below:
// the cash-desk field stays closed and an invoice series is refused.
int CharacteristicOfType(int type) {
    return SeznamDP != nullptr ? SeznamDP->CharacteristicOf(type) : 0;
}

// Checks fields 3..5 of a range (first, end, last used) numbered from `base`.
bool CheckRange(TEditDialog& dialog, int fieldNumber, int base, TInpStr* first, TInpStr* last,
                TInpStr* used) {
    // Turns a field number into a step from 1 to 3: with base 3, field 4 is step 2; with base 4,
    // field 6 is step 3. Other fields pass untouched.
    const int step = fieldNumber - base + 1;
    if (step < 1 || step > 3) return true;
    const std::string error =
        SeriesRangeError(step, NumberValue(first), NumberValue(last), NumberValue(used));
    if (error.empty()) return true;
    dialog.ShowError(error);
    return false;
}

}  // namespace

// Checks only the rule of the given step, so a range is fully checked only after all three steps.
// For a range from 100 to 200 the last used number may be 99, meaning none used yet, up to 199; 98
// and 200 are refused.
std::string SeriesRangeError(int field, std::int32_t first, std::int32_t last,
                             std::int32_t lastUsed) {
    if (field == 1 && first <= 0) return "Počáteční číslo dokladu musí být větší jak nula"_kam;
    if (field == 2 && last <= first)
        return "Konečné číslo dokladu musí být větší jak počáteční"_kam;
    if (field == 3 && !(first - 1 <= lastUsed && lastUsed < last))
        return "Poslední číslo dokladu musí ležet uvnitř intervalu"_kam;
    return {};
}

// ---------------------------------------------------------------- the lines

TSeriesLines::TSeriesLines(const SeriesListAccess& access)
    : TAccessCollection(20, 10), access_(access) {
    // Calls access_.Count, so the list behind the access must already be open.
    Sync();
}

TSeriesLines::~TSeriesLines() = default;

// The placeholders carry no data; they only give the collection the right count, while GetText
// asks the access by index. The cache is cleared because its lines may belong to the former order.
void TSeriesLines::Sync() {
    FreeAll();
    const int n = access_.Count();
    for (int i = 0; i < n; ++i) AtInsert(i, new TBaseObject);
    ClearCache();
}

void TSeriesLines::GetText(std::int32_t index, std::string& line) {
    line = access_.Text(index);
}

// The buffer must hold at least RecordSize bytes. An index of -1 means that no listed series is
// being edited, so a delete would have nothing to remove.
void TSeriesLines::SetNew(void* record) {
    std::memset(record, 0, static_cast<std::size_t>(access_.RecordSize));
    takenOut_ = -1;
}

// Copies the series out and drops its placeholder, so the collection is one line shorter during
// the edit. The index is kept for ConfirmDelete.
void TSeriesLines::TakeOut(std::int32_t index, void* record) {
    access_.TakeOut(index, record);
    takenOut_ = index;
    AtFree(index);
}

void TSeriesLines::TakeIn(void* record) {
    // A cancelled edit or a refused delete: the series never left the list.
    if (Accepted) access_.TakeIn(record, IsNew);
    takenOut_ = -1;
    // Needed after a cancel too, since TakeOut removed a placeholder; an accepted series may also
    // have moved to another position.
    Sync();
}

// The base class asks first. A refusal keeps takenOut_, and the later TakeIn resets it. After
// consent the remembered index is passed to the access, which works because TakeOut leaves the
// series in the underlying list.
bool TSeriesLines::ConfirmDelete(void* record) {
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    if (access_.Delete && takenOut_ >= 0) access_.Delete(takenOut_);
    takenOut_ = -1;
    Sync();
    return true;
}

// ---------------------------------------------------------------- document series

// The year's document series (KVC05.DAT).
SeriesListAccess DocumentSeriesAccess() {
    SeriesListAccess a;
    a.RecordSize = sizeof(DocumentSeriesRecord);
    // Written on every change.
    a.Open = [] {
        if (!OpenSeriesList()) return false;
        SeriesList->SaveAtOnce = true;
        return true;
    };
    a.Close = FreeSeriesList;
    a.Count = [] { return static_cast<int>(SeriesList->Items.size()); };
    a.Text = [](int i) { return SeriesList->GetText(i); };
    a.TakeOut = [](int i, void* record) {
        // TakeOut works on the current series, so the index must be set first; Delete below does
        // the same.
        SeriesList->Current = i;
        const DocumentSeriesRecord r = SeriesList->TakeOut();
        std::memcpy(record, &r, sizeof r);
    };
    a.TakeIn = [](const void* record, bool isNew) {
        DocumentSeriesRecord r;
        std::memcpy(&r, record, sizeof r);
        // Cleared so that whatever the edit buffer held in these bytes is not stored.
        std::memset(r.reserved, 0, sizeof r.reserved);
        return SeriesList->TakeIn(r, isNew);
    };
    a.Delete = [](int i) {
        SeriesList->Current = i;
        SeriesList->ConfirmDelete();
    };
    a.ResetAll = [] { SeriesList->ResetAll(); };
    return a;
}

TCisRadaEdi::TCisRadaEdi(QWidget* owner, bool isNew)
    : TEditDialog(owner, sizeof(SeriesDialogRecord)), isNew_(isNew) {
    SetCaption("Číselná řada"_kam);
    SetHelpContext(597);
    resize(380, 180);
    const int width = DocumentNumberLength();
    Druh = Field(this, ioByte, 2, 200, 10, Label(this, "druh pohybu:"_win, 10));
    Pokladna = Field(this, ioLongint, 1, 200, 38, Label(this, "pokladní:"_win, 38));
    Od =
        Field(this, ioLongint, width, 200, 66, Label(this, "počáteční číslo dokladu:"_win, 66, 12));
    Do = Field(this, ioLongint, width, 200, 94, Label(this, "koncové číslo dokladu"_win, 94));
    Posledni =
        Field(this, ioLongint, width, 200, 122, Label(this, "poslední číslo dokladu:"_win, 122));
    EnsureBuilt();
    codelist_dialog::SetPickList(*Druh, std::make_unique<TLookupDP>(true));
    if (!isNew_) DisableField(1);
    // No record has been set yet at this point; ValidEdit and ValidCheck repeat the call once the
    // fields hold values.
    PlaceCashDesk();
}

// The field opens only for a new series of characteristic 5. An existing one keeps its value but
// is locked. For other types it is also cleared, so that a number typed before the type was
// changed is not stored with the series.
void TCisRadaEdi::PlaceCashDesk() {
    if (CharacteristicOfType(NumberValue(Druh)) == 5) {
        if (isNew_)
            EnableField(2);
        else
            DisableField(2);
    } else {
        ClearField(2);
        DisableField(2);
    }
}

bool TCisRadaEdi::ValidEdit(int fieldNumber) {
    if (fieldNumber == 2) PlaceCashDesk();
    return TEditDialog::ValidEdit(fieldNumber);
}

bool TCisRadaEdi::ValidCheck(int fieldNumber) {
    if (fieldNumber == 1) PlaceCashDesk();
    if (!CheckRange(*this, fieldNumber, 3, Od, Do, Posledni)) return false;
    return TEditDialog::ValidCheck(fieldNumber);
}

TCisRadyDlg::TCisRadyDlg(QWidget* owner) : TListBoxDialog(owner) {}

// The new button takes over the place and size of the hidden Nabidka. The check box is sized
// before it is moved, because its width sets its left edge: in a window 400 wide, a box of 120
// starts at 272.
void TCisRadyDlg::SetupControls() {
    Nabidka->hide();
    Nastaveni = AddButton("N&astavení"_kam, Nabidka->x(), Nabidka->y());
    Nastaveni->resize(Nabidka->size());
    Nastaveni->setProperty("tag", kCmResetSeries);
    AktualniObdobi = new QCheckBox(ScreenToQString("aktuální období"_win), this);
    AktualniObdobi->adjustSize();
    AktualniObdobi->move(width() - AktualniObdobi->width() - 8, Nadpis->y());
    AktualniObdobi->show();
}

void TCisRadyDlg::MenuItemClick(QObject* sender) {
    if (sender == Nastaveni) NewButtonClick(Nastaveni);
}

bool TCisRadyDlg::HandleCommand(int command) {
    if (command != kCmResetSeries) return TListBoxDialog::HandleCommand(command);
    if (AskYesNo("Nastaví číslo posledního dokladu na začátek řady pro všechny DP"_kam)) {
        SeriesList->ResetAll();
        // The reset changes the series themselves, so the placeholders and their cached texts are
        // rebuilt before the window counts and redraws its lines.
        if (auto* lines = dynamic_cast<TSeriesLines*>(GetCollection())) lines->Sync();
        SetItemCount(GetCollection()->Count());
        Redraw();
    }
    return true;
}

void EditDocumentSeriesAgenda(QWidget* owner) {
    ReleaseParamFile();
    SeriesListAccess access = DocumentSeriesAccess();
    if (!access.Open()) return;
    auto* window = new TCisRadyDlg(owner);
    window->setWindowTitle(ScreenToQString(FileToScreen("Číselné řady pro doklady"_kam)));
    window->SetCollection(new TSeriesLines(access));
    window->SetHeading(FileToScreen(" DP     počátek     konec  poslední    "_kam));
    window->CenterX = true;
    window->SetHelpContext(471);
    window->DialogFactory = [owner](TAccessCollection& list) {
        return WrapDialog(new TCisRadaEdi(owner, list.IsNew));
    };
    window->FinishCreation();
    // SetupControls creates the check box, so it can be set only after FinishCreation.
    window->AktualniObdobi->setChecked(ParamRecord().documentNumberingSwitch == 1);
    bool current = false;
    // The state is read while the window still exists, not after ExecuteDialog has returned. The
    // captured reference is good because current outlives that call.
    QObject::connect(window, &QDialog::finished, window,
                     [window, &current] { current = window->AktualniObdobi->isChecked(); });
    ExecuteDialog(window);
    access.Close();
    // The switch is written however the window was closed; without the lock it keeps its old
    // value.
    if (LockParamFile()) {
        ParamRecord().documentNumberingSwitch = current ? 1 : 0;
        WriteParamFile();
    }
}

// ---------------------------------------------------------------- invoice series

namespace {

// The invoice series as the editor window shows them, and the movement type
// of the series taken out for editing (0 for a new one).
std::unique_ptr<TCislaFaktur> gInvoiceSeries;
int gEditedType = 0;

}  // namespace

// The invoice series (KVC07.DAT).
SeriesListAccess InvoiceSeriesAccess() {
    // The dialog's record is the head of the stored one, so it fits into a buffer of RecordSize
    // bytes.
    static_assert(sizeof(InvoiceSeriesDialogRecord) <= sizeof(InvoiceSeriesRecord));
    SeriesListAccess a;
    a.RecordSize = sizeof(InvoiceSeriesRecord);
    a.Open = [] {
        // Each opening builds the list anew and Close destroys it, so the other functions may be
        // called only between the two.
        gInvoiceSeries = std::make_unique<TCislaFaktur>();
        gEditedType = 0;
        return true;
    };
    a.Close = [] { gInvoiceSeries.reset(); };
    a.Count = [] { return static_cast<int>(gInvoiceSeries->Items.size()); };
    a.Text = [](int i) { return gInvoiceSeries->GetText(i); };
    a.TakeOut = [](int i, void* record) {
        // A copy only: the series stays in Items, and gEditedType remembers which one the edited
        // record replaces.
        const InvoiceSeriesRecord r =
            ToRecord(gInvoiceSeries->Items.at(static_cast<std::size_t>(i)));
        gEditedType = r.movementType;
        std::memcpy(record, &r, sizeof r);
    };
    a.TakeIn = [](const void* record, bool isNew) {
        // The dialog fills only the head of the record; the rest is stored as zeros and not as
        // leftover buffer bytes.
        InvoiceSeriesRecord r{};
        std::memcpy(&r, record, sizeof(InvoiceSeriesDialogRecord));
        const bool stored = gInvoiceSeries->EditorTakeIn(r, isNew ? 0 : gEditedType);
        gEditedType = 0;
        // After a refused store the list is loaded again, dropping what the attempt may have
        // changed in memory.
        if (!stored) gInvoiceSeries->Load();
        return stored;
    };
    a.Delete = [](int i) {
        gInvoiceSeries->EditorDelete(
            gInvoiceSeries->Items.at(static_cast<std::size_t>(i)).movementType);
    };
    return a;
}

TCisRadaFEdi::TCisRadaFEdi(QWidget* owner, bool isNew)
    : TEditDialog(owner, sizeof(InvoiceSeriesDialogRecord)), isNew_(isNew) {
    SetCaption("Číselná řada"_kam);
    SetHelpContext(598);
    resize(420, 210);
    const int width = InvoiceNumberLength();
    Nazev = Field(this, ioString, 30, 170, 10, Label(this, "název řady:"_win, 10));
    Druh = Field(this, ioByte, 2, 170, 38, Label(this, "druh pohybu:"_win, 38));
    Ucet = Field(this, ioLongint, 6, 170, 66, Label(this, "účet MD odběratele:"_win, 66));
    Od = Field(this, ioLongint, width, 170, 94, Label(this, "počáteční číslo faktury:"_win, 94));
    Do = Field(this, ioLongint, width, 170, 122, Label(this, "koncové číslo faktury:"_win, 122));
    Posledni =
        Field(this, ioLongint, width, 170, 150, Label(this, "poslední číslo faktury:"_win, 150));
    EnsureBuilt();
    codelist_dialog::SetPickList(*Druh, std::make_unique<TLookupDP>(false));
}

bool TCisRadaFEdi::ValidEdit(int fieldNumber) {
    // The movement type of an existing series is fixed; only a new series may choose it.
    if (fieldNumber == 1 && !isNew_) DisableField(2);
    return TEditDialog::ValidEdit(fieldNumber);
}

bool TCisRadaFEdi::ValidCheck(int fieldNumber) {
    // An empty field or an unknown type does not give 4 either and is refused with the same
    // message.
    if (fieldNumber == 2 && CharacteristicOfType(NumberValue(Druh)) != 4) {
        ShowError("DP musí být \"Prodej na fakturu\"!"_kam);
        return false;
    }
    if (!CheckRange(*this, fieldNumber, 4, Od, Do, Posledni)) return false;
    return TEditDialog::ValidCheck(fieldNumber);
}

void EditInvoiceSeriesAgenda(QWidget* owner) {
    SeriesListAccess access = InvoiceSeriesAccess();
    RunInvoiceSeriesWindow(owner, access);
}

void RunInvoiceSeriesWindow(QWidget* owner, const SeriesListAccess& access) {
    if (!access.Open()) return;
    auto* window =
        CreateListBoxDialog(owner, "Číselné řady pro faktury"_kam, new TSeriesLines(access),
                            " název řady            DP  poslední "_kam);
    window->CenterX = true;
    window->SetHelpContext(472);
    window->DialogFactory = [owner](TAccessCollection& list) {
        return WrapDialog(new TCisRadaFEdi(owner, list.IsNew));
    };
    ExecuteDialog(window);
    // Closed last, because the window's lines call the access functions for as long as it runs.
    access.Close();
}

}  // namespace kavlen
