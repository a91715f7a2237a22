/*
 * Runs the partner register against NAZVY11 tables that the tests write field by field, then
 * checks both what the register answers and the raw fields it leaves behind. A test appends its
 * rows, opens the register and sends list commands through RunListCommand, with ScriptedDialog in
 * place of the window and MessageBoxScript collecting the boxes. Other stations are child
 * processes that open the same folders and trade single lines with the parent, so each answer read
 * also fixes the order of the steps. Settings such as the sort order or the tree mode are globals
 * and are set before the register opens.
 */
#include "partners/partner_register.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/files/shared_access.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/movement_types.h"
#include "partners/partner_test_support.h"
#include "testing/child_process.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

using partner_test::AppendPartner;
using partner_test::AppendRaw;
using partner_test::PartnerTest;
using partner_test::RawField;

// A dialog that changes the record as told and ends with OK.
class ScriptedDialog : public TAccessDialog {
public:
    explicit ScriptedDialog(std::function<void(PartnerRecord&)> change)
        : change_(std::move(change)) {}
    void SetNewRecord(bool) override {}
    // The record travels as plain bytes, and the size passed in is ignored: exactly
    // sizeof(PartnerRecord) is copied both ways. The list must therefore pass a whole
    // PartnerRecord, as TSeznamODB::RecordSize announces.
    void SetData(const void* record, std::size_t) override { std::memcpy(&r_, record, sizeof r_); }
    void GetData(void* record, std::size_t) override { std::memcpy(record, &r_, sizeof r_); }
    void Scale(int) override {}
    // The change runs here, between SetData and GetData, so a callback that waits for another
    // station does so while the dialog counts as open. An empty function confirms the record as it
    // came.
    bool RunModal() override {
        if (change_) change_(r_);
        return true;
    }

private:
    PartnerRecord r_;
    std::function<void(PartnerRecord&)> change_;
};

// The factory holds the change by value and copies it into each dialog it makes, so it does not
// depend on the caller's argument staying alive. What the change itself captures by reference must
// still outlive the command.
DialogFactoryProc Changing(std::function<void(PartnerRecord&)> change) {
    return [change](TAccessCollection&) { return std::make_unique<ScriptedDialog>(change); };
}

// Scans the entries already loaded, without a refresh, and answers -1 when the number is not among
// them. An index is good only until the list changes, so tests look it up anew for each command.
std::int32_t IndexOf(std::int32_t number) {
    for (std::int32_t i = 0; i < PartnerRegister->Count(); ++i)
        if (PartnerRegister->Entry(i).number == number) return i;
    return -1;
}

// The spare fields pack several values. PN5 001203 gives dealer 12 and price level 3; UN5
// 1003120550 gives payment form 3, 12 due days and discount -5.5, while blanks before 550 give
// +5.5 and zeros for the rest; BA5 1250 is a markup of 12.5.
TEST_F(PartnerTest, SpareFieldsAndTextsAreReadAsTheirEncodingsSay) {
    AppendRaw({{"CIF", "7"},
               {"ZNAZ", "Velmi dlouhy nazev firmy s.r.o."},
               {"PN5", "001203"},
               {"UN5", "1003120550"},
               {"BA5", "1250"},
               {"PSC", " 60200"},
               {"DIC", "CZ123"},
               {"KODZE", "SK"},
               {"ADR4", InputToKoi8("Plzeň"_kam)}});
    AppendRaw({{"CIF", "8"}, {"PN5", "000005"}, {"UN5", "       550"}});
    AppendRaw({{"CIF", "9"}, {"PN5", "000012"}});
    // With five levels, 5 itself is already out of range, so partner 8 falls back to level 0 while
    // level 3 of partner 7 stands.
    Ks3ParConfig.salesPriceLevels = 5;
    OpenPartnerRegister();
    PartnerRecord r;
    ReadPartner(7, r);
    ASSERT_TRUE(PartnerRegister->LastFound);
    EXPECT_EQ(int{r.dealer}, 12);
    EXPECT_EQ(int{r.priceLevel}, 3);
    EXPECT_DOUBLE_EQ(r.discount.ToDouble(), -5.5);
    EXPECT_EQ(int{r.dueDays}, 12);
    EXPECT_EQ(int{r.paymentForm}, 3);
    EXPECT_DOUBLE_EQ(r.markup.ToDouble(), 12.5);
    EXPECT_EQ(r.name.Str(), "Velmi dlouhy nazev f");
    EXPECT_EQ(int{r.postcode}, 60200);
    EXPECT_EQ(r.vatNumber.Str(), "CZ123       ");
    EXPECT_EQ(r.country.Str(), "SK");
    EXPECT_EQ(PadRight(30, "Plzeň"_kam), r.place.Str());
    ReadPartner(8, r);
    EXPECT_EQ(int{r.priceLevel}, 0) << "level 5 with five levels in use";
    EXPECT_DOUBLE_EQ(r.discount.ToDouble(), 5.5);
    EXPECT_EQ(int{r.paymentForm}, 0);
    EXPECT_EQ(int{r.dueDays}, 0);
    // PartnerPriceLevel does its own reading and leaves r alone, so the dealer checked next is
    // still that of partner 8. PN5 000012 gives level 2, its last digit.
    EXPECT_EQ(PartnerPriceLevel(9), 2);
    EXPECT_EQ(int{r.dealer}, 0);
    // An unknown number raises nothing: LastFound turns false and the record comes back with a
    // company number of eight zeros.
    ReadPartner(99, r);
    EXPECT_FALSE(PartnerRegister->LastFound);
    EXPECT_EQ(r.companyNumber.Str(), "00000000");
}

