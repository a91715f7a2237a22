/*
 * Shows the vehicle register, edits its entries, prints it and lists the repairs of one vehicle.
 * From a selected vehicle, control passes with its customer and plate to the repair list, and from
 * a repair to the read-only job-sheet views, which get the year stored with that repair. All of
 * this works on the program-wide VehicleList, which ShowVehicles opens if needed and closes only
 * if it opened it. The editor's check for duplicates is skipped when that list is not open.
 */
#include "windows/agendas/job_sheets/vehicle_windows.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "agendas/job_sheets/vehicles.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "print/report_print_dialog.h"
#include "print/report_run.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/widget_scale.h"
#include "windows/agendas/job_sheets/job_sheet_windows.h"
#include "windows/partners/partner_picker.h"

namespace kavlen {

namespace {

QLabel* Label(QWidget* parent, std::string_view screenText, int top) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(12, top + 3, 90, 16);
    return label;
}

TInpStr* Field(QWidget* parent, const char* name, TTypItem type, int chars, int top,
               QLabel* label) {
    auto* field = new TInpStr(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    field->move(105, top);
    field->SetMyLabel(label);
    return field;
}

// The machine-repair list as a collection: its items are the sheets found.
class TZakListySt : public TAccessCollection {
public:
    TZakListySt(std::int32_t customer, std::string_view plate) : TAccessCollection(10, 10) {
        repairs_ = MachineRepairs(customer, plate);
        // The items are no pointers to objects but row numbers cast to Item, the first of them
        // being null, so they must not be dereferenced. They give the base collection its count;
        // the data stays in repairs_.
        for (std::size_t i = 0; i < repairs_.size(); ++i)
            AtInsert(Count(), reinterpret_cast<Item>(i));
    }
    // Emptied here because a virtual call made from the base destructor would no longer reach the
    // FreeItem below, which does nothing as the items own nothing.
    ~TZakListySt() override { DeleteAll(); }
    void FreeItem(Item) override {}
    void GetText(std::int32_t index, std::string& line) override {
        const MachineRepair& m = repairs_[static_cast<std::size_t>(index)];
        line = std::string(m.record.number.View()) + "    " + DateNumToShortText(m.record.accepted);
    }
    // Gives null for an index outside the list, so a window without a current row can pass its
    // index on unchecked. The pointer is good as long as this collection lives.
    const MachineRepair* At(std::int32_t index) const {
        return index >= 0 && index < static_cast<std::int32_t>(repairs_.size())
                   ? &repairs_[static_cast<std::size_t>(index)]
                   : nullptr;
    }

private:
    std::vector<MachineRepair> repairs_;
};

// Walks through the register by next_ and prints a heading and a footer around each run of the
// same customer. It does not sort: a customer whose vehicles do not stand together in VehicleList
// would get several groups.
class VehicleRegisterReport : public TDataReport {
public:
    VehicleRegisterReport()
        : TDataReport(ReportPeriodHeading(), "", static_cast<std::int32_t>(Heading().size()), 62,
                      "Opis číselníku vozidel"_kam, Heading(), "", "") {}
    // Static because the constructor needs it for the base class's arguments, before the object's
    // own members exist. Its length also sets the width of the report and of the dashed lines.
    static std::string Heading() {
        return " CIF  SPZ           Podvozek              Motor               ";
    }
    // Does no check of its own, so AtEnd must have returned false before each call.
    void ReadRecord() override { record_ = VehicleList->At(next_++).record; }
    bool AtEnd() override { return !VehicleList || next_ >= VehicleList->Count(); }
    std::int32_t RecordCount() override { return VehicleList ? VehicleList->Count() : 0; }
    void PrintRecord() override {
        // group_ is -1 until the first record, so no footer precedes the first heading. Customers
        // 3, 3, 7 print heading 3, two vehicles, footer 3, heading 7, one vehicle; footer 7 is
        // left to PrintTotals.
        if (record_.customer != group_) {
            if (group_ >= 0) Footer();
            group_ = record_.customer;
            PrintLine(FileToInput(PadLeft(4, std::to_string(group_)) + " " + PartnerName(group_)));
            PrintLine(std::string(static_cast<std::size_t>(Heading().size()), '-'));
        }
        PrintLine(FileToInput(PadLeft(4, std::to_string(record_.customer)) + "  " +
                              std::string(record_.plate.View()) + "  " +
                              std::string(record_.chassis.View()) + "  " +
                              std::string(record_.engine.View())));
    }
    void PrintTotals() override {
        // Closes the last group, which no change of customer has ended. An empty register has no
        // group and prints no footer.
        if (group_ >= 0) Footer();
    }

private:
    void Footer() {
        PrintLine(std::string(static_cast<std::size_t>(Heading().size()), '-'));
        PrintLine(FileToInput(std::to_string(group_) + " " + PartnerName(group_)));
        PrintLine("");
    }
    VehicleRecord record_{};
    std::int32_t next_ = 0;
    std::int32_t group_ = -1;
};

// The variant's list: a mouse click on a vehicle opens its repairs once
// the click has selected it.
class ClickOpensRepairs : public QObject {
public:
    // The window becomes the filter's parent and so deletes it; nobody else has to keep or free
    // it.
    explicit ClickOpensRepairs(TListBoxDialog* window) : QObject(window), window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            // The filter is installed on the list's viewport, so the event's position is already
            // in the coordinates indexAt expects.
            const QModelIndex row =
                window_->ListBox->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (row.isValid()) {
                window_->SelectItem(row.row());
                // The zero timer lets the list finish with the mouse event before the repair
                // window opens. With window_ as its context, the call is dropped if the window is
                // destroyed first.
                QTimer::singleShot(0, window_,
                                   [w = window_] { w->HandleCommand(kCmVehicleRepairs); });
            }
        }
        // The event is passed on, so the list still handles the click in its usual way.
        return QObject::eventFilter(watched, event);
    }

private:
    TListBoxDialog* window_;
};

