/*
 * Edits the Intrastat supplement of an invoice, either from one invoice or from a list window, and
 * starts the rebuilding of the Intrastat files. The dialog works on its own record layout; Convert
 * carries data between it and the stored record and calls EvaluateInvoice to find the invoice's
 * documents and value again. Field checks use the same evaluation for a new entry, then show, hide
 * or lock later fields by direction and commodity code. Direction 1 is an arrival and 0 a dispatch
 * throughout, and several steps depend on the shared working month, station letter and open lists.
 */
#include "windows/accounting/statutory/intrastat_editor.h"

#include <QLabel>
#include <cstring>

#include "accounting/statutory/intrastat_lookups.h"
#include "base/files/network_presence.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "codelists/own_lists/customs_codes.h"
#include "core/period_state.h"
#include "core/program/data_file_names.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/station_walk.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/customs_code_field.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

using codelist_dialog::Field;
using codelist_dialog::Label;

// Both ends of the range belong to it; 5 and 49 are arrivals, 4 and 50 are not unless one is the
// revaluation code. Other types are treated as dispatches.
bool IsArrivalMovement(int type) {
    return type == kMovementRevaluation || (type >= 5 && type <= 49);
}

std::string NumberText(std::int32_t n) {
    return IntToStrPlain(n);
}

void ShowTooManyDocuments(std::int32_t invoice) {
    ShowErrorBox("Faktura "_kam.str() + NumberText(invoice) + " má více jak 10 dokladů"_kam.str() +
                 "\r" + "Nebude správně spočítána!"_kam.str());
}

// Spaces inside the code go as well as those at its ends: "1234 56 78" becomes "12345678".
std::string TrimmedCode(std::string_view text) {
    std::string code;
    for (char c : text)
        if (c != ' ') code += c;
    return code;
}

}  // namespace

// Fills r.documents and tells whether the invoice has any. The caller sets key, direction and, for
// a dispatch, letters[0], which picks the station whose invoices are read. For an arrival
// invoiceValue stays 0, since its value is typed in EUR and kept in the record.
bool EvaluateInvoice(IntrastatRecord& r, double& invoiceValue, double& baseSum) {
    invoiceValue = 0;
    baseSum = 0;
    // Old numbers are cleared first, because the return value rests on finding a nonzero one.
    std::memset(r.documents, 0, sizeof r.documents);
    const std::int32_t invoice = TextToLong(r.key.View());
    bool room = true;
    if (r.direction == 1) {
        TDocumentFile::InvoiceDocuments found;
        found.number = IntToStrPlain(invoice);
        // Every station letter of the month, "C" included.
        const std::string current = UserLetter;
        // The walk changes UserLetter, so the copy in current is what tells this station's turn
        // from the others.
        ForEachStationLetter([&] {
            // Once the ten places are exceeded, the remaining stations are passed over.
            if (!room) return;
            // This station's month is open already: no second opening (and no
            // index rebuilt under a progress window) in the middle of a field check.
            if (UserLetter == current && DocumentFile && DocumentFile->OK() &&
                DocumentFile->Month == WorkingPeriod.MonthText) {
                room = DocumentFile->CollectInvoiceDocuments(found, baseSum);
                return;
            }
            if (!FileOrFolderExists(
                    DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter)))
                return;
            TDocumentFile file;
            file.Init(WorkingPeriod.MonthText, 1);
            if (!file.OK()) return;
            room = file.CollectInvoiceDocuments(found, baseSum);
            file.Done();
        });
        for (std::size_t i = 0; i < found.documents.size(); ++i) {
            r.documents[i] = found.documents[i];
            // Only places with a document get a letter; the others keep what the caller put there.
            if (found.documents[i] != 0) r.letters[i] = found.stations[i];
        }
    } else {
        WithStationMonth(r.letters[0], [&] {
            // The test for an open list is made inside the station's month, so it concerns that
            // station and not necessarily the one working here. The file must exist before it is
            // used; without a list no document is filled in and the result is false.
            if (!InvoiceList && FileOrFolderExists(InvoiceFileName(WorkingPeriod.MonthText)))
                UseInvoiceList(WorkingPeriod.MonthText);
            if (InvoiceList)
                room = InvoiceList->PrepareTransferRecord(reinterpret_cast<std::uint8_t*>(&r),
                                                          sizeof r, invoiceValue, baseSum);
        });
    }
    // Too many documents bring a warning, not a refusal: those already gathered stay in the record
    // and the invoice still counts as found.
    if (!room) ShowTooManyDocuments(invoice);
    for (std::int32_t d : r.documents)
        if (d != 0) return true;
    return false;
}