// An edit decodes the whole record and encodes it again, so fields the user never touched must
// survive the round trip digit for digit. The name does not: the record holds 20 characters, so
// the rest of the 30-character ZNAZ is blanked by any accepted edit, even one that changes just
// the street.
TEST_F(PartnerTest, AnEditWritesTheSpareFieldsBackUnchangedAndTheNameCut) {
    const std::int32_t n = AppendRaw({{"CIF", "7"},
                                      {"ZNAZ", "Velmi dlouhy nazev firmy s.r.o."},
                                      {"PN5", "001203"},
                                      {"UN5", "1003120550"},
                                      {"BA5", "1250"},
                                      {"KODZE", "SK"}});
    OpenPartnerRegister();
    RunListCommand(*PartnerRegister, kCmEdit, IndexOf(7),
                   Changing([](PartnerRecord& r) { r.street = "Nova"; }));
    EXPECT_TRUE(PartnerRegister->Accepted);
    EXPECT_EQ(RawField(n, "UN5"), "1003120550");
    EXPECT_EQ(RawField(n, "PN5"), "001203");
    EXPECT_EQ(RawField(n, "BA5"), "1250");
    EXPECT_EQ(RawField(n, "ZNAZ"), PadRight(30, "Velmi dlouhy nazev f"));
    EXPECT_EQ(RawField(n, "ADR3").substr(0, 4), "Nova");
    EXPECT_EQ(RawField(n, "KODZE"), "SK");
    EXPECT_EQ(IndexOf(7), 0) << "the entry is back in the list";
}

// Optional fields may be absent from the table's definition. Reading then supplies CZ and blanks,
// and storing must pass over those fields, or the engine would report an error for an edit that
// sets the country. The zero markup goes back as the same blank-padded text.
TEST_F(PartnerTest, ADefinitionWithoutTheOptionalFieldsGivesCzAndBlanksAndWritesNone) {
    UseNazvy11(false);
    const std::int32_t n = AppendRaw({{"CIF", "3"}, {"BA5", "   0"}});
    OpenPartnerRegister();
    PartnerRecord r;
    ReadPartner(3, r);
    EXPECT_EQ(r.country.Str(), "CZ");
    EXPECT_EQ(r.state.Str(), Spaces(30));
    EXPECT_EQ(r.further2.Str(), Spaces(30));
    RunListCommand(*PartnerRegister, kCmEdit, IndexOf(3),
                   Changing([](PartnerRecord& x) { x.country = "DE"; }));
    EXPECT_TRUE(engineMessages.empty()) << engineMessages.front();
    EXPECT_EQ(RawField(n, "BA5"), "   0");
}

