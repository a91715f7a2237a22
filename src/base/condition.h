#pragma once
// Filter conditions: terms on named fields of a caller's record buffer
// (field, relation, value, link to the next term), evaluated per record.
//
// Terms linked by "a" (and) form a group, "nebo" (or) starts a new one, and
// the condition holds when any group holds. A term keeps its value twice: the
// text as the user typed it (input code page, at most 15 characters) and the
// value parsed into the field's own type, against which the field's bytes are
// compared at every evaluation.
//
// Field types (the letter a caller offers) and their kinds (for the builder):
//   A  kind A  length-prefixed text of base-40 words (UnpackRadix40)
//   S  kind A  length-prefixed text
//   N  kind N  length-prefixed text of digits
//   P  kind N  length-prefixed text of packed decimal digits (BcdToDigits)
//   B, I, L, W  kind N  unsigned byte, signed 16, signed 32, unsigned 16 bits
//   O  kind N  16-bit number of two digit pairs (DDMM or MMYY), compared swapped
//   R  kind N  six-byte real
//   D  kind D  day number, value "dd.mm.yyyy"; d  kind d  day number, "mm.yyyy"
//   H  kind H  unsigned 16 bits, four hex digits; h  kind h  byte, two hex digits
//
// The condition file "Condit.<mode>" keeps the last finished condition of a
// report or search: a 16-bit word 102, then 39 bytes per term.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/short_string.h"

namespace kavlen {

enum CondRelation : std::int16_t {
    kRelEqual = 0,         // "="  (texts: begins with; S: contains)
    kRelNotEqual = 1,      // "#"
    kRelLess = 2,          // "<"
    kRelLessEqual = 3,     // "<="
    kRelGreater = 4,       // ">"
    kRelGreaterEqual = 5,  // ">="
};

enum CondLink : std::int16_t {
    kLinkEnd = 0,  // "konec"
    kLinkAnd = 1,  // "a"
    kLinkOr = 2,   // "nebo"
};

constexpr int kCondNameLength = 30;
constexpr int kCondValueTextLength = 15;
constexpr int kCondValueSize = 16;
constexpr int kCondTermStreamSize = 39;
constexpr std::int16_t kConditionFileMark = 102;

using CondValue = std::array<std::uint8_t, kCondValueSize>;

// One field a caller offers; a singly linked list of them goes to InitCondition.
struct TCondFieldNode {
    std::string name;  // file code page, at most 30 characters
    char kind = 0;
    char type = 0;
    const void* data = nullptr;  // the field's bytes in the caller's record buffer
    // Most text bytes a length-prefixed field holds; a damaged length byte
    // above it is read as the capacity, never beyond the field.
    std::uint8_t capacity = 255;
    std::unique_ptr<TCondFieldNode> next;

    TCondFieldNode() = default;
    ~TCondFieldNode();  // unlinks the rest of the list without recursion
    TCondFieldNode(const TCondFieldNode&) = delete;
    TCondFieldNode& operator=(const TCondFieldNode&) = delete;
};
using CondFieldList = std::unique_ptr<TCondFieldNode>;

// The kind of a type letter, or 0 for a letter outside the table.
char CondKindOf(char type);

// A node in front of `next`. The letter is upper-cased first, except D, H, d
// and h. For a letter outside the table no node is made and `next` comes back
// as it was, so the caller's list simply lacks that field.
CondFieldList NewCondField(std::string_view name, char type, const void* data,
                           CondFieldList next = nullptr, std::uint8_t capacity = 255);
// The same for a text field of the record: its capacity is the field's.
template <std::size_t N>
CondFieldList NewCondField(std::string_view name, char type, const ShortString<N>& field,
                           CondFieldList next = nullptr) {
    return NewCondField(name, type, &field, std::move(next), static_cast<std::uint8_t>(N));
}
void AppendCondField(CondFieldList& list, CondFieldList node);
void FreeCondFieldList(CondFieldList& list);

// A field of a condition, made from a node.
struct TCondField {
    std::string name;
    char kind = 0;
    char type = 0;
    const void* data = nullptr;
    std::uint8_t capacity = 255;
};

struct TCondTerm {
    std::int16_t fieldIndex = 0;  // position in the condition's fields
    std::int16_t relation = kRelEqual;
    std::string valueText;  // input code page, at most 15 characters
    CondValue value{};      // parsed value of the field's type
    std::int16_t link = kLinkEnd;

