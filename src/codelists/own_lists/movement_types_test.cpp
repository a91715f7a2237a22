/*
 * Checks the movement-type list through its real file: a test composes KVC01.DAT byte by byte,
 * loads it with LoadMovementTypes and then puts questions to the global SeznamDP or to the free
 * helpers that read it. The fixture resets the settings and frees the list around each test,
 * because list and settings are program-wide. Saving is checked from outside, by a Python script
 * that reads the written file back. The later tests cover the list window, the pick list and the
 * values derived from document lines.
 */
#include "codelists/own_lists/movement_types.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/text/code_page_literal.h"
#include "core/program/core_test_fixture.h"
#include "core/program/document_record.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

MovementTypeRecord Type(int code, std::string_view name, int header, int line, int characteristic) {
    MovementTypeRecord r;
    r.code = static_cast<std::uint16_t>(code);
    r.name.Assign(name, true);
    r.headerMask = static_cast<std::uint16_t>(header);
    r.lineMask = static_cast<std::uint16_t>(line);
    r.characteristic = static_cast<std::uint16_t>(characteristic);
    return r;
}

// The packed record in memory is the file format itself, so joining these 39-byte strings gives a
// complete file.
std::string Bytes(const MovementTypeRecord& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class MovementTypeTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(HostPath("F:\\FIRMA"));
        GlobalSettings = GlobalIniSettings{};
        PeriodSettings = {};
    }
    void TearDown() override {
        // The list is global and would otherwise outlive the test, so it goes before the base
        // fixture is taken down.
        FreeMovementTypes();
        GlobalSettings = GlobalIniSettings{};
        CoreTest::TearDown();
    }
    std::string Host() const { return HostPath(MovementTypeFileName()); }
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before a test loads them.
    void WriteFile(const std::string& bytes) { std::ofstream(Host(), std::ios::binary) << bytes; }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (int i = 0; i < SeznamDP->Count(); ++i) codes.push_back(SeznamDP->Entry(i)->code);
        return codes;
    }

    // Being a member, it exists before SetUp resolves F:\FIRMA and lasts until TearDown has
    // finished.
    testing::MappedDrives drives;
};

TEST_F(MovementTypeTest, MissingOrEmptyFileGivesTheBuiltInTypesAndIsCreated) {
    const std::vector<int> builtIns{1,  2,  3,  4,  6,  40, 41, 42, 43, 80,
                                    81, 82, 83, 88, 89, 91, 92, 96, 98, 99};
    for (bool tarmek : {false, true}) {
        SCOPED_TRACE(tarmek);
        std::filesystem::remove(Host());
        // The mode decides the name and characteristic of built-in type 6, but not the set of
        // codes.
        ItemKeyConfig.tarmekMode = tarmek;
        LoadMovementTypes();
        EXPECT_EQ(Codes(), builtIns);
        EXPECT_TRUE(std::filesystem::exists(Host()));
        EXPECT_EQ(std::filesystem::file_size(Host()), 0U);
        EXPECT_EQ(SeznamDP->NameOf(6),
                  tarmek ? "Výplata odměny"_kam.str() : "Oprava ceny náklady na poř."_kam.str());
        EXPECT_EQ(SeznamDP->CharacteristicOf(6), tarmek ? 0 : 1);
        EXPECT_TRUE(SeznamDP->HasHeaderField(88, kHeaderCashDesk));
        EXPECT_EQ(SeznamDP->NameOf(7), "");
        // The empty file now present reads the same.
        LoadMovementTypes();
        // The list was not freed in between, so equal codes also show that a load replaces the old
        // list instead of adding to it.
        EXPECT_EQ(Codes(), builtIns);
    }
}

