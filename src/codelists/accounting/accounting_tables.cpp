#include "codelists/accounting/accounting_tables.h"

#include <algorithm>
#include <set>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/files/path_parts.h"
#include "base/messages/message_box.h"
#include "base/storage/rda_index.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_variable.h"

namespace kavlen {

std::string RdaDefinitionSearchList = "\\QD\\";
std::string RdaDefaultDataDirectory;

TNazvyFile* Centres = nullptr;
TMSNames* MSNames = nullptr;
TNazvyFile* BankAccounts = nullptr;
TNazvyFile* Jobs = nullptr;
TNazvyFile* CashDesks = nullptr;
TChartOfAccounts* ChartOfAccounts = nullptr;
TNazvyFile* Performances = nullptr;
int UnitCodeCount = 0;

namespace {

constexpr int kShareAllowedMode = 0x42;  // read and write, sharing allowed
constexpr int kWriteExclusiveMode = 17;  // write only, exclusive

std::set<std::string>& ReportedTables() {
    static std::set<std::string> reported;
    return reported;
}

std::string Cut(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::vector<std::string> SplitSearchList(std::string_view list) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) entries.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    if (entries.empty()) entries.emplace_back();
    return entries;
}

}  // namespace

std::int32_t RdaIntField(TRdaFile& table, std::string_view field) {
    std::string text;
    table.GetText(field, text);
    return TextToInt(StripChar('B', ' ', text));
}

bool IsMissingTableError(int code) {
    return code == -2 || code == -3;
}

void SetAccountingPaths(std::string_view definitionSearchList, std::string_view dataDirectory) {
    RdaDefinitionSearchList = std::string(definitionSearchList.substr(0, 80));
    RdaDefaultDataDirectory = std::string(dataDirectory.substr(0, 80));
}

void ReportUnreadableTable(std::string_view tableName, std::string_view engineMessage) {
    if (!ReportedTables().insert(std::string(tableName)).second) return;
    std::string text = "Tabulku "_kam.str() + std::string(tableName) +
                       " nelze přečíst, údaje z ní se odmítají."_kam.str();
    if (!engineMessage.empty()) text += "\r" + std::string(engineMessage);
    ShowErrorBox(text);
}

void ResetUnreadableTableReports() {
    ReportedTables().clear();
}

std::string RunRdaQuietly(TRdaFile& table, const std::function<void()>& operation, bool quiet) {
    std::vector<std::string> messages;
    RdaErrorProc saved = RdaFileCalls.error;
    RdaFileCalls.error = [&messages](const std::string& m) { messages.push_back(m); };
    operation();
    RdaFileCalls.error = saved;
    if (!quiet && !IsMissingTableError(table.ErrorCode()) && saved)
        for (const std::string& m : messages) saved(m);
    return messages.empty() ? std::string() : messages.back();
}

// --- the list reader

void TRdaListFile::Open(std::string_view tableName) {
    Locate(tableName);
    FileModeScope mode(kShareAllowedMode);
    Init('R', DefinitionDirectory + SplitPath(tableName).name, OpenedDataFile);
}

void TRdaListFile::Locate(std::string_view tableName) {
    const PathParts parts = SplitPath(tableName);
    const std::string& directory = parts.dir;
    const std::string& name = parts.name;
    std::vector<std::string> entries = SplitSearchList(RdaDefinitionSearchList);
    DefinitionDirectory = entries.back();
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        if (FileFound(entries[i] + name + ".RDF")) {
            DefinitionDirectory = entries[i];
            break;
        }
    }
    OpenedDataFile = (directory.empty() ? RdaDefaultDataDirectory : directory) + name;
}

void TRdaListFile::ForEachRecord(const std::function<void(TRdaFile&)>& onRecord) {
    // Many records to one read (ReadEach).
    ReadEach(0, [&](std::int32_t) {
        if (IsActive()) onRecord(*this);
        return OK();
    });
}

bool ReadRdaTableRecords(std::string_view tableName,
                         const std::function<void(TRdaFile&)>& onRecord) {
    TRdaListFile reader;
    bool opened = false;
    RunRdaQuietly(
        reader,
        [&] {
            reader.Open(tableName);
            opened = reader.OK();
            if (opened) reader.ForEachRecord(onRecord);
        },
        true);
    reader.Done();
    return opened;
}