// An empty register starts at 1. With 1, 2, 3 and 5 taken, the usual answer is the highest plus
// one, 6, and site 125 gets the first gap, 4. Only order 0 keeps the list by number, so the method
// cannot rely on the last entry being the highest.
TEST_F(PartnerTest, NewPartnerNumberFillsAfterTheHighestOrTheFirstGapAtSite125) {
    OpenPartnerRegister();
    EXPECT_EQ(PartnerRegister->NewPartnerNumber(), 1);
    ClosePartnerRegister();
    for (int n : {5, 1, 3, 2}) AppendPartner(n, "P" + std::to_string(n));
    for (std::uint16_t order : {0, 1, 2}) {
        PartnerSortOrder = order;
        OpenPartnerRegister();
        SiteCode.clear();
        EXPECT_EQ(PartnerRegister->NewPartnerNumber(), 6) << order;
        // The site code changes while the register stays open, so it has to be looked at on each
        // call and not remembered from opening.
        SiteCode = "125";
        EXPECT_EQ(PartnerRegister->NewPartnerNumber(), 4) << order;
        ClosePartnerRegister();
    }
}

// In this mode the data file name carries the index of the sort order, X01 for order 0 and X05 for
// order 2. The file must be free again after opening, reading and rewriting, though the register
// itself stays open and usable.
TEST_F(PartnerTest, InTheAccountingTreeTheFileIsOpenOnlyDuringAnAccess) {
    const std::int32_t n = AppendPartner(4, "Ctyri");
    ParamValues.accountingTreeMode = true;
    EXPECT_EQ(PartnerDataFileName(0), "F:\\VJ\\NAZVY11.X01");
    EXPECT_EQ(PartnerDataFileName(2), "F:\\VJ\\NAZVY11.X05");
    OpenPartnerRegister();
    EXPECT_FALSE(FileInUse(VjDataDirectory + "NAZVY11.RDA"));
    EXPECT_EQ(PartnerName(4), "Ctyri               ");
    RunListCommand(*PartnerRegister, kCmEdit, IndexOf(4),
                   Changing([](PartnerRecord& r) { r.street = "Polni"; }));
    EXPECT_TRUE(PartnerRegister->Accepted);
    EXPECT_EQ(RawField(n, "ADR3").substr(0, 5), "Polni");
    EXPECT_FALSE(FileInUse(VjDataDirectory + "NAZVY11.RDA"));
    EXPECT_TRUE(engineMessages.empty()) << engineMessages.front();
}

// Fields are joined with a comma and a blank while the line stays within 35 characters: three tens
// make 34, and a fourth would make 46, so it starts a new line. Two lines of 31 cannot join, and
// the fifth is dropped. A field that begins with the partner's name, whatever the case, is left
// out, as are empty ones.
TEST(DeliveryAddress, JoinsShortLinesAndKeepsFour) {
    const std::string a(10, 'A'), b(10, 'B'), c(10, 'C'), d(10, 'D');
    EXPECT_EQ(DeliveryAddressLines("Firma", {a, b, c, d}),
              (std::vector<std::string>{a + ", " + b + ", " + c, d}));
    const std::string l(30, 'L');
    EXPECT_EQ(DeliveryAddressLines("Firma", {l + "1", l + "2", l + "3", l + "4", l + "5"}),
              (std::vector<std::string>{l + "1", l + "2", l + "3", l + "4"}));
    EXPECT_EQ(DeliveryAddressLines("Firma", {"FIRMA s.r.o.", "Dvor 1", ""}),
              (std::vector<std::string>{"Dvor 1"}));
}

// DADR1 begins with the partner's name, Sklad, so the address starts with the street. Partner 5
// has a DADR1 but no DJINA mark, which alone decides whether the delivery fields count. Both
// functions answer for whichever partner was read last, so a read must come first.
TEST_F(PartnerTest, DeliveryAddressComesFromTheLastPartnerRead) {
    AppendRaw({{"CIF", "4"},
               {"ZNAZ", "Sklad"},
               {"DJINA", "1"},
               {"DADR1", "Sklad Jih"},
               {"DADR3", "Polni 3"}});
    AppendRaw({{"CIF", "5"}, {"ZNAZ", "Jiny"}, {"DADR1", "Nekde"}});
    OpenPartnerRegister();
    PartnerRecord r;
    std::string lines[4];
    ReadPartner(4, r);
    EXPECT_TRUE(LastPartnerDeliversElsewhere());  // the invoice's "*"
    PartnerDeliveryAddress(lines);
    EXPECT_EQ(lines[0], PadRight(35, "Polni 3"));
    EXPECT_EQ(lines[1], Spaces(35));
    ReadPartner(5, r);
    EXPECT_FALSE(LastPartnerDeliversElsewhere());
    PartnerDeliveryAddress(lines);
    EXPECT_EQ(lines[0], Spaces(35)) << "no other delivery address";
}

