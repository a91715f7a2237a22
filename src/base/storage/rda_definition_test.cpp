/*
 * Exercises the reading of text definitions into an RdaLayout, the building of a binary file head
 * from that layout, and the reading of the head back. Each test works on small files in its own
 * TempDir. The round trip runs from ReadRdfDefinition through BuildNewHeadPart to a file on disk,
 * then ReadNewHead and ReadNewLayout, whose result must match the first layout. The failure cases
 * change one thing at a time and expect a particular error code. The last test checks the
 * arithmetic of creation stamps alone.
 */
#include "base/storage/rda_definition.h"

#include <gtest/gtest.h>

#include <cstring>

#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

// Five fields, two of them of type 9. After "$" a line with code 0 opens the list of the next type
// 9 field, so DRUH gets codes 1 and 2 and STAV gets 7. The third 0 finds no field left, and code 9
// must turn up nowhere.
constexpr char kKodyRdf[] =
    "KODY.RDA\r\n"
    "17 2/5/3\r\n"
    "Kod    1 1 0 16 0 5 0\r\n"
    "NAZEV  2 2 0 20 0 20 0\r\n"
    "DRUH   9 12 0 4\r\n"
    "   1 -10 0   trailing text ignored\r\n"
    "stav   9 12 4 4 0 3 0\r\n"
    "VAR    22 13 0 0 0 0 0\r\n"
    "$\r\n"
    "0\r\n"
    "1 \"Faktura\"\r\n"
    "2 Dobropis\r\n"
    "0\r\n"
    "7 \"Ano\"\r\n"
    "0\r\n"
    "9 nothing opens this\r\n";

TEST(RdfDefinition, ReadsFieldsAndCodeListsInFieldOrder) {
    TempDir dir;
    WriteFileBytes(dir.File("KODY.RDF"), kKodyRdf);
    RdaLayout layout;
    // The name is passed without its extension here, so the reader has to find KODY.RDF by itself.
    ASSERT_EQ(ReadRdfDefinition(dir.File("KODY"), layout), 0);
    EXPECT_EQ(layout.dataFileName, "KODY.RDA");
    // The definition counts in two-byte words and the layout in bytes: 17 words give 34, and the 2
    // of "2/5/3" gives 4.
    EXPECT_EQ(layout.recordLength, 34);
    EXPECT_EQ(layout.identifierLength, 4);
    EXPECT_EQ(layout.paramB, 5);
    EXPECT_EQ(layout.paramC, 3);
    EXPECT_TRUE(layout.hasDirectory);
    ASSERT_EQ(layout.fields.size(), 5u);
    const RdaFieldDef& kod = layout.fields[0];
    // Identifiers come back in upper case, whatever the definition used.
    EXPECT_EQ(kod.identifier, "KOD");
    EXPECT_EQ(kod.type, 1);
    EXPECT_EQ(kod.wordIndex, 1);
    EXPECT_EQ(kod.length, 16);
    EXPECT_EQ(kod.width, 5);
    // Numbers run over the line end; the rest of the seventh number's line is ignored.
    const RdaFieldDef& druh = layout.fields[2];
    EXPECT_EQ(druh.format, 0);
    EXPECT_EQ(druh.length, 4);
    EXPECT_EQ(druh.param5, 1);
    EXPECT_EQ(druh.width, -10);
    ASSERT_TRUE(druh.codeList);
    // The text length is the width without its sign, here 10 from -10.
    EXPECT_EQ(druh.codeList->textLength, 10);
    ASSERT_EQ(druh.codeList->items.size(), 2u);
    EXPECT_EQ(druh.codeList->items[0].text, "Faktura");
    EXPECT_EQ(druh.codeList->items[1].code, 2);
    EXPECT_EQ(druh.codeList->items[1].text, "Dobropis");
    EXPECT_EQ(layout.fields[3].identifier, "STAV");
    ASSERT_TRUE(layout.fields[3].codeList);
    ASSERT_EQ(layout.fields[3].codeList->items.size(), 1u);
    EXPECT_EQ(layout.fields[3].codeList->items[0].code, 7);
    EXPECT_FALSE(layout.fields[1].codeList);
}

