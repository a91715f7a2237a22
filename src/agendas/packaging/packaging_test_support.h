#pragma once
// A firm with packaging accounts for the packaging tests: the stock
// documents' station of March 2026 (letter "A"), the received-packaging
// group 90 and the packaging items K1, K2 and K3 ([Global] OBALY SKLPOL);
// the cards of a month's file read back by a Python reader of its bytes.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "agendas/packaging/packaging_cards.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "platform/host_path.h"
#include "stock/documents/document_test_support.h"
#include "testing/program_output.h"

namespace kavlen::testing {

// A line of document `number`: movement type, partner, packaging item,
// quantity, amount (and sale price for issues), warehouse 01001.
inline DocumentRecord PackagingLine(int type, int partner, const char* item, double quantity,
                                    double amount, double salePrice = 0, std::int32_t number = 1) {
    DocumentRecord r = Movement(number, 2, type);
    r.firm = static_cast<std::int16_t>(partner);
    r.item.Assign(item, true);
    r.name.Assign(std::string("Obal ") + item, true);
    r.unit = 1;
    r.quantity = quantity;
    r.amount = amount;
    r.salePrice = salePrice;
    r.dayMonth = 1503;
    return r;
}

inline std::string CardFileHost(const char* month = "03", const char* year = "26") {
    return HostPath(PackagingCardFileName(month, year));
}

inline std::string FileBytes(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reader's lines after "cards <n>": "<key hex> <key length> <eight values>".
inline std::vector<std::string> ReadCards(const std::string& host) {
    int exitCode = -1;
    const std::string out = ProgramOutput(
        {"python3", KAVLEN_TEST_DATA_DIR "/read_packaging_cards.py", host}, &exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    if (!lines.empty() && lines.front().rfind("cards ", 0) == 0) lines.erase(lines.begin());
    return lines;
}

// A card of warehouse 01001 with its eight values in record order.
inline PackagingCardRecord Card(int partner, const char* item, std::array<double, 8> v) {
    PackagingCardRecord c{};
    c.key.Assign(PackagingCardKey(partner, 1001, item), true);
    c.name.Assign(std::string("Obal ") + item, true);
    c.unit = 1;
    Real48* fields[8] = {&c.receivedOpeningQuantity, &c.receivedOpeningAmount,
                         &c.receivedQuantity,        &c.receivedAmount,
                         &c.providedOpeningQuantity, &c.providedOpeningAmount,
                         &c.providedQuantity,        &c.providedAmount};
    for (int i = 0; i < 8; ++i) *fields[i] = v[static_cast<std::size_t>(i)];
    return c;
}

inline void PutCards(const char* month, const char* year,
                     const std::vector<PackagingCardRecord>& cards) {
    std::filesystem::create_directories(
        std::filesystem::path(CardFileHost(month, year)).parent_path());
    TPackagingCardFile f;
    f.InitOrCreate(PackagingCardFileName(month, year), kPackagingCardRecLen,
                   kPackagingCardBlockFactor, &f.Header);
    ASSERT_TRUE(f.OK());
    f.LockWhole();
    for (PackagingCardRecord card : cards) {
        bool found = false;
        PackagingCardRecord probe = card;
        f.ReadIS(&probe, found);
        f.Store(&card, found);
    }
    f.UnlockWhole();
    f.CloseIS();
}

// One document of partner 12 with its lines, chained, as the whole month's
// file of the station letter given.
inline void WriteDocument(const std::vector<DocumentRecord>& lines, const std::string& letter = "A",
                          std::int32_t number = 1) {
    std::vector<DocumentRecord> records;
    DocumentRecord header = Movement(number, 1, 10);
    records.push_back(header);
    for (const DocumentRecord& line : lines) records.push_back(line);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].number = number;
        records[i].documentLink = i + 1 < records.size() ? static_cast<std::int32_t>(i + 1) : -1;
    }
    const std::string own = UserLetter;
    UserLetter = letter;
    WriteDocumentRecords(records);
    UserLetter = own;
}

class PackagingTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        BusinessConfig.receivedPackagingGroup = 90;
        BusinessConfig.packagingItems = "K1:K2:K3";
    }
    void TearDown() override {
        ClosePackagingCardFile();
        BusinessConfig = BusinessSettings{};
        DocumentTest::TearDown();
    }
};

}  // namespace kavlen::testing