// REZER holds further discounts separated by blanks; words that are not numbers are skipped. The
// partner's own 500 hundredths lead the list as 5,00, with no line end after the last choice.
// Without a discount of its own, partner 2 gets an empty list although REZER has 3 and 4.
TEST_F(PartnerTest, DiscountChoicesPutThePartnersDiscountFirst) {
    AppendRaw({{"CIF", "1"}, {"UN5", "       500"}, {"REZER", "  3 7,5 abc "}});
    AppendRaw({{"CIF", "2"}, {"REZER", "3 4"}});
    OpenPartnerRegister();
    EXPECT_EQ(PartnerDiscountChoices(1), 500);
    EXPECT_EQ(PartnerRegister->DiscountChoices, "5,00\r\n3,00\r\n7,50");
    EXPECT_EQ(PartnerDiscountChoices(2), 0);
    EXPECT_EQ(PartnerRegister->DiscountChoices, "");
}

TEST_F(PartnerTest, ALineDiscountComesOnlyForTheMovementTypesTheSettingsName) {
    AppendRaw({{"CIF", "1"}, {"UN5", "       500"}});
    OpenPartnerRegister();
    std::filesystem::create_directories(drives.File("FIRMA"));
    SeznamDP = new TSeznamDP("F:\\FIRMA\\KVC01.DAT");
    // Type 60 with characteristic 4 answers to bit 1 of SLEVAPARTNER, type 61 with characteristic
    // 5 to bit 2. Bits 1 therefore serve 60 but not 61, and bits 2 leave 60 without a discount.
    for (auto [code, characteristic] : {std::pair{60, 4}, {61, 5}}) {
        auto* type = new TDPItem;
        type->code = static_cast<std::uint16_t>(code);
        type->characteristic = static_cast<std::uint16_t>(characteristic);
        SeznamDP->Insert(type);
    }
    struct Case {
        bool option128;
        int onLines;  // SLEVAODB
        int bits;     // SLEVAPARTNER
        int type;
        int discount;
    } cases[] = {{true, 1, 1, 60, 500}, {true, 1, 1, 61, 0}, {true, 1, 3, 61, 500},
                 {false, 1, 3, 60, 0},  {true, 0, 3, 60, 0}, {true, 1, 2, 60, 0}};
    for (const Case& c : cases) {
        ProgramOptionsLow = c.option128 ? 128 : 0;
        Ks3ParConfig.partnerDiscountOnLines = c.onLines;
        Ks3ParConfig.partnerDiscountBits = c.bits;
        // Starting from 7 shows that a refusal writes 0 and does not merely leave the caller's
        // value. The choices are emptied as well, so nothing remains from the case before.
        std::uint16_t discount = 7;
        LineDiscountForPartner(1, c.type, discount);
        EXPECT_EQ(discount, c.discount) << c.option128 << c.onLines << c.bits << " " << c.type;
        EXPECT_EQ(PartnerRegister->DiscountChoices, c.discount ? "5,00\r\n" : "");
    }
    FreeMovementTypes();
    // The option word is global and the last case leaves 128 in it; 1 has that bit clear again.
    ProgramOptionsLow = 1;
}