// --- NAZVY tables

TNazvyFile::TNazvyFile(int nn, std::string keyField, std::string nameField, bool withIndex,
                       bool quiet)
    : TableName("NAZVY" + IntToStrZero(nn, 2)),
      KeyField(std::move(keyField)),
      NameField(std::move(nameField)) {
    quietErrors_ = quiet;
    openMessage_ = RunRdaQuietly(
        *this,
        [&] {
            if (withIndex)
                InitWithIndex('R', ProductFolder + TableName, VjDataDirectory + TableName, 1);
            else
                Init('R', ProductFolder + TableName, VjDataDirectory + TableName);
            openError_ = ErrorCode();
            CloseFile();
        },
        quietErrors_);
}

TNazvyFile::~TNazvyFile() {
    Done();
}

bool TNazvyFile::Reopen() {
    if (openError_ != 0) return false;
    if (IsOpen()) return OK();
    RunRdaQuietly(
        *this, [&] { HasIndex() ? OpenIndexed(kRdaDirect) : Reset(); }, quietErrors_);
    return OK();
}

bool TNazvyFile::FindRecord(std::string_view field, std::string_view value) {
    if (!Reopen()) return false;
    bool found = false;
    RunRdaQuietly(
        *this,
        [&] {
            std::int32_t n = 0;
            found = FindByFields(field, value, n) && OK();
            if (found) {
                Seek(n);
                Read();
                found = OK() && IsActive();
            }
        },
        quietErrors_);
    CloseFile();
    return found;
}

bool TNazvyFile::IsBlocked() {
    return HasField("ZASTAV") && RdaIntField(*this, "ZASTAV") == 1;
}

std::string TNazvyFile::FieldText(std::string_view field) {
    std::string text;
    GetText(field, text);
    return Koi8ToInput(text);
}

std::string TNazvyFile::NameOf(int code) {
    return FindRecord(KeyField, IntToStrZero(code, 4)) ? FieldText(NameField) : std::string();
}

bool TNazvyFile::FindCode2(int code) {
    return FindRecord(KeyField, IntToStrZero(code, 2));
}

void TNazvyFile::ForEachInIndexOrder(const std::function<void(TNazvyFile&)>& onRecord) {
    if (!Reopen()) return;
    // Positions of the index, or records without one.
    const std::int32_t count = HasIndex() ? Index()->RecordCount() : RecordCount();
    RunRdaQuietly(
        *this,
        [&] {
            for (std::int32_t p = 0; p < count && OK(); ++p) {
                I_ReadD(p);
                if (OK() && IsActive()) onRecord(*this);
            }
        },
        quietErrors_);
    CloseFile();
}

// --- material-group names

TMSNames::TMSNames() {
    TRdaListFile reader;
    RunRdaQuietly(
        reader,
        [&] {
            reader.Open("NAZVY03");
            DefinitionDirectory = reader.DefinitionDirectory;
            DataFileName = reader.OpenedDataFile;
            if (!reader.OK()) return;
            reader.ForEachRecord([this](TRdaFile& r) {
                const int group = RdaIntField(r, "MS");
                std::string name;
                r.GetText("N03", name);
                if (group >= 1 && group <= 99) names_[group] = Koi8ToInput(name);
            });
        },
        true);
    reader.Done();
}

bool TMSNames::Exists(int group) const {
    return group >= 1 && group <= 99 && !names_[group].empty();
}

std::string TMSNames::NameOf(int group) const {
    if (!Exists(group)) return Spaces(30);
    return PadRight(30, names_[group]);
}

void TMSNames::SetName(int group, std::string_view name) {
    if (group >= 1 && group <= 99) names_[group] = std::string(name);
}

void TMSNames::Clear() {
    for (std::string& n : names_) n.clear();
}

