#pragma once
// The accounting system's code lists: tables NAZVYnn of its VJ data
// directory (data "<VjDataDirectory>NAZVYnn.RDA", index "NAZVYnn.X__",
// definitions "<ProductFolder>NAZVYnn.RDF" or found along a search list),
// read through our engine (base/storage/rda_file.h). The stock system only
// reads them, except the material-group names (NAZVY03), the book of issued
// invoices (NAZVY15) and the deletion of an invoice from the book KOF.
//
// Texts in these tables are KOI8-CS: every name read passes Koi8ToInput,
// every name written InputToKoi8, here and nowhere else.
//
// The program-wide objects (centres, material-group names, bank accounts,
// job orders, cash desks, chart of accounts, performances) are made by the
// Load... functions at start-up and freed by the Free... ones; between
// queries their data files stay closed, so other stations may rewrite them.
//
// Failures. A missing table (engine code -2, or -3 for a missing directory) is silent: the object
// exists, its queries find nothing. Any other error of the plain lists goes to the engine's error
// hook. The chart of accounts is stricter: an unreadable chart refuses every account and says once
// per run which table cannot be read; only a missing chart accepts every account.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/storage/rda_file.h"

namespace kavlen {

// The reader's search list of definition directories (";"-separated; "\QD\"
// at start) and its default data directory ("" at start).
extern std::string RdaDefinitionSearchList;
extern std::string RdaDefaultDataDirectory;
void SetAccountingPaths(std::string_view definitionSearchList, std::string_view dataDirectory);

// The engine's code for a table that is not there: its file (-2) or its
// directory (-3) is missing.
bool IsMissingTableError(int code);

// A field read as a whole number (0 when it is none), whatever its type.
std::int32_t RdaIntField(TRdaFile& table, std::string_view field);

// Says once per run, for each table, that it exists but cannot be read; the
// engine's message follows. Later calls for the same table say nothing.
void ReportUnreadableTable(std::string_view tableName, std::string_view engineMessage);
// Forgets what was said (a new run; tests).
void ResetUnreadableTableReports();

// Runs an operation on a table with the engine's messages held back; the
// messages are handed to the error hook afterwards unless the table's error
// is that of a missing table. `quiet` keeps them all back. The last message is returned.
std::string RunRdaQuietly(TRdaFile& table, const std::function<void()>& operation,
                          bool quiet = false);

// --- the list reader
class TRdaListFile : public TRdaFile {
public:
    // Opens the table in mode R: the definition from the first entry of the
    // search list that holds "<name>.RDF" (the last entry untested), the
    // data from the name's own directory or the default data directory.
    void Open(std::string_view tableName);
    // Names the definition directory and the data file as Open would,
    // without opening: where a table missing so far is created when saved.
    void Locate(std::string_view tableName);
    // The routine for every live record in record order.
    void ForEachRecord(const std::function<void(TRdaFile&)>& onRecord);

    std::string DefinitionDirectory;  // the search-list entry used
    std::string OpenedDataFile;       // the data file name opened
};

// Opens the table quietly and reads every live record; false when it could
// not be opened (nothing reported).
bool ReadRdaTableRecords(std::string_view tableName,
                         const std::function<void(TRdaFile&)>& onRecord);

// --- NAZVYnn tables with a key field and a name field
class TNazvyFile : public TRdaFile {
public:
    // Opens "NAZVY<nn>" in mode R with index 1 when there is one, then closes
    // the data file.
    // quiet: its errors are held back (the caller reports them).
    TNazvyFile(int nn, std::string keyField, std::string nameField, bool withIndex = true,
               bool quiet = false);
    ~TNazvyFile();

    // The error code of the open; 0 when the table was opened.
    int OpenError() const { return openError_; }
    // The engine message of a failed open.
    const std::string& OpenMessage() const { return openMessage_; }