    // The 39-byte stream form: field index, relation, the byte 15, the value
    // text as a length byte and 15 characters, the value, the link.
    void Store(std::string& out) const;
    // Reads one term from the front of `in` and drops those bytes. False for
    // a short or damaged term (a wrong size byte, a text longer than 15, a
    // relation or link outside its range); `in` is then left as it was.
    bool Load(std::string_view& in);

    friend bool operator==(const TCondTerm&, const TCondTerm&) = default;
};

// The compare routine: -1, 0 or 1 for the field below, equal to or above the
// term's value.
using CondCompareRoutine = int (*)(const TCondField& field, const TCondTerm& term);

struct TCondition {
    // Absent: the condition holds for every record; present but empty: for none.
    std::optional<std::vector<TCondTerm>> terms;
    std::vector<TCondField> fields;
    CondCompareRoutine compare = nullptr;

    // The term's field, or none when its index lies outside the fields.
    const TCondField* FieldOf(const TCondTerm& term) const;
};

// The program-wide condition that the builder edits and the reports evaluate.
extern TCondition ActiveCondition;

// The default compare routine.
int CompareCondField(const TCondField& field, const TCondTerm& term);

// Default compare, an empty term list and one field per node in list order;
// the nodes are freed when `freeNodes` is set.
void InitCondition(TCondition& condition, CondFieldList& nodes, bool freeNodes);
void InitCondition(TCondition& condition, const TCondFieldNode* nodes);
// Frees terms and fields; the condition then holds for every record.
void DoneCondition(TCondition& condition);

// Terms on fields whose data address is not in the list count as true. A term
// whose field index lies outside the fields never holds.
bool EvalConditionFor(const TCondition& condition, std::span<const void* const> fieldAddresses);
bool EvalCondition(const TCondition& condition);
bool EvalActiveCondition();
// True when a term of ActiveCondition is on a field of exactly that name.
bool ConditionUsesField(std::string_view name);

// --- value lists such as 1,4,7/9
// True when well formed for numbers of `digits` digits; otherwise shows
// "Špatně vyplněná podmínka" and answers false.
bool CheckValueListText(std::string_view text, int digits);
// Appends a term; the value text is the text right-aligned in 15, the value
// the number for types B, I and L, the text itself for type S.
void AddCondTerm(TCondition& condition, std::int16_t fieldIndex, std::int16_t relation,
                 std::int16_t link, char type, std::string_view text);
// Terms for every number and range of the list (types B, I and L only; any
// other type ends the program with "Podmínka musí být typu B, I, L").
void AddValueListTerms(TCondition& condition, std::string_view text, std::int16_t fieldIndex,
                       char type);

// --- the value of a term, as the builder takes it
// The value text of a new term of the kind.
std::string DefaultCondValueText(char kind);
// A new term on field `fieldIndex` of the condition: relation "=", link end,
// the default value text of the field's kind and its parsed value.
TCondTerm NewCondTerm(const TCondition& condition, std::int16_t fieldIndex);
// Accepted, or false after its message has been shown.
bool CheckCondValue(std::string_view text, char kind, char type);
std::string NormalizeCondValue(std::string_view text, char kind);
CondValue ParseCondValue(std::string_view text, char type);

// --- the condition file of a mode, in the current directory
// "Condit." and the mode in three digits (more digits: the first three).
std::string ConditionFileName(std::int32_t mode);
// Writes the terms to the mode's file, created anew; false after an error box.
bool StoreConditionFile(const TCondition& condition, std::int32_t mode);
enum class ConditionFileResult { kLoaded, kMissing, kDamaged };
// Replaces the condition's terms with those of the mode's file. Terms on a
// field index outside the condition's fields are dropped. A missing file
// leaves no term; a damaged one shows an error box and leaves no term either.
ConditionFileResult LoadConditionFile(TCondition& condition, std::int32_t mode);

}  // namespace kavlen