// ---------------------------------------------------------------- the dialog

TEditIntrData::TEditIntrData(QWidget* owner) : TEditDialog(owner, kDialogBufferSize) {
    SetCaption("Statistické informace INTRASTAT"_kam);
    SetHelpContext(619);
    resize(560, 470);
    int top = 10;
    // Fields are numbered in the order they are created here: 1 invoice, 2 direction, 3 state, 4
    // to 8 the amounts, 9 to 12 nature, terms, transport and movement code, 13 commodity, 14
    // statistical sign, 15 quantity, 16 mass, 17 origin. The checks and the show and hide calls
    // use these numbers, so a new field in between means changing them all.
    InpCisFak = Field(this, ioLongint, 10, 130, top, Label(this, "pro fakturu :"_win, top));
    auto* smerLabel = Label(this, "směr :"_win, top, 260);
    InpSmer = new TInpCombo(this);
    InpSmer->setGeometry(320, top, 100, 22);
    // The order of the items is the stored direction: index 0 is a dispatch, index 1 an arrival.
    InpSmer->SetItemList("Odeslání;Přijetí"_win);
    InpSmer->SetMyLabel(smerLabel);
    top += 28;
    InpZeme = Field(this, ioString, 2, 130, top, Label(this, "stát :"_win, top));
    top += 28;
    Doklady = Label(this, "doklady     :"_win, top);
    // From here on the pointer means the label with the values, which ShowDocuments rewrites; the
    // caption beside it stays as it is.
    Doklady = new QLabel(this);
    Doklady->setGeometry(130, top + 3, 400, 16);
    Doklady->setObjectName(QStringLiteral("Doklady"));
    const char* labels[] = {"fakturováno        :", "dopravné           :", "balné              :",
                            "další náklady      :", "statistická hodnota:"};
    // The pointers run parallel to the labels above, so index 4 is the total in both and becomes
    // field 8.
    TInpStr** money[] = {&FaCena, &Dopravne, &Balne, &Dalsi, &InpStr1};
    for (int i = 0; i < 5; ++i) {
        top += 28;
        QLabel* label = Label(this, Utf8ToCodePage(ScreenCodePage, labels[i]), top);
        label->setFixedWidth(150);
        if (i == 4) StatTxt = label;
        *money[i] = Field(this, ioReal, 10, 170, top, label);
        (*money[i])->SetRealDP(2);
        EurLabels[i] = Label(this, "EUR", top, 270);
    }
    if (IntrastatAfter2005) StatTxt->setText(ScreenToQString("fakturovaná hodnota"_win));
    top += 28;
    InpStr2 = Field(this, ioWord, 2, 170, top, Label(this, "povaha transakce   :"_win, top));
    top += 28;
    InpStr3 = Field(this, ioString, 3, 170, top, Label(this, "dodací podmínky    :"_win, top));
    top += 28;
    InpStr4 = Field(this, ioByte, 1, 170, top, Label(this, "druh dopravy       :"_win, top));
    top += 28;
    KodPoh = Field(this, ioString, 2, 170, top, Label(this, "kód pohybu         :"_win, top));
    top += 28;
    InpKod = Field(this, ioString, 8, 130, top, Label(this, "Kód zboží :"_win, top));
    NoteMJ = new QLabel(this);
    NoteMJ->setGeometry(240, top + 3, 300, 16);
    NoteMJ->setObjectName(QStringLiteral("NoteMJ"));
    top += 28;
    InpStr5 = Field(this, ioString, 2, 130, top, Label(this, "Statistický znak :"_win, top));
    top += 28;
    InpStr8 = Field(this, ioReal, 10, 130, top, Label(this, "Množství  :"_win, top));
    InpStr8->SetRealDP(0);
    top += 28;
    InpStr6 = Field(this, ioReal, 10, 130, top, Label(this, "Hmotnost  :"_win, top));
    InpStr6->SetRealDP(3);
    Label(this, "Kg", top, 240);
    top += 28;
    KrajTxt = Label(this, "kraj původu :"_win, top);
    InpStr7 = Field(this, ioByte, 2, 130, top, KrajTxt);
    InpStr1->SetNumString(false);
    codelist_dialog::SetPickList(*InpZeme, std::make_unique<TLookupStat>());
    codelist_dialog::SetPickList(*InpStr2, std::make_unique<TLookupPovaha>());
    codelist_dialog::SetPickList(*InpStr3, std::make_unique<TLookupDodPodm>());
    codelist_dialog::SetPickList(*InpStr4, std::make_unique<TLookupDoprava>());
    codelist_dialog::SetPickList(*KodPoh, std::make_unique<TLookupKodyPoh>());
    // This is decided once, so the customs codes must be loaded before the dialog is built for the
    // field to offer them.
    if (CustomsCodes) InpKod->SetLookupColl(NewCustomsCodeLookup(true));
    EnsureBuilt();
    // The total is worked out by RecomputeValue and is therefore not typed.
    ShowFieldAsText(8);
    Conversion = [this](int direction, void* record, std::uint8_t* buffer, TEditDialog&) {
        Convert(direction, *static_cast<IntrastatRecord*>(record),
                *reinterpret_cast<IntrastatDialogRecord*>(buffer));
    };
}

