// Data-file descriptions: the description language, every field type from
// text to bytes and back, the built-in descriptions against the records they
// describe, and hostile descriptions and records.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "agendas/recipes/recipe_records.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/stock_card_record.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "orders/blocking_cards/order_records.h"
#include "orders/sent/sent_order_records.h"
#include "partners/prices/customer_prices.h"
#include "partners/prices/price_list.h"
#include "platform/host_path.h"
#include "testing/temp_dir.h"
#include "tools/data_description.h"
#include "tools/data_file_kinds.h"

namespace kavlen {
namespace {

struct Parsed {
    bool ok;
    std::vector<TFieldDesc> fields;
    std::string error;
};

Parsed Parse(std::vector<std::string> lines) {
    Parsed p;
    p.ok = ParseDescription(lines, p.fields, p.error);
    return p;
}

// Type, length and decimals together give the size: A 30 takes 30 / 3 * 2 + 1 = 21 bytes, A 30 12
// takes 12 + 1 = 13, P 15 takes (15 + 1) / 2 + 1 = 9. A D field has 2 bytes whatever its length,
// and the parser sets its length and decimals itself: 6 comes back as 8 and 2, 10 as 10 and 3.
TEST(DataDescription, LinesGiveFieldsOfTheirSizes) {
    struct Case {
        std::string line;
        char type;
        int size, length, decimals;
    };
    const Case cases[] = {
        {"Cena R 10 2", 'R', 6, 10, 2}, {"SklPol P 15", 'P', 9, 15, 0},
        {"Nazev A 30", 'A', 21, 30, 0}, {"Nazev A 30 12", 'A', 13, 30, 12},
        {"Datum D 6", 'D', 2, 8, 2},    {"Datum D 10", 'D', 2, 10, 3},
        {"hx h 2", 'h', 1, 2, 0},       {"Hx H 4", 'H', 2, 4, 0},
        {"Text S 30", 'S', 31, 30, 0},  {"Cislo W 5   ", 'W', 2, 5, 0},
    };
    for (const Case& c : cases) {
        Parsed p = Parse({"INDEX_ACCEss", "0", "", c.line});
        ASSERT_TRUE(p.ok) << c.line << ": " << p.error;
        ASSERT_EQ(p.fields.size(), 1u) << "the index marker and \"0\" define no field";
        EXPECT_EQ(p.fields[0].type, c.type) << c.line;
        EXPECT_EQ(p.fields[0].size, c.size) << c.line;
        EXPECT_EQ(p.fields[0].length, c.length) << c.line;
        EXPECT_EQ(p.fields[0].decimals, c.decimals) << c.line;
    }
    // Sklad10 is cut to SKLAD1 and repeats the first name, which the parser accepts. Two L fields
    // of 4 bytes put the third field at offset 8.
    Parsed p = Parse({"Sklad1 L 5", "Sklad10 L 5", "Nazev S 4"});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.fields[1].name, "SKLAD1") << "names are kept to 6 characters";
    EXPECT_EQ(p.fields[2].offset, 8);
}

TEST(DataDescription, MalformedLinesAreReportedWithTheFieldName) {
    const std::pair<std::string, std::string> cases[] = {
        {"Cena", "CENA: chybí typ údaje"},
        {"Cena R", "CENA: chybí délka výst. řetězce."},
        {"Cena R x", "CENA: špatná délka výst. řetězce."},
        {"Cena R 0", "CENA: špatná délka výst. řetězce."},
        {"Cena R 10 x", "CENA: špatný počet des. míst"},
        {"Cena Q 10", "CENA špatný typ"},
    };
    for (const auto& [line, message] : cases) {
        // The valid line in front shows that the message names the refused field, not the first
        // one. The expected text is converted because the parser gives its messages in the
        // Kamenicky code page.
        Parsed p = Parse({"Ok B 1", line});
        EXPECT_FALSE(p.ok) << line;
        EXPECT_EQ(p.error, Utf8ToCodePage(kKamenicky, message)) << line;
    }
    // 200 fields of 31 bytes make 6200, over the limit of 5120.
    std::vector<std::string> huge(200, "Text S 30");
    EXPECT_FALSE(Parse(huge).ok) << "a record larger than the edit buffer";
    EXPECT_FALSE(Parse({}).ok) << "a description without fields";
}

// The description of the Python writer's record.
const std::vector<std::string> kAllTypes = {"Txt A 6", "Byt B 3",  "Dat D 10", "Hex H 4",
                                            "Int I 6", "Lng L 10", "Pck P 7",  "Rea R 10 2",
                                            "Str S 8", "Wrd W 5",  "hx h 2"};

// The Python script writes the record without using the C++ code, so a mistake made alike in
// reading and in storing still shows. It needs python3 on the path, and kAllTypes must keep the
// script's field order.
TEST(DataDescription, EveryTypeRoundTripsBetweenTextAndTheBytesPythonWrote) {
    testing::TempDir dir;
    const std::string file = dir.Path() + "/all.dat";
    const std::string script = std::string(KAVLEN_TEST_DATA_DIR) + "/write_described_record.py";
    ASSERT_EQ(std::system(("python3 '" + script + "' '" + file + "'").c_str()), 0);
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), {});

    Parsed p = Parse(kAllTypes);
    ASSERT_TRUE(p.ok) << p.error;
    const TFieldDesc& last = p.fields.back();
    // The description gives 5+1+2+2+2+4+5+6+9+2+1 = 39 bytes. The test must stop here if the file
    // is shorter, or the reads below would run past its end.
    ASSERT_EQ(static_cast<std::size_t>(last.offset + last.size), written.size());

    const std::vector<std::string> texts = {"ABC-12", "200",        "15.03.2026", "BEEF",
                                            " -1234", "  -2000000", "1234567",    " 1234.50",
                                            "Kavlen", "65000",      "0A"};
    std::vector<std::uint8_t> rebuilt(written.size(), 0);
    // Reading uses Python's bytes while storing goes to a zeroed buffer of its own, so the final
    // comparison sees bytes made from the texts alone. Unused bytes count too: Kavlen fills 6 of
    // the 8 text bytes of Str.
    for (std::size_t i = 0; i < p.fields.size(); ++i) {
        EXPECT_EQ(DescribedFieldText(p.fields[i], written.data()), texts[i]) << p.fields[i].name;
        SetDescribedFieldText(p.fields[i], rebuilt.data(), texts[i]);
    }
    EXPECT_EQ(rebuilt, written) << "every field stored from its text gives Python's bytes";

    // Input forms: lower-case hex, short hex, a name not in the list.
    std::vector<std::uint8_t> r(written.size(), 0);
    SetDescribedFieldText(p.fields[3], r.data(), "beef");
    SetDescribedFieldText(p.fields[10], r.data(), "a");
    EXPECT_EQ(DescribedFieldText(p.fields[3], r.data()), "BEEF");
    EXPECT_EQ(DescribedFieldText(p.fields[10], r.data()), "0A");
}

