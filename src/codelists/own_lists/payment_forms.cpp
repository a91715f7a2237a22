/*
 * Holds the payment forms as objects in one list where the position is the code, and answers
 * lookups by code. Loading copies the own forms out of the parameter record in memory, behind the
 * built-in ones. The list window then changes these copies by taking an entry out and putting one
 * in, and the record sees nothing of it until the list is saved. The lookups share the global list
 * and give empty answers while none is loaded.
 */
#include "codelists/own_lists/payment_forms.h"

#include <algorithm>
#include <cstring>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/param_record.h"

namespace kavlen {

TUhradyFak* UhradyFak = nullptr;

namespace {

struct BuiltInForm {
    std::string_view name;
    std::string_view abbreviation;
};
// The order here fixes the codes 0 to 5, so moving a line would give existing codes another
// meaning.
constexpr BuiltInForm kBuiltInForms[kBuiltInPaymentForms] = {
    {"převodní příkaz"_kam, "PP"}, {"za hotové"_kam, "HO"}, {"složenkou"_kam, "SL"},
    {"hotově - rozvoz"_kam, "RO"}, {"dobírka"_kam, "DO"},   {"šek"_kam, "SE"},
};

// The index is 0-based and not checked here, so callers keep it below the room of twelve. Index 2,
// for example, lies at 2352 + 48 = 2400.
std::uint8_t* OwnFormAt(TParamRecord& param, int i) {
    return reinterpret_cast<std::uint8_t*>(&param) + kOwnPaymentFormsOffset +
           sizeof(PaymentFormRecord) * static_cast<std::size_t>(i);
}
const std::uint8_t* OwnFormAt(const TParamRecord& param, int i) {
    return reinterpret_cast<const std::uint8_t*>(&param) + kOwnPaymentFormsOffset +
           sizeof(PaymentFormRecord) * static_cast<std::size_t>(i);
}

TPaymentFormEntry* MakeEntry(PaymentFormRecord record) {
    // The length bytes may come straight from the parameter file. Capping them keeps a damaged one
    // from making the text run past its field.
    if (record.name.length > 17) record.name.length = 17;
    if (record.abbreviation.length > 3) record.abbreviation.length = 3;
    auto* entry = new TPaymentFormEntry;
    entry->record = record;
    return entry;
}

// The result points into the list's own entry and is good only until that entry is taken out or
// the list is reloaded.
const PaymentFormRecord* FormOf(int code) {
    if (UhradyFak == nullptr || code < 0 || code >= UhradyFak->Count()) return nullptr;
    return &UhradyFak->Entry(code)->record;
}

}  // namespace

TUhradyFak::TUhradyFak(const TParamRecord& param) : TAccessCollection(kMaxPaymentForms, 4) {
    for (const BuiltInForm& form : kBuiltInForms) {
        PaymentFormRecord record;
        record.name.Assign(form.name, true);
        record.abbreviation.Assign(form.abbreviation, true);
        Insert(MakeEntry(record));
    }
    int count = param.ownPaymentFormCount;
    // A count of 40 is read as 12 and one of -3 as 0. Twelve own forms make 18 entries, above
    // kMaxPaymentForms: that limit bars new forms but drops none already stored.
    if (count < 0 || count > kOwnPaymentFormRoom) {
        ShowErrorBox("Počet vlastních forem úhrad v souboru parametrů je poškozen ("_kam.str() +
                     std::to_string(count) + "), čtou se jen ty, které mají místo."_kam.str());
        count = std::clamp(count, 0, kOwnPaymentFormRoom);
    }
    for (int i = 0; i < count; ++i) {
        PaymentFormRecord record;
        std::memcpy(&record, OwnFormAt(param, i), sizeof record);
        Insert(MakeEntry(record));
    }
}

TUhradyFak::~TUhradyFak() {
    FreeAll();
}

void TUhradyFak::StoreInto(TParamRecord& param) const {
    // With 8 entries, 2 own forms are stored. Slots behind the last one keep their old bytes, and
    // the count alone tells which are in use.
    const int own = std::clamp(Count() - kBuiltInPaymentForms, 0, kOwnPaymentFormRoom);
    param.ownPaymentFormCount = static_cast<std::int16_t>(own);
    for (int i = 0; i < own; ++i)
        std::memcpy(OwnFormAt(param, i), &Entry(kBuiltInPaymentForms + i)->record,
                    sizeof(PaymentFormRecord));
}

void TUhradyFak::GetText(std::int32_t index, std::string& line) {
    const PaymentFormRecord& r = Entry(index)->record;
    line = "  " + IntToStrWidth(index, 2) + "    " + PadRight(17, r.name.View()) + "    " +
           PadRight(3, r.abbreviation.View());
}

void TUhradyFak::DisabledCommands(std::int32_t index, CommandSet& commands) {
    TAccessCollection::DisabledCommands(index, commands);
    if (index >= 0 && index < kBuiltInPaymentForms) {
        commands.Include(kCmEdit);
        commands.Include(kCmDelete);
    }
    if (Count() >= kMaxPaymentForms) commands.Include(kCmNew);
}

void TUhradyFak::SetNew(void* record) {
    *static_cast<PaymentFormRecord*>(record) = PaymentFormRecord();
    // TakeIn inserts at Current, so pointing it past the last entry keeps a new form from pushing
    // the codes behind the selected line up by one.
    Current = Count();
    if (Count() >= kMaxPaymentForms) NoDialog = true;
}

// An edit of code 6 in a list of 8 finds 7 entries left after TakeOut and puts the form back at 6;
// a new form finds Current at 8 and goes to the end. The lower bound is held to Count() because
// std::clamp needs its bounds in order.
void TUhradyFak::TakeIn(void* record) {
    PaymentFormRecord r;
    std::memcpy(&r, record, sizeof r);
    PaymentFormRecord stored;
    stored.name.Assign(r.name.View().substr(0, 17), true);
    stored.abbreviation.Assign(UpperStr(r.abbreviation.View()).substr(0, 3), true);
    // Codes are positions: an edited form goes back to its place, a new one
    // to the end, and never among the built-in forms.
    AtInsert(std::clamp(Current, std::min<std::int32_t>(kBuiltInPaymentForms, Count()), Count()),
             MakeEntry(stored));
}

// Until TakeIn puts the form back, the codes behind it are one lower. After a deletion they stay
// so.
void TUhradyFak::TakeOut(std::int32_t index, void* record) {
    std::memcpy(record, &Entry(index)->record, sizeof(PaymentFormRecord));
    AtFree(index);
}

void LoadPaymentForms() {
    FreePaymentForms();
    UhradyFak = new TUhradyFak(ParamRecord());
}

void FreePaymentForms() {
    delete UhradyFak;
    UhradyFak = nullptr;
}

// Changes the record in memory only; writing it to disk is left to the caller.
void SavePaymentForms(const TUhradyFak& list) {
    list.StoreInto(ParamRecord());
}

std::string PaymentFormName(int code) {
    const PaymentFormRecord* r = FormOf(code);
    return r ? r->name.Str() : std::string();
}

std::string PaymentFormAbbrev(int code) {
    const PaymentFormRecord* r = FormOf(code);
    return r ? PadRight(3, r->abbreviation.View()) : std::string();
}

bool IsValidPaymentForm(int code) {
    return UhradyFak != nullptr && code >= 0 && code < UhradyFak->Count();
}

}  // namespace kavlen
