#pragma once
// The accounting system's tables for the tests: definitions with the field
// identifiers the hand-over writes (every field a text), empty tables in
// directories under the firm's data directory, and a reader of every live
// record's field texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "accounting/books/cash_book.h"
#include "base/files/program_values.h"
#include "base/storage/rda_file.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/data_file_names.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "testing/program_output.h"
#include "windows/sales/invoices/invoice_documents.h"

namespace kavlen::accounting_test {

using codelist_test::RdaColumn;
using codelist_test::RdfText;
using codelist_test::WriteRdaTable;

inline std::vector<RdaColumn> Texts(std::initializer_list<std::pair<const char*, int>> fields) {
    std::vector<RdaColumn> columns;
    for (const auto& [name, length] : fields) columns.push_back({name, kRdaText, length});
    return columns;
}

inline std::vector<RdaColumn> KofColumns() {
    std::vector<RdaColumn> c = Texts(
        {{"OBDDPH", 5}, {"ODFA", 8},   {"POFA", 8},   {"KNIFA", 2},  {"FAKT", 12},   {"VSB", 12},
         {"ZN", 1},     {"UCPU", 2},   {"KONS", 4},   {"HSOB", 20},  {"CIF", 4},     {"CIFB", 4},
         {"ZNAZ", 20},  {"DPH", 1},    {"DSPL", 8},   {"UHRA", 8},   {"UCETA", 6},   {"UCETB", 6},
         {"VAL", 13},   {"FOUHR", 15}, {"ZUCT", 2},   {"KCS", 13},   {"ZAKOS1", 14}, {"ZAKOS2", 14},
         {"ZAKZB", 14}, {"ZAK5", 14},  {"ZAK23", 14}, {"ZAKSL", 14}, {"ZAKMI", 14},  {"DAN5", 14},
         {"DAN23", 14}, {"ZAKVY", 14}, {"NEEVP", 13}, {"ZA", 2},     {"STR", 3},     {"VYK", 3},
         {"ZAK", 4},    {"STROJ", 4},  {"KODM", 2},   {"KURS", 14}});
    for (int i = 0; i < 10; ++i) {
        const std::string d = std::to_string(i);
        for (const auto& [letter, length] : std::vector<std::pair<std::string, int>>{
                 {"P", 2}, {"T", 30}, {"D", 1}, {"H", 14}, {"S", 9}, {"C", 18}})
            c.push_back({letter + d, kRdaText, length});
    }
    return c;
}

inline std::vector<RdaColumn> UcspoColumns() {
    return Texts({{"CD", 10}, {"DD", 2},   {"MM", 2},  {"DATUM", 8}, {"ICO", 8}, {"CIF", 4},
                  {"SC", 12}, {"P1", 4},   {"P2", 6},  {"VS", 10},   {"ZV", 2},  {"HS", 3},
                  {"VY", 3},  {"ZA", 4},   {"MN", 13}, {"MD", 6},    {"DL", 6},  {"KM", 13},
                  {"KD", 13}, {"VAL", 13}, {"KODM", 2}});
}

inline std::vector<RdaColumn> PokColumns() {
    return Texts({{"CD", 10},
                  {"POKLA", 3},
                  {"PCD", 10},
                  {"KODM", 2},
                  {"DATUM", 8},
                  {"KU", 1},
                  {"POZNA", 20},
                  {"TEXT", 40},
                  {"VAL", 13},
                  {"KCS", 13},
                  {"CIF", 4},
                  {"ZNAZ", 20},
                  {"OSOBA", 20},
                  {"VS", 10},
                  {"CIFB", 4},
                  {"VSB", 10},
                  {"UCETB", 6},
                  {"KURS", 10},
                  {"NEEVP", 14}});
}

// Every live record of a table as field texts.
inline std::vector<std::map<std::string, std::string>> ReadTable(
    const std::string& data, const std::string& definition, const std::vector<RdaColumn>& columns) {
    std::vector<std::map<std::string, std::string>> rows;
    TRdaFile t;
    t.Init('R', definition, data);
    EXPECT_TRUE(t.OK()) << data;
    if (!t.OK()) return rows;
    t.ReadEach(0, [&](std::int32_t) {
        if (!t.IsActive()) return true;
        std::map<std::string, std::string> row;
        for (const RdaColumn& c : columns) t.GetText(c.name, row[c.name]);
        rows.push_back(row);
        return true;
    });
    t.Done();
    return rows;
}

inline std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The accounting system's directories under the data directory, its empty
// tables KOF, POK, POKC and NAZVY15 and the definitions of KOF, UCSPO and POK.
// The accounting system's directories under the data directory.
inline void UseAccountingDirectories() {
    XwDataDirectory = DataDirectory + "\\XW\\";
    ProductFolder = DataDirectory + "\\QD\\";
    VjDataDirectory = DataDirectory + "\\VJ\\";
    SetAccountingPaths(ProductFolder, VjDataDirectory);
}

// Cash desk 1 ("01", account 211000, home currency) in NAZVY08, loaded.
inline void WriteCashDesks() {
    EXPECT_TRUE(codelist_test::WriteRdaTable(
        RdaDefinitionSearchList, VjDataDirectory, "NAZVY08",
        Texts({{"POKLA", 2}, {"N08", 20}, {"SUAU", 6}, {"KODM", 2}}),
        {{"01", "Pokladna", "211000", "0"}, {"02", "Euro", "211100", "1"}}));
    FreeCashDesks();
    LoadCashDesks();
}

inline void WriteAccountingTables() {
    UseAccountingDirectories();
    EXPECT_TRUE(WriteRdaTable(RdaDefinitionSearchList, VjDataDirectory, "NAZVY15",
                              Texts({{"KNIFA", 2}, {"KNIZA", 1}, {"N15", 30}}), {}));
    EXPECT_TRUE(WriteRdaTable(ProductFolder, FinancialDir(), "KOF", KofColumns(), {}));
    EXPECT_TRUE(WriteRdaTable(ProductFolder, FinancialDir(), "POK", PokColumns(), {}));
    std::filesystem::copy_file(HostPath(FinancialDir() + "POK.RDA"),
                               HostPath(FinancialDir() + "POKC.RDA"));
    std::ofstream(HostPath(ProductFolder + "UCSPO.RDF"), std::ios::binary)
        << RdfText("UCSPO", UcspoColumns());
    std::ofstream(HostPath(ProductFolder + "NAZVY11.RDF"), std::ios::binary)
        << RdfText("NAZVY11", Texts({{"CIF", 4}, {"ZNAZ", 20}, {"POZNAM", 1}}));
}

// A fresh table of the definition (of the common directory) holding the rows,
// each its fields by name.
inline void WriteRows(const std::string& definition, const std::string& data,
                      const std::vector<std::map<std::string, std::string>>& rows) {
    std::filesystem::create_directories(std::filesystem::path(HostPath(data)).parent_path());
    TRdaFile t;
    t.Init('W', ProductFolder + definition, data);
    ASSERT_TRUE(t.OK()) << data;
    for (const auto& row : rows) {
        t.ClearRecord();
        for (const auto& [name, value] : row) t.SetText(name, value);
        t.Write(true);
    }
    t.Done();
}

#ifdef KAVLEN_SOURCE_DIR
// The live records of a table as a reader of the table format alone sees
// them (checksum words, end record, KOI8-CS): one text per record, the fields
// joined by "|".
inline std::vector<std::string> ReadByFormat(const std::string& table,
                                             const std::string& definition,
                                             const std::vector<std::string>& fields) {
    std::vector<std::string> args{"python3",
                                  KAVLEN_SOURCE_DIR "/src/accounting/books/testdata/read_rda.py",
                                  HostPath(ProductFolder + definition + ".RDF"), HostPath(table)};
    args.insert(args.end(), fields.begin(), fields.end());
    int code = -1;
    const std::string output = testing::ProgramOutput(args, &code);
    EXPECT_EQ(code, 0) << table << ": " << output;
    std::istringstream in(output);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("row ", 0) == 0) rows.push_back(line.substr(4));
    return rows;
}