// An arrival's invoiced amount is typed in EUR. A dispatch takes it from the invoice, so field 4
// is only shown.
void TEditIntrData::ShowDirection(bool arrival) {
    for (QLabel* label : EurLabels) label->setVisible(arrival);
    if (arrival)
        EnableField(4);
    else
        ShowFieldAsText(4);
}

// Settles the direction for the dialog and notes that this has been done, so that the first
// Convert does not do it again. It is called before the dialog runs, by the first load from the
// list, or once a new invoice has been found.
void TEditIntrData::SetEditMode(const IntrastatRecord& record) {
    Direction = record.direction;
    ShowDirection(Direction == 1);
    SetHelpContext(619);
    prepared_ = true;
    firstSet_ = false;
}

// Documents 15 and 27 of stations A and B read "15(A), 27(B)"; the comma after the last one is cut
// off, and without documents the text is empty.
void TEditIntrData::ShowDocuments(const IntrastatRecord& r) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
        if (r.documents[i] == 0) continue;
        text += IntToStrPlain(r.documents[i]);
        if (r.letters[i] != 0) text += "(" + NumberToCodeChar(r.letters[i]) + ")";
        text += ", ";
    }
    if (!text.empty()) text.resize(text.size() - 2);
    Doklady->setText(ScreenToQString(text));
}

// Field 17 serves two code lists: a country of up to three digits for an arrival, a region of two
// for a dispatch. The direction is read from the dialog, so the combo must be set before this
// runs.
void TEditIntrData::SetupOrigin(bool filled) {
    const bool arrival = Current().direction == 1;
    KrajTxt->setText(ScreenToQString(arrival ? "stát původu :"_win : "kraj původu :"_win));
    SetFieldWidth(17, arrival ? 3 : 2);
    if (filled) {
        ShowField(15);
        ShowField(16);
        ShowField(17);
        if (arrival)
            InpStr7->SetLookupColl(std::make_unique<TLookupSP>());
        else
            InpStr7->SetLookupColl(NewRegionOfOriginLookup());
    } else {
        EraseField(15);
        EraseField(16);
        EraseField(17);
    }
}

// Fields 14 to 17 have a meaning only with a commodity code, so they appear and vanish together.
// Where SetupUnit is also needed it follows this call, since it has the last word on whether field
// 15 can be edited.
void TEditIntrData::SetupCommodity(std::string_view code) {
    const bool filled = IsCustomsCodeFilled(code);
    if (filled)
        ShowField(14);
    else
        EraseField(14);
    SetupOrigin(filled);
}