TEST(DataDescription, BuiltInDescriptionsMatchTheRecordsTheyDescribe) {
    // The on-disk slot: the record and, for indexed files and the price
    // lists, the engine's two chain words.
    const std::size_t sizes[kDataFileKinds] = {
        sizeof(DocumentRecord),      sizeof(InvoiceHeaderRecord), sizeof(StockCardRecord) + 4,
        sizeof(OrderRecord) + 4,     sizeof(OrderLineRecord),     sizeof(SentOrderRecord) + 4,
        sizeof(SentOrderLineRecord), sizeof(PriceListRecord) + 4, sizeof(CustomerPriceRecord) + 4,
        sizeof(RecipeRecord)};
    for (int kind = 0; kind < kDataFileKinds; ++kind) {
        for (const std::string& line : BuiltInDescription(kind)) {
            ASSERT_EQ(line.size(), 18u);
            EXPECT_EQ(line.back(), '\0');
        }
        Parsed p = Parse(BuiltInDescriptionLines(kind));
        ASSERT_TRUE(p.ok) << DataFileDescriptionName(kind) << ": " << p.error;
        // Fields have no gaps, so the end of the last one is the record size. A changed type or
        // length in a built-in line shows here unless another line evens it out.
        EXPECT_EQ(static_cast<std::size_t>(p.fields.back().offset + p.fields.back().size),
                  sizes[kind])
            << DataFileDescriptionName(kind);
    }
}