void HideButton(QPushButton* button) {
    if (!button) return;
    button->hide();
    button->setEnabled(false);
}

}  // namespace

// The dialog's buffer is one byte shorter than VehicleRecord. The fields are numbered in the order
// of creation, Firma being 1 and Spz 2, as ValidCheck expects.
TEdiVozidlo::TEdiVozidlo(QWidget* owner) : TEditDialog(owner, sizeof(VehicleRecord) - 1) {
    setObjectName(QStringLiteral("TEdiVozidlo"));
    SetCaption("Vozidlo"_kam);
    SetHelpContext(566);
    Firma = Field(this, "Firma", ioInteger, 4, 10, Label(this, "Firma"_win, 10));
    JmenoFirmy = new TNote(this);
    JmenoFirmy->setGeometry(165, 13, 250, 16);
    Spz = Field(this, "Spz", ioString, 12, 38, Label(this, "SPZ"_win, 38));
    Podvozek = Field(this, "Podvozek", ioString, 20, 66, Label(this, "Podvozek"_win, 66));
    Motor = Field(this, "Motor", ioString, 20, 94, Label(this, "Motor"_win, 94));
    EnsureBuilt();
    SetFieldLookup(1, std::make_unique<TLookupCIF>());
    AddFieldNote(1, JmenoFirmy);
    SetFieldNoteProc(1, 0, PartnerNameNote);
    FitWindowToChildren(this);
}

bool TEdiVozidlo::ValidCheck(int n) {
    if (!TEditDialog::ValidCheck(n)) return false;
    const bool all = n > EditableFieldCount();
    // Read for every check, not only for field 1, because a vehicle is looked up by customer and
    // plate together.
    const auto firm = static_cast<std::int32_t>(TextToLong(ScreenToFile(Firma->ScreenText())));
    if ((n == 1 || all) && (firm <= 0 || !PartnerExists(firm))) {
        ShowError("Neznámá firma."_kam);
        return false;
    }
    if ((n == 2 || all) && VehicleList &&
        VehicleList->Find(firm, ScreenToFile(Spz->ScreenText()))) {
        ShowError("Toto vozidli již existuje v číselníku."_kam);
        return false;
    }
    return true;
}

