/*
 * Builds, checks, evaluates and stores filter conditions: lists of terms that compare fields of a
 * record buffer with constants. The caller's field nodes are copied into the condition first,
 * because terms refer to fields by position and mean nothing without that list. Terms then come
 * from the builder's values, from a value list or from the condition file. Evaluation looks up a
 * term's field in the current record bytes, asks the compare routine for -1, 0 or 1, applies the
 * relation and folds the results by the links. Parsing turns unreadable numbers into zero without
 * a message, so user input goes through CheckCondValue before ParseCondValue.
 */
#include "base/condition.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"

namespace kavlen {

// Starts with its terms absent, so EvalActiveCondition answers true until someone initialises it.
TCondition ActiveCondition;

namespace {

// Most terms a condition file may hold; anything longer is not ours.
constexpr std::int64_t kMaxConditionFileSize = 2 + std::int64_t{kCondTermStreamSize} * 32767;

// Only blanks are cut. The result is a view into the caller's text and lives no longer than that
// text.
std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// A decimal integer as the runtime's Val reads it: leading spaces, an optional
// sign, digits and nothing after them.
std::optional<std::int64_t> ReadInteger(std::string_view text) {
    text = TrimLeft(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Eighteen digits stay below 10^18, so the sum below cannot overflow 64 bits. Leading zeros
    // count towards the limit.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        // A trailing blank fails here too, which is why ParseCondValue trims its padded text on
        // the right before calling.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// A decimal real: leading spaces, sign, digits, "." and digits, exponent.
bool IsRealText(std::string_view text) {
    text = TrimLeft(text);
    std::size_t i = 0;
    // Moves i past a run of digits and returns how many there were, so that the caller can tell an
    // absent part from a present one.
    auto digits = [&] {
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t whole = digits();
    std::size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digits();
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, a lone "." or a bare sign
    // does not.
    if (whole + fraction == 0) return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

bool FitsType(std::int64_t value, char type) {
    switch (type) {
        case 'B':
            return value >= 0 && value <= 255;
        case 'I':
            return value >= -32768 && value <= 32767;
        case 'W':
            return value >= 0 && value <= 65535;
        // Within this range the swapped value of ParseCondValue still fits 16 bits: its magnitude
        // is at most 9900 + 327 = 10227.
        case 'O':
            return value >= -32768 && value <= 32767;
        default:
            return value >= std::numeric_limits<std::int32_t>::min() &&
                   value <= std::numeric_limits<std::int32_t>::max();
    }
}

// The k of a value of the form k:v, and v; none when there is no colon or k
// is no number.
struct OffsetValue {
    std::size_t offset = 0;
    std::string_view rest;
};
// "3:ab" gives offset 3, counted from 0, and the rest "ab". When the part before the colon is no
// number, the callers compare the whole value, colon included.
std::optional<OffsetValue> SplitOffset(std::string_view value) {
    std::size_t colon = value.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::optional<std::int64_t> k = ReadInteger(value.substr(0, colon));
    if (!k || *k < 0) return std::nullopt;
    // The clamp keeps offset plus length small in the callers' substring arithmetic, however many
    // digits the user typed.
    return OffsetValue{static_cast<std::size_t>(std::min<std::int64_t>(*k, 255)),
                       value.substr(colon + 1)};
}

// Bytes are compared as unsigned values without collation, and a text that is a proper prefix of
// the other sorts below it.
int CompareBytes(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Integers of up to 32 bits convert exactly to long double, so one routine serves the signed,
// unsigned and real fields alike.
int Sign(long double a, long double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Copies instead of casting the pointer, because a field may lie at any address in the record,
// aligned or not.
template <class T>
T ReadAs(const void* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// Bytes behind the number are left as they were. Callers start from a zeroed value, so equal
// numbers give equal arrays for operator== and for the file.
template <class T>
void WriteAs(CondValue& value, T number) {
    std::memcpy(value.data(), &number, sizeof number);
}

// The text of a length-prefixed field, never read beyond its capacity.
std::string_view FieldText(const TCondField& field) {
    // The first byte is the length, the text follows it. The view points into the record buffer
    // and changes with the next record.
    const auto* bytes = static_cast<const std::uint8_t*>(field.data);
    std::size_t n = std::min<std::size_t>(bytes[0], field.capacity);
    return {reinterpret_cast<const char*>(bytes + 1), n};
}

std::string_view ValueText(const CondValue& value) {
    // The bound matters for terms read from a file: Load copies the value bytes without testing
    // their length byte.
    std::size_t n = std::min<std::size_t>(value[0], kCondValueTextLength);
    return {reinterpret_cast<const char*>(value.data() + 1), n};
}

// 3112 becomes 12 * 100 + 31 = 1231, which puts the month before the day, so that plain number
// order is calendar order: 2512 gives 1225 and sorts below it.
int SwapPairs(int x) {
    return x % 100 * 100 + x / 100;
}

int CompareAtOffset(std::string fieldText, std::string_view value) {
    // With "2:34" and the field "123456" the part runs from 2 to min(6, 4) = 4, which is "34" and
    // compares equal. A field that ends before the offset gives an empty part.
    if (std::optional<OffsetValue> split = SplitOffset(value)) {
        std::size_t end = std::min(fieldText.size(), split->offset + split->rest.size());
        std::string_view part = split->offset < end ? std::string_view(fieldText).substr(
                                                          split->offset, end - split->offset)
                                                    : "";
        return CompareBytes(part, split->rest);
    }
    // Without an offset the field is cut to the value's length, so "1234" equals the value "12". A
    // field shorter than the value is not padded: "1" sorts below "12". An empty value equals
    // every field.
    std::string_view cut =
        std::string_view(fieldText).substr(0, std::min(fieldText.size(), value.size()));
    return CompareBytes(cut, value);
}

// Only the length common to both texts takes part: "Nov" against "Novák" is compared as "Nov" with
// "Nov".
int CompareCzCommon(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    int c = CompareCz(a.substr(0, n), b.substr(0, n), ScreenCodePage);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareText(std::string_view fieldText, std::string_view value, std::int16_t relation) {
    // Declared outside the branch because value may go on viewing it until the end of the
    // function.
    std::string blanks;
    // ParseCondValue trims a blank value to nothing. Blanks of the field's full length make "="
    // hold just for a field that is blank throughout, or empty.
    if (value.empty()) {
        blanks.assign(fieldText.size(), ' ');
        value = blanks;
    }
    // A value with an offset is compared from that position for every relation, "=" included, and
    // never reaches the search below.
    if (std::optional<OffsetValue> split = SplitOffset(value)) {
        std::string_view part =
            split->offset < fieldText.size() ? fieldText.substr(split->offset) : "";
        return CompareCzCommon(part, split->rest);
    }
    // The search matches exact bytes, unlike the Czech ordering used for the other relations. The
    // 1 for "not found" says nothing about order, which is enough since these two relations only
    // test for zero.
    if (relation == kRelEqual || relation == kRelNotEqual) {
        return fieldText.find(value) != std::string_view::npos ? 0 : 1;
    }
    return CompareCzCommon(fieldText, value);
}

bool RelationHolds(std::int16_t relation, int c) {
    switch (relation) {
        case kRelEqual:
            return c == 0;
        case kRelNotEqual:
            return c != 0;
        case kRelLess:
            return c < 0;
        case kRelLessEqual:
            return c <= 0;
        case kRelGreater:
            return c > 0;
        case kRelGreaterEqual:
            return c >= 0;
        default:
            return false;
    }
}

bool TermHolds(const TCondition& condition, const TCondField& field, const TCondTerm& term) {
    // A 32-bit field holding 2147483647 satisfies every relation, even "<", without the compare
    // routine being asked.
    if (field.type == 'L' &&
        ReadAs<std::int32_t>(field.data) == std::numeric_limits<std::int32_t>::max()) {
        return true;
    }
    // The routine is null in a condition that was never initialised or has been through
    // DoneCondition.
    CondCompareRoutine compare = condition.compare ? condition.compare : CompareCondField;
    return RelationHolds(term.relation, compare(field, term));
}

bool EvalTerms(const TCondition& condition, const std::span<const void* const>* fieldAddresses) {
    if (!condition.terms) return true;
    const std::vector<TCondTerm>& terms = *condition.terms;
    // True is the neutral start for the first "and". For an empty list it must be false, or the
    // condition would hold for every record.
    bool group = !terms.empty();
    bool anyGroup = false;
    std::int16_t pending = kLinkAnd;
    for (const TCondTerm& term : terms) {
        const TCondField* field = condition.FieldOf(term);
        bool truth;
        // Fields are matched by address, so the caller has to pass the same pointers that were
        // given to NewCondField.
        if (field && fieldAddresses &&
            std::find(fieldAddresses->begin(), fieldAddresses->end(), field->data) ==
                fieldAddresses->end()) {
            // Standing alone between two "nebo" links, such a term makes the whole condition hold.
            truth = true;
        } else {
            truth = field && TermHolds(condition, *field, term);
        }
        // The link of the previous term decides how this one joins. For T1 a T2 nebo T3, group
        // holds T1 and T2, moves to anyGroup at T3 and restarts with T3. A term behind kLinkEnd
        // matches neither branch and its truth is ignored.
        if (pending == kLinkAnd) {
            group = group && truth;
        } else if (pending == kLinkOr) {
            anyGroup = anyGroup || group;
            group = truth;
        }
        // The last term's link is stored here but has no effect, so a list may end in kLinkOr, as
        // AddValueListTerms leaves it.
        pending = term.link;
    }
    return anyGroup || group;
}

void ShowConditionError() {
    ShowErrorBox(GetLibText(10, 10, "\x03Špatně vyplněná podmínka"_kam));
}

// The real of a text that IsRealText accepts; none beyond the six-byte range.
std::optional<Real48> ReadReal(std::string_view text) {
    // Both ways of leaving the range, the exception from the conversion and a refusal by TryFrom,
    // reach the caller as none. Blanks are cut here because ParseCondValue passes its text
    // untrimmed.
    try {
        return Real48::TryFrom(StrToReal(TrimLeft(TrimRight(text))));
    } catch (const RealRangeError&) {
        return std::nullopt;
    }
}

void ShowDamagedFile(std::string_view fileName) {
    std::string text(fileName);
    text += ":\r";
    text += "Soubor podmínky je poškozen."_kam.view();
    ShowErrorBox(text);
}

}  // namespace

// --- field nodes

TCondFieldNode::~TCondFieldNode() {
    // Each step takes the next pointer out of a node before that node is deleted, so its own
    // destructor finds nothing left to unlink. Plain member destruction would nest one call per
    // node and could exhaust the stack on a long list.
    CondFieldList rest = std::move(next);
    while (rest) rest = std::move(rest->next);
}

// The type chooses how bytes are compared, the kind how the value text looks and is checked.
// NewCondField relies on 0 to refuse a letter.
char CondKindOf(char type) {
    switch (type) {
        case 'A':
        case 'S':
            return 'A';
        case 'N':
        case 'P':
        case 'B':
        case 'I':
        case 'L':
        case 'W':
        case 'O':
        case 'R':
            return 'N';
        case 'D':
            return 'D';
        case 'd':
            return 'd';
        case 'H':
            return 'H';
        case 'h':
            return 'h';
        default:
            return 0;
    }
}

CondFieldList NewCondField(std::string_view name, char type, const void* data, CondFieldList next,
                           std::uint8_t capacity) {
    if (type != 'D' && type != 'H' && type != 'd' && type != 'h' && type >= 'a' && type <= 'z')
        type -= 'a' - 'A';
    char kind = CondKindOf(type);
    // A null address is refused like an unknown letter. The fields behind a refused one then move
    // up a position, which changes the index that terms, stored ones included, must use.
    if (kind == 0 || data == nullptr) return next;
    auto node = std::make_unique<TCondFieldNode>();
    // ConditionUsesField compares whole names, so a name longer than 30 characters can no longer
    // be found by its full form.
    node->name = std::string(name.substr(0, kCondNameLength));
    node->kind = kind;
    node->type = type;
    node->data = data;
    node->capacity = capacity;
    node->next = std::move(next);
    return node;
}

// The walk follows the owning pointers themselves, so an empty list needs no special case. A node
// that already heads a list is appended with all its followers.
void AppendCondField(CondFieldList& list, CondFieldList node) {
    CondFieldList* tail = &list;
    while (*tail) tail = &(*tail)->next;
    *tail = std::move(node);
}

void FreeCondFieldList(CondFieldList& list) {
    list.reset();
}

// --- terms

void TCondTerm::Store(std::string& out) const {
    // Low byte first, whatever the byte order of the machine.
    auto put16 = [&out](std::int16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    put16(fieldIndex);
    put16(relation);
    out.push_back(static_cast<char>(kCondValueTextLength));
    std::string_view text = std::string_view(valueText).substr(0, kCondValueTextLength);
    out.push_back(static_cast<char>(text.size()));
    out.append(text);
    // The text always takes its full 15 bytes, otherwise the value would not start at offset 21.
    out.append(kCondValueTextLength - text.size(), '\0');
    out.append(reinterpret_cast<const char*>(value.data()), value.size());
    put16(link);
}

bool TCondTerm::Load(std::string_view& in) {
    if (in.size() < static_cast<std::size_t>(kCondTermStreamSize)) return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(in.data());
    auto get16 = [p](std::size_t at) { return static_cast<std::int16_t>(p[at] | p[at + 1] << 8); };
    // Everything that can be refused is tested before the first member is assigned, so a failed
    // Load leaves the term unchanged as well.
    std::int16_t newRelation = get16(2);
    std::int16_t newLink = get16(37);
    std::uint8_t textLength = p[5];
    if (p[4] != kCondValueTextLength || textLength > kCondValueTextLength ||
        newRelation < kRelEqual || newRelation > kRelGreaterEqual || newLink < kLinkEnd ||
        newLink > kLinkOr) {
        return false;
    }
    fieldIndex = get16(0);
    relation = newRelation;
    valueText.assign(reinterpret_cast<const char*>(p + 6), textLength);
    std::memcpy(value.data(), p + 21, value.size());
    link = newLink;
    in.remove_prefix(kCondTermStreamSize);
    return true;
}

// --- the condition

const TCondField* TCondition::FieldOf(const TCondTerm& term) const {
    // The index may come from a file, hence both bounds. The returned pointer refers into the
    // vector and is void once the fields are rebuilt.
    if (term.fieldIndex < 0 || static_cast<std::size_t>(term.fieldIndex) >= fields.size())
        return nullptr;
    return &fields[static_cast<std::size_t>(term.fieldIndex)];
}

int CompareCondField(const TCondField& field, const TCondTerm& term) {
    const CondValue& v = term.value;
    switch (field.type) {
        // Packed texts are unpacked first, so the offset and length of the value count characters
        // or digits, not stored bytes.
        case 'A':
            return CompareAtOffset(UnpackRadix40(FieldText(field)), ValueText(v));
        case 'P':
            return CompareAtOffset(BcdToDigits(FieldText(field)), ValueText(v));
        case 'N':
            return CompareAtOffset(std::string(FieldText(field)), ValueText(v));
        case 'S':
            return CompareText(FieldText(field), ValueText(v), term.relation);
        case 'B':
        case 'h':
            return Sign(ReadAs<std::uint8_t>(field.data), v[0]);
        case 'W':
        case 'H':
        case 'D':
        case 'd':
            return Sign(ReadAs<std::uint16_t>(field.data), ReadAs<std::uint16_t>(v.data()));
        case 'I':
            return Sign(ReadAs<std::int16_t>(field.data), ReadAs<std::int16_t>(v.data()));
        case 'L':
            return Sign(ReadAs<std::int32_t>(field.data), ReadAs<std::int32_t>(v.data()));
        case 'O': {
            // Only the field is swapped here, since ParseCondValue has already swapped the value.
            // Swapping any unsigned 16-bit number gives at most 9900 + 655, so the cast loses
            // nothing.
            int swapped = static_cast<std::int16_t>(SwapPairs(ReadAs<std::uint16_t>(field.data)));
            return Sign(swapped, ReadAs<std::int16_t>(v.data()));
        }
        case 'R':
            return Sign(ReadAs<Real48>(field.data), ReadAs<Real48>(v.data()));
        // A field of any other type counts as equal, so "=", "<=" and ">=" hold for it.
        default:
            return 0;
    }
}

void InitCondition(TCondition& condition, const TCondFieldNode* nodes) {
    condition.compare = CompareCondField;
    // An empty list rather than an absent one: the condition holds for no record until terms are
    // added.
    condition.terms.emplace();
    condition.fields.clear();
    for (const TCondFieldNode* node = nodes; node; node = node->next.get()) {
        condition.fields.push_back(
            {node->name, node->kind, node->type, node->data, node->capacity});
    }
}

void InitCondition(TCondition& condition, CondFieldList& nodes, bool freeNodes) {
    // The names are copied and the data addresses still point into the caller's record, so the
    // condition loses nothing when the nodes go. The record buffer itself has to stay in place.
    InitCondition(condition, nodes.get());
    if (freeNodes) FreeCondFieldList(nodes);
}

void DoneCondition(TCondition& condition) {
    condition.terms.reset();
    condition.fields.clear();
    condition.compare = nullptr;
}

bool EvalConditionFor(const TCondition& condition, std::span<const void* const> fieldAddresses) {
    return EvalTerms(condition, &fieldAddresses);
}

bool EvalCondition(const TCondition& condition) {
    return EvalTerms(condition, nullptr);
}

bool EvalActiveCondition() {
    return EvalCondition(ActiveCondition);
}

bool ConditionUsesField(std::string_view name) {
    if (!ActiveCondition.terms) return false;
    return std::any_of(ActiveCondition.terms->begin(), ActiveCondition.terms->end(),
                       [&](const TCondTerm& term) {
                           const TCondField* field = ActiveCondition.FieldOf(term);
                           return field && field->name == name;
                       });
}

// --- value lists

bool CheckValueListText(std::string_view text, int digits) {
    text = TrimRight(text);
    auto refuse = [] {
        ShowConditionError();
        return false;
    };
    if (text.empty()) return refuse();
    std::string number;
    std::string rangeStart;  // the number before "/", while a range is open
    bool inRange = false;
    // One step past the end stands for a closing comma, so the last number and an open range are
    // checked like the others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : ',';
        if (c >= '0' && c <= '9') {
            number.push_back(c);
            continue;
        }
        if (c != ',' && c != '/') return refuse();
        // The exact length is required, so with two digits "7" has to be written "07".
        if (static_cast<int>(number.size()) != digits) return refuse();
        if (c == '/') {
            if (inRange) return refuse();  // 1/2/3
            inRange = true;
            rangeStart = number;
        } else if (inRange) {
            bool last = i >= text.size();
            // Both ends have the same number of digits, so text order is number order: "09" <
            // "10". A range at the end of the list must rise, while an earlier one may have equal
            // ends.
            if (last ? !(rangeStart < number) : !(rangeStart <= number)) return refuse();
            inRange = false;
        }
        number.clear();
    }
    return true;
}

void AddCondTerm(TCondition& condition, std::int16_t fieldIndex, std::int16_t relation,
                 std::int16_t link, char type, std::string_view text) {
    if (!condition.terms) condition.terms.emplace();
    TCondTerm term;
    term.fieldIndex = fieldIndex;
    term.relation = relation;
    term.link = link;
    term.valueText = PadLeft(kCondValueTextLength, text);
    // Text that is no number counts as 0. The casts below keep just the low bits, so the caller
    // must pass a number that fits: 300 for type B would be stored as 44.
    std::int64_t number = ReadInteger(text).value_or(0);
    switch (type) {
        case 'B':
            term.value[0] = static_cast<std::uint8_t>(number);
            break;
        case 'I':
            WriteAs(term.value, static_cast<std::int16_t>(number));
            break;
        case 'L':
            WriteAs(term.value, static_cast<std::int32_t>(number));
            break;
        case 'S': {
            // The value takes the string's whole image, length byte first, as ValueText reads it
            // back. It must fit into the 16 bytes of the value.
            ShortString<kCondValueTextLength> s(text);
            std::memcpy(term.value.data(), &s, sizeof s);
            break;
        }
        default:
            break;
    }
    condition.terms->push_back(std::move(term));
}

// The terms are appended, so the first one joins any existing terms through the link of the term
// before it.
void AddValueListTerms(TCondition& condition, std::string_view text, std::int16_t fieldIndex,
                       char type) {
    if (type != 'B' && type != 'I' && type != 'L')
        FatalError("\x03Podmínka musí být typu B, I, L"_kam);
    std::string list(TrimRight(text));
    // The added comma closes the last number, which would otherwise make no term.
    list.push_back(',');
    std::string number;
    bool closesRange = false;
    for (char c : list) {
        if (c >= '0' && c <= '9') {
            // Ten digits cover the 32-bit maximum 2147483647. Further digits are dropped, and
            // characters other than digits, "," and "/" are skipped without ending the number.
            if (number.size() < 10) number.push_back(c);
        } else if (c == ',' || c == '/') {
            // An empty number (",," or a trailing ",") makes no term.
            if (!number.empty()) {
                // 1,4,7/9 becomes =1 nebo =4 nebo >=7 a <=9 nebo. The "a" binds both ends of the
                // range into one group.
                if (c == '/') {
                    AddCondTerm(condition, fieldIndex, kRelGreaterEqual, kLinkAnd, type, number);
                } else {
                    AddCondTerm(condition, fieldIndex, closesRange ? kRelLessEqual : kRelEqual,
                                kLinkOr, type, number);
                }
            }
            closesRange = c == '/';
            number.clear();
        }
    }
}

// --- values of the builder

std::string DefaultCondValueText(char kind) {
    switch (kind) {
        case 'N':
            return std::string(14, ' ') + "0";
        case 'D':
            return "     00.00.0000";
        case 'd':
            return "        00.0000";
        // Hex digits stand at the left because ParseCondValue reads them from the first character.
        // Numbers and dates stand at the right, and every default fills 15 characters.
        case 'h':
            return "00" + std::string(13, ' ');
        case 'H':
            return "0000" + std::string(11, ' ');
        default:
            return std::string(15, ' ');
    }
}

TCondTerm NewCondTerm(const TCondition& condition, std::int16_t fieldIndex) {
    TCondTerm term;
    term.fieldIndex = fieldIndex;
    if (fieldIndex >= 0 && static_cast<std::size_t>(fieldIndex) < condition.fields.size()) {
        const TCondField& field = condition.fields[static_cast<std::size_t>(fieldIndex)];
        // The text follows the kind and the parsing follows the type, so value and text agree from
        // the start. With an index outside the fields the text stays empty and the value zero.
        term.valueText = DefaultCondValueText(field.kind);
        term.value = ParseCondValue(term.valueText, field.type);
    }
    return term;
}

bool CheckCondValue(std::string_view text, char kind, char type) {
    switch (kind) {
        case 'D':
        case 'd': {
            int format = kind == 'D' ? kDateLong : kDateMonthLong;
            // The date is normalised before the test, in the same way NormalizeCondValue does it,
            // so the text judged here is the one kept later.
            if (IsValidDateText(NormalizeDateText(TrimLeft(text), format), format)) return true;
            ShowErrorBox(GetLibText(10, 12, "\x03Požadována datumová konstanta!"_kam));
            return false;
        }
        case 'N': {
            std::string_view number = text;
            // Only digit texts take an offset: in "2:34" the 2 must be a number and "34" must be
            // all digits.
            if (type == 'N' || type == 'P') {
                if (std::size_t colon = text.find(':'); colon != std::string_view::npos) {
                    if (!ReadInteger(text.substr(0, colon))) {
                        ShowErrorBox("\x03Před dvojtečkou není číslo!"_kam);
                        return false;
                    }
                    number = text.substr(colon + 1);
                }
            }
            number = TrimRight(number);
            bool ok;
            if (type == 'R') {
                ok = IsRealText(number) && ReadReal(number).has_value();
            } else if (type == 'N' || type == 'P') {
                // Texts of digits may be longer than any integer type.
                ok = !TrimLeft(number).empty() && IsAllDigits(TrimLeft(number));
            } else {
                std::optional<std::int64_t> n = ReadInteger(number);
                ok = n && FitsType(*n, type);
            }
            if (!ok) ShowErrorBox(GetLibText(10, 11, "\x03Požadována číselná konstanta!"_kam));
            return ok;
        }
        // Texts and both hex kinds are accepted without a check.
        default:
            return true;
    }
}

std::string NormalizeCondValue(std::string_view text, char kind) {
    std::string result;
    if (kind == 'D') {
        result = NormalizeDateText(TrimLeft(text), kDateLong);
    } else if (kind == 'd') {
        result = NormalizeDateText(TrimLeft(text), kDateMonthLong);
    } else {
        result = std::string(text);
    }
    // D and N keep their own length. The other kinds, the month date included, are filled with
    // blanks to the full width.
    if (kind != 'D' && kind != 'N') result = PadRight(kCondValueTextLength, result);
    if (result.size() > static_cast<std::size_t>(kCondValueTextLength))
        result.resize(kCondValueTextLength);
    return result;
}

CondValue ParseCondValue(std::string_view text, char type) {
    // Zeroed first, so the bytes a short type leaves unused are the same in every term and do not
    // disturb operator==.
    CondValue value{};
    switch (type) {
        case 'A':
        case 'S':
        case 'N':
        case 'P': {
            std::string_view t =
                TrimRight(text.substr(0, std::min<std::size_t>(text.size(), kCondValueTextLength)));
            value[0] = static_cast<std::uint8_t>(t.size());
            std::memcpy(value.data() + 1, t.data(), t.size());
            break;
        }
        case 'B':
            value[0] = static_cast<std::uint8_t>(ReadInteger(TrimRight(text)).value_or(0));
            break;
        case 'I':
            WriteAs(value, static_cast<std::int16_t>(ReadInteger(TrimRight(text)).value_or(0)));
            break;
        case 'W':
            WriteAs(value, static_cast<std::uint16_t>(ReadInteger(TrimRight(text)).value_or(0)));
            break;
        case 'L':
            WriteAs(value, static_cast<std::int32_t>(ReadInteger(TrimRight(text)).value_or(0)));
            break;
        case 'O': {
            auto x = static_cast<int>(ReadInteger(TrimRight(text)).value_or(0));
            // Swapped once here, so that each comparison only has to swap the field: "3112" is
            // kept as 1231.
            WriteAs(value, static_cast<std::int16_t>(SwapPairs(x)));
            break;
        }
        case 'R': {
            WriteAs(value, ReadReal(text).value_or(Real48{}));
            break;
        }
        case 'D':
            WriteAs(value, DateTextToNum(TrimLeft(text), kDateLong));
            break;
        case 'd':
            WriteAs(value, DateTextToNum(TrimLeft(text), kDateMonthLong));
            break;
        case 'H': {
            std::string_view t = text;
            // The first two digits make the high byte: "1A2B" gives 0x1A << 8 | 0x2B = 0x1A2B. The
            // size tests keep substr within a short text.
            auto word = static_cast<std::uint16_t>(
                HexToByte(t.substr(0, std::min<std::size_t>(2, t.size()))) << 8 |
                HexToByte(t.size() > 2 ? t.substr(2, 2) : ""));
            WriteAs(value, word);
            break;
        }
        case 'h':
            value[0] = HexToByte(text);
            break;
        default:
            break;
    }
    return value;
}

// --- the condition file

std::string ConditionFileName(std::int32_t mode) {
    std::string digits = IntToStrZero(mode, 3);
    return "Condit." + digits.substr(0, 3);
}

bool StoreConditionFile(const TCondition& condition, std::int32_t mode) {
    std::string bytes;
    bytes.push_back(static_cast<char>(kConditionFileMark & 0xFF));
    bytes.push_back(static_cast<char>(kConditionFileMark >> 8));
    // Absent terms and an empty list both leave just the two-byte mark, and LoadConditionFile
    // turns either into an empty list.
    if (condition.terms) {
        for (const TCondTerm& term : *condition.terms) term.Store(bytes);
    }
    const std::string name = ConditionFileName(mode);
    // Written whole beside it and renamed over it: a failed write leaves the
    // old condition, never a short file.
    const int result = ReplaceFileContents(name, bytes);
    if (result != 0) {
        ShowIOError(name, result);
        return false;
    }
    return true;
}

ConditionFileResult LoadConditionFile(TCondition& condition, std::int32_t mode) {
    // Emptied before anything can fail, since each early return below relies on it.
    condition.terms.emplace();
    const std::string name = ConditionFileName(mode);
    FileHandle file;
    int result = file.Open(name, kOpenRead | kShareDenyNone);
    if (result == kErrorFileNotFound || result == kErrorPathNotFound)
        return ConditionFileResult::kMissing;
    std::int64_t size = 0;
    // Each step runs only while result is 0, so the first error code survives to the message
    // further down.
    if (result == 0) result = file.Size(&size);
    // The size is tested before the buffer is allocated. The upper limit is 2 + 39 * 32767 =
    // 1277915 bytes.
    if (result == 0 && (size < 2 || size > kMaxConditionFileSize)) {
        ShowDamagedFile(name);
        return ConditionFileResult::kDamaged;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    if (result == 0) result = file.Read(0, bytes.data(), bytes.size(), &done);
    // A read that ends early reports no error of its own, so it is turned into one here.
    if (result == 0 && done != bytes.size()) result = kErrorDiskRead;
    if (result != 0) {
        ShowIOError(name, result);
        return ConditionFileResult::kDamaged;
    }
    std::string_view in(bytes);
    in.remove_prefix(2);  // the mark is not tested
    std::vector<TCondTerm> terms;
    while (!in.empty()) {
        TCondTerm term;
        // Each success removes 39 bytes, which ends the loop. A remainder shorter than one term is
        // refused by Load and marks the file as damaged.
        if (!term.Load(in)) {
            ShowDamagedFile(name);
            return ConditionFileResult::kDamaged;
        }
        // The fields must already be set up, or every term is dropped. A dropped term takes its
        // link along: T1 a T2 nebo T3 without T2 reads T1 a T3.
        if (condition.FieldOf(term)) terms.push_back(std::move(term));
    }
    // Handed over only after the whole file has been read, so a damaged file never leaves part of
    // its terms behind.
    condition.terms = std::move(terms);
    return ConditionFileResult::kLoaded;
}

}  // namespace kavlen