// The cash book POK (or its balance table POKC) as the accounting system keeps
// it, a NEW table with its index file, written apart from our engine; each row
// "CD;POKLA;DATUM", with ";1" when deleted.
inline void WriteIndexedCashTable(const char* table, const std::vector<std::string>& rows) {
    const std::string folder = HostPath(FinancialDir());
    const std::string rowsFile = folder + "/" + table + "-rows.txt";
    {
        std::ofstream out(rowsFile);
        for (const std::string& row : rows) out << row << "\n";
    }
    int code = -1;
    const std::string output = testing::ProgramOutput(
        {"python3", KAVLEN_SOURCE_DIR "/src/accounting/books/testdata/make_pok.py", folder, table,
         rowsFile},
        &code);
    ASSERT_EQ(code, 0) << output;
}

// The live entries of index `number` of the table's index file in link order,
// as a reader of the index format alone sees them: the key's bytes, "|", the
// record number.
inline std::vector<std::string> IndexEntries(const char* table, int number) {
    int code = -1;
    const std::string output = testing::ProgramOutput(
        {"python3", KAVLEN_SOURCE_DIR "/src/accounting/books/testdata/read_index.py",
         HostPath(FinancialDir() + table + ".X__"), std::to_string(number)},
        &code);
    EXPECT_EQ(code, 0) << output;
    std::istringstream in(output);
    std::vector<std::string> entries;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("entry ", 0) == 0) entries.push_back(line.substr(6));
    return entries;
}
#endif