void TEditIntrData::SetupUnit(std::string_view code) {
    if (!CustomsCodes || !IsCustomsCodeFilled(code)) {
        NoteMJ->setText(QString());
        return;
    }
    const std::string unit = CustomsCodeUnit(CustomsCodes.get(), code);
    NoteMJ->setText(ScreenToQString(FileToScreen(CustomsUnitText(code))));
    // The unit "ZZZ" marks a code without a supplementary unit. The quantity is then set to zero
    // and locked, and the check of field 16 asks for a mass instead.
    NoSupplementaryUnit = unit == "ZZZ";
    if (NoSupplementaryUnit) {
        Real48 zero;
        SetFieldData(15, reinterpret_cast<const std::uint8_t*>(&zero));
        DisableField(15);
    } else {
        EnableField(15);
    }
}

IntrastatDialogRecord TEditIntrData::Current() {
    std::vector<std::uint8_t> buffer(kDialogBufferSize, 0);
    // The data is taken in the dialog's own layout, not as an IntrastatRecord. The buffer has the
    // full dialog size, of which only the leading IntrastatDialogRecord is used.
    TDialogSet::GetData(buffer.data(), buffer.size());
    IntrastatDialogRecord d;
    std::memcpy(&d, buffer.data(), sizeof d);
    return d;
}

void TEditIntrData::RecomputeValue() {
    const IntrastatDialogRecord d = Current();
    // 1000 invoiced with 50 transport, 20 packing and 30 other costs gives 1100. The sum is formed
    // in long double and rounded to Real48 once, at the end.
    Real48 value = static_cast<long double>(d.invoiced) + d.transport + d.packing + d.otherCosts;
    SetFieldData(8, reinterpret_cast<const std::uint8_t*>(&value));
}

// Direction 1 loads the stored record into the dialog, anything else writes the dialog back. This
// argument has nothing to do with the record's own direction.
void TEditIntrData::Convert(int direction, IntrastatRecord& r, IntrastatDialogRecord& d) {
    if (direction == 1) {
        // Invoice and direction make up the identity of a stored record, so they cannot be changed
        // on an existing one.
        if (!NewRecord) {
            ShowFieldAsText(2);
            DisableField(1);
        }
        double base = 0;
        // Documents and value are found afresh at each load, so changes made to the invoice since
        // the last edit show up here.
        EvaluateInvoice(r, InvoiceValue, base);
        ShowDocuments(r);
        // The dialog layout does not carry documents and letters; these copies keep them for the
        // way back.
        std::memcpy(documents_, r.documents, sizeof documents_);
        std::memcpy(letters_, r.letters, sizeof letters_);
        // The list window builds the dialog without SetEditMode, so the first load has to do it.
        if (firstSet_ && !prepared_) SetEditMode(r);
        if (prepared_ && !NewRecord) {
            ShowFieldAsText(1);
            ShowFieldAsText(2);
        }
        firstSet_ = false;
        const bool arrival = r.direction == 1;
        d = IntrastatDialogRecord{};
        d.direction = arrival ? 1 : 0;
        d.invoice = TextToLong(r.key.View());
        d.state = r.state;
        // The value of a dispatch comes from the invoice just evaluated, that of an arrival from
        // the record.
        d.invoiced =
            arrival ? static_cast<long double>(r.valueEur) : static_cast<long double>(InvoiceValue);
        d.transport = r.transport;
        d.packing = r.packing;
        d.otherCosts = r.otherCosts;
        // The total is derived at each load and is left out when writing back.
        d.statValue = static_cast<long double>(d.invoiced) + d.transport + d.packing + d.otherCosts;
        d.nature = r.nature;
        d.terms = r.terms;
        d.transportMode = r.transportMode;
        d.movementCode = r.movementCode;
        d.commodity.Assign(r.commodity.View().substr(0, 8));
        d.quantity = r.quantity;
        d.mass = r.mass;
        d.statSign = r.statSign;
        // One dialog field stands for two fields of the record, chosen by the direction.
        d.origin = static_cast<std::uint8_t>(arrival ? r.origin : r.region);
        InpStr5->SetLookupColl(NewStatisticalCodeLookup(d.commodity.View()));
        // The fields show what SetData puts in next; the commodity set-up reads
        // the direction from the combo.
        InpSmer->setCurrentIndex(d.direction);
        SetupCommodity(d.commodity.View());
        SetupUnit(d.commodity.View());
    } else {
        r.direction = d.direction == 1 ? 1 : 0;
        std::memcpy(r.documents, documents_, sizeof documents_);
        std::memcpy(r.letters, letters_, sizeof letters_);
        r.key.Assign(IntrastatKey(d.invoice));
        r.state = d.state;
        // A dispatch leaves valueEur as it was, since its invoiced value is read from the invoice
        // again next time.
        if (r.direction == 1) r.valueEur = d.invoiced;
        r.transport = d.transport;
        r.packing = d.packing;
        r.otherCosts = d.otherCosts;
        r.nature = d.nature;
        r.terms = d.terms;
        r.transportMode = d.transportMode;
        r.movementCode = d.movementCode;
        r.commodity.Assign(d.commodity.View(), true);
        r.quantity = d.quantity;
        r.mass = d.mass;
        r.statSign = d.statSign;
        // Only the field that fits the direction is written; the other keeps its former content.
        if (r.direction == 1)
            r.origin = d.origin;
        else
            r.region = d.origin;
    }
}