TEST_F(MovementTypeTest, OwnTypesWinOverBuiltInsAndOnlyTheWritableCodesAreSaved) {
    // Codes 80 and 81 collide with built-ins, 5, 45 and 90 lie outside the user's ranges, and the
    // three bytes "xyz" are an incomplete record that must be ignored.
    WriteFile(Bytes(Type(25, "Příjem od pěstitele"_kam, 1, 2, 9)) +
              Bytes(Type(80, "Vlastni prevod", 1, 70, 0)) + Bytes(Type(81, "Vlastní 81", 0, 0, 0)) +
              Bytes(Type(5, "Cizí", 0, 0, 0)) + Bytes(Type(45, "Cizí 45", 0, 0, 0)) +
              Bytes(Type(90, "Cizí 90", 0, 0, 0)) + "xyz");
    LoadMovementTypes();
    // Six records are read but only four add to the count, since 80 and 81 take the place of
    // built-ins: 20 + 4 = 24.
    EXPECT_EQ(SeznamDP->Count(), 24);  // 20 built-ins, 25, 5, 45, 90
    EXPECT_EQ(SeznamDP->NameOf(25), "Příjem od pěstitele"_kam.str());
    EXPECT_EQ(SeznamDP->NameOf(80), "Vlastni prevod");
    EXPECT_EQ(SeznamDP->NameOf(81), "Vlastní 81");
    EXPECT_TRUE(SeznamDP->HasLineField(80, kLinePlot));

    // Make 88 carry line bit 64: the saver drops it.
    ASSERT_TRUE(SeznamDP->Find(88));
    SeznamDP->Entry(SeznamDP->FoundIndex)->lineMask = 64 | 4;
    ASSERT_TRUE(SaveMovementTypes(*SeznamDP));
    int exitCode = -1;
    std::string read = testing::ProgramOutput(
        {"/usr/bin/python3", KAVLEN_TEST_DATA_DIR "/read_kvc01.py", Host()}, &exitCode);
    EXPECT_EQ(exitCode, 0) << read;
    // Columns are code, name length, header mask, line mask and characteristic. Type 88 was given
    // line mask 68 and is saved with 4, while 80 keeps its 70 with bit 64 in it; 81, 5, 45 and 90
    // are loaded but not written.
    EXPECT_EQ(read,
              "25 19 1 2 9\n"
              "80 14 1 70 0\n"
              "82 23 0 6 0\n"
              "88 30 25 4 5\n"
              "89 29 13 0 4\n");
}

TEST_F(MovementTypeTest, ReadingAppliesTheCharacteristicRules) {
    // Characteristics 1 and 3 add header bit 4 and 5 removes bit 2: type 20 goes from 0 to 4, type
    // 23 from 2 to 6, type 21 from 3 to 1. Type 22 shows that 0x85 counts as 5 despite the VAT
    // bit.
    WriteFile(Bytes(Type(20, "a", 0, 0, 1)) + Bytes(Type(21, "b", 3, 0, 5)) +
              Bytes(Type(22, "c", 3, 0, 0x85)) + Bytes(Type(23, "d", 2, 0, 3)));
    LoadMovementTypes();
    auto header = [](int code) {
        // The comma makes Find run first, because it sets the FoundIndex that Entry then uses.
        return SeznamDP->Entry((SeznamDP->Find(code), SeznamDP->FoundIndex))->headerMask;
    };
    EXPECT_EQ(header(20), 4);
    EXPECT_EQ(header(21), 1);
    EXPECT_EQ(header(22), 1);
    EXPECT_EQ(header(23), 6);
    EXPECT_TRUE(SeznamDP->HasCharacteristic(22, 5));
    // The VAT bit can be asked for as value 128, yet CharacteristicOf leaves it out and returns 5.
    EXPECT_TRUE(SeznamDP->HasCharacteristic(22, 128));
    EXPECT_FALSE(SeznamDP->HasCharacteristic(21, 128));
    EXPECT_EQ(SeznamDP->CharacteristicOf(22), 5);
    // An unknown code has no characteristic, not even 0.
    EXPECT_FALSE(SeznamDP->HasCharacteristic(77, 0));
    EXPECT_TRUE(SeznamDP->IsReceivedInvoiceDP(23));
    EXPECT_TRUE(SeznamDP->IsInvoiceDP(20));
    EXPECT_FALSE(SeznamDP->IsInvoiceDP(22));
    EXPECT_TRUE(IsInvoicedDP(22));
    EXPECT_FALSE(IsInvoicedDP(23));

    // TakeIn applies the same rules and goes in code order.
    MovementTypeRecord r = Type(15, "e", 0, 0, 1);
    SeznamDP->TakeIn(&r);
    // Codes 1, 2, 3, 4 and 6 fill positions 0 to 4, so 15 must land at 5, ahead of 20.
    EXPECT_EQ(SeznamDP->Entry(5)->code, 15);
    EXPECT_EQ(SeznamDP->Entry(5)->headerMask, 4);
    // A record with code 0 is refused and the list stays as it was.
    r.code = 0;
    const int count = SeznamDP->Count();
    SeznamDP->TakeIn(&r);
    EXPECT_EQ(SeznamDP->Count(), count);

    FreeMovementTypes();
    // With no list loaded the helper answers false instead of using the null pointer.
    EXPECT_FALSE(IsInvoicedDP(22));
}