TEST(RdfDefinition, MissingAndDamagedDefinitions) {
    TempDir dir;
    RdaLayout layout;
    // A definition that doesn't exist has its own code; an existing but empty one counts as
    // damaged, as the first entry below shows.
    EXPECT_EQ(ReadRdfDefinition(dir.File("NONE.RDF"), layout), kRdaRdfMissing);
    const char* damaged[] = {
        "",                                            // nothing at all
        "A.RDA\r\n12\r\n$\r\n",                        // no identifier length
        "A.RDA\r\nx 1\r\n$\r\n",                       // record length not a number
        "A.RDA\r\n12 1/x\r\n$\r\n",                    // b not a number
        "A.RDA\r\n12 1\r\nKOD    1 1 0 16\r\n",        // field line cut short
        "A.RDA\r\n12 1\r\nKOD    1 1 0 16 0 5 0\r\n",  // no closing "$"
        "A.RDA\r\n12 1\r\n$\r\nabc\r\n",               // code-list line without a code
        "A.RDA\r\n40000 1\r\n$\r\n",                   // record too long
    };
    for (const char* text : damaged) {
        WriteFileBytes(dir.File("BAD.RDF"), text);
        EXPECT_EQ(ReadRdfDefinition(dir.File("BAD.RDF"), layout), kRdaRdfDamaged) << text;
    }
}

TEST(NewHead, CreatedHeadReadsBackAsTheSameLayout) {
    TempDir dir;
    WriteFileBytes(dir.File("KODY.RDF"), kKodyRdf);
    RdaLayout layout;
    ASSERT_EQ(ReadRdfDefinition(dir.File("KODY.RDF"), layout), 0);
    std::vector<std::uint8_t> part = BuildNewHeadPart(layout, "Kody", 0x01020304);

    // The head is copied out of the byte vector, which avoids reading the struct through a pointer
    // to bytes of another type.
    RdaNewHeader head;
    std::memcpy(&head, part.data(), sizeof head);
    EXPECT_EQ(std::uint32_t{head.firstRecord}, part.size());
    // The blocks must follow one another without gaps: reserved block, empty directory, first
    // record, which is also the end of the built part.
    EXPECT_EQ(head.reservedBlock + kRdaReservedBlockSize, std::uint32_t{head.directory});
    EXPECT_EQ(head.directory + kRdaEmptyDirectorySize, std::uint32_t{head.firstRecord});
    EXPECT_EQ(std::int32_t{head.sortedCount}, -1);
    EXPECT_EQ(std::string(head.name, 8), "kody    ");
    // The definition's "2/5/3" gives paramB 5 and paramC 3, and 5 + 3 * 32 is the expected 101.
    EXPECT_EQ(int{head.directoryParams}, 5 + 96);
    EXPECT_EQ(int{head.headBytes}, int{head.headBytesCopy});
    // 22 bytes for each of the five fields, then a list for DRUH with two items of 12 bytes and
    // one for STAV with one item of 6, making 186.
    EXPECT_EQ(int{head.headBytes}, 38 + 22 * 5 + (4 + 2 * 12) + (4 + 1 * 6));

    // The string is built from a range because the head contains zero bytes, at which a C string
    // would end.
    WriteFileBytes(dir.File("KODY.RDA"), std::string(part.begin(), part.end()));
    FileHandle file;
    ASSERT_EQ(file.Open(dir.File("KODY.RDA"), kOpenReadWrite | kShareDenyNone), 0);
    RdaNewHeader read;
    int error = 0;
    ASSERT_TRUE(ReadNewHead(file, read, error));
    RdaLayout back;
    int step = 0;
    ASSERT_EQ(ReadNewLayout(file, read, back, step), 0);
    EXPECT_EQ(back.recordLength, layout.recordLength);
    EXPECT_TRUE(back.hasDirectory);
    ASSERT_EQ(back.fields.size(), layout.fields.size());
    for (std::size_t i = 0; i < back.fields.size(); ++i) {
        const RdaFieldDef& a = layout.fields[i];
        const RdaFieldDef& b = back.fields[i];
        EXPECT_EQ(b.identifier, a.identifier);
        EXPECT_EQ(b.type, a.type);
        EXPECT_EQ(b.wordIndex, a.wordIndex);
        EXPECT_EQ(b.length, a.length);
        EXPECT_EQ(b.width, a.width);
        EXPECT_EQ(b.format, a.format);
        EXPECT_EQ(b.param5, a.param5);
        EXPECT_EQ(b.codeList.has_value(), a.codeList.has_value());
    }
    ASSERT_TRUE(back.fields[2].codeList);
    EXPECT_EQ(back.fields[2].codeList->items[0].text, "faktura   ");  // lower-cased, padded to L
    EXPECT_EQ(back.fields[2].codeList->items[1].code, 2);
}

