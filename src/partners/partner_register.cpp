/*
 * Keeps an in-memory index of the partner records in NAZVY11 and moves single records between the
 * file's fields and PartnerRecord. An index entry holds the partner number, the record number and,
 * in the name and place orders, an upper-cased key; the rest is read on demand into the file's one
 * record buffer, from which the field readers work. Editing takes an entry out of the index, notes
 * the record's checksum word, and puts an entry back after writing, provided that word is
 * unchanged. The free functions reach the register through a global pointer and reuse the bytes of
 * the last found record. Closing a modified register whose file has no index re-sorts the file by
 * partner number.
 */
#include "partners/partner_register.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/real48.h"
#include "base/storage/external_sort.h"
#include "base/storage/rda_field_value.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/data_file_names.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "ui/dialogs/dialog_runner.h"

namespace kavlen {

// Null while the register is closed. OpenPartnerRegister creates the object and
// ClosePartnerRegister deletes it, so callers must not keep the pointer across a close.
TSeznamODB* PartnerRegister = nullptr;
std::uint8_t PartnerNoteFillChar = ' ';

namespace {

constexpr int kLineCache = 100;
constexpr std::uint8_t kNoteFillLine = 196;
constexpr int kPageAscii = 4;
constexpr int kPageCp852 = 1;

std::string Trimmed(std::string_view text) {
    return StripChar('B', ' ', text);
}

// The key of sort orders 1 and 2: trailing blanks removed (a blank when that
// leaves nothing), in the screen code page, upper-cased there.
std::string SortKey(std::string_view inputText) {
    // Trailing blanks go first, so a key made from a padded field equals one made from the bare
    // text. Conversion comes before upper-casing because the capitals are made in the screen page,
    // the page Compare works in too.
    std::string key = StripChar('R', ' ', inputText);
    if (key.empty()) key = " ";
    key = InputToScreen(key);
    UpperCaseCz(key, ScreenCodePage);
    return key;
}

// Plain ASCII in capitals, for the search anywhere in a text.
std::string PlainUpper(std::string_view text, int page) {
    // Converted first, so that the plain upper-casing meets ASCII letters and needs no knowledge
    // of the source page.
    std::string plain = ConvertCP(text, page, kPageAscii);
    UpperStrInPlace(plain);
    return plain;
}

// The whole word must be a number: an optional sign, then digits with at most one point. "7.50",
// ".5" and "-3" pass; ".", "+" and "5%" do not, since at least one digit is needed and nothing may
// follow.
bool ReadsAsNumber(std::string_view word) {
    std::size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    bool digits = false;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, digits = true;
    if (i < word.size() && word[i] == '.') {
        ++i;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') ++i, digits = true;
    }
    return digits && i == word.size();
}

// The fields of NAZVY11 that come four times.
const char* const kContacts[] = {"ADR5", "ADR6", "ADR7", "ADR8"};
// The same index in kPrefixes, kNumbers and kBanks makes up one bank account, accounts[i] of the
// record, so these three lists must stay in step. Index 0 is the field without a digit, index 1
// the one ending in 2.
const char* const kPrefixes[] = {"PN", "PN2", "PN3", "PN4"};
const char* const kNumbers[] = {"UN", "UN2", "UN3", "UN4"};
const char* const kBanks[] = {"BA", "BA2", "BA3", "BA4"};
const char* const kPhones[] = {"Telef", "Telef2", "Telef3", "Telef4"};
const char* const kMails[] = {"eMail", "eMail2", "eMail3", "eMail4"};

// The checksum word is the last two bytes of a record, low byte first: 34 12 (hex) reads as
// 0x1234. It serves as the stamp by which a change made by another station is noticed. A record
// shorter than two bytes gives 0.
std::uint16_t ChecksumWordOf(std::span<const std::uint8_t> record) {
    return record.size() >= 2 ? RdaLe16(&record[record.size() - 2]) : 0;
}

}  // namespace

// Resets the data file before an access and closes it after, in the mode
// that keeps it closed between accesses.
struct PartnerFileAccess {
    // Without a file object closed stays false, so neither end of the access touches the null
    // pointer.
    explicit PartnerFileAccess(TSeznamODB& r) : reg(r), closed(r.DataFileClosedMode() && r.file_) {
        if (closed) reg.file_->Reset();
    }
    ~PartnerFileAccess() {
        if (closed) reg.file_->CloseAll();
    }
    TSeznamODB& reg;
    // Decided once at the start, so the destructor closes exactly when the constructor has opened,
    // on early returns as well.
    bool closed;
};

// In this mode the data file is open only for the length of an access, and its name carries an
// index extension instead of .RDA. Code that reads or writes records must then stand inside a
// PartnerFileAccess or a Reset/CloseAll pair.
bool PartnerClosedFileMode() {
    return ParamValues.accountingTreeMode && !ProductDirectoryMode;
}

std::string PartnerDataFileName(std::uint16_t sortOrder) {
    std::string name = VjDataDirectory + "NAZVY11";
    if (PartnerClosedFileMode()) {
        // The index of the sort order attached: 0 -> .X01, 1 -> .X02, 2 -> .X05.
        const int index = sortOrder == 0 ? 1 : sortOrder == 1 ? 2 : sortOrder == 2 ? 5 : 1;
        // Order 1 gives NAZVY11.X02; an order outside 0 to 2 falls back to NAZVY11.X01.
        return name + ".X0" + std::to_string(index);
    }
    return name + ".RDA";
}

std::string PartnerDefinitionName() {
    return ProductFolder + "NAZVY11";
}

// ---------------------------------------------------------------- the register

TSeznamODB::TSeznamODB(std::uint16_t sortOrder) : TAccessCollection(10, 10), sortOrder_(sortOrder) {
    // Partners may share a name or a place, and their entries then compare equal; without this the
    // collection could not hold them all.
    Duplicates = true;
    Name = "Seznam obch. partnerů"_kam.str().substr(0, 20);
    OpenFile();
    // OpenFile leaves the file closed in this mode, so it is opened for the loading and closed
    // again. FileOK is asked after the Reset, when it tells about this opening.
    if (DataFileClosedMode()) {
        file_->Reset();
        if (FileOK()) LoadIndex();
        file_->CloseAll();
    } else if (FileOK()) {
        LoadIndex();
    }
    CreateCache(kLineCache);
}

TSeznamODB::~TSeznamODB() {
    FreeCache();
    // The accesses leave the file closed in this mode; it is opened once more before CloseFile
    // destroys the file object.
    if (file_ && DataFileClosedMode()) file_->Reset();
    CloseFile();
    FreeAll();
}

bool TSeznamODB::DataFileClosedMode() const {
    return PartnerClosedFileMode();
}

void TSeznamODB::OpenFile() {
    CloseFile();
    const std::string data = PartnerDataFileName(sortOrder_);
    FileHandle probe;
    const std::string rda = VjDataDirectory + "NAZVY11.RDA";
    int rc = probe.Open(rda, kOpenRead | kShareDenyNone);
    // The probe looks for the .RDA file even when an index name is to be opened. Result 32 passes
    // like success; any other failure reports the register as missing.
    if (rc != 0 && rc != 32)
        FatalError("Nenalezen registr partnerů, proveďte inicializaci v Číselnících."_kam);
    probe.Close();
    fields_.clear();
    file_ = std::make_unique<TRdaFile>();
    file_->Init('U', PartnerDefinitionName(), data);
    // The size is taken before the file may be closed. Refresh compares against it to see whether
    // records were appended.
    knownSize_ = file_->DataSize();
    if (DataFileClosedMode()) file_->CloseAll();
}

void TSeznamODB::CloseFile() {
    // The cached definitions were obtained from this file object, so they are dropped together
    // with it.
    fields_.clear();
    file_.reset();
}

const RdaFieldDef* TSeznamODB::FieldDef(const char* id) {
    // try_emplace leaves an existing entry alone, so FindField runs on the first request for an
    // id. A field the file lacks is remembered as null and is not looked up again.
    auto [it, added] = fields_.try_emplace(id, nullptr);
    if (added) it->second = file_->FindField(id);
    return it->second;
}

// The readers without a record argument work on the file's record buffer. Their result belongs to
// whatever record was last read, copied or filled in there, so read first and ask afterwards.
std::string TSeznamODB::FieldText(const char* id) {
    return FieldText(file_->RecordBuffer(), id);
}

std::int32_t TSeznamODB::FieldNumber(const char* id) {
    return FieldNumber(file_->RecordBuffer(), id);
}

bool TSeznamODB::IsLive() {
    return IsLive(file_->RecordBuffer());
}

std::string TSeznamODB::FieldText(std::span<const std::uint8_t> record, const char* id) {
    const RdaFieldDef* d = FieldDef(id);
    if (!d) return {};
    return RdaValueToText(record, d->type, d->wordIndex, d->format, d->width, d->length);
}

std::int32_t TSeznamODB::FieldNumber(std::span<const std::uint8_t> record, const char* id) {
    const RdaFieldDef* d = FieldDef(id);
    if (!d) return 0;
    // Bit fields are taken straight from the record's words, using the last two decimal digits of
    // format: 105 passes 5. Other types go through their text, of which the leading digits count,
    // so a text without any gives 0.
    if (d->type == kRdaBits || d->type == kRdaCodeListBits)
        return static_cast<std::int32_t>(
            RdaGetBits(record, d->wordIndex, d->format % 100, d->length));
    return static_cast<std::int32_t>(LeadingNumber(FieldText(record, id)));
}

// VM 0: the record is live (a missing VM keeps every record live).
bool TSeznamODB::IsLive(std::span<const std::uint8_t> record) {
    const RdaFieldDef* d = FieldDef("VM");
    if (!d) return true;
    // VM may be stored as bits or as another field type, and both forms are tested for zero.
    // StoreFields writes "0" there, which keeps a saved record live.
    if (d->type == kRdaBits || d->type == kRdaCodeListBits)
        return RdaGetBits(record, d->wordIndex, d->format % 100, d->length) == 0;
    return TextToLong(Trimmed(FieldText(record, "VM"))) == 0;
}

bool TSeznamODB::FileOK() const {
    return file_ && file_->OK();
}

// --- loading

void TSeznamODB::LoadIndex() {
    // With partnerRegisterReadOnly set no entries are loaded and scanned_ does not move.
    if (ParamValues.partnerRegisterReadOnly) return;
    LoadNew();
}

void TSeznamODB::LoadNew() {
    if (!FileOK()) return;
    // The records are taken where the run read them, without a copy each.
    file_->ReadEachInPlace(scanned_, [&](std::int32_t recNo, std::span<const std::uint8_t> record) {
        // Advanced before the filters below, so deleted records and our own appends also count as
        // seen and the next load starts behind them. With scanned_ at 100, reading records 100 to
        // 104 leaves it at 105.
        scanned_ = recNo + 1;
        // inserted when this station appended it
        if (!ownAppends_.empty() && ownAppends_.erase(recNo) > 0) return true;
        // A deleted record gets no entry. The test comes after the ownAppends_ check so that a
        // number is removed from that set even when its record has since been deleted.
        if (!IsLive(record)) return true;
        // Only the sort order's own key text is made.
        std::string name, place;
        if (sortOrder_ == kPartnerOrderName)
            name = PadRight(20, Koi8ToInput(FieldText(record, "ZNAZ")));
        if (sortOrder_ == kPartnerOrderPlace)
            place = PadRight(30, Koi8ToInput(FieldText(record, "ADR4")));
        // The name and place stay empty unless their order is in use, and MakeEntry ignores the
        // one it has no use for.
        Insert(MakeEntry(FieldNumber(record, "CIF"), name, place, recNo));
        return true;
    });
}

// The caller gets a raw pointer and hands it to Insert; the collection later releases it through
// FreeItem. In number order the key stays empty, which is why EntryText and FindText have to read
// names from the records.
PartnerIndexEntry* TSeznamODB::MakeEntry(std::int32_t number, std::string_view inputName,
                                         std::string_view inputPlace, std::int32_t recNo) const {
    auto* entry = new PartnerIndexEntry;
    entry->number = number;
    entry->recNo = static_cast<std::uint16_t>(recNo);
    if (sortOrder_ == kPartnerOrderName) entry->key = SortKey(inputName);
    if (sortOrder_ == kPartnerOrderPlace) entry->key = SortKey(inputPlace);
    return entry;
}

// Returns true when further records were scanned, even if none of them was live. Entries already
// loaded are not re-read here; PartnerSearch and TakeOut notice deleted ones when they reach their
// records.
bool TSeznamODB::Refresh() {
    if (!file_) return false;
    PartnerFileAccess access(*this);
    if (!access.closed) {
        // Appends grow the file: nothing to do while its size stays.
        const std::int64_t size = file_->DataSize();
        if (size == knownSize_ && file_->OK()) return false;
        // Reopened so that the file object takes in the new length; then the size is noted again
        // as the base for the next comparison.
        file_->Reopen();
        knownSize_ = file_->DataSize();
    }
    const std::int32_t before = scanned_;
    LoadIndex();
    // Lines are built by index and inserted entries shift the indexes, so lines kept from before
    // could show a different partner.
    if (scanned_ != before) ClearCache();
    return scanned_ != before;
}

// --- records

bool TSeznamODB::ReadRaw(std::int32_t recNo) {
    if (!file_) return false;  // freed around archiving
    // The record stays in the file's buffer after the call. ConvertRaw, IsLive and ChecksumWordOf
    // rely on that, so they must follow before the next read replaces it.
    file_->Seek(recNo);
    file_->Read();
    return file_->OK();
}

// Needs a record in the file's buffer. Starting from the empty record gives fields that this
// file's definition lacks a defined value, for example blocked stays 0 without ZASTAV.
void TSeznamODB::ConvertRaw(PartnerRecord& r) {
    InitPartnerRecord(r);
    auto has = [&](const char* id) { return FieldDef(id) != nullptr; };
    auto text = [&](const char* id) { return FieldText(id); };
    auto number = [&](const char* id) { return FieldNumber(id); };
    auto converted = [&](const char* id) { return Koi8ToInput(text(id)); };
    r.number = static_cast<std::int16_t>(number("CIF"));
    r.companyNumber.Assign(text("ICO"), true);
    r.reportingDuty = static_cast<std::uint16_t>(number("OHLAS"));
    // The record keeps 20 characters of the name. LastPartnerFullName goes back to the raw bytes
    // to offer up to 30.
    r.name.Assign(PadRight(30, converted("ZNAZ")).substr(0, 20), true);
    r.registeredName.Assign(PadRight(30, converted("ADR1")), true);
    r.further1.Assign(PadRight(30, converted("ADR2")), true);
    r.further2.Assign(has("ADR21") ? PadRight(30, converted("ADR21")) : Spaces(30), true);
    r.street.Assign(PadRight(30, converted("ADR3")), true);
    r.place.Assign(PadRight(30, converted("ADR4")), true);
    for (int i = 0; i < 4; ++i) {
        r.contacts[i].Assign(PadRight(26, converted(kContacts[i])), true);
        // Stored with leading zeros, kept as a number: "000019" becomes 19, and StoreFields writes
        // it back six digits wide.
        r.accounts[i].prefix = static_cast<std::int32_t>(LeadingNumber(text(kPrefixes[i])));
        r.accounts[i].number.Assign(text(kNumbers[i]), true);
        r.accounts[i].bankCode = static_cast<std::int16_t>(LeadingNumber(text(kBanks[i])));
        r.phones[i].Assign(converted(kPhones[i]), true);
        r.emails[i].Assign(converted(kMails[i]), true);
    }
    r.postcode = static_cast<std::int32_t>(LeadingNumber(text("PSC")));
    r.taxOffice = static_cast<std::int16_t>(LeadingNumber(text("FU")));
    r.vatNumber.Assign(PadRight(12, StripChar('R', ' ', text("DIC"))), true);
    r.firmType.Assign(converted("TypF"), true);
    r.markup = DecodeBa5(text("BA5"));
    // A stored level not below the configured number of price levels reads as 0, so saving the
    // partner afterwards writes 0 as well.
    const DealerAndLevel pn5 = DecodePn5(text("PN5"), Ks3ParConfig.salesPriceLevels);
    r.dealer = pn5.dealer;
    r.priceLevel = pn5.level;
    // By the UN5 layout "   3140500" is payment form 3, 14 due days and a discount of 5.00 %; with
    // "1" as its first character it would be a surcharge, held as -5.00.
    const PaymentTerms terms = DecodeUn5(text("UN5"));
    r.paymentForm = terms.paymentForm;
    r.dueDays = terms.dueDays;
    r.discount = terms.discount;
    if (has("ZASTAV")) r.blocked = static_cast<std::int16_t>(TextToLong(Trimmed(text("ZASTAV"))));
    r.country.Assign(has("KODZE") ? text("KODZE") : std::string("CZ"), true);
    r.state.Assign(has("STAT") ? converted("STAT") : Spaces(30), true);
}

// Fills the file's record buffer and writes nothing to disk; the caller appends or updates. Fields
// not named here keep what the buffer holds, so the caller decides by clearing or reading the
// record first. ZASTAV is one of them, although ConvertRaw reads it.
void TSeznamODB::StoreFields(const PartnerRecord& r) {
    TRdaFile& f = *file_;
    auto put = [&](const char* id, std::string_view value) { f.SetText(id, value); };
    auto putConverted = [&](const char* id, std::string_view value) {
        f.SetText(id, InputToKoi8(value));
    };
    put("CIF", IntToStrZero(r.number, 4));
    put("ICO", r.companyNumber.View());
    put("OHLAS", IntToStrZero(r.reportingDuty, 1));
    putConverted("ZNAZ", r.name.View());
    putConverted("ADR1", r.registeredName.View());
    putConverted("ADR2", r.further1.View());
    // This field, like KODZE and STAT below, may be absent from the file's definition and is set
    // only when present. ConvertRaw fills in blanks or "CZ" for the same cases.
    if (f.HasField("ADR21")) putConverted("ADR21", r.further2.View());
    putConverted("ADR3", r.street.View());
    putConverted("ADR4", r.place.View());
    for (int i = 0; i < 4; ++i) {
        putConverted(kContacts[i], r.contacts[i].View());
        put(kPrefixes[i], IntToStrZero(r.accounts[i].prefix, 6));
        put(kNumbers[i], r.accounts[i].number.View());
        put(kBanks[i], IntToStrZero(r.accounts[i].bankCode, 4));
        putConverted(kPhones[i], r.phones[i].View());
        putConverted(kMails[i], r.emails[i].View());
    }
    put("PSC", IntToStrZero(r.postcode, 5));
    put("FU", IntToStrZero(r.taxOffice, 3));
    put("DIC", r.vatNumber.View());
    putConverted("TypF", r.firmType.View());
    put("BA5", EncodeBa5(r.markup.ToDouble()));
    put("PN5", EncodePn5(r.dealer, r.priceLevel));
    put("UN5", EncodeUn5(PaymentTerms{r.paymentForm, r.dueDays, r.discount.ToDouble()}));
    if (f.HasField("KODZE")) put("KODZE", r.country.View());
    if (f.HasField("STAT")) putConverted("STAT", r.state.View());
    put("VM", "0");
}

bool TSeznamODB::AppendPartnerRecord(const PartnerRecord& record, std::int32_t& recNo) {
    PartnerFileAccess access(*this);
    // Clears what an earlier read left in the buffer; otherwise fields that StoreFields does not
    // set would carry over from another partner.
    file_->ClearRecord();
    StoreFields(record);
    file_->Append(recNo);
    // No file has the size -1, so the next Refresh is sure to reopen the file and look for
    // records, including those other stations appended before ours.
    knownSize_ = -1;
    return file_->OK();
}

bool TSeznamODB::RewritePartnerAt(std::int32_t recNo, const PartnerRecord& record) {
    PartnerFileAccess access(*this);
    // The lock is taken before the read, so that no other station can update between the stamp
    // comparison and our write. Each way out has to release it: the refusals by UnlockUpdate, the
    // success through Update.
    file_->LockUpdate();
    if (!ReadRaw(recNo)) {
        file_->UnlockUpdate();
        return false;
    }
    // stamp_ was noted by TakeOut when the edit began. A different word or a deleted record means
    // another station was faster, and its version stays.
    if (ChecksumWordOf(file_->RecordBuffer()) != stamp_ || !IsLive()) {
        file_->UnlockUpdate();
        ShowErrorBox("Položka odmítnuta,\rjiž opravena jinou stanicí!"_kam);
        return false;
    }
    // The buffer holds the record just read, so fields unknown to PartnerRecord, such as the
    // delivery address or REZER, are written back as they were.
    StoreFields(record);
    file_->Seek(recNo);
    file_->Update();  // writes and releases the update lock
    return file_->OK();
}

std::int32_t TSeznamODB::ReadAt(std::int32_t index, PartnerRecord& record) {
    const PartnerIndexEntry& entry = Entry(index);
    PartnerFileAccess access(*this);
    if (ReadRaw(entry.recNo)) {
        ConvertRaw(record);
    } else {
        // A failed read yields the empty record while the record number is still returned, so a
        // caller cannot tell the failure from the result.
        InitPartnerRecord(record);
    }
    return entry.recNo;
}

// --- the collection

int TSeznamODB::Compare(Key key1, Key key2) {
    // KeyOf returns the entry itself, so both keys are whole entries. That lets PartnerSearch look
    // up with a probe entry in which only the number is filled.
    const auto* a = static_cast<const PartnerIndexEntry*>(key1);
    const auto* b = static_cast<const PartnerIndexEntry*>(key2);
    switch (sortOrder_) {
        case kPartnerOrderNumber:
            return a->number < b->number ? -1 : a->number > b->number ? 1 : 0;
        case kPartnerOrderName:
        case kPartnerOrderPlace:
            return CompareCz(a->key, b->key, ScreenCodePage);
        default:
            return -1;
    }
}

TSortedCollection::Key TSeznamODB::KeyOf(Item item) {
    return item;
}

void TSeznamODB::FreeItem(Item item) {
    delete static_cast<PartnerIndexEntry*>(item);
}

void TSeznamODB::GetText(std::int32_t index, std::string& line) {
    line = LineText(index);
}

AccessDialogPtr TSeznamODB::GetDialog() {
    PartnerNoteFillChar = kNoteFillLine;
    return nullptr;
}

bool TSeznamODB::Edit(void* record, int command) {
    // The stamp is compared only after the base class has accepted the dialog. IsUnchanged leaves
    // the freshly read record in the buffer, which is what ConvertRaw then takes.
    if (TAccessCollection::Edit(record, command) && !IsUnchanged()) {
        // The entry goes back with the record as the other station left it.
        Accepted = false;
        ConvertRaw(*static_cast<PartnerRecord*>(record));
    }
    return Accepted;
}

bool TSeznamODB::IsUnchanged() {
    // A new partner has no stored record yet, so there is nothing to compare.
    if (IsNew) return true;
    PartnerFileAccess access(*this);
    if (ReadRaw(currentRecNo_) && ChecksumWordOf(file_->RecordBuffer()) == stamp_) return true;
    ShowErrorBox("Položka odmítnuta,\rjiž opravena jinou stanicí!"_kam);
    return false;
}

bool TSeznamODB::ConfirmDelete(void* record) {
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    {
        // The access ends with this block, so in the closed mode the file is closed again before
        // the cache is cleared.
        PartnerFileAccess access(*this);
        file_->DeleteRec(currentRecNo_);
    }
    ClearCache();
    return true;
}

void TSeznamODB::SetNew(void* record) {
    auto& r = *static_cast<PartnerRecord*>(record);
    InitPartnerRecord(r);
    r.country.Assign("CZ", true);
    r.number = static_cast<std::int16_t>(NewPartnerNumber());
    PartnerFileAccess access(*this);
    // Provisional: the number the next appended record would have now. Another station may append
    // first, so TakeIn replaces it with the number Append reports.
    currentRecNo_ = file_->RecordCount();
}

void TSeznamODB::TakeIn(void* record) {
    auto& r = *static_cast<PartnerRecord*>(record);
    if (Accepted) {
        if (IsNew) {
            std::int32_t recNo = 0;
            if (!AppendPartnerRecord(r, recNo)) {
                Accepted = false;  // nothing was written: no entry either
                return;
            }
            currentRecNo_ = recNo;
            // Loading must not add it a second time; records other stations
            // appended before it are still to be loaded.
            if (recNo == scanned_) {
                // With scanned_ at 100, an append landing on record 100 just moves the mark to
                // 101. If other stations added 100 to 102 first, ours is 103: the mark stays, 103
                // goes into ownAppends_, and the next load takes 100 to 102 and skips 103.
                ++scanned_;
            } else if (recNo > scanned_) {
                ownAppends_.insert(recNo);
            }
        } else if (!RewritePartnerAt(currentRecNo_, r)) {
            Accepted = false;
            // The entry goes back with the record as the file holds it.
            if (file_->OK()) ConvertRaw(r);
        }
    }
    // TakeOut removed the old entry, so one is inserted after a refused rewrite too. Building it
    // from r as it now stands puts the entry where the current number, name or place belongs.
    Insert(MakeEntry(r.number, r.name.View(), r.place.View(), currentRecNo_));
    ClearCache();
}

void TSeznamODB::TakeOut(std::int32_t index, void* record) {
    auto& r = *static_cast<PartnerRecord*>(record);
    // Copied out now because AtFree below deletes the entry that holds it.
    currentRecNo_ = Entry(index).recNo;
    bool live = false;
    {
        PartnerFileAccess access(*this);
        if (ReadRaw(currentRecNo_)) {
            // The stamp comes from the same read that fills the dialog's record, so it describes
            // exactly the version the user sees.
            stamp_ = ChecksumWordOf(file_->RecordBuffer());
            live = IsLive();
            ConvertRaw(r);
        }
    }
    // Tested outside the block above, so in the closed mode the file is not held open while the
    // message waits. A failed read is treated like a deletion.
    if (!live) {
        ShowErrorBox("Položka zrušena jinou stanicí"_kam);
        NoDialog = true;
        ClearCache();
    }
    AtFree(index);
}

bool TSeznamODB::SearchText(std::string_view text) {
    // The number order has no text keys to search, so false is returned; SetSearchPrompt leaves
    // the prompt empty for the same order.
    if (sortOrder_ == kPartnerOrderNumber) return false;
    // The typed text gets the page and capitals of the sort keys, as SortKey makes them. When
    // nothing fits, the current line stays and the result is still true.
    std::string screen = ConvertCP(text, FileCodePage, ScreenCodePage);
    UpperCaseCz(screen, ScreenCodePage);
    std::int32_t position = -1;
    if (FindText(screen, kFindIncremental, position)) {
        FoundIndex = position;
        Current = position;
    }
    return true;
}

void TSeznamODB::SetSearchPrompt(std::string_view) {
    SearchPrompt = sortOrder_ == kPartnerOrderNumber ? std::string() : std::string(" Hledej: ");
}

// --- searches

bool TSeznamODB::PartnerSearch(std::int32_t number, PartnerRecord* record) {
    // Refresh opens and closes the file by itself in the closed mode, so it has to finish before
    // the access below opens it; the other way round, its end would close the file under this
    // search.
    Refresh();
    PartnerFileAccess access(*this);
    if (!FileOK() && !access.closed) return false;
    std::int32_t i = 0;
    if (sortOrder_ == kPartnerOrderNumber) {
        PartnerIndexEntry probe;
        probe.number = number;
        Search(&probe, i);
    }
    // In number order the walk starts at the position found and ends at the first other number,
    // since equal numbers lie together. The other orders have to look through all entries. Several
    // entries with the number are tried until a live one is met.
    while (i < Count()) {
        const PartnerIndexEntry& entry = Entry(i);
        if (entry.number != number) {
            if (sortOrder_ == kPartnerOrderNumber) break;
            ++i;
            continue;
        }
        if (!ReadRaw(entry.recNo)) return false;
        if (IsLive()) {
            currentRecNo_ = entry.recNo;
            if (record) ConvertRaw(*record);
            // The buffer changes with the next read, so the bytes are kept aside. The functions on
            // the last found partner copy them back to reach fields that PartnerRecord does not
            // have.
            auto raw = file_->RecordBuffer();
            LastRaw.assign(raw.begin(), raw.end());
            return true;
        }
        // Deleted by another station: the entry goes.
        AtFree(i);
        // AtFree has moved the next entry to index i, so i is not advanced here.
        ClearCache();
    }
    return false;
}

std::string TSeznamODB::EntryText(std::int32_t index) {
    if (sortOrder_ == kPartnerOrderName || sortOrder_ == kPartnerOrderPlace)
        return Entry(index).key;
    // Order 0 keeps no key: the name is read from the record.
    PartnerFileAccess access(*this);
    if (!ReadRaw(Entry(index).recNo)) return {};
    return BufferName();
}

std::string TSeznamODB::BufferName() {
    return InputToScreen(PadRight(30, Koi8ToInput(FieldText("ZNAZ"))).substr(0, 20));
}

namespace {

// The width of a name as the list of order 0 shows it (BufferName).
constexpr std::size_t kShownNameWidth = 20;

// A stored byte of a name (KOI8-CS) as the search anywhere compares it: in the
// input page, then the screen page (BufferName), then plain ASCII in capitals
// (PlainUpper). Each step takes a byte alone, so one table does all of them.
std::string NameSearchForms() {
    // Running all 256 byte values through the conversions at once gives the table, in which
    // position b holds the form of byte b. This works only while each conversion returns one byte
    // for one byte.
    std::string bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
    return PlainUpper(InputToScreen(Koi8ToInput(bytes)), ScreenCodePage);
}

}  // namespace

// The search anywhere looks for the text inside an entry, in plain capitals, and wraps around. The
// incremental search stops at the first entry whose beginning does not sort before the text: among
// MAREK, NOVAK and OTTO, "NOV" finds NOVAK and "NOX" finds OTTO. position changes only on success.
bool TSeznamODB::FindText(std::string_view text, int mode, std::int32_t& position) {
    const std::string wanted =
        mode == kFindContains ? PlainUpper(text, ScreenCodePage) : std::string(text);
    // Order 0 keeps no names: they are read from the records, a run of
    // records to one read (the entries follow the file's order closely). The
    // search anywhere keeps each name of the run only in the form it
    // compares: the shown width of the name through NameSearchForms.
    PartnerFileAccess access(*this);
    const bool byForms = mode == kFindContains && sortOrder_ == kPartnerOrderNumber;
    const bool keyed = sortOrder_ == kPartnerOrderName || sortOrder_ == kPartnerOrderPlace;
    const std::string forms = byForms ? NameSearchForms() : std::string();
    std::vector<std::string> names;  // of the records from runFirst on
    std::string runForms;            // kShownNameWidth bytes a record, from runFirst on
    std::int32_t runFirst = 0, runCount = 0;
    auto appendForm = [&](std::string_view stored) {
        const std::size_t at = runForms.size();
        // Each record takes up exactly 20 bytes, short names being filled with blanks, so record k
        // of the run starts at k * 20.
        runForms.append(kShownNameWidth, ' ');
        for (std::size_t i = 0; i < std::min(stored.size(), kShownNameWidth); ++i)
            runForms[at + i] = forms[static_cast<unsigned char>(stored[i])];
    };
    // A stored name is a text field: the same bytes of every record, taken
    // where the record was read, as they stand.
    const RdaFieldDef* name = byForms ? FieldDef("ZNAZ") : nullptr;
    const bool nameInPlace = name != nullptr && name->type == kRdaText;
    // Word indexes count from 1 and a word has two bytes; format adds the offset in bytes. Word 3
    // with format 1 starts at byte 5.
    const std::size_t nameStart = nameInPlace ? static_cast<std::size_t>(name->wordIndex - 1) * 2 +
                                                    static_cast<std::size_t>(name->format)
                                              : 0;
    auto readRun = [&](std::int32_t recNo) {
        names.clear();
        runForms.clear();
        runFirst = recNo;
        runCount = 0;
        if (nameInPlace) {
            // The name's size is the same for every record.
            const std::size_t nameSize = FieldText("ZNAZ").size();
            const std::size_t at = nameSize > 0 ? nameStart : 0;
            file_->ReadEachInPlace(recNo, [&](std::int32_t, std::span<const std::uint8_t> record) {
                appendForm({reinterpret_cast<const char*>(record.data()) + at, nameSize});
                // Returning false ends the run after 256 records. A run begun at record 1000 thus
                // covers at most 1000 to 1255.
                return ++runCount < 256;
            });
        } else {
            file_->ReadEach(recNo, [&](std::int32_t) {
                if (byForms)
                    appendForm(FieldText("ZNAZ"));
                else
                    names.push_back(BufferName());
                return ++runCount < 256;
            });
        }
        return FileOK() && runCount > 0;
    };
    // The record of entry i in the run, or -1 when it is to be read alone.
    auto inRun = [&](std::int32_t i) -> std::int32_t {
        // Three kinds of result: an offset from 0 up into the run, -1 for an entry whose text
        // comes from EntryText, and -2 when the run could not be read.
        if (sortOrder_ != kPartnerOrderNumber || !FileOK()) return -1;
        const std::int32_t recNo = Entry(i).recNo;
        if (recNo >= file_->RecordCount()) return -1;
        // With a run of 256 records from 1000 on, record 1255 is at offset 255, while 1256 or 999
        // starts a new run at that record.
        if (recNo < runFirst || recNo - runFirst >= runCount) {
            if (!readRun(recNo)) return -2;
        }
        return recNo - runFirst;
    };
    auto matches = [&](std::int32_t i) {
        const std::int32_t at = inRun(i);
        if (byForms && at >= 0)
            return std::string_view(runForms)
                       .substr(static_cast<std::size_t>(at) * kShownNameWidth, kShownNameWidth)
                       .find(wanted) != std::string_view::npos;
        if (keyed && mode == kFindIncremental)
            return CompareCz(std::string_view(Entry(i).key).substr(0, wanted.size()), wanted,
                             ScreenCodePage) >= 0;
        // names is filled only when the short forms are not in use, and that case has returned
        // above for a record in the run. After a failed run (-2) the entry is compared as an empty
        // text.
        const std::string entry = at >= 0    ? names[static_cast<std::size_t>(at)]
                                  : at == -1 ? EntryText(i)
                                             : std::string();
        if (mode == kFindContains)
            return PlainUpper(entry, ScreenCodePage).find(wanted) != std::string::npos;
        return CompareCz(std::string_view(entry).substr(0, wanted.size()), wanted,
                         ScreenCodePage) >= 0;
    };
    const std::int32_t count = Count();
    std::int32_t start = mode == kFindIncremental ? -1 : position;
    if (keyed && mode == kFindIncremental) {
        // The entries are in their keys' order, and a key's beginning never
        // sorts after the key: no entry below the first key not below the
        // text can match, so the walk starts there.
        std::int32_t low = 0, high = count;
        while (low < high) {
            const std::int32_t middle = low + (high - low) / 2;
            if (CompareCz(Entry(middle).key, wanted, ScreenCodePage) < 0)
                low = middle + 1;
            else
                high = middle;
        }
        // The loop below begins at start + 1, which makes low the first entry tried.
        start = low - 1;
    }
    for (std::int32_t i = start + 1; i < count; ++i) {
        if (matches(i)) {
            position = i;
            return true;
        }
    }
    // The search goes on from the top up to and including the starting entry. From position 5 of
    // 10 entries it tries 6 to 9, then 0 to 5. From -1 the first loop has already covered
    // everything.
    if (mode == kFindContains && start >= 0) {
        for (std::int32_t i = 0; i <= start && i < count; ++i) {
            if (matches(i)) {
                position = i;
                return true;
            }
        }
    }
    if (mode == kFindContains) ShowErrorBox("Klíč: "_kam.str() + wanted + " nenalezen."_kam.str());
    return false;
}

std::string TSeznamODB::LineText(std::int32_t index) {
    // kPartnerLineWidth characters.
    PartnerRecord r;
    // The line parts add up to 1 + 5 + 2 + 20 + 2 + 30 + 7 + 6 + 2 = 75 characters when the values
    // fit their widths. A record that cannot be read shows as the empty partner.
    ReadAt(index, r);
    std::string line = IsPartnerMarkedX(r) ? "X" : " ";
    line += IntToStrWidth(r.number, 5) + "  " + PadRight(20, r.name.View()) + "  " +
            PadRight(30, r.place.View()) + " Sleva " + RealToStr(r.discount, 6, 2) + "% ";
    return line;
}

std::int32_t TSeznamODB::NewPartnerNumber() {
    if (SmallestFreePartnerNumber()) {
        // Count() + 2 slots cover the numbers 0 to Count() + 1. That many entries cannot use up 1
        // to Count() + 1, so the search below always meets a free one. For 1, 2 and 4 the result
        // is 3; larger numbers cannot matter and are skipped.
        std::vector<bool> used(static_cast<std::size_t>(Count()) + 2, false);
        for (std::int32_t i = 0; i < Count(); ++i) {
            const std::int32_t n = Entry(i).number;
            if (n >= 1 && n < static_cast<std::int32_t>(used.size()))
                used[static_cast<std::size_t>(n)] = true;
        }
        std::int32_t n = 1;
        while (used[static_cast<std::size_t>(n)]) ++n;
        return n;
    }
    // Numbers 1, 2 and 4 give 5 here, and an empty register gives 1.
    std::int32_t highest = 0;
    for (std::int32_t i = 0; i < Count(); ++i) highest = std::max(highest, Entry(i).number);
    return highest + 1;
}

// ---------------------------------------------------------------- program-wide operations

void OpenPartnerRegister() {
    if (PartnerRegister) return;
    PartnerRegister = new TSeznamODB(PartnerSortOrder);
}

void ClosePartnerRegister() {
    if (!PartnerRegister) return;
    // Both answers are taken before the register is deleted. The sort must come after the
    // deletion, because it opens the file exclusively and gives up while the file is in use.
    const bool changed = PartnerRegister->Modified;
    const bool indexed = PartnerRegister->File() && PartnerRegister->File()->HasIndex();
    delete PartnerRegister;
    PartnerRegister = nullptr;
    if (changed && !indexed) SortPartnerFile();
}

bool PartnerExists(std::int32_t number) {
    // Passing no record skips the conversion, but a hit still replaces LastRaw with this partner's
    // bytes.
    return PartnerRegister && PartnerRegister->PartnerSearch(number, nullptr);
}

void ReadPartner(std::int32_t number, PartnerRecord& record) {
    if (!PartnerRegister) {
        InitPartnerRecord(record);
        return;
    }
    // LastFound tells the functions on the last partner whether LastRaw may be used, so
    // ReadPartner has to run before them for the partner in question.
    PartnerRegister->LastFound = PartnerRegister->PartnerSearch(number, &record);
    if (!PartnerRegister->LastFound) InitPartnerRecord(record);
}

std::string PartnerName(std::int32_t number) {
    PartnerRecord r;
    // An unknown partner gives the empty record's value. The lookup also makes this the last found
    // partner; PartnerMarkup, PartnerPriceLevel and PartnerType behave the same way, so do not
    // call them between ReadPartner and a function that relies on the last one.
    ReadPartner(number, r);
    return r.name.Str();
}

double PartnerMarkup(std::int32_t number) {
    PartnerRecord r;
    ReadPartner(number, r);
    return r.markup.ToDouble();
}

std::uint16_t PartnerPriceLevel(std::int32_t number) {
    PartnerRecord r;
    ReadPartner(number, r);
    return r.priceLevel;
}

std::string PartnerType(std::int32_t number) {
    PartnerRecord r;
    ReadPartner(number, r);
    return r.firmType.Str();
}

bool IsPartnerTypeZ20(std::int32_t number) {
    // Found anywhere in the type and in either letter case, so a type "abc z20" counts.
    return UpperStr(PartnerType(number)).find("Z20") != std::string::npos;
}

// --- delivery address

std::vector<std::string> DeliveryAddressLines(std::string_view name,
                                              const std::vector<std::string>& fields) {
    std::string upperName = StripChar('R', ' ', name);
    UpperCaseCz(upperName, InputCodePage);
    std::vector<std::string> lines;
    for (const std::string& field : fields) {
        std::string line =
            Trimmed(std::string_view(field).substr(0, std::min<std::size_t>(35, field.size())));
        // Blank fields are dropped, and once four lines are kept the remaining fields are ignored.
        if (line.empty() || lines.size() >= 4) continue;
        std::string upper = line;
        UpperCaseCz(upper, InputCodePage);
        // A field that contains the partner's name would repeat it in the address. The test for an
        // empty name is needed because an empty text is found in any line, which would drop them
        // all.
        if (!upperName.empty() && upper.find(upperName) != std::string::npos) continue;
        lines.push_back(line);
    }
    // Joining passes: each pulls a line below up into the line above where
    // "above, below" fits in 35 characters.
    for (std::size_t count = lines.size(); count > 2; --count) {
        // Lines of 10, 12 and 30 characters: the first two join to 10 + 2 + 12 = 24, the third
        // moves up into the emptied place, and two lines remain. Two lines or fewer are left as
        // they are, since a pass needs count above 2.
        for (std::size_t i = 0; i + 1 < count; ++i) {
            std::string& above = lines[i];
            std::string& below = lines[i + 1];
            if (above.size() + 2 + below.size() > 35) continue;
            above = above.empty() ? below : above + ", " + below;
            below.clear();
        }
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}
std::string LastPartnerFullName() {
    TSeznamODB* reg = PartnerRegister;
    if (!reg || !reg->LastFound || !reg->File() ||
        reg->LastRaw.size() != reg->File()->RecordBuffer().size())
        return {};
    TRdaFile& f = *reg->File();
    // GetText reads from the file's buffer, so the kept bytes are put back there without a new
    // read, replacing whatever record it held. The size comparison above keeps the copy inside the
    // buffer and also turns away an empty LastRaw.
    std::memcpy(f.RecordBuffer().data(), reg->LastRaw.data(), reg->LastRaw.size());
    std::string name;
    if (f.HasField("ZNAZ")) f.GetText("ZNAZ", name);
    return StripChar('R', ' ', Koi8ToInput(name).substr(0, 30));
}

bool LastPartnerDeliversElsewhere() {
    TSeznamODB* reg = PartnerRegister;
    if (!reg || !reg->LastFound || !reg->File() ||
        reg->LastRaw.size() != reg->File()->RecordBuffer().size())
        return false;
    TRdaFile& f = *reg->File();
    std::memcpy(f.RecordBuffer().data(), reg->LastRaw.data(), reg->LastRaw.size());
    std::string djina;
    if (f.HasField("DJINA")) f.GetText("DJINA", djina);
    // A number other than zero in DJINA means a separate delivery address. On that result the
    // partner's record is still in the buffer for PartnerDeliveryAddress.
    return TextToLong(Trimmed(djina)) != 0;
}

void PartnerDeliveryAddress(std::string (&lines)[4]) {
    // Blank lines of full width first, so the caller gets four printable lines on each way out.
    for (std::string& line : lines) line = Spaces(35);
    // Leaves the partner's record in the file's buffer.
    if (!LastPartnerDeliversElsewhere()) return;
    TRdaFile& f = *PartnerRegister->File();
    auto converted = [&](const char* id) {
        std::string s;
        if (f.HasField(id)) f.GetText(id, s);
        return Koi8ToInput(s);
    };
    // Passed along so that address fields repeating the partner's name are left out.
    std::string name = converted("ZNAZ").substr(0, 30);
    std::vector<std::string> fields;
    for (const char* id : {"DADR1", "DADR2", "DADR21", "DADR3", "DADR4"})
        fields.push_back(converted(id));
    std::vector<std::string> filled = DeliveryAddressLines(name, fields);
    for (std::size_t i = 0; i < filled.size() && i < 4; ++i) lines[i] = PadRight(35, filled[i]);
}

// --- discount choices

std::int32_t PartnerDiscountChoices(std::int32_t number) {
    PartnerRecord r;
    ReadPartner(number, r);
    const double discount = r.discount.ToDouble();
    // The result is in hundredths of a percent: 12.5 gives 1250. Rounding matters because a binary
    // fraction times 100 may land just below the whole number and would be cut one too low.
    const auto result = static_cast<std::int32_t>(std::lround(discount * 100));
    TSeznamODB* reg = PartnerRegister;
    if (!reg) return result;
    std::string choices;
    std::string rezer;
    if (reg->LastFound && reg->File() && reg->File()->HasField("REZER") &&
        reg->LastRaw.size() == reg->File()->RecordBuffer().size()) {
        std::memcpy(reg->File()->RecordBuffer().data(), reg->LastRaw.data(), reg->LastRaw.size());
        reg->File()->GetText("REZER", rezer);
    }
    std::string rest = Trimmed(rezer);
    // REZER is read as words divided by blanks, with a comma or point as the decimal sign; words
    // that are not numbers are passed over. For a discount of 12.5 and the text "5 7,5 abc" the
    // list becomes 12,50, then 5,00, then 7,50, one to a line.
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        std::string word = rest.substr(0, blank);
        rest = blank == std::string::npos ? std::string() : Trimmed(rest.substr(blank));
        if (word.empty()) continue;
        const std::size_t comma = word.find(',');
        if (comma != std::string::npos) word[comma] = '.';
        if (ReadsAsNumber(word)) choices += RealToStrDec(StrToReal(word), 2) + "\r\n";
    }
    if (choices.size() >= 2) choices.resize(choices.size() - 2);
    // The discount has two decimals, so below 0.009 it counts as zero. Such a partner gets no
    // choices, whatever REZER holds.
    if (std::fabs(discount) < 0.009) {
        choices.clear();
    } else {
        choices = RealToStrDec(discount, 2) + "\r\n" + choices;
    }
    std::replace(choices.begin(), choices.end(), '.', ',');
    reg->DiscountChoices = choices.substr(0, 255);
    return result;
}

void LineDiscountForPartner(std::int32_t number, int movementType, std::uint16_t& discount) {
    constexpr std::int32_t kOptionPartnerDiscount = 128;
    // Cleared before the option checks, so that an early return leaves no discount or choices from
    // the partner handled before.
    discount = 0;
    if (PartnerRegister) PartnerRegister->DiscountChoices.clear();
    if (!ProgramOptionOn(kOptionPartnerDiscount) || Ks3ParConfig.partnerDiscountOnLines != 1 ||
        !SeznamDP)
        return;
    const int characteristic = SeznamDP->CharacteristicOf(movementType);
    const int bits = Ks3ParConfig.partnerDiscountBits;
    // Bit 1 of the setting admits characteristic 4 and bit 2 characteristic 5; the value 3 admits
    // both. Any other characteristic keeps the discount at 0.
    if ((characteristic == 4 && (bits & 1) != 0) || (characteristic == 5 && (bits & 2) != 0))
        discount = static_cast<std::uint16_t>(PartnerDiscountChoices(number));
}

// --- PARTNERI.TXT

void ExportPartnersText() {
    TSeznamODB* reg = PartnerRegister;
    if (!reg) return;
    std::string text;
    OpenProgressWindow("Generování PARTNERI.TXT"_kam, 0, reg->Count());
    for (std::int32_t i = 0; i < reg->Count(); ++i) {
        SetProgressWindowPos(i + 1);
        PartnerRecord r;
        reg->ReadAt(i, r);
        // Marked partners are left out of the text, though the progress window still counts them.
        if (IsPartnerMarkedX(r)) continue;
        text += IntToStrWidth(r.number, 4) + " " +
                PadRight(20, ConvertCP(r.name.View(), InputCodePage, kPageCp852)) + "\r\n";
    }
    CloseProgressWindow();
    FileHandle out;
    const std::string name = DataDirectory + "\\PARTNERI.TXT";
    int rc = out.Create(name, kOpenReadWrite | kShareDenyWrite);
    // The text was collected in memory and goes out in one write. A failure to create the file
    // skips the write, and both kinds of failure are reported by the same message below.
    if (rc == 0) rc = out.Write(0, text.data(), text.size());
    if (rc != 0) ShowIOError(name, rc);
}

// --- re-sorting NAZVY11

namespace {

// The program-wide open mode for the length of the sort, restored on every way out.
struct ExclusiveOpens {
    ExclusiveOpens() : saved(FileMode) { FileMode = kOpenReadWrite | kShareExclusive; }
    ~ExclusiveOpens() { FileMode = saved; }
    int saved;
};

// The sort itself, inside the information window.
void SortPartnerRecords() {
    const std::string data = (VjDataDirectory + "NAZVY11.RDA").substr(0, 80);
    const std::string work = data.substr(0, data.size() - 3) + "$$$";
    // Has to stand before the first Init, so that the files of the sort are opened without
    // sharing.
    ExclusiveOpens exclusive;
    RdaQuietErrors quiet;
    RdaFormat format = kRdaFormatUnknown;
    {
        TRdaFile probe;
        probe.Init('R', PartnerDefinitionName(), data);
        if (!probe.OK()) return;
        format = probe.Format();
    }
    TRdaFile out;
    // The work file is made in the same format as the data file, because it takes that file's
    // place at the end.
    if (format == kRdaFormatNew) {
        out.InitCreateNew(data, work);
    } else {
        out.Init('W', PartnerDefinitionName(), work);
    }
    if (!out.OK()) return;
    TRdaFile in;
    in.Init('R', PartnerDefinitionName(), data);
    if (!in.OK()) {
        // The work file is closed before it is deleted; the original has not been touched at this
        // point.
        out.Done();
        DeleteFile(work);
        return;
    }
    const std::int32_t length = in.Layout().recordLength;
    bool failed = false;
    const std::int32_t rc = SortRecords(
        length,
        [&] {
            for (std::int32_t n = 0; n < in.RecordCount() && !failed; ++n) {
                in.Seek(n);
                in.Read();
                if (!in.OK()) {
                    failed = true;
                    break;
                }
                // Inactive records are not passed on, so the sorted file is shorter and record
                // numbers change. An index loaded before the sort is therefore useless afterwards.
                if (!in.IsActive()) continue;
                auto record = in.RecordBuffer();
                const auto cif = static_cast<std::uint16_t>(in.GetInt("CIF"));
                // The sort key travels in the record's last two bytes, over the checksum word, so
                // that the comparison finds it at a fixed place without the field definitions.
                RdaPutLe16(&record[record.size() - 2], cif);
                SortPut(record.data());
            }
        },
        [&] {
            while (!SortEnd()) {
                auto record = out.RecordBuffer();
                SortGet(record.data());
                // Seeking to the record count places each record behind the last one written,
                // which keeps the sorted order.
                out.Seek(out.RecordCount());
                out.Write(true);
                if (!out.OK()) failed = true;
            }
        },
        // The partner number in the place of the checksum word, unsigned.
        [length](const void* a, const void* b) {
            // The offset matches the place filled in the input step: with records of 700 bytes it
            // is bytes 698 and 699.
            const auto* x = static_cast<const std::uint8_t*>(a) + length - 2;
            const auto* y = static_cast<const std::uint8_t*>(b) + length - 2;
            return RdaLe16(x) < RdaLe16(y);
        });
    // Both files are closed before any deletion or renaming.
    in.Done();
    out.ClearAppendCounter();
    out.Done();
    // After any failure the incomplete work file is removed and the data file stays as it was,
    // unsorted but whole.
    if (failed || rc != kSortOk) {
        DeleteFile(work);
        return;
    }
    // Reached only with a complete work file. The old file goes first to free its name for the
    // move.
    DeleteFile(data);
    MoveFile(work, data);
}

}  // namespace

void SortPartnerFile() {
    // Another station holding the file keeps record numbers it relies on.
    if (FileInUse(VjDataDirectory + "NAZVY11.RDA")) return;
    ShowInformView("Třídění registru partnerů"_kam, [](TInformView&) { SortPartnerRecords(); });
}

}  // namespace kavlen