// Partner 13, whose TypF begins with X, and partner 14 with ZASTAV 2 stay out of the export. The
// others give one line each: the number right-aligned in four places, a blank and the name padded
// to 20 characters.
TEST_F(PartnerTest, PartnerListExportLeavesOutMarkedPartners) {
    AppendRaw({{"CIF", "12"}, {"ZNAZ", InputToKoi8("Žluťoučký kůň"_kam)}});
    AppendRaw({{"CIF", "13"}, {"ZNAZ", "Blokovany"}, {"TypF", "Xzruseno"}});
    AppendRaw({{"CIF", "14"}, {"ZNAZ", "Zastaveny"}, {"ZASTAV", "2"}});
    AppendRaw({{"CIF", "15"}, {"ZNAZ", "Beta"}});
    std::filesystem::create_directories(drives.File("FIRMA"));
    OpenPartnerRegister();
    ExportPartnersText();
    int code = -1;
    // The script reads the bytes in binary mode, so it can insist that each line ends in CR LF,
    // the last included, and that no lone LF occurs. A failed assertion shows as a nonzero code;
    // the text is then compared after decoding from code page 852.
    const std::string text =
        testing::ProgramOutput({"python3", "-c",
                                "import sys\n"
                                "data = open(sys.argv[1], 'rb').read()\n"
                                "lines = data.split(b'\\r\\n')\n"
                                "assert lines[-1] == b'' and b'\\n' not in b''.join(lines)\n"
                                "for l in lines[:-1]: print(l.decode('cp852'))\n",
                                drives.File("FIRMA/PARTNERI.TXT")},
                               &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, "  12 Žluťoučký kůň       \n  15 Beta                \n");
}

// The digits are weighted 1, 2, 4 and so on from the right, and the sum must divide by 11: 51
// gives 1 + 10 = 11, 123 gives 3 + 4 + 4 = 11, 124 gives 12 and fails. In the prefix, 19 gives 9 +
// 2 = 11 and 18 gives 10. All zeros sum to 0 and pass.
TEST(BankAccount, WeightedCheckOfPrefixAndNumber) {
    struct Case {
        const char* digits;
        int count;
        bool passes;
    } cases[] = {{"0000000051", 10, true}, {"0000000123", 10, true}, {"0000000124", 10, false},
                 {"000019", 6, true},      {"000018", 6, false},     {"0000000000", 10, true},
                 {"000000", 6, true}};
    for (const Case& c : cases)
        EXPECT_EQ(BankAccountCheck(c.digits, c.count), c.passes) << c.digits;
}

// ---------------------------------------------------------------- other stations

void ChildGlobals() {
    // A child process starts without the globals the test fixture set up, so they are repeated
    // here, before the register opens. The folders must match the parent's, or the two would not
    // share one NAZVY11.
    DataDirectory = "F:\\FIRMA";
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\PRG\\";
    Ks3ParConfig.salesPriceLevels = 5;
    // An engine error in the child arrives at the parent as a line of its own, where it fails the
    // comparison with the expected answer.
    RdaFileCalls.error = [](const std::string& m) { testing::TellParent("engine: " + m); };
}

// A second station driven by lines of a verb and a partner number. Each command is answered by
// exactly one line, so the parent can wait for its effect; "end" or an empty line closes the
// register and ends the process.
KAVLEN_TEST_CHILD(PartnerStation) {
    ChildGlobals();
    OpenPartnerRegister();
    for (std::string line = testing::WaitForParent(); !line.empty() && line != "end";
         line = testing::WaitForParent()) {
        const std::string verb = line.substr(0, line.find(' '));
        const int number = std::atoi(line.c_str() + verb.size());
        if (verb == "append") {
            AppendPartner(number, "Druha stanice");
        } else if (verb == "delete") {
            // The answer has to be ready before the command runs, because deleting asks for
            // confirmation and nobody sits at the child.
            MessageBoxScript script;
            script.Answer(kResultYes);
            RunListCommand(*PartnerRegister, kCmDelete, IndexOf(number));
        } else if (verb == "rename") {
            RunListCommand(*PartnerRegister, kCmEdit, IndexOf(number),
                           Changing([](PartnerRecord& r) { r.name = "Od B"; }));
        } else if (verb == "counter") {
            // Counts up the company number of the partner as often as asked.
            int landed = 0;
            MessageBoxScript script;
            // A refused edit is not tried again, so the number landed may be lower than the number
            // of attempts. Only accepted edits are counted.
            for (int i = 0; i < 200; ++i) {
                RunListCommand(
                    *PartnerRegister, kCmEdit, IndexOf(number), Changing([](PartnerRecord& r) {
                        // The company number is text of eight digits, hence the way through a
                        // number and back: 00000009 becomes 00000010.
                        r.companyNumber = IntToStrZero(TextToLong(r.companyNumber.View()) + 1, 8);
                    }));
                if (PartnerRegister->Accepted) ++landed;
            }
            testing::TellParent(std::to_string(landed));
            // The count is already this command's one answer; a "done" after it would be taken for
            // the answer to the next.
            continue;
        }
        testing::TellParent("done");
    }
    ClosePartnerRegister();
    return 0;
}

