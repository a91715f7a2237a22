// The cooperative's turnover by customers and by growers.

#include "windows/reports/sales/grower_turnover_report.h"

#include <QLabel>

#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/partner_record.h"
#include "partners/partner_register.h"
#include "print/report_print_dialog.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/partners/partner_picker.h"

namespace kavlen {

namespace {

// Prints the cooperative's turnover by customer or by grower, after asking for filters, summing,
// period and order. RunTurnover runs the dialog, whose fields are checked and annotated from the
// partner register and the cooperative warehouse's cards, and passes the resulting TurnoverParams
// to the report. PrepareData collects the records, puts the leading party into the customer field
// and sorts them to match the break fields. The group routines then print through Line, which
// builds detail and subtotal lines in the same columns. The pick lists get an extra first line
// that stands for everything.
std::uint16_t WordOf(TInpStr* field) {
    std::uint16_t value = 0;
    // GetData writes the field's raw value, here the two bytes of a word, so this suits fields set
    // to ioWord.
    field->GetData(reinterpret_cast<std::uint8_t*>(&value));
    return value;
}

// The raw value is a length byte followed by up to 10 characters. The length is capped at 10, so
// the copy cannot run past the buffer.
std::string StoredItemOf(TInpSklPol* field) {
    std::uint8_t bytes[11] = {};
    field->GetData(bytes);
    return std::string(reinterpret_cast<const char*>(bytes + 1), std::min<int>(bytes[0], 10));
}

// The cooperative warehouse's card of an item; its name ("" when none).
std::string CooperativeCardName(std::string_view storedItem) {
    // The lookup goes through the shared CardFile and leaves it at the card just read. An empty
    // key is not looked up at all.
    if (storedItem.empty() || !ReadStockCard(BusinessConfig.cooperativeWarehouse, storedItem) ||
        !CardFile || !CardFile->Found)
        return {};
    return std::string(CardFile->Card.name.View());
}

// An untouched field may give an empty string or the empty item key; both mean no restriction.
bool AllItems(std::string_view storedItem) {
    return storedItem.empty() || storedItem == EmptyItemKey();
}

// Just informs: an unknown code is shown as such here, while ValidCheck is what refuses it.
void PartyNote(TInpStr& field, TNote& note, QWidget*) {
    std::uint16_t number = 0;
    field.GetData(reinterpret_cast<std::uint8_t*>(&number));
    if (number == 0)
        note.SetNote("všichni"_kam);
    else if (PartnerExists(number))
        note.SetNote(PartnerName(number));
    else
        note.SetNote("Neznámý kód"_kam);
}

// The field and its label are children of the form, which deletes them. The text comes in the file
// code page and is converted here.
TInpStr* PartyField(QWidget* form, int top, std::string_view label) {
    auto* field = new TInpStr(form);
    field->SetTypItem(ioWord);
    field->SetSizeInChars(4);
    field->SetAlignment(Qt::AlignRight);
    field->move(110, top);
    auto* l = new QLabel(ScreenToQString(FileToScreen(label)), form);
    l->setGeometry(12, top + 3, 95, 16);
    field->SetMyLabel(l);
    return field;
}

TNote* NoteAt(QWidget* form, int top) {
    auto* note = new TNote(form);
    note->setGeometry(250, top + 3, 240, 16);
    return note;
}

// The choices come as one string separated by semicolons, and their order gives the numbers stored
// in the parameters.
TRadioButtons* Choice(QWidget* form, std::string_view title, std::string_view storedItems, int x,
                      int y) {
    auto* r = new TRadioButtons(form);
    r->setTitle(ScreenToQString(FileToScreen(title)));
    r->SetItemList(FileToScreen(storedItems));
    r->move(x, y);
    return r;
}

// A pick list with one line of its own before the base list's lines: index
// 0 is that line, index i + 1 the base's line i. The base keeps its own
// numbering: `Current` and the indexes are moved across every call.
template <class Base>
class WithFirstLine : public Base {
public:
    template <class... Args>
    WithFirstLine(std::string firstLine, std::string firstKey, Args&&... args)
        : Base(std::forward<Args>(args)...),
          firstLine_(std::move(firstLine)),
          firstKey_(std::move(firstKey)) {
        // The base is complete by now, so its lines can be moved down by one.
        EnsureFirstLine();
    }