TEST(NewHead, DamagedHeadsAreRefused) {
    TempDir dir;
    RdaLayout layout;
    // The comma expression writes the definition before reading it and hands only the reader's
    // result to the assertion.
    ASSERT_EQ((WriteFileBytes(dir.File("A.RDF"), "A.RDA\n4 1\nKOD   9 1 0 4 0 2 0\n$\n0\n1 a\n"),
               ReadRdfDefinition(dir.File("A.RDF"), layout)),
              0);
    std::vector<std::uint8_t> good = BuildNewHeadPart(layout, "A", 0);
    // Each call changes a fresh copy of the good head, so damage never adds up. EXPECT is used
    // because ASSERT can't return from a lambda that yields a value. ReadNewHead must still
    // succeed; the refusal has to come from ReadNewLayout.
    auto damage = [&](auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        WriteFileBytes(dir.File("A.RDA"), std::string(bytes.begin(), bytes.end()));
        FileHandle file;
        EXPECT_EQ(file.Open(dir.File("A.RDA"), kOpenReadWrite | kShareDenyNone), 0);
        RdaNewHeader head;
        int error = 0, step = 0;
        EXPECT_TRUE(ReadNewHead(file, head, error));
        RdaLayout out;
        return ReadNewLayout(file, head, out, step);
    };
    // The unchanged head must pass, or the refusals below would prove nothing.
    EXPECT_EQ(damage([](auto&) {}), 0);
    EXPECT_EQ(damage([](auto& b) {
                  b[4] = 0xF0;
                  b[5] = 0xFF;
              }),
              kRdaBadFileType);                                       // first record past the end
    EXPECT_EQ(damage([](auto& b) { b[8] = 3; }), kRdaBadFileType);    // odd record length
    EXPECT_EQ(damage([](auto& b) { b[106] = 2; }), kRdaBadFileType);  // descriptor too short
    // The single field's descriptor starts at byte 142 and is 22 bytes long, so its list,
    // beginning with the item count, starts at 142 + 22.
    EXPECT_EQ(damage([](auto& b) {
                  b[142 + 6] = 0xFF;
                  b[142 + 7] = 0x7F;
              }),
              kRdaBadFileType);  // list far away
    EXPECT_EQ(damage([](auto& b) {
                  b[142 + 22] = 0xFF;
                  b[142 + 23] = 0xFF;
              }),
              kRdaBadFileType);  // list count
}

TEST(NewHead, CreationStampCountsEveryFourthYearAsLeap) {
    // Ten years of 365 days plus the leap days of 1972 and 1976 make 3652 days; the stamp of
    // midnight lies a further 18000 seconds on.
    EXPECT_EQ(RdaCreationStamp(1980, 1, 1, 0, 0, 0), 3652u * 86400u + 18000u);
    // Parts out of range must give the same stamp as midnight on 1 January 2000.
    EXPECT_EQ(RdaCreationStamp(1970, 0, 0, 25, 60, 60), RdaCreationStamp(2000, 1, 1, 0, 0, 0));
    EXPECT_EQ(RdaCreationStamp(2000, 3, 1, 1, 2, 3) - RdaCreationStamp(2000, 2, 28, 1, 2, 3),
              2u * 86400u);
}

}  // namespace
}  // namespace kavlen