TEST_F(PartnerTest, OtherStationsAppendsAndDeletesAreSeen) {
    AppendPartner(1, "Prvni");
    AppendPartner(2, "Druha");
    OpenPartnerRegister();
    testing::ChildProcess b("PartnerStation");
    EXPECT_FALSE(PartnerExists(3));
    b.WriteLine("append 3");
    // Waiting for the answer makes sure the record is in the file before the search; without it
    // the next check would race the child.
    EXPECT_EQ(b.ReadLine(), "done");
    EXPECT_TRUE(PartnerExists(3));
    EXPECT_EQ(PartnerName(3), "Druha stanice       ");
    b.WriteLine("delete 2");
    EXPECT_EQ(b.ReadLine(), "done");
    // Count does not look at the file, so the deleted partner still has its entry here. The search
    // for number 2 then meets the deleted record and drops the entry.
    EXPECT_EQ(PartnerRegister->Count(), 3);
    EXPECT_FALSE(PartnerExists(2));
    EXPECT_EQ(PartnerRegister->Count(), 2) << "the deleted partner's entry was dropped";
    b.WriteLine("end");
    EXPECT_EQ(b.Wait(), 0);
}

// This register knows only partner 1, so the new partner gets number 2, while its record lands
// behind B's number 3. Taking in its own append must not hide B's record in front of it, nor may a
// later refresh load the own record a second time.
TEST_F(PartnerTest, ANewPartnerAppendedAfterAnotherStationsLeavesBothInTheListOnce) {
    AppendPartner(1, "Prvni");
    OpenPartnerRegister();
    testing::ChildProcess b("PartnerStation");
    b.WriteLine("append 3");
    EXPECT_EQ(b.ReadLine(), "done");
    // Not refreshed since: this station's new partner lands behind B's.
    RunListCommand(*PartnerRegister, kCmNew, 0,
                   Changing([](PartnerRecord& r) { r.name = "Nova"; }));
    ASSERT_TRUE(PartnerRegister->Accepted);
    std::vector<std::int32_t> numbers;
    for (std::int32_t i = 0; i < PartnerRegister->Count(); ++i)
        numbers.push_back(PartnerRegister->Entry(i).number);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_TRUE(PartnerExists(3));
    b.WriteLine("end");
    EXPECT_EQ(b.Wait(), 0);
}

// The search starts behind the given position and comes back round to it, so a match on the
// current entry itself is still found. A failure leaves the position alone and shows one box with
// the key in capitals; a hit shows none.
TEST_F(PartnerTest, ASearchAnywhereThatFindsNothingSaysSo) {
    AppendPartner(1, "Alfa");
    AppendPartner(2, "Beta");
    OpenPartnerRegister();
    MessageBoxScript script;
    std::int32_t position = 0;
    EXPECT_TRUE(PartnerRegister->FindText("alf", kFindContains, position));
    EXPECT_EQ(position, 0) << "wraps round to the first entry";
    EXPECT_FALSE(PartnerRegister->FindText("gama", kFindContains, position));
    EXPECT_EQ(position, 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, KamenickyToScreen("Klíč: GAMA nenalezen."_kam));
}

TEST_F(PartnerTest, ASearchAnywhereInNumberOrderReadsNamesOfRecordsInAnyFileOrder) {
    // Numbers descending in the file: the number order walks it backwards,
    // across more records than one read takes.
    for (int n = 300; n >= 1; --n)
        AppendPartner(n, n == 7 || n == 250 ? "Hledany" : "P" + std::to_string(n));
    OpenPartnerRegister();
    MessageBoxScript script;
    // In number order index 10 is partner 11, past number 7. The first search therefore meets 250,
    // and the second, starting from there, has to pass the end of the list to reach 7.
    std::int32_t position = 10;
    ASSERT_TRUE(PartnerRegister->FindText("ledan", kFindContains, position));
    EXPECT_EQ(PartnerRegister->Entry(position).number, 250);
    ASSERT_TRUE(PartnerRegister->FindText("ledan", kFindContains, position));
    EXPECT_EQ(PartnerRegister->Entry(position).number, 7) << "wraps round";
    EXPECT_TRUE(script.Boxes().empty());
}