bool TMSNames::Save() {
    DeleteFilesByMask(RdaDefaultDataDirectory + "NAZVY03.X__");
    FileModeScope mode(kWriteExclusiveMode);
    TRdaFile table;
    table.InitCreateNew(DefinitionDirectory + "NAZVY03", DataFileName);
    for (int group = 1; group <= 99 && table.OK(); ++group) {
        if (names_[group].empty()) continue;
        table.ClearRecord();
        table.SetText("MS", IntToStrWidth(group, 2));
        table.SetText("N03", InputToKoi8(names_[group]));
        if (table.HasField("VM")) table.SetText("VM", "0");
        table.Update();
    }
    const bool ok = table.OK();
    table.SetAppendCounter(0);  // written in group order: nothing to sort
    table.Done();
    return ok && table.OK();
}

// --- chart of accounts

TChartOfAccounts::TChartOfAccounts() : TNazvyFile(13, "SUAU", "N13", true, true) {}

bool TChartOfAccounts::AccountExists(std::int32_t account) {
    if (IsMissingTableError(OpenError())) return true;
    if (OpenError() != 0) {
        ReportUnreadableTable(TableName, OpenMessage());
        return false;
    }
    const bool found = FindRecord("SUAU", IntToStrZero(account, 6));
    if (!OK()) {
        if (IsMissingTableError(ErrorCode())) return true;  // removed since the start
        ReportUnreadableTable(TableName, NameText());
        return false;
    }
    return found;
}

std::string TChartOfAccounts::AccountName(std::int32_t account) {
    if (OpenError() != 0 || !FindRecord("SUAU", IntToStrZero(account, 6))) return {};
    return FieldText("N13");
}

bool TChartOfAccounts::IsOpenItemAccount(std::int32_t account) {
    return OpenError() == 0 && FindRecord("SUAU", IntToStrZero(account, 6)) &&
           RdaIntField(*this, "SALDO") != 0;
}

std::int32_t TChartOfAccounts::AccountCount() {
    return OpenError() == 0 ? RecordCount() : 0;
}

// --- loading

namespace {
template <class T>
void Replace(T*& global, T* object) {
    delete global;
    global = object;
}
}  // namespace

void LoadCentres() {
    Replace(Centres, new TNazvyFile(2, "STR", "N02"));
}
void FreeCentres() {
    Replace<TNazvyFile>(Centres, nullptr);
}
void LoadMaterialGroupNames() {
    Replace(MSNames, new TMSNames);
}
void FreeMaterialGroupNames() {
    Replace<TMSNames>(MSNames, nullptr);
}
void LoadBankAccounts() {
    Replace(BankAccounts, new TNazvyFile(6, "UCPU", "BANKA"));
}
void FreeBankAccounts() {
    Replace<TNazvyFile>(BankAccounts, nullptr);
}
void LoadJobs() {
    Replace(Jobs, new TNazvyFile(7, "ZAK", "N07"));
}
void FreeJobs() {
    Replace<TNazvyFile>(Jobs, nullptr);
}
void LoadCashDesks() {
    Replace(CashDesks, new TNazvyFile(8, "POKLA", "N08"));
}
void FreeCashDesks() {
    Replace<TNazvyFile>(CashDesks, nullptr);
}
void LoadChartOfAccounts() {
    Replace(ChartOfAccounts, new TChartOfAccounts);
}
void FreeChartOfAccounts() {
    Replace<TChartOfAccounts>(ChartOfAccounts, nullptr);
}
void LoadPerformances() {
    Replace(Performances, new TNazvyFile(19, "VYK", "N19"));
}
void FreePerformances() {
    Replace<TNazvyFile>(Performances, nullptr);
}

void LoadUnitOfMeasure(TRdaFile& record) {
    const int code = RdaIntField(record, "MJ");
    if (code <= 0 || code > 30) return;
    std::string name;
    record.GetText("N20", name);
    name = Cut(TrimRight(Koi8ToInput(name)), 10);
    UnitNames[static_cast<std::size_t>(code)] = PadLeft(10, name);
    UnitCodeCount = std::max(UnitCodeCount, code);
}

void LoadUnitsOfMeasure() {
    if (!FileFound(VjDataDirectory + "NAZVY20.RDA")) return;
    ReadRdaTableRecords(VjDataDirectory + "NAZVY20", LoadUnitOfMeasure);
}

// --- queries

std::string CentreName(int centre) {
    if (Centres == nullptr) return Spaces(30);
    return Centres->NameOf(centre);
}

std::string PerformanceName(std::string_view keyText) {
    if (Performances == nullptr || !Performances->FindRecord("VYK", keyText)) return {};
    return Performances->FieldText("N19");
}