TEST_F(MovementTypeTest, IntrastatEvidenceHidesOnlyTheCostPlantAlone) {
    // Line mask 6 is cost plant (2) plus cost centre (4). With Intrastat records on, asking for 2
    // alone fails, but asking for 6 or 4 still succeeds.
    WriteFile(Bytes(Type(20, "a", 0, 6, 0)));
    LoadMovementTypes();
    EXPECT_TRUE(SeznamDP->HasLineField(20, 2));
    GlobalSettings.intrastatRecords = true;
    EXPECT_FALSE(SeznamDP->HasLineField(20, 2));
    EXPECT_TRUE(SeznamDP->HasLineField(20, 6));
    EXPECT_TRUE(SeznamDP->HasLineField(20, 4));
}

TEST_F(MovementTypeTest, ListWindowOperations) {
    WriteFile(Bytes(Type(20, "Dvacet", 0, 0, 0)));
    LoadMovementTypes();
    std::string line;
    SeznamDP->GetText(0, line);
    EXPECT_EQ(line, " 1  "_kam.str() + "Změna počátečního stavu"_kam.str());
    CommandSet disabled;
    SeznamDP->DisabledCommands(0, disabled);
    EXPECT_TRUE(disabled.Contains(kCmDelete));
    ASSERT_TRUE(SeznamDP->Find(20));
    // The same set is passed again with delete already in it, so the list must take the command
    // out for a user's type, not merely leave it unset.
    SeznamDP->DisabledCommands(SeznamDP->FoundIndex, disabled);
    EXPECT_FALSE(disabled.Contains(kCmDelete));

    MovementTypeRecord r;
    SeznamDP->TakeOut(SeznamDP->FoundIndex, &r);
    EXPECT_EQ(r.code, 20);
    EXPECT_EQ(r.name.Str(), "Dvacet");
    EXPECT_FALSE(SeznamDP->Find(20));
    SeznamDP->SetNew(&r);
    // Comparing all 39 bytes also catches remains of "Dvacet" behind a zero name length.
    EXPECT_EQ(Bytes(r), std::string(39, '\0'));
}

TEST_F(MovementTypeTest, PickListFollowsCashDeskModeAndTheLockedPeriod) {
    auto keys = [](const TLookupColl& l) {
        std::string s;
        for (int i = 0; i < l.Count(); ++i) s += std::string(l.KeyOfLine(l.LineAt(i))) + ",";
        return s;
    };
    LoadMovementTypes();
    {
        TLookupDP all(true);
        // Keys are two characters wide, right-aligned. Of the built-ins, 40, 41 and 43 are not
        // offered.
        EXPECT_EQ(keys(all), " 0, 1, 2, 3, 4, 6,42,80,81,82,83,88,89,91,92,96,98,99,");
        EXPECT_EQ(all.LineAt(0), " 0 Ostatní druhy pohybu"_kam.str());
        std::string note;
        all.NameOfKey("88", note);
        EXPECT_EQ(note, "Prodej z více skladů za hotové"_kam.str());
    }
    GlobalSettings.cashDeskMode = true;
    EXPECT_EQ(keys(TLookupDP(false)), "88,89,");
    PeriodSettings.blockOldMonths = true;
    PeriodSettings.periodLockSwitch = 1;
    ASSERT_TRUE(PeriodIsLocked());
    // Cash-desk mode is still on here, so the locked period takes precedence and leaves 99 alone.
    EXPECT_EQ(keys(TLookupDP(false)), "99,");
}