// The base check comes first and can refuse alone. Numbers without a case below rest on it
// entirely.
bool TEditIntrData::ValidCheck(int n) {
    if (!TEditDialog::ValidCheck(n)) return false;
    const IntrastatDialogRecord d = Current();
    switch (n) {
        case 2: {
            // Duplicates are looked for only while the list window has its collection open; the
            // editor of a single invoice has none and relies on the record it has read.
            if (IntraDoplnky && IntraDoplnky->FindItem(d.invoice, d.direction)) {
                ShowError("Informace pro fakturu již existují."_kam);
                return false;
            }
            IntrastatRecord work;
            // A work record is evaluated instead of the dialog's data, so a refused invoice
            // changes no document, letter or field.
            ClearIntrastatRecord(work);
            work.key.Assign(IntrastatKey(d.invoice));
            work.direction = d.direction == 1 ? 1 : 0;
            // For a dispatch the evaluation reads letters[0] to choose the station, and a new
            // entry belongs to the station working here.
            std::memset(work.letters, CodeCharToNumber(UserLetter), sizeof work.letters);
            double base = 0;
            if (!EvaluateInvoice(work, InvoiceValue, base)) {
                ShowError("Faktura neexistuje!!!"_kam);
                return false;
            }
            ShowDocuments(work);
            std::memcpy(documents_, work.documents, sizeof documents_);
            std::memcpy(letters_, work.letters, sizeof letters_);
            SetEditMode(work);
            // The operator cannot type field 4 of a dispatch, so its check would not bring the
            // total up to date; both are done here.
            if (work.direction == 0) {
                Real48 value = InvoiceValue;
                SetFieldData(4, reinterpret_cast<const std::uint8_t*>(&value));
                RecomputeValue();
            }
            SetupCommodity(d.commodity.View());
            return true;
        }
        case 4:
        case 5:
        case 6:
        case 7:
            RecomputeValue();
            return true;
        case 13: {
            if (!ValidateCustomsCodeField(13, *this, true)) return false;
            // The field is read again because d was taken before the customs-code check, which
            // gets the dialog itself and may have changed the code.
            const std::string code = TrimmedCode(Current().commodity.View());
            ShortString<8> s;
            s.Assign(code);
            // The code goes back without spaces, so the field shows the form that the lookups
            // below are given.
            SetFieldData(13, reinterpret_cast<const std::uint8_t*>(&s));
            SetupOrigin(IsCustomsCodeFilled(code));
            if (IsCustomsCodeFilled(code)) InpStr5->SetLookupColl(NewStatisticalCodeLookup(code));
            SetupUnit(code);
            return true;
        }
        case 15:
            // A quantity is required only when the code is filled and has a unit of its own; with
            // "ZZZ" the zero put in by SetupUnit must pass.
            if (!NoSupplementaryUnit && static_cast<long double>(d.quantity) <= 0 &&
                IsCustomsCodeFilled(d.commodity.View())) {
                // The message as the program has always shown it.
                ShowError("Nutno vyplnit mnoLství!"_kam);
                return false;
            }
            return true;
        case 16:
            if (NoSupplementaryUnit && static_cast<long double>(d.mass) <= 0) {
                ShowError("Nutno vyplnit hmotnost!"_kam);
                return false;
            }
            return true;
        default:
            return true;
    }
}