bool BankAccountExists(int code) {
    return BankAccounts != nullptr && BankAccounts->FindCode2(code);
}

std::string BankAccountName(int code) {
    return BankAccountExists(code) ? BankAccounts->FieldText("N06") : std::string();
}

std::string FormatBankAccount(TRdaFile& record) {
    auto stripZeros = [](std::string text) {
        std::size_t first = text.find_first_not_of('0');
        return first == std::string::npos ? std::string() : text.substr(first);
    };
    auto field = [&record](std::string_view id) {
        std::string text;
        record.GetText(id, text);
        return Koi8ToInput(text);
    };
    std::string prefix = stripZeros(field("PKOMIT"));
    if (!prefix.empty()) prefix += "-";
    std::string text = prefix + stripZeros(field("KOMIT")) + "/" + field("BANKA");
    std::string name;
    int units = 0;
    CurrencyNameAndUnits(field("KODM"), name, 15, units);
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    // A currency the list does not name leaves no empty brackets behind.
    if (!name.empty()) text += " (" + name + ")";
    while (text.size() <= 16) text += ' ';
    return text;
}

std::string BankAccountText(int code) {
    return BankAccountExists(code) ? FormatBankAccount(*BankAccounts) : std::string();
}

void BankAccountIbanSwift(int code, std::string& iban, int ibanLength, std::string& swift,
                          int swiftLength) {
    iban.clear();
    swift.clear();
    if (!BankAccountExists(code)) return;
    auto noSpaces = [](std::string text, int length) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return Cut(std::move(text), static_cast<std::size_t>(std::max(length, 0)));
    };
    iban = noSpaces(BankAccounts->FieldText("IBAN"), ibanLength);
    swift = noSpaces(BankAccounts->FieldText("SWIFT"), swiftLength);
}

std::int32_t CashDeskAccount(int code) {
    TNazvyFile desks(8, "POKLA", "N08", false);
    if (!desks.FindCode2(code) || !desks.HasField("SUAU")) return 0;
    return RdaIntField(desks, "SUAU");
}

std::string CashDeskCurrency(int code) {
    TNazvyFile desks(8, "POKLA", "N08", false);
    if (!desks.FindCode2(code) || !desks.HasField("KODM")) return "0";
    return desks.FieldText("KODM");
}

// --- books of issued invoices

int BookNumber() {
    return Ks3ParConfig.defaultInvoiceBook;
}

bool SetBookOfIssuedInvoices() {
    std::string data = VjDataDirectory + "NAZVY15";
    if (FileFound(data + ".X__")) data += ".X01";
    // A table that cannot be opened or written is this run's message, never the program's end.
    RdaQuietErrors quiet;
    TRdaFile table;
    table.Init('U', RdaDefinitionSearchList + "NAZVY15", data);
    bool bookFound = false;
    const int book = BookNumber();
    for (std::int32_t n = 0; table.OK() && n < table.RecordCount(); ++n) {
        table.Seek(n);
        table.Read();
        if (!table.OK()) break;
        if (!table.IsActive()) continue;
        const int knifa = RdaIntField(table, "KNIFA");
        const int kniza = RdaIntField(table, "KNIZA");
        const char* newValue = nullptr;
        if (knifa == book) {
            bookFound = true;
            if (kniza != 1) newValue = "1";
        } else if (kniza == 1) {
            newValue = "0";
        }
        if (newValue != nullptr) {
            table.SetText("KNIZA", newValue);
            table.Seek(n);
            table.Update();
        }
    }
    if (!bookFound && table.OK()) {
        table.ClearRecord();
        table.SetText("KNIFA", IntToStrPlain(book));
        table.SetText("KNIZA", "1");
        table.SetText("N15", InputToKoi8("Faktury ze kavlen"));
        table.SetText("VM", "0");
        table.Write(true);
    }
    const bool ok = table.OK();
    const int code = table.ErrorCode();
    table.Done();
    if (!ok)
        ShowErrorBox("Knihu vydaných faktur nelze zapsat do seznamu knih NAZVY15:"_kam.str() +
                     "\r" + RdaErrorText(code));
    return ok;
}

}  // namespace kavlen
