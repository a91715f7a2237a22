/*
 * Runs the supplier agenda: a list of suppliers from which the user opens one supplier's goods,
 * prints its turnover or looks it up by company number. RunSuppliersAgenda creates the list and
 * its window and routes the window's commands to the helper functions. The goods window works on a
 * TZbozi that uses the supplier list's open file, and its changes are passed back so that the
 * supplier list can drop an emptied line and rebuild the file on closing. The two edit dialogs
 * check their fields against the partner register, the warehouse list and the stock cards.
 */
#include "windows/partners/suppliers_agenda.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "print/report_print_dialog.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/partners/partner_picker.h"
#include "windows/partners/stock_item_field.h"

namespace kavlen {

namespace {

using codelist_dialog::Field;
using codelist_dialog::NumberValue;

// Takes left before top, the reverse of codelist_dialog::Label, to match the order of the
// coordinates passed to Field.
QLabel* FieldLabel(QWidget* parent, std::string_view screenText, int left, int top) {
    return codelist_dialog::Label(parent, screenText, top, left);
}

std::string Stripped(std::string_view text) {
    return StripChar('B', ' ', text);
}

bool ReadWorkingCard(int warehouse, std::string_view item, StockCardRecord& card) {
    return ReadStockCardOfPeriod(warehouse, item, WorkingPeriod.MonthText, WorkingPeriod.YearText2,
                                 card);
}

}  // namespace

// ---------------------------------------------------------------- windows

TDodavDialog::TDodavDialog(QWidget* owner) : TListBoxDialog(owner) {}

void TDodavDialog::SetupControls() {
    Nabidka->hide();
    Nabidka->setEnabled(false);
    // The hidden button still supplies the left edge and height for the new ones, which are
    // stacked upwards from Konec. With a height of 24 the step is 30, so for Konec at 300 they
    // stand at 210, 240 and 270.
    const QRect place = Nabidka->geometry();
    const int step = place.height() + 6;
    ObratyZbo = AddButton("&Obraty zboží"_kam, place.x(), Konec->y() - 3 * step);
    ObratyZbo->setObjectName(QStringLiteral("ObratyZbo"));
    HledejICO = AddButton("&Hledání IČO"_kam, place.x(), Konec->y() - 2 * step);
    HledejICO->setObjectName(QStringLiteral("HledejICO"));
    Zbozi = AddButton("&Zboží"_kam, place.x(), Konec->y() - step);
    Zbozi->setObjectName(QStringLiteral("Zbozi"));
    for (auto [button, command] :
         {std::pair{ObratyZbo, kCmSupplierTurnover}, std::pair{HledejICO, kCmSupplierByIco},
          std::pair{Zbozi, kCmSupplierGoods}})
        connect(button, &QPushButton::clicked, this,
                [this, command = command] { HandleCommand(command); });
    // F2 sends the same command as the goods button.
    auto* f2 = new QAction(this);
    f2->setShortcut(Qt::Key_F2);
    connect(f2, &QAction::triggered, this, [this] { HandleCommand(kCmSupplierGoods); });
    addAction(f2);
}

// The buffer size has to agree with TDodavatele::RecordSize, since SetNew and TakeIn work on the
// same buffer.
TDodavatelEdit::TDodavatelEdit(QWidget* owner) : TEditDialog(owner, sizeof(std::int32_t)) {
    SetCaption("Dodavatel"_kam);
    resize(420, 110);
    Cif = Field(this, ioWord, 4, 80, 12, FieldLabel(this, "ČIF:"_win, 12, 12));
    Cif->SetMaxLength(4);
    Cif->SetLookupColl(std::make_unique<TLookupCIF>());
    NazevCIF = new TNote(this);
    NazevCIF->setGeometry(150, 15, 250, 16);
    NazevCIF->UpdateProc = PartnerNameNote;
    Cif->AddNote(NazevCIF);
    SetHelpContext(610);
    EnsureBuilt();
}

bool TDodavatelEdit::ValidCheck(int fieldNumber) {
    // Number 1 checks the field itself and a higher number the dialog as a whole; with a single
    // field both come to the same test.
    if (fieldNumber == 1 || fieldNumber > 1) {
        if (!PartnerExists(NumberValue(Cif))) {
            ShowErrorBox("Dodavatel neexistuje"_kam);
            FocusField(1);
            return false;
        }
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

// The fields are created in the order of the members of SupplierGoodsEditRecord, with matching
// types and lengths. ValidCheck and FocusField use the same order as numbers 1 to 5, so moving a
// field means changing the record and the checks too.
TZboziDodEdit::TZboziDodEdit(QWidget* owner) : TEditDialog(owner, sizeof(SupplierGoodsEditRecord)) {
    SetCaption("Zboží"_kam);
    resize(460, 230);
    Sklad = Field(this, ioLongint, 5, 150, 12, FieldLabel(this, "Sklad"_win, 12, 12));
    Polozka = Field(this, ioString, 15, 150, 40, FieldLabel(this, "Skl. položka"_win, 12, 40));
    FieldLabel(this, "Cena/jedn."_win, 12, 66);
    Jmenovka = new TNote(this);
    Jmenovka->setGeometry(150, 66, 290, 34);
    Jmenovka->UpdateProc = [this](TInpStr&, TNote&, QWidget*) { UpdateName(); };
    Polozka->AddNote(Jmenovka);
    Objem = Field(this, ioWord, 4, 150, 108, FieldLabel(this, "Objem"_win, 12, 108));
    FieldLabel(this, "ml"_win, 210, 108);
    Procento = Field(this, ioReal, 5, 150, 136, FieldLabel(this, "Procento alkoholu"_win, 12, 136));
    Procento->SetRealDP(1);
    FieldLabel(this, "%"_win, 210, 136);
    EANInp = Field(this, ioString, 13, 150, 164, FieldLabel(this, "EAN"_win, 12, 164));
    EANInp->setObjectName(QStringLiteral("EANInp"));
    // Without the filter, eventFilter would not see the keys typed into the EAN field.
    EANInp->installEventFilter(this);
    SetHelpContext(566);
    EnsureBuilt();
    SetFieldLookup(1, std::make_unique<TLookupSklad>(38, 5, 1, 5, true));
}

int TZboziDodEdit::WarehouseTyped() {
    return NumberValue(Sklad);
}

void TZboziDodEdit::UpdateName() {
    const int warehouse = WarehouseTyped();
    // With an unknown warehouse there is no card to look for, and the note keeps its present text.
    if (!WarehouseExists(warehouse)) return;
    StockCardRecord card{};
    if (ReadWorkingCard(warehouse, Stripped(ScreenToInput(Polozka->ScreenText())), card)) {
        Jmenovka->SetNote(std::string(card.name.View()) + "\r" +
                          RealToStr(card.averagePrice, 10, 2) + std::string(" Kč"_kam));
    } else {
        Jmenovka->SetNote("");
    }
}

bool TZboziDodEdit::ValidCheck(int fieldNumber) {
    // A number above the last field, 5, asks for the checks of all fields in one pass; the first
    // failure shows its message, moves the focus to that field and stops.
    const bool all = fieldNumber > 5;
    auto refuse = [this](int field, std::string_view text) {
        ShowErrorBox(text);
        FocusField(field);
        return false;
    };
    const int warehouse = WarehouseTyped();
    if ((fieldNumber == 1 || all) && !WarehouseExists(warehouse))
        return refuse(1, std::string("Sklad "_kam) + WarehouseNumberText(warehouse) +
                             std::string(" neexistuje v seznamu skladů"_kam));
    // The item is picked (F4) from the cards of the warehouse just given.
    if (fieldNumber == 1) AttachStockItemPickList(*Polozka, warehouse);
    if (fieldNumber == 2 || all) {
        StockCardRecord card{};
        // The item must have a card in this warehouse for the working month; a card from another
        // period is not enough.
        if (!ReadWorkingCard(warehouse, Stripped(ScreenToInput(Polozka->ScreenText())), card))
            return refuse(2, "Tato položka neexistuje!"_kam);
    }
    // The volume is stored in 16 bits, so a multiple of 65536 would end up as 0 and is refused
    // just like 0 itself.
    if ((fieldNumber == 3 || all) && NumberValue(Objem) % 65536 == 0)
        return refuse(3, "Objem musí být vyplněn."_kam);
    if (fieldNumber == 4 || all) {
        Real48 percent;
        Procento->GetData(percent.bytes);
        if (static_cast<long double>(percent) <= 0)
            return refuse(4, "Procento alkoholu musí být vyplněno."_kam);
    }
    if ((fieldNumber == 5 || all)) {
        std::string ean = EANInp->ScreenText();
        // Blanks do not count towards the length: twelve digits and a blank are refused.
        std::erase(ean, ' ');
        if (ean.size() != 13) return refuse(5, "EAN musí mít 13 číslic."_kam);
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

// The EAN takes digits only: the Czech keyboard's digit-row letters give
// their digits, backspace and the editing keys pass, other characters drop.
bool TZboziDodEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EANInp && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without printable text, such as the arrows or backspace, skip this block and go to
        // the base class.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            const std::string screen = QStringToScreen(text.left(1));
            const char digit = screen.empty() ? '\0' : ScreenKeyToDigit(screen[0]);
            // Returning true ends the event here, so the character never reaches the field.
            if (digit < '0' || digit > '9') return true;
            // A key that stands for a digit is sent again as that digit, without Shift. The new
            // event passes through this filter too, but its character already equals the digit, so
            // it goes on to the field and is not replaced a second time.
            if (screen[0] != digit) {
                QKeyEvent replaced(QEvent::KeyPress, Qt::Key_0 + (digit - '0'),
                                   key->modifiers() & ~Qt::ShiftModifier,
                                   QString(QLatin1Char(digit)));
                QCoreApplication::sendEvent(EANInp, &replaced);
                return true;
            }
        }
    }
    return TEditDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the agenda

namespace {

// Shows the goods of the supplier at index and then brings the supplier list up to date. The index
// must be valid; the caller checks it.
void RunGoodsWindow(TDodavatele& suppliers, std::int32_t index) {
    const std::string number = suppliers.Line(index).substr(0, 4);
    const int supplier = std::atoi(number.c_str());
    const std::string caption = (number + " " + PartnerName(supplier)).substr(0, 80);
    TZbozi goods(number, suppliers.File());
    goods.ItemNameLength = ItemKeyConfig.itemNameLength;
    const std::string heading =
        (("  sklad  " + ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading()))
             .substr(0, 100) +
         std::string("   cena/j.    zůstatek "_kam))
            .substr(0, 100);
    auto* window = CreateListBoxDialog2(MainWindowWidget, caption, &goods, heading);
    window->setObjectName(QStringLiteral("TZboziDodDialog"));
    // The goods list is a local object that is still read after the window closes, so the window
    // must not free it.
    window->KeepCollection();
    window->SetHelpContext(647);
    window->DialogFactory = [](TAccessCollection&) {
        return WrapDialog(new TZboziDodEdit(MainWindowWidget));
    };
    ExecuteDialog(window);
    // A supplier without a live link has no place in the list. If the last of five lines, index 4,
    // goes, Current becomes min(4, 3) = 3; in an emptied list it becomes 0.
    if (goods.Count() == 0) suppliers.AtFree(index);
    suppliers.Current = std::min(index, std::max<std::int32_t>(0, suppliers.Count() - 1));
    // Hands the change on to the supplier list, whose destructor rebuilds the file; the goods list
    // itself does not. An earlier change is kept even if this visit made none.
    suppliers.Modified = suppliers.Modified || goods.Modified;
    suppliers.ClearCache();
}

void RunTurnover(TDodavatele& suppliers, std::int32_t index) {
    const std::string number = suppliers.Line(index).substr(0, 4);
    // Loads the goods afresh for the report and is declared before it, because the report refers
    // to the list until it is destroyed.
    TZbozi goods(number, suppliers.File());
    SupplierTurnoverReport report(std::atoi(number.c_str()), goods);
    RunReportDialog("Obraty dle dodavatelů"_kam, {}, &report, 0);
}

// Returns false when the question is cancelled. A number that is not found leaves the selection as
// it was and still returns true.
bool AskCompanyNumber(TDodavatele& suppliers, TListBoxDialog& window) {
    std::string ico;
    if (InputTextBox("Vyhledání dodavatele"_kam, "IČO"_kam, ico, 9, 8) != kModalOk) return false;
    const std::int32_t found = suppliers.FindCompanyNumber(ico);
    if (found >= 0) {
        suppliers.Current = found;
        window.SelectItem(found);
    }
    return true;
}

}  // namespace

void RunSuppliersAgenda() {
    auto* suppliers = new TDodavatele();
    auto* window = new TDodavDialog(MainWindowWidget);
    window->setObjectName(QStringLiteral("TDodavDialog"));
    window->setWindowTitle(ScreenToQString(FileToScreen("Dodavatelé"_kam)));
    window->SetCollection(suppliers);
    window->SetHeading(FileToScreen("  ČIF  IČO       Dodavatel                      "_kam));
    window->SetHelpContext(646);
    window->DialogFactory = [](TAccessCollection&) {
        return WrapDialog(new TDodavatelEdit(MainWindowWidget));
    };
    window->Commands.Include(kCmSupplierGoods);
    window->OnCommand = [suppliers](int command, TListBoxDialog& w) {
        const std::int32_t index = w.CurrentIndex();
        // An empty list has no current line, so the commands that need a supplier do nothing then.
        const bool onLine = index >= 0 && index < suppliers->Count();
        switch (command) {
            case kCmSupplierGoods:
                if (onLine) RunGoodsWindow(*suppliers, index);
                // The goods window may have removed the supplier's line, so the count is set
                // before the line in Current is selected.
                w.SetItemCount(suppliers->Count());
                if (suppliers->Count() > 0) w.SelectItem(suppliers->Current);
                w.Redraw();
                w.UpdateCommands();
                return true;
            case kCmSupplierTurnover:
                if (onLine) RunTurnover(*suppliers, index);
                return true;
            case kCmSupplierByIco:
                return AskCompanyNumber(*suppliers, w);
            default:
                return false;
        }
    };
    window->FinishCreation();
    // Supplier lines are derived from the goods links and have no record of their own to edit or
    // delete; a supplier leaves the list when its last goods line is deleted.
    CommandSet off;
    off.Include(kCmEdit);
    off.Include(kCmDelete);
    window->SetDisabledCommands(off);
    ExecuteDialog(window);
}

}  // namespace kavlen