TEST(DataDescription, DescribedFileRefusesWhatItCannotHold) {
    testing::TempDir dir;
    MessageBoxScript script;
    const std::string dps = dir.Path() + "/rec.dps";
    std::ofstream(dps) << "Cislo L 6\r\nText S 3\r\n";
    const std::string data = dir.Path() + "/rec.dat";
    // Record 0 is the number 1 and a text of length 2, "ab", with X as the unused third byte;
    // record 1 is the number 2 and an empty text. The explicit length keeps the zero bytes, at
    // which a plain C string would end.
    const std::string bytes("\1\0\0\0\2abX\2\0\0\0\0\0\0\0\7\7",
                            18);  // two records and two stray bytes
    std::ofstream(data, std::ios::binary) << bytes;
    {
        // The inner scope destroys the object before the file is resized. The description has been
        // read by then, so the record size 4 + 4 = 8 is known although 18 % 8 leaves 2 and the
        // file is not opened.
        TDescribedFile f('R', ProgramPathOf(data), ProgramPathOf(dps));
        EXPECT_FALSE(f.Opened()) << "18 bytes are not whole 8-byte records";
        EXPECT_EQ(f.RecordSize(), 8);
    }
    ASSERT_EQ(script.Boxes().size(), 1u) << "a file of no whole number of records is reported";
    std::filesystem::resize_file(data, 16);
    // The name goes in without its last four characters. The file on disk is rec.dps, so finding
    // it as rec.DPS also needs a lookup that ignores case.
    TDescribedFile f('R', ProgramPathOf(data), ProgramPathOf(dps.substr(0, dps.size() - 4)));
    ASSERT_TRUE(f.Opened()) << "the extension .DPS is added";
    f.Seek(1);
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_EQ(f.FieldText("text"), "") << "a length byte of 0";
    f.Seek(0);
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_EQ(f.FieldText("TEXT"), "ab");
    EXPECT_EQ(f.FieldText("Missing"), "");
    // Records count from 0: the 16 bytes hold records 0 and 1, and position 2 is the first past
    // the end.
    f.Seek(2);
    EXPECT_FALSE(f.ReadRecord()) << "past the end";
    TDescribedFile missing('R', ProgramPathOf(dir.Path() + "/none.dat"), ProgramPathOf(dps));
    EXPECT_FALSE(missing.Opened());
    EXPECT_EQ(script.Boxes().back().text,
              std::string("Nenalezen soubor "_kam.str()) + ProgramPathOf(dir.Path() + "/none.dat"));
}

// A seeded run of random descriptions and random records: no read or write
// may leave the record buffer (the sanitizer tree checks every byte).
TEST(DataDescription, RandomDescriptionsAndRecordsNeverLeaveTheBuffer) {
    std::mt19937 random(20261215);
    const std::vector<std::string> seeds = {
        "Cena",         "Cena R",          "Cena R x", "Cena R 10 x", "Cena Q 10",
        "INDEX_ACCESS", "Nazev A 255 254", "Dat D 99", "P P 255"};
    const std::string letters = "ABDHILPRSWhQx 0123456789";
    for (int run = 0; run < 3000; ++run) {
        std::vector<std::string> lines;
        const int n = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < n; ++i) {
            if (random() % 4 == 0) {
                lines.push_back(seeds[random() % seeds.size()]);
                continue;
            }
            std::string line = "F" + std::to_string(i) + " ";
            line.push_back(letters[random() % letters.size()]);
            line += " " + std::to_string(static_cast<int>(random() % 300) - 10);
            if (random() % 2) line += " " + std::to_string(random() % 300);
            lines.push_back(line);
        }
        std::vector<TFieldDesc> fields;
        std::string error;
        if (!ParseDescription(lines, fields, error)) continue;
        // A description without fields is refused, so back() is valid here. The record is
        // allocated at exactly this size, so one byte past the last field already lies outside the
        // allocation.
        const std::size_t size =
            static_cast<std::size_t>(fields.back().offset + fields.back().size);
        std::vector<std::uint8_t> record(size);
        for (auto& b : record) b = static_cast<std::uint8_t>(random());
        for (const TFieldDesc& f : fields) {
            // With random bytes a length byte may claim more than its field holds, such as 200 in
            // an S 8 field. Storing must then cope with the field's own text and with up to 299
            // arbitrary bytes.
            const std::string text = DescribedFieldText(f, record.data());
            SetDescribedFieldText(f, record.data(), text);
            std::string noise(random() % 300, 'x');
            for (auto& c : noise) c = static_cast<char>(random());
            SetDescribedFieldText(f, record.data(), noise);
        }
    }
}

}  // namespace
}  // namespace kavlen