// Both the typed text and the name are reduced to capitals without accents, so dvorak and DVOŘÁK A
// match alike although one side comes in the screen page and the other in KOI8-CS. The first 20
// characters of partner 1 end with the blank after "a", which puts synov just outside.
TEST_F(PartnerTest, ASearchAnywhereComparesTheShownNameInPlainCapitals) {
    // Stored in KOI8-CS; the list of order 0 shows the first 20 characters.
    AppendPartner(1, Utf8ToCodePage(kKoi8Cs, "Stavebniny Dvořák a synové"));
    AppendPartner(2, Utf8ToCodePage(kKoi8Cs, "Pekařství Žluťoučký"));
    OpenPartnerRegister();
    MessageBoxScript script;
    const struct {
        const char* typed;  // in the screen page
        int number;         // 0: not found
    } cases[] = {{"dvorak", 1}, {"DVOŘÁK A", 1}, {"žluťou", 2}, {"PEKARSTVI", 2}, {"synov", 0}};
    for (const auto& c : cases) {
        std::int32_t position = 0;
        const bool found =
            PartnerRegister->FindText(Utf8ToCodePage(kWin1250, c.typed), kFindContains, position);
        EXPECT_EQ(found, c.number != 0) << c.typed;
        if (found) {
            EXPECT_EQ(PartnerRegister->Entry(position).number, c.number) << c.typed;
        }
    }
    EXPECT_EQ(script.Boxes().size(), 1u) << "only the name beyond the shown width is not found";
}

TEST_F(PartnerTest, ATypedKeyFindsTheFirstNameNotBelowItInTheCzechOrder) {
    // In name order CH follows H and Č follows C: a key's beginning may sort
    // below a name that sorts above the typed text.
    int n = 0;
    for (const char* name : {"Ida", "Chalupa", "Hrubý", "Dvořák", "Čech", "Cibulka", "Adam"})
        AppendPartner(++n, Utf8ToCodePage(kKoi8Cs, name));
    PartnerSortOrder = kPartnerOrderName;
    OpenPartnerRegister();
    const struct {
        const char* typed;  // in the screen page, as the list's search line holds it
        int number;         // 0: not found
    } cases[] = {{"C", 6},  {"CH", 2}, {"CI", 6}, {"Č", 5},   {"D", 4},
                 {"HR", 3}, {"I", 1},  {"A", 7},  {"CHZ", 1}, {"Z", 0}};
    // The list runs Adam, Cibulka, Čech, Dvořák, Hrubý, Chalupa, Ida. C stops at Cibulka, CHZ lies
    // above Chalupa and so gives Ida, and Z lies above all the names and is not found. Comparing
    // only the beginnings of keys would go wrong around CH.
    for (const auto& c : cases) {
        std::int32_t position = 0;
        const bool found = PartnerRegister->FindText(Utf8ToCodePage(kWin1250, c.typed),
                                                     kFindIncremental, position);
        EXPECT_EQ(found, c.number != 0) << c.typed;
        if (found) {
            EXPECT_EQ(PartnerRegister->Entry(position).number, c.number) << c.typed;
        }
    }
}

TEST_F(PartnerTest, AnEditOfAPartnerThatAnotherStationChangedMeanwhileIsRefused) {
    const std::int32_t n = AppendPartner(5, "Puvodni");
    PartnerSortOrder = kPartnerOrderName;
    OpenPartnerRegister();
    testing::ChildProcess b("PartnerStation");
    MessageBoxScript script;
    // By the time the change runs, the record and its stamp have been read. B's rename gets
    // through, so no lock is held while the dialog is open; the stamp no longer matches when this
    // station confirms, and its name is not written.
    RunListCommand(*PartnerRegister, kCmEdit, IndexOf(5), Changing([&](PartnerRecord& r) {
        // While this dialog is open, station B renames the partner.
        b.WriteLine("rename 5");
        EXPECT_EQ(b.ReadLine(), "done");
        r.name = "Od A";
    }));
    EXPECT_FALSE(PartnerRegister->Accepted);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text,
              KamenickyToScreen("Položka odmítnuta,\rjiž opravena jinou stanicí!"_kam));
    EXPECT_EQ(RawField(n, "ZNAZ").substr(0, 4), "Od B");
    EXPECT_EQ(PartnerRegister->Entry(IndexOf(5)).key, "OD B")
        << "the entry is sorted by the name the file holds";
    b.WriteLine("end");
    EXPECT_EQ(b.Wait(), 0);
}