    // Finds a record by one field (opening and closing the data file); true
    // when a live record was found: it is then in the record buffer.
    bool FindRecord(std::string_view field, std::string_view value);
    // The current record has ZASTAV = 1.
    bool IsBlocked();
    // Name of a code sought as 4 digits with leading zeros; empty when absent.
    std::string NameOf(int code);
    // Finds a code written as 2 digits with leading zeros.
    bool FindCode2(int code);
    // A field of the current record, converted from KOI8-CS.
    std::string FieldText(std::string_view field);
    // The live records in index order (record order without an index).
    void ForEachInIndexOrder(const std::function<void(TNazvyFile&)>& onRecord);

    std::string TableName;  // NAZVYnn
    std::string KeyField;
    std::string NameField;

protected:
    bool Reopen();
    bool quietErrors_ = false;

private:
    int openError_ = 0;
    std::string openMessage_;
};

// Material-group names of NAZVY03: groups 1..99.
class TMSNames {
public:
    // Reads NAZVY03 with the error hook silenced.
    TMSNames();
    bool Exists(int group) const;
    // 30 characters: the name cut or padded, or 30 blanks.
    std::string NameOf(int group) const;
    // An empty text removes the name.
    void SetName(int group, std::string_view name);
    void Clear();
    // Rewrites NAZVY03 (a new table in the place it was read from); false
    // after an engine error (reported).
    bool Save();

    std::string DefinitionDirectory;
    std::string DataFileName;

private:
    std::string names_[100];
};

// The chart of accounts NAZVY13.
class TChartOfAccounts : public TNazvyFile {
public:
    TChartOfAccounts();
    // The account sought as 6 digits with leading zeros. A chart that is
    // missing accepts every account; one that cannot be read refuses every
    // account (said once per run).
    bool AccountExists(std::int32_t account);
    std::string AccountName(std::int32_t account);
    bool IsOpenItemAccount(std::int32_t account);
    // Records in the table (0 while it cannot be read).
    std::int32_t AccountCount();
};

// --- the program-wide objects; null when not loaded
extern TNazvyFile* Centres;                // NAZVY02: STR, N02
extern TMSNames* MSNames;                  // NAZVY03
extern TNazvyFile* BankAccounts;           // NAZVY06: UCPU, BANKA
extern TNazvyFile* Jobs;                   // NAZVY07: ZAK, N07
extern TNazvyFile* CashDesks;              // NAZVY08: POKLA, N08
extern TChartOfAccounts* ChartOfAccounts;  // NAZVY13: SUAU, N13
extern TNazvyFile* Performances;           // NAZVY19: VYK, N19
// The highest unit code read from NAZVY20 (or the parameter record).
extern int UnitCodeCount;

void LoadCentres();
void FreeCentres();
void LoadMaterialGroupNames();
void FreeMaterialGroupNames();
void LoadBankAccounts();
void FreeBankAccounts();
void LoadJobs();
void FreeJobs();
void LoadCashDesks();
void FreeCashDesks();
void LoadChartOfAccounts();
void FreeChartOfAccounts();
void LoadPerformances();
void FreePerformances();
// Rebuilds the units table from NAZVY20 when that table exists.
void LoadUnitsOfMeasure();
// One NAZVY20 record into the units table.
void LoadUnitOfMeasure(TRdaFile& record);

// --- queries
// 30 blanks when the centres are not loaded; empty for an unknown centre.
std::string CentreName(int centre);
std::string PerformanceName(std::string_view keyText);
bool BankAccountExists(int code);
std::string BankAccountName(int code);
// "prefix-number/bank (currency)" of the current NAZVY06 record, at least 17 characters.
std::string FormatBankAccount(TRdaFile& record);
std::string BankAccountText(int code);
void BankAccountIbanSwift(int code, std::string& iban, int ibanLength, std::string& swift,
                          int swiftLength);
std::int32_t CashDeskAccount(int code);
// "0" unless the cash desk names its currency (KODM).
std::string CashDeskCurrency(int code);

// --- books of issued invoices
// Makes the configured book the only one marked as the book of issued
// invoices in NAZVY15, appending it when missing. False, with the message
// shown, when NAZVY15 cannot be opened or written.
bool SetBookOfIssuedInvoices();

// The configured book of issued invoices.
int BookNumber();

}  // namespace kavlen