TEST_F(MovementTypeTest, StockQuantityAndPlausibility) {
    WriteFile(Bytes(Type(20, "prijata", 0, 0, 1)));
    LoadMovementTypes();
    DocumentRecord line{};
    line.movementType = 88;
    line.quantity = 2;
    line.plotOrCategory = 3000250;
    line.number = 5;
    // With 3000250 in this field the line is in the second unit, and its quantity 2 becomes 5
    // stock units.
    EXPECT_TRUE(LineInSecondUnit(line));
    EXPECT_DOUBLE_EQ(static_cast<double>(LineStockQuantity(line)), 5.0);
    line.movementType = 98;
    EXPECT_EQ(LineStockQuantity(line), 0);
    // A received invoice counts by the word at 112; a receipt's category is its low digits.
    line.movementType = 20;
    line.plotOrCategory = 7;
    line.discount = 12;
    // Type 20 has characteristic 1, so the result is 2 × 12 = 24.
    EXPECT_DOUBLE_EQ(static_cast<double>(LineStockQuantity(line)), 24.0);
    line.movementType = 30;  // unknown: not invoiced, plain quantity
    line.quantity = 2.3456;
    EXPECT_DOUBLE_EQ(static_cast<double>(LineStockQuantity(line)),
                     RoundReal(QuantityDecimals(), 2.3456L));

    line = DocumentRecord{};
    line.movementType = 10;
    line.number = 1;
    // One thousand million is the highest price accepted; the "price" case below exceeds it by
    // one. Type 10 is not in the list, so plausibility needs a code in range, not a known type.
    line.unitPrice = 1000000000.0L;
    EXPECT_TRUE(IsPlausibleLine(line));
    struct Case {
        const char* what;
        void (*spoil)(DocumentRecord&);
    };
    const Case cases[] = {
        {"type 0", [](DocumentRecord& r) { r.movementType = 0; }},
        {"type 100", [](DocumentRecord& r) { r.movementType = 100; }},
        {"firm 10000", [](DocumentRecord& r) { r.firm = 10000; }},
        {"document 0", [](DocumentRecord& r) { r.number = 0; }},
        {"price", [](DocumentRecord& r) { r.unitPrice = 1000000001.0L; }},
        {"invoice", [](DocumentRecord& r) { r.invoiceNumber = -1; }},
        {"offset 44", [](DocumentRecord& r) { r.plotOrCategory = -1; }},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy in one field, so a failure points to a single check.
        DocumentRecord bad = line;
        c.spoil(bad);
        EXPECT_FALSE(IsPlausibleLine(bad)) << c.what;
    }
}

TEST_F(MovementTypeTest, CashSaleFlagsAndOrderLinks) {
    WriteFile(Bytes(Type(21, "objednavka", 0, 1, 4)) + Bytes(Type(22, "bez", 0, 0, 4)));
    LoadMovementTypes();
    DocumentRecord line{};
    line.movementType = 88;
    line.flags = 0x0800;
    // For type 88 the line decides bits 0x08 and 0x10: line flag 0x0800 keeps 0x10 and clears
    // 0x08, giving 0x14, while no flag clears both and leaves 0x04. Type 89 passes the flags
    // through unchanged.
    EXPECT_EQ(CashSaleFlags(0x001C, line), 0x0014);
    line.flags = 0;
    std::uint16_t flags = 0x001C;
    UpdateCashSaleFlags(flags, line);
    EXPECT_EQ(flags, 0x0004);
    line.movementType = 89;
    EXPECT_EQ(CashSaleFlags(0x001C, line), 0x001C);

    line.movementType = 88;
    line.flags = 0x0010;
    EXPECT_FALSE(IsFlaggedCashSaleLine(line));
    BusinessConfig.par52Method = 1;
    EXPECT_TRUE(IsFlaggedCashSaleLine(line));

    // Types 21 and 22 differ only in line bit 1, which therefore decides the link to an order.
    EXPECT_TRUE(DPLinksOrder(21));
    EXPECT_FALSE(DPLinksOrder(22));
    EXPECT_TRUE(DPLinksOrder(80));
    EXPECT_FALSE(DPLinksOrder(88));
}

}  // namespace
}  // namespace kavlen