// The repairs are searched once, when the collection is built, so the window shows the state at
// opening.
void ShowMachineRepairs(std::int32_t customer, std::string_view plate) {
    TZakListySt repairs(customer, plate);
    auto* window = new TCommandListBox(nullptr);
    window->setObjectName(QStringLiteral("TZakListyStDlg"));
    window->setWindowTitle(ScreenToQString("Opravy stroje"_win));
    window->SetCollection(&repairs);
    // The collection is a local variable, so the window must not delete it; it outlives the window
    // because ExecuteDialog returns first.
    window->KeepCollection();
    window->SetHeading(FileToScreen(" č. zakázky       datum                     "_kam));
    window->SetHelpContext(487);
    if (window->Nadpis) {
        window->Nadpis->setText(
            ScreenToQString(FileToScreen(StripChar('R', ' ', PartnerName(customer)) +
                                         " - stroj: "_kam.str() + std::string(plate))));
        window->Nadpis->show();
    }
    // The repairs are only viewed here, so the buttons for editing the list are taken away, and
    // Enter falls to the sheet button made the default below.
    for (QPushButton* b : {window->Oprava, window->Nova, window->Ruseni, window->Nabidka})
        HideButton(b);
    const int left = window->Konec->x();
    const int bottom = window->Konec->y();
    QPushButton* sheet = window->AddButton("&Zák. list"_kam, left, bottom - 90);
    sheet->setObjectName(QStringLiteral("ZakList"));
    sheet->setProperty("tag", kCmRepairSheet);
    sheet->setDefault(true);
    QPushButton* lines = window->AddButton("Prá&ce, ND"_kam, left, bottom - 60);
    lines->setObjectName(QStringLiteral("PraceND"));
    lines->setProperty("tag", kCmRepairLines);
    QPushButton* text = window->AddButton("Popi&s oprav"_kam, left, bottom - 30);
    text->setObjectName(QStringLiteral("PopisOprav"));
    text->setProperty("tag", kCmRepairDescriptionView);
    for (int c : {kCmRepairSheet, kCmRepairLines, kCmRepairDescriptionView})
        window->Commands.Include(c);
    window->OnCommand = [&repairs](int command, TListBoxDialog& w) {
        if (command != kCmRepairSheet && command != kCmRepairLines &&
            command != kCmRepairDescriptionView)
            return false;
        const MachineRepair* m = repairs.At(w.CurrentIndex());
        if (!m) return true;  // an empty list
        // The year comes from the repair and not from the working period, since the sheets listed
        // may belong to other years.
        if (command == kCmRepairSheet) ViewJobSheet(m->year, m->record);
        if (command == kCmRepairLines) ViewJobSheetLines(m->year, m->record);
        if (command == kCmRepairDescriptionView) ViewRepairDescription(m->year, m->record);
        return true;
    };
    ExecuteDialog(window);
}

void ShowVehicles(bool byVehicle) {
    // The register may already be open when this is called; it is then used as it is and left open
    // for its owner.
    const bool ownList = !VehicleList;
    if (ownList) OpenVehicleList();
    TVozidla& vehicles = *VehicleList;
    auto* window = new TCommandListBox(nullptr);
    window->setObjectName(QStringLiteral("TVozidlaDlg"));
    window->setWindowTitle(ScreenToQString(byVehicle ? "Zakázky dle vozidel"_win.view()
                                                     : "Číselník vozidel"_win.view()));
    window->SetCollection(&vehicles);
    window->KeepCollection();
    window->SetHeading(FileToScreen("      o d b ě r a t e l      SPZ          "_kam));
    window->SetHelpContext(byVehicle ? 486 : 485);
    window->DialogFactory = [](TAccessCollection&) { return WrapDialog(new TEdiVozidlo(nullptr)); };
    const int left = window->Konec->x();
    const int bottom = window->Konec->y();
    QPushButton* print = window->AddButton("Op&is"_kam, left, bottom - 60);
    print->setObjectName(QStringLiteral("Opis"));
    print->setProperty("tag", kCmVehicleRegisterPrint);
    QPushButton* repairs = window->AddButton("&Zak. listy"_kam, left, bottom - 30);
    repairs->setObjectName(QStringLiteral("ZakListy"));
    repairs->setProperty("tag", kCmVehicleRepairs);
    window->Commands.Include(kCmVehicleRegisterPrint);
    window->Commands.Include(kCmVehicleRepairs);
    // The variant by vehicle only leads to the repairs. The commands are switched off as well as
    // their buttons, so they are not left available by another way than the button.
    if (byVehicle) {
        for (QPushButton* b : {window->Oprava, window->Nova, window->Ruseni, print}) HideButton(b);
        CommandSet off;
        for (int c : {kCmEdit, kCmNew, kCmDelete, kCmVehicleRegisterPrint}) off.Include(c);
        window->DisableCommands(off);
        // Takes the place of the hidden print button, so no gap is left in the column.
        repairs->move(print->pos());
        repairs->setDefault(true);
        // A click on a vehicle opens its repairs.
        window->ListBox->viewport()->installEventFilter(new ClickOpensRepairs(window));
    }
    window->OnCommand = [&vehicles](int command, TListBoxDialog& w) {
        switch (command) {
            case kCmVehicleRegisterPrint: {
                // A new report for each print starts again at the first vehicle with no group
                // open.
                VehicleRegisterReport report;
                RunReportDialog("", {}, &report, 0);
                return true;
            }
            case kCmVehicleRepairs: {
                const std::int32_t i = w.CurrentIndex();
                if (i < 0 || i >= vehicles.Count()) return true;
                // Copied, so the plate passed on as a view stays valid while the repair window is
                // open, whatever happens to the list's item.
                const VehicleRecord r = vehicles.At(i).record;
                ShowMachineRepairs(r.customer, r.plate.View());
                return true;
            }
            default:
                return false;
        }
    };
    ExecuteDialog(window);
    // Only after the window has closed, because the window and its command handler use the list
    // until then.
    if (ownList) CloseVehicleList();
}

}  // namespace kavlen
