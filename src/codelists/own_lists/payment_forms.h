#pragma once
// The payment forms of invoices: the program-wide list `UhradyFak`. The code
// of a form is its 0-based place in the list (100: no payment form); codes
// 0..5 are built in and fixed, the firm's own forms follow from code 6 on.
//
// Own forms live in the parameter record: their count is the int16 at offset
// 330, own form i (1-based) the 24-byte PaymentFormRecord at 2352 + 24 (i - 1).
// The room before the field at 2646 holds twelve; a damaged count is read as
// 0..12 with a warning, and the list window refuses a new form once the list
// holds kMaxPaymentForms (six built-in and ten own), so that no own form is
// ever written past its room.
//
// The agenda (command 442) reads the forms afresh from KS3PAR.000 when it
// opens and writes them back under the file's lock only when they changed, so
// a station that only looked never overwrites another station's forms.

#include <cstdint>
#include <string>

#include "base/access_collection.h"
#include "base/base_object.h"
#include "base/text/short_string.h"

namespace kavlen {

struct TParamRecord;

inline constexpr int kBuiltInPaymentForms = 6;
inline constexpr int kMaxPaymentForms = 16;
inline constexpr int kOwnPaymentFormRoom = 12;
inline constexpr int kNoPaymentForm = 100;
inline constexpr std::size_t kOwnPaymentFormsOffset = 2352;

#pragma pack(push, 1)
// One own form in the parameter record; also the list window's record buffer.
struct PaymentFormRecord {
    ShortString<17> name;         // file code page
    ShortString<3> abbreviation;  // upper case
    std::int16_t word = 0;        // always 0
};
#pragma pack(pop)
static_assert(sizeof(PaymentFormRecord) == 24);

class TPaymentFormEntry : public TBaseObject {
public:
    PaymentFormRecord record;
};

class TUhradyFak : public TAccessCollection {
public:
    // The six built-in forms, then the own forms of the parameter record.
    explicit TUhradyFak(const TParamRecord& param);
    ~TUhradyFak() override;

    TPaymentFormEntry* Entry(std::int32_t i) const { return ItemAt<TPaymentFormEntry>(i); }
    // The own forms as the parameter record holds them: count, then entries.
    void StoreInto(TParamRecord& param) const;

    void GetText(std::int32_t index, std::string& line) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    // A new form goes to the end; refused (no dialog) once the list is full.
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(PaymentFormRecord); }
};

// The program-wide list; null when it is not loaded.
extern TUhradyFak* UhradyFak;

// Creates the list from the parameter record in memory / frees it.
void LoadPaymentForms();
void FreePaymentForms();
// Writes the own forms (entries 6 and on) into the parameter record in memory.
void SavePaymentForms(const TUhradyFak& list);

// Name and abbreviation of a code: empty for 100 and beyond the list. The
// abbreviation is padded or cut to 3 characters.
std::string PaymentFormName(int code);
std::string PaymentFormAbbrev(int code);
bool IsValidPaymentForm(int code);

}  // namespace kavlen