    void GetText(std::int32_t index, std::string& line) override {
        if (index == 0)
            line = firstLine_;
        else
            Base::GetText(index - 1, line);
    }
    void GetKeyText(std::int32_t index, std::string& text) override {
        if (index == 0)
            text = firstKey_;
        else
            Base::GetKeyText(index - 1, text);
    }
    // The own key is caught first, because the base does not know it.
    void Locate(std::string_view text) override {
        if (IsFirstKey(text))
            this->Current = 0;
        else
            InBase([&] { Base::Locate(text); });
    }
    bool SearchTyped(std::string_view text) override {
        bool done = false;
        InBase([&] { done = Base::SearchTyped(text); });
        return done;
    }
    // The answer is the base's alone, so the own key is not accepted here; the derived lists
    // accept theirs before calling this.
    bool CheckKey(std::string_view text) override {
        bool valid = false;
        InBase([&] { valid = Base::CheckKey(text); });
        if (IsFirstKey(text)) this->Current = 0;
        return valid;
    }
    void KeyCommand(std::uint16_t& command, std::int32_t index) override {
        // On the own line the base gets -1, which is none of its lines.
        InBase([&] { Base::KeyCommand(command, index - 1); });
    }
    void AfterKeyCommand(std::int32_t& index) override {
        InBase([&] {
            --index;
            Base::AfterKeyCommand(index);
            // A negative index from the base is handed on unchanged, as moving it up would turn -1
            // into the own line.
            if (index >= 0) ++index;
        });
    }
    void AfterSelect(std::int32_t& index) override {
        // The own line has no record behind it, so the base is not told of its selection.
        if (index == 0) return;
        --index;
        Base::AfterSelect(index);
        ++index;
    }
    void BeforeLookup() override {
        InBase([&] { Base::BeforeLookup(); });
    }
    void ApplyFilter(std::string_view text) override {
        InBase([&] { Base::ApplyFilter(text); });
    }

private:
    // Its address marks the own line in the list; the value is not used.
    static constexpr int kMarker = 0;
    bool IsFirstKey(std::string_view text) const { return StripChar('B', ' ', text) == firstKey_; }
    // Runs a step of the base with its own Current; the base may rebuild
    // its lines, and the first line is put back before them.
    template <class F>
    void InBase(F&& step) {
        this->Current = std::max<std::int32_t>(0, this->Current - 1);
        // The own line is taken out so that the base sees nothing but its own entries; the test
        // guards against removing a real one.
        if (this->Count() > 0 && this->At(0) == Marker()) this->AtDelete(0);
        step();
        EnsureFirstLine();
        this->Current += 1;
    }
    void EnsureFirstLine() {
        // Inserted only when missing, so repeated calls do not add it twice. The cache is dropped
        // either way, since the step may have changed the lines.
        if (this->Count() == 0 || this->At(0) != Marker()) this->AtInsert(0, Marker());
        this->ClearCache();
    }
    void* Marker() const { return const_cast<int*>(&kMarker); }