// ---------------------------------------------------------------- entries

bool EditInvoiceSupplement(std::int32_t invoice, int movementType) {
    // Zero and negative numbers end here, before a file is opened.
    if (invoice <= 0) return false;
    const bool arrival = IsArrivalMovement(movementType);
    LoadIntrastatCodeLists();
    // Arrivals and dispatches are kept in separate files, "A" and "B", so the direction must be
    // known before reading.
    auto file = OpenIntrastatFile(arrival ? "A" : "B");
    IntrastatRecord r;
    ReadIntrastatRecord(*file, invoice, r);
    // A record that was found keeps its stored letters, which may name another station; only a new
    // one takes this station's.
    if (!file->Found) std::memset(r.letters, CodeCharToNumber(UserLetter), sizeof r.letters);
    r.direction = arrival ? 1 : 0;
    auto* dialog = new TEditIntrData(nullptr);
    dialog->NewRecord = !file->Found;
    // With the direction settled beforehand, Convert finds the dialog prepared and shows invoice
    // and direction of a stored record as plain text.
    dialog->SetEditMode(r);
    bool stored = false;
    // Any other result leaves the stored record untouched; the file is closed in both cases.
    if (ExecuteDialog(dialog, r) == 1) {
        StoreIntrastatRecord(*file, r);
        stored = true;
    }
    file->CloseIS();
    return stored;
}

void ShowIntrastatSupplements() {
    const std::string month = WorkingPeriod.MonthText;
    // An open document file lets EvaluateInvoice use it for this station instead of opening the
    // month again for each record.
    if (!DocumentFile) OpenDocumentFile(month);
    // A firm that issues no invoices has no invoice file of the month.
    if (FileOrFolderExists(InvoiceFileName(month))) UseInvoiceList(month);
    LoadIntrastatCodeLists();
    LoadStatisticalCodes();
    // The collection is shared program-wide because the check of field 2 searches it for an
    // existing entry of the same invoice and direction.
    IntraDoplnky = std::make_unique<TIntraDoplnky>();
    auto* window =
        CreateListBoxDialog(nullptr, "Doplňující informace pro INTRASTAT"_kam, IntraDoplnky.get(),
                            " směr  číslo faktury  stát   fakt.cena Kč  fakt.cena EUR "_kam);
    window->SetHelpContext(488);
    window->DialogFactory = [](TAccessCollection&) {
        return WrapDialog(new TEditIntrData(nullptr));
    };
    // IntraDoplnky owns the collection, and the reset below frees it after the window has closed.
    window->KeepCollection();
    ExecuteDialog(window);
    IntraDoplnky.reset();
    FreeStatisticalCodes();
    CloseDocumentSupplements();
}

void RebuildIntrastatDataCommand() {
    // The rebuild concerns files that other stations also use, so it is refused before the choice
    // is even offered.
    if (!AloneInNetwork()) {
        ShowErrorBox("Nemohu provést,\rnejsem v síti sám!"_kam);
        return;
    }
    auto* dialog = new TDialogSet(nullptr, sizeof(std::int16_t));
    dialog->SetCaption("Rekonstrukce souborů"_kam);
    auto* group = new TRadioButtons(dialog);
    group->setTitle(ScreenToQString("Data Intrastat"_win));
    group->SetItemList("z dokladů;faktury došlé;faktury odeslané"_win);
    group->setGeometry(10, 10, 200, 90);
    dialog->resize(240, 150);
    std::int16_t choice = 1;
    if (ExecuteDialog(dialog, choice) != 1) return;
    const char* suffixes[] = {"", "A", "B"};
    // The index picks the suffix: 0 gives "", 1 gives "A", 2 gives "B". A value outside this range
    // falls back to 0, so the array is not read past its end.
    RebuildIntrastatFile(suffixes[choice >= 0 && choice <= 2 ? choice : 0]);
}

}  // namespace kavlen