// The parent sends the command and starts its own loop without waiting, so both stations edit the
// same record at once. The number starts at 0 and each landed edit adds 1; if one overwrote
// another unseen, the file would hold less than the two counts together.
TEST_F(PartnerTest, TwoStationsEditingOnePartnerAtOnceLoseNoEdit) {
    const std::int32_t n = AppendRaw({{"CIF", "9"}, {"ICO", "00000000"}});
    OpenPartnerRegister();
    testing::ChildProcess b("PartnerStation");
    b.WriteLine("counter 9");
    int landed = 0;
    MessageBoxScript script;
    for (int i = 0; i < 200; ++i) {
        RunListCommand(*PartnerRegister, kCmEdit, IndexOf(9), Changing([](PartnerRecord& r) {
            r.companyNumber = IntToStrZero(TextToLong(r.companyNumber.View()) + 1, 8);
        }));
        if (PartnerRegister->Accepted) ++landed;
    }
    // Blocks until B has finished its attempts, so the field is read after the last write of
    // either station.
    const int landedB = std::atoi(b.ReadLine().c_str());
    b.WriteLine("end");
    EXPECT_EQ(b.Wait(), 0);
    // Without at least one edit landed here, the sum would hold without the two stations having
    // competed at all.
    EXPECT_GT(landed, 0);
    EXPECT_EQ(TextToLong(RawField(n, "ICO")), landed + landedB)
        << "every edit that landed counted once";
}

KAVLEN_TEST_CHILD(HoldNazvy11) {
    ChildGlobals();
    OpenPartnerRegister();
    // Sent only once the register is open, so the parent's attempt to sort is sure to meet a file
    // in use. The child then holds it until a line comes.
    testing::TellParent("open");
    testing::WaitForParent();
    ClosePartnerRegister();
    return 0;
}

// The file starts as 30, 10, a deleted 20 and a live 20. While the other station has it open,
// sorting must leave every byte as it was; afterwards three records remain, and record i holds
// number (i + 1) * 10.
TEST_F(PartnerTest, SortingTheFileWaitsForTheOnlyStationAndDropsDeletedRecords) {
    AppendPartner(30, "C");
    AppendPartner(10, "A");
    AppendRaw({{"CIF", "20"}, {"VM", "1"}});
    AppendPartner(20, "B");
    const std::string before = testing::ReadFileBytes(DataFile());
    {
        testing::ChildProcess b("HoldNazvy11");
        ASSERT_EQ(b.ReadLine(), "open");
        SortPartnerFile();
        EXPECT_EQ(testing::ReadFileBytes(DataFile()), before) << "another station holds NAZVY11";
        b.WriteLine("end");
        // The child must have ended before the second sort, since its open file would stop that
        // one too.
        EXPECT_EQ(b.Wait(), 0);
    }
    SortPartnerFile();
    TRdaFile t;
    t.Init('R', PartnerDefinitionName(), VjDataDirectory + "NAZVY11.RDA");
    ASSERT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.SortedCount(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        t.Seek(i);
        t.Read();
        EXPECT_EQ(t.GetInt("CIF"), (i + 1) * 10);
    }
}

// The dialog replaces the proposed number with 1, and the new record is appended behind partner 2.
// Finding 1 in record 0 after closing shows that the close itself sorted the file, which it can do
// here because no other station has it open.
TEST_F(PartnerTest, ClosingAChangedRegisterSortsTheFile) {
    AppendPartner(2, "B");
    OpenPartnerRegister();
    RunListCommand(*PartnerRegister, kCmNew, 0, Changing([](PartnerRecord& r) { r.number = 1; }));
    ClosePartnerRegister();
    TRdaFile t;
    t.Init('R', PartnerDefinitionName(), VjDataDirectory + "NAZVY11.RDA");
    t.Seek(0);
    t.Read();
    EXPECT_EQ(t.GetInt("CIF"), 1);
}

}  // namespace
}  // namespace kavlen