    std::string firstLine_;  // file code page
    std::string firstKey_;   // screen code page
};

// The partner pick list of a party field: 0 stands for all partners.
class TOdberatele : public WithFirstLine<TLookupCIF> {
public:
    TOdberatele() : WithFirstLine("     0  všichni"_kam.str(), "0") {}
    // Zero is accepted before the base is asked, since it is no partner's number but means all of
    // them.
    bool CheckKey(std::string_view text) override {
        return LeadingNumber(text) == 0 || WithFirstLine::CheckKey(text);
    }
};

// The item pick list of the cooperative warehouse: no item stands for all.
class TLookupZbozi : public WithFirstLine<TLookupSklPol> {
public:
    TLookupZbozi() : WithFirstLine(" 000000000000000 všechno"_kam.str(), "", 0, 0) {}
    // A blank key means all items and is accepted without the base list, which would look for a
    // card.
    bool CheckKey(std::string_view text) override {
        return StripChar('B', ' ', text).empty() || WithFirstLine::CheckKey(text);
    }
};

}  // namespace

// The two party labels and summing names come from outside, so one layout serves both variants.
// The fields are numbered 1 first party, 2 item and 3 other party, and the notes, pick lists and
// ValidCheck rely on these numbers. The data size given to the base is that of TurnoverParams, the
// record RunTurnover passes in.
TdEditParam::TdEditParam(QWidget* owner, std::string_view firstLabel, std::string_view thirdLabel,
                         std::string_view firstSum, std::string_view thirdSum)
    : TEditDialog(owner, sizeof(TurnoverParams)) {
    SetCaption("Parametry pro sestavu"_kam);
    InpOdb = PartyField(this, 10, firstLabel);
    InpOdb->setObjectName(QStringLiteral("InpOdb"));
    Zbozi = new TInpSklPol(this);
    Zbozi->setObjectName(QStringLiteral("Zbozi"));
    Zbozi->SetTypItem(ioString);
    Zbozi->SetSizeInChars(15);
    Zbozi->move(110, 38);
    auto* itemLabel = new QLabel(ScreenToQString("Zboží:"_win), this);
    itemLabel->setGeometry(12, 41, 95, 16);
    Zbozi->SetMyLabel(itemLabel);
    InpPest = PartyField(this, 66, thirdLabel);
    InpPest->setObjectName(QStringLiteral("InpPest"));
    NoteOdber = NoteAt(this, 10);
    NoteZbozi = NoteAt(this, 38);
    NotePest = NoteAt(this, 66);
    // The order of the choices sets params.summing: 0 sums by the first party, 1 by item, 2 by the
    // other party and 3 lists the single documents. HeadLine, Line and GroupFooter test these
    // numbers.
    Souctovat = Choice(this, "Součtovat:"_kam,
                       std::string(firstSum) + ";" + "za zboží"_kam.str() + ";" +
                           std::string(thirdSum) + ";" + "nesoučtovat-položky"_kam.str(),
                       12, 100);
    RadioButtons2 = Choice(this, "Typ sestavy:"_kam, "měsíční;roční"_kam, 200, 100);
    // Placed under the report type by that control's height, so its items have to be set before.
    Tridit = Choice(this, "Třídit dle:"_kam, "zboží, pěstitel;pěstitel, zboží"_kam, 200,
                    100 + RadioButtons2->height() + 8);
    resize(500, 100 + Souctovat->height() + 64);
    // From here on fields are addressed by their numbers, so the form has to be built first.
    EnsureBuilt();
    SetFieldLookup(1, std::make_unique<TOdberatele>());
    SetFieldLookup(3, std::make_unique<TOdberatele>());
    Zbozi->SetLookupColl(std::make_unique<TLookupZbozi>());
    AddFieldNote(1, NoteOdber);
    AddFieldNote(3, NotePest);
    SetFieldNoteProc(1, 1, PartyNote);
    SetFieldNoteProc(3, 1, PartyNote);
    AddFieldNote(2, NoteZbozi);
    SetFieldNoteProc(2, 1, [this](TInpStr&, TNote& note, QWidget*) {
        const std::string item = StoredItemOf(Zbozi);
        note.SetNote(AllItems(item) ? "všechno"_kam.str() : CooperativeCardName(item));
    });
}

bool TdEditParam::ValidCheck(int fieldNumber) {
    // A number above the last field asks for a check of the whole form, not of one field.
    const bool all = fieldNumber > EditableFieldCount();
    for (auto [n, field] : {std::pair{1, InpOdb}, std::pair{3, InpPest}}) {
        if (fieldNumber != n && !all) continue;
        const std::uint16_t number = WordOf(field);
        // Zero stands for all partners and passes.
        if (number != 0 && !PartnerExists(number)) {
            ShowError("Neznámý kód"_kam);
            return false;
        }
    }
    if (fieldNumber == 2 || all) {
        const std::string item = StoredItemOf(Zbozi);
        // The item has to have a named card in the cooperative warehouse; a card with an empty
        // name is refused as well.
        if (!AllItems(item) && CooperativeCardName(item).empty()) {
            ShowError("Položka není na skladě"_kam);
            return false;
        }
    }
    // Reached only when the checks above passed, so after a refusal the notes are not refreshed
    // here.
    UpdateFieldNotes(1);
    UpdateFieldNotes(2);
    UpdateFieldNotes(3);
    return TEditDialog::ValidCheck(fieldNumber);
}

// Side 1 swaps the labels, so the first field then asks for the grower and the third for the
// customer. The controls keep their places, which is why RunTurnover exchanges the two numbers
// afterwards.
TEditParam::TEditParam(QWidget* owner, int side)
    : TdEditParam(owner, side == 0 ? "Odběratel:"_kam.str() : "Pěstitel :"_kam.str(),
                  side == 0 ? "Pěstitel :"_kam.str() : "Odběratel:"_kam.str(),
                  side == 0 ? "odběratele"_kam.str() : "pěstitele"_kam.str(),
                  side == 0 ? "pěstitele"_kam.str() : "odběratele"_kam.str()) {
    // The growers' variant offers no choice of order, so the user cannot change it there.
    if (side == 1) Tridit->hide();
}

// ------------------------------------------------------------------ report

namespace {

// The widths have to match Line: 26 characters for a party (4, a blank, 20, a blank), 19 for date
// and document, and 7, 8 and 12 for quantity, price and value. Its length also becomes the
// report's width.
std::string HeadLine(int side, const TurnoverParams& p) {
    const std::string item =
        ScreenToFile(ItemCodeHeading()) + " " + PadRight(31, "název zboží"_kam.str());
    const std::string party =
        PadRight(26, side == 1 ? "o d b ě r a t e l"_kam.str() : "p ě s t i t e l"_kam.str());
    std::string first = p.order == 0 ? item : party;
    const std::string second = p.order == 0 ? party : item;
    // With sums by the first party alone the columns stay blank, but their width is kept for the
    // footer.
    if (p.summing == 0) first = std::string(first.size(), ' ');
    std::string head = first;
    if (p.summing == 2 || p.summing == 3) head += second;
    if (p.summing == 3) head += "  ze dne     doklad";
    return head + "     kg    cena      koruny";
}

std::string SecondHead(const TurnoverParams& p, int width) {
    // Set to the right edge, so that the period stands over the figures.
    return JustifyRight(
        p.kind == 0 ? "******* za měsíc *******"_kam.str() : "*** od počátku roku ****"_kam.str(),
        width);
}

}  // namespace

TGrowerTurnoverReport::TGrowerTurnoverReport(int side, const TurnoverParams& params)
    : TDataReport(ReportPeriodHeading(), "",
                  static_cast<std::int32_t>(HeadLine(side, params).size()), 64,
                  side == 0 ? "Odbyt zboží dle odběratelů"_kam.str()
                            : "Odbyt zboží dle pěstitelů"_kam.str(),
                  HeadLine(side, params),
                  SecondHead(params, static_cast<int>(HeadLine(side, params).size())), ""),
      side_(side),
      params_(params) {
    // Levels count from the last field added: the first party is level 3, and the item and the
    // other party are 2 and 1 in the chosen order. Line and the group routines depend on this.
    AddBreakField('I', 4, &Rec.customer);
    if (params_.order == 0) {
        AddBreakField('S', 15, &Rec.item);
        AddBreakField('I', 4, &Rec.grower);
    } else {
        AddBreakField('I', 4, &Rec.grower);
        AddBreakField('S', 15, &Rec.item);
    }
    // Sum 1 is the quantity and sum 2 the value, as SumValue is asked for them.
    AddSumField('R', 7, 0, &Rec.quantity);
    AddSumField('R', 12, 2, &Rec.value);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

void TGrowerTurnoverReport::PrepareData() {
    run_.reportKind = 1;
    run_.side = side_;
    // The filters go by true roles, customer and grower, since the records are exchanged only
    // after collecting; RunTurnover has already put the numbers right for side 1.
    run_.customerFilter = params_.customer;
    run_.growerFilter = params_.grower;
    run_.itemFilter = params_.item.Str();
    run_.progress.month = [this](const std::string&, std::int32_t max) { SetProgressMax(max); };
    run_.progress.position = [](std::int32_t n) { ReportProgress(n); };
    run_.progress.cancelled = [] { return ReportPrintAborted; };
    const std::uint16_t working = static_cast<std::uint16_t>(1u << (WorkingPeriod.Month - 1));
    // A yearly report needs every month up to the working one. March is bit 4, and 4 * 2 - 1 = 7
    // sets the bits of January to March; December gives 4095, which still fits.
    run_.Collect(params_.kind == 0 ? working : static_cast<std::uint16_t>(working * 2 - 1));
    // The report is about its first party: in the growers' variant the
    // grower takes the customer's place.
    if (side_ == 1)
        for (GrowerSaleRecord& r : run_.records) {
            const std::uint16_t customer = r.customer;
            r.customer = r.grower;
            r.grower = customer;
        }
    const bool itemFirst = params_.order == 0;
    // The sort keys have to follow the break fields, or a group would fall apart into several.
    // Date and document order the lines within a group.
    std::stable_sort(run_.records.begin(), run_.records.end(),
                     [itemFirst](const GrowerSaleRecord& a, const GrowerSaleRecord& b) {
                         if (a.customer != b.customer) return a.customer < b.customer;
                         // Compared once and used either before or after the grower, depending on
                         // the chosen order.
                         const int items = a.item.View().compare(b.item.View());
                         if (itemFirst && items != 0) return items < 0;
                         if (a.grower != b.grower) return a.grower < b.grower;
                         if (!itemFirst && items != 0) return items < 0;
                         if (a.date != b.date) return a.date < b.date;
                         return a.document < b.document;
                     });
    next_ = 0;
}

void TGrowerTurnoverReport::ReadRecord() {
    // The index is not checked here, so a record must remain when this is called. The copy matters
    // because the break and sum fields point at Rec.
    Rec = run_.records[next_++];
}

// Level 0 gives a document's line from Rec; higher levels give a subtotal from the sums of that
// level.
std::string TGrowerTurnoverReport::Line(int level) {
    // A footer prints the group just closed: its last record.
    const GrowerSaleRecord& Rec = level == 0 ? this->Rec : last_;
    // A piece is printed up to the level at which it is still the same for the whole group.
    // Ordered by item, level 1 shows item and party, level 2 just the item and level 3 neither;
    // blanks of equal width keep the columns in place.
    const int itemLevel = params_.order == 0 ? 2 : 1;
    const int partyLevel = params_.order == 0 ? 1 : 2;
    // Needed even where it is not printed, because its length sets the width of the blanks.
    const std::string code = FormatItemCode(ItemKeyFromText(Rec.item.View()));
    const std::string itemPiece =
        level <= itemLevel
            ? code + " " + PadRight(30, CooperativeCardName(ItemKeyFromText(Rec.item.View()))) + " "
            : std::string(code.size() + 32, ' ');
    const std::string partyPiece =
        level <= partyLevel
            ? IntToStrWidth(Rec.grower, 4) + " " + PadRight(20, PartnerName(Rec.grower)) + " "
            : std::string(26, ' ');
    std::string line = params_.order == 0 ? itemPiece : partyPiece;
    if (params_.summing == 2 || params_.summing == 3)
        line += params_.order == 0 ? partyPiece : itemPiece;
    if (params_.summing == 3)
        line += level == 0 ? DateNumToShortText(Rec.date) + IntToStrWidth(Rec.document, 11)
                           : std::string(19, ' ');
    const long double quantity =
        level == 0 ? static_cast<long double>(Rec.quantity) : SumValue(1, level);
    const long double value = level == 0 ? static_cast<long double>(Rec.value) : SumValue(2, level);
    // The price is the average, value by quantity: 1500 for 120 gives 12.50. A zero quantity gives
    // 0 instead of a division by zero.
    const long double price = quantity == 0 ? 0.0L : RoundMoney(value / quantity);
    return line + RealToStr(quantity, 7, 0) + RealToStr(price, 8, 2) + RealToStr(value, 12, 2);
}

void TGrowerTurnoverReport::PrintRecord() {
    if (params_.summing == 3) PrintLine(Line(0));
    // Kept even when no line is printed, because the footers describe the closed group from it.
    last_ = Rec;
}

void TGrowerTurnoverReport::GroupHeader(TLineReport& r) {
    // Level 3 is the leading party. When summing by it alone there is no heading, as the footer
    // puts its name on the same line as the sums.
    if (r.Level() != 3 || params_.summing == 0) return;
    PrintLine(IntToStrWidth(Rec.customer, 4) + " " + PadRight(20, PartnerName(Rec.customer)));
    PrintLine(RepeatChar('*', 25));
}

void TGrowerTurnoverReport::GroupFooter(TLineReport& r) {
    const int level = r.Level();
    const int summing = params_.summing;
    if (level == 1) {
        // Level 1 joins item and party, so it matters only where both columns are shown.
        if (summing == 2 || summing == 3) PrintLine(Line(1));
    } else if (level == 2) {
        // With sums by the first party, level 3 alone prints.
        if (summing == 0) return;
        PrintLine(Line(2));
        // Sets off the block of lines above it; when summing by item the subtotals follow each
        // other without gaps.
        if (summing != 1) PrintLine("");
    } else if (level == 3) {
        const std::string line = Line(3);
        if (summing != 0) {
            PrintLine(RepeatChar('-', Width));
            PrintLine(line);
            PrintLine("");
        } else {
            // The last 27 characters are the three figures, 7 + 8 + 12 wide. The party's number
            // and name are then laid over the left end of the line.
            const std::string sums = line.substr(line.size() - 27);
            const std::uint16_t party = last_.customer;
            PrintLine(OverlayText(1,
                                  IntToStrWidth(party, 4) + " " + PadRight(20, PartnerName(party)),
                                  JustifyRight(sums, Width)));
        }
    }
}

void TGrowerTurnoverReport::PrintTotals() {
    // Called for the sums at whatever level the base has current. The price is worked out again
    // from the totals, since averages cannot be added.
    const long double quantity = SumValue(1, CurrentLevel), value = SumValue(2, CurrentLevel);
    const long double price = quantity == 0 ? 0.0L : RoundMoney(value / quantity);
    PrintLine(RepeatChar('-', Width));
    PrintLine(OverlayText(
        1, "CELKEM za podnik:",
        JustifyRight(RealToStr(quantity, 7, 0) + RealToStr(price, 8, 2) + RealToStr(value, 12, 2),
                     Width)));
}

void RunTurnover(int command) {
    // Command 1453 is the customers' variant; any other number gives the growers'.
    const int side = command == 1453 ? 0 : 1;
    // Opened before the dialog, whose item note and check look up cards in this warehouse.
    OpenCardFileOfWarehouse(BusinessConfig.cooperativeWarehouse);
    TurnoverParams params;
    params.item.Assign("", true);
    auto* dialog = new TEditParam(MainWindowWidget, side);
    if (ExecuteDialog(dialog, params) != kModalOk) return;
    // For growers the first field held the grower, so the numbers are exchanged to match the names
    // of the parameters. PrepareData filters by these names.
    if (side == 1) {
        const std::uint16_t first = params.customer;
        params.customer = params.grower;
        params.grower = first;
    }
    auto report = std::make_unique<TGrowerTurnoverReport>(side, params);
    PrintReport(
        side == 0 ? "Odbyt zboží dle odběratelů"_kam.str() : "Odbyt zboží dle pěstitelů"_kam.str(),
        nullptr, std::move(report), 0);
}

}  // namespace kavlen