struct SaleLine {
    double price;
    double quantity = 1;
    int vat = 0;
    int costPlant = 0;
};

// A new document of the lines (movement type 5, warehouse 1001) and an
// invoice of customer 7 over it (accounts 311000 and 604000, issued on
// 15.03.2026, due 29.03.2026, cash desk 1), its total as its items make it
// plus `delta`, then the flags. The month's document file and invoice list are open.
inline std::int32_t InvoiceOverNewDocument(std::int32_t documentNumber,
                                           const std::vector<SaleLine>& lines, int paymentForm = 0,
                                           std::uint8_t vatOverride = 255, double delta = 0,
                                           std::uint16_t flags = 0) {
    DocumentFile->RegisterDocument(documentNumber, 1001, 7);
    std::int32_t previous = -1;
    int ordinal = 1;
    for (const SaleLine& l : lines) {
        DocumentRecord r = testing::Movement(documentNumber, ordinal++, 5);
        r.dayMonth = 1503;
        r.quantity = l.quantity;
        r.salePrice = l.price;
        r.unitPrice = l.price;
        r.vatRateCode = static_cast<std::uint8_t>(l.vat);
        r.costPlant = static_cast<std::int16_t>(l.costPlant);
        r.name = "Zbozi";
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(r, recno, previous, kOpNew, true);
        previous = recno;
    }
    DocumentFile->ReleaseDocument(documentNumber);
    InvoiceHeaderRecord h{};
    InvoiceList->SetNew(h);
    h.partner = 7;
    EXPECT_TRUE(InvoiceList->ReserveNumber(h.number, 7, InvoiceList->Month));
    h.receivablesAccount = 311000;
    h.revenueAccount = 604000;
    h.issueDate = h.supplyDate = EncodeDateNum(15, 3, 2026);
    h.dueDate = EncodeDateNum(29, 3, 2026);
    h.constantSymbol = 8;
    h.vatKindOverride = vatOverride;
    h.paymentForm = static_cast<std::uint8_t>(paymentForm);
    h.currencyOrDesk = 1;
    InvoiceList->Store(h, true);
    InvoiceList->UnlockInvoice(h.number);
    TInvoiceDoc doc;
    doc.Open(h.number);
    NumberList list{};
    list[0] = documentNumber;
    ApplyInvoiceDocuments(doc, doc.Documents(), list, false);
    doc.Recalculate();
    doc.Header.total = doc.Header.total.ToDouble() + delta;
    doc.Header.flags = static_cast<std::uint16_t>(doc.Header.flags | flags);
    doc.SaveHeader();
    doc.Done();
    return std::int32_t{h.number};
}

// A document of movement type `type` (warehouse 1001, firm 7, 15.03.) of one
// line per price, quantity 1, with the value at 16 (a slip's desk) and the
// link field at 122 given; the records' numbers.
inline std::vector<std::int32_t> WriteSalesSlip(std::int32_t number, int type,
                                                std::int32_t deskValue,
                                                const std::vector<double>& prices,
                                                std::uint16_t flags = 0, std::int32_t link = 0) {
    DocumentFile->RegisterDocument(number, 1001, 7);
    std::vector<std::int32_t> records;
    std::int32_t previous = -1;
    int ordinal = 1;
    for (double price : prices) {
        DocumentRecord r = testing::Movement(number, ordinal++, type);
        r.flags = static_cast<std::int16_t>(r.flags | flags);
        r.invoiceNumber = deskValue;
        r.firm = 7;
        r.dayMonth = 1503;
        r.quantity = 1;
        r.salePrice = price;
        r.unitPrice = price;
        r.accountMd2 = link;
        r.name = "Zbozi";
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(r, recno, previous, kOpNew, true);
        previous = recno;
        records.push_back(recno);
    }
    DocumentFile->ReleaseDocument(number);
    return records;
}

}  // namespace kavlen::accounting_test
