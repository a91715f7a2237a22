// The printed order form and the sent-order reports written to text files:
// the form's width by its columns, the price of a line without one, the page
// break; the list by month and year, the open orders without covered lines,
// the conditions on the supplier's type and on the order number, a page
// for each warehouse.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/condition.h"
#include "base/messages/message_box_script.h"
#include "base/storage/rda_file.h"
#include "core/param_files.h"
#include "core/program/item_keys.h"
#include "core/program_ini.h"
#include "orders/sent/sent_order_form.h"
#include "orders/sent/sent_order_reports.h"
#include "orders/sent/sent_orders_test_support.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_register.h"
#include "platform/host_path.h"
#include "print/channel/print_channel.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

// Declared outside the unnamed namespace on purpose: inside it, this would be a separate function
// with internal linkage, and the calls in WritePartners would not link.
std::string PartnerDefinitionName();

namespace {

using testing::SentLine;
using testing::StoreSentOrder;

// Fixture with warehouses 1001 and 1002, each holding cards for items 100 and 200, so that stored
// order lines find a card. Form prints order 1 through the order form and Print runs a report;
// both write to a file under C:\OUT and return its content.
class SentOrderPrintTest : public testing::OrdersTest {
protected:
    void SetUp() override {
        testing::OrdersTest::SetUp();
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        for (const char* warehouse : {"01/001", "01/002"}) {
            CreateStockCardFile(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
            ASSERT_TRUE(OpenCardFile(warehouse));
            for (const char* item : {"100", "200"}) {
                DocumentRecord r =
                    testing::CardLine(1, 10, item, 50, 100, std::string("Zbozi ") + item);
                // The last character of the text picks the ZZSSS number: "01/001" gives 1001 and
                // "01/002" gives 1002.
                r.warehouse = warehouse[5] == '1' ? 1001 : 1002;
                std::int32_t n = -1;
                ASSERT_TRUE(PostMovement(*CardFile, r, n, -1, 201));
            }
        }
    }
    // Puts back the globals that tests change (condition, code mask, form switch) so that no later
    // test inherits them. The register is closed only when open, since just some tests call
    // WritePartners. The base class goes last, after the files opened in SetUp are closed.
    void TearDown() override {
        if (PartnerRegister) ClosePartnerRegister();
        ClosePrintOutput();
        DoneCondition(ActiveCondition);
        ItemKeyConfig.productCodeMask = "$$$-$$$-$$$-$$$";
        ParamRecord().switches5566[kSwitch5580] = 0;
        FreeSentOrderLines();
        CloseCardFile();
        CloseMonthDocumentFile();
        testing::OrdersTest::TearDown();
    }
    // The form of order 1 in the file named by TISKOBJO_FD.
    std::string Form(std::uint16_t columns) {
        // The switch selects the form's columns: 0 gives the plain form, 15 the one compared with
        // the golden file of all columns.
        ParamRecord().switches5566[kSwitch5580] = static_cast<std::int16_t>(columns);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the print needs the setting. Binary mode keeps each \r\n as written.
        std::ofstream(HostPath(ProgramIniFileName()), std::ios::binary)
            << "[Global]\r\nTISKOBJO_FD=C:\\OUT\\OBJ.TXT\r\n";
        std::filesystem::create_directories(HostPath("C:\\OUT"));
        const SentOrderRecord order = testing::StoredSentOrder(26, 1);
        EXPECT_FALSE(order.key.Empty());
        MessageBoxScript script;
        script.Answer(kResultYes);
        PrintSentOrderRecord(order);
        // The print must ask exactly one question, the one answered by the Yes queued above.
        EXPECT_EQ(script.Boxes().size(), 1u);
        return testing::FileBytes(HostPath("C:\\OUT\\OBJ.TXT"));
    }
    std::string Golden(const std::string& name) {
        return testing::FileBytes(std::string(KAVLEN_TEST_DATA_DIR) + "/" + name);
    }
    // A report's lines, trailing blanks cut.
    std::vector<std::string> Print(TDataReport& report) {
        ReportRunOptions options;
        options.output = kOutputFile;
        options.fileName = "C:\\OUT\\SESTAVA.TXT";
        options.fileCodePage = 2;  // the screen's, as a user reads the file
        std::filesystem::create_directories(HostPath("C:\\OUT"));
        EXPECT_EQ(RunDataReport(report, options), ReportRunResult::kDone);
        const std::string text = testing::FileBytes(HostPath("C:\\OUT\\SESTAVA.TXT"));
        std::vector<std::string> lines;
        // Cuts at '\n'. A last line without one runs to the end of the text, and a closing '\n'
        // adds no empty entry. The cut below also drops '\r', but a form feed stays in its line,
        // which the page check on the open reports relies on.
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }
    // The partner register F:\VJ\NAZVY11 with these partners and types.
    static void WritePartners(const std::vector<std::pair<int, std::string>>& partners) {
        VjDataDirectory = ProductFolder = "F:\\VJ\\";
        std::filesystem::create_directories(HostPath("F:\\VJ"));
        testing::WriteFileBytes(HostPath(PartnerDefinitionName() + ".RDF"),
                                partner_test::Nazvy11Definition(false));
        // The register starts as one record of zero bytes with its first word set to FFFF; the
        // partners are then added through Append.
        std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
        end[0] = end[1] = '\xff';
        testing::WriteFileBytes(HostPath("F:\\VJ\\NAZVY11.RDA"), end);
        TRdaFile t;
        t.Init('U', PartnerDefinitionName(), VjDataDirectory + "NAZVY11.RDA");
        for (const auto& [number, type] : partners) {
            t.ClearRecord();
            // Fields of type 2 get an empty text first. This has to come before the named fields
            // below, or it would wipe the ones of that type again.
            for (const RdaFieldDef& f : t.Layout().fields)
                if (f.type == 2) t.SetText(f.identifier, "");
            t.SetText("VM", "0");
            t.SetText("CIF", std::to_string(number));
            t.SetText("ZNAZ", "Firma " + std::to_string(number));
            t.SetText("TypF", type);
            t.SetText("ADR1", "Firma " + std::to_string(number) + " s.r.o.");
            t.SetText("ADR3", "Dlouha " + std::to_string(number));
            t.SetText("ADR4", "Brno");
            t.SetText("PSC", "60200");
            t.SetText("ICO", "2708244" + std::to_string(number));
            std::int32_t n = 0;
            t.Append(n);
        }
        t.Done();
        OpenPartnerRegister();
    }
    // A plain substring search, so the blanks in the wanted text count: "     1 10.03.26" is not
    // found in "    12 10.03.26", because keys are right-aligned in six characters.
    static bool Has(const std::vector<std::string>& lines, std::string_view text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST(SentOrderFormPage, ALineIsRefusedOnceTheOrderWouldNoLongerFitOnOnePage) {
    // PageLength is a global and this test has no fixture to restore it, so it is saved here and
    // put back at the end.
    const std::uint16_t saved = PageLength;
    PageLength = 64;  // 30 table lines left on a port or in a file, 29 on a Windows printer
    struct Case {
        std::int32_t entries;
        int extra;
        bool windows;
        bool overflows;
    };
    // Each limit is tried on both sides. Entries and extra lines add up: 29 + 1 = 30 still fits on
    // a port and 29 + 2 = 31 does not; on a Windows printer 29 fits and 30 does not.
    for (const Case& c :
         {Case{30, 0, false, false}, Case{31, 0, false, true}, Case{29, 1, false, false},
          Case{29, 2, false, true}, Case{29, 0, true, false}, Case{30, 0, true, true},
          Case{1, 0, true, false}})
        EXPECT_EQ(OrderWouldOverflowPage(c.entries, c.extra, c.windows), c.overflows)
            << c.entries << " + " << c.extra << (c.windows ? " windows" : " port");
    PageLength = saved;
}

TEST_F(SentOrderPrintTest, TheFormIsAsWideAsItsColumnsAndPricesALineWithoutPriceAtTheCard) {
    {
        auto orders = OpenSentOrderFile(26);
        // The first line has price 0, a note stands in the middle and the last line has price 3,
        // so one print covers a line priced from the card, a note and a line with its own price.
        StoreSentOrder(*orders, 1, 5,
                       {{1001, "100", 4, 0, 0}, {-1, "dodat rano"}, {1001, "200", 6, 0, 3}});
    }
    WritePartners({{5, "VEL"}});
    const std::string plain = Form(0);
    EXPECT_EQ(plain, Golden("sent_order_form_plain.txt"));
    // A ten-character mask in place of the fifteen-character one. It is set before OrderFormWidth
    // and the second print so that both work with it; TearDown restores the long one.
    ItemKeyConfig.productCodeMask = "$$$-$$$-$$";
    EXPECT_EQ(OrderFormWidth(15), 86);
    const std::string all = Form(15);
    EXPECT_EQ(all, Golden("sent_order_form_all.txt"));
}

TEST_F(SentOrderPrintTest, ALongOrderContinuesOnAPageWithTheHeaderAndTheNextNumber) {
    {
        auto orders = OpenSentOrderFile(26);
        std::vector<SentLine> lines(40, SentLine{1001, "100", 1});
        SentOrderRecord order = StoreSentOrder(*orders, 1, 5, {});
        sent::TPolozkyObj list(3, order, 26, orders.get());
        // LineCount() is the index of the blank entry, so each line goes to the end. Quantities
        // run from 1 to 40, which makes 40.00 the mark of the last line in the checks below.
        for (int i = 0; i < 40; ++i)
            testing::AddSentLine(list, list.LineCount(), 1001, "100", i + 1);
    }
    const std::string form = Form(0);
    EXPECT_NE(form.find("List: 1"), std::string::npos);
    const std::size_t second = form.find("List: 2");
    ASSERT_NE(second, std::string::npos) << form;
    EXPECT_EQ(form.find("List: 3"), std::string::npos);
    EXPECT_NE(form.find('\f'), std::string::npos);
    // The search starts at the first form feed, so the header of page 1 cannot satisfy it.
    EXPECT_NE(form.find("Objednac", form.find('\f')), std::string::npos) << "the header again";
    EXPECT_NE(form.find("      40.00"), std::string::npos) << "every line printed";
}

TEST_F(SentOrderPrintTest, TheListTakesTheMonthOrTheYearAndTheOpenReportsLeaveCoveredLinesOut) {
    {
        auto orders = OpenSentOrderFile(26);
        // The working month is March 2026 and order 2 is issued on 2 February, so the month's list
        // must leave it out. For the open reports, order 1 keeps item 100 with 4 - 1 = 3 and loses
        // item 200 (2 - 2 = 0), order 13 drops out whole, and order 12 alone brings the 01/002
        // page.
        StoreSentOrder(*orders, 1, 5, {{1001, "100", 4, 1}, {1002, "200", 2, 2}});
        StoreSentOrder(*orders, 2, 5, {{1001, "200", 7}}, 2, 2);
        StoreSentOrder(*orders, 12, 6, {{1001, "100", 3}, {1002, "200", 3}});
        StoreSentOrder(*orders, 13, 6, {{1002, "100", 5, 5}});  // covered whole
    }
    auto month = NewSentOrderListReport(1, nullptr);
    const auto monthLines = Print(*month);
    // The title in the screen code page, as the rest of the head line.
    EXPECT_TRUE(Has(monthLines, "Soupis objednávek odeslaných v 03.26"_win.str())) << monthLines[0];
    EXPECT_TRUE(Has(monthLines, "     1 10.03.26"));
    EXPECT_FALSE(Has(monthLines, "     2 02.02.26"));
    EXPECT_TRUE(Has(monthLines, "    13 10.03.26")) << "covered orders are listed";
    auto year = NewSentOrderListReport(2, nullptr);
    const auto yearLines = Print(*year);
    EXPECT_TRUE(Has(yearLines, "v roce 26"));
    EXPECT_TRUE(Has(yearLines, "     2 02.02.26"));

    for (int kind : {1, 2}) {
        auto open = NewOpenSentOrdersReport(kind, nullptr);
        const auto lines = Print(*open);
        EXPECT_FALSE(Has(lines, "    13 ")) << kind;
        EXPECT_TRUE(Has(lines, "     1 ")) << kind;
        EXPECT_TRUE(Has(lines, "SKLAD: 01/002")) << kind;
        // Each warehouse on its own page: 01/002 after a form feed.
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        const std::size_t second = all.find("SKLAD: 01/002");
        ASSERT_NE(second, std::string::npos);
        EXPECT_NE(all.rfind('\f', second), std::string::npos) << all;
        EXPECT_EQ(all.find("SKLAD: 01/002"), second);
        // The open order line 1 of 100 shows 4 ordered, 1 covered, 3 to come.
        EXPECT_NE(all.find("4.00        1.00        3.00"), std::string::npos) << all;
        // The order columns' heading word as the program has always printed it.
        EXPECT_NE(all.find("-------  o b j e d á v k a  --------"_win.str()), std::string::npos)
            << all;
    }
    // In the single-plant mode a warehouse's page names its centre alone.
    SinglePlantMode = true;
    auto byCentre = NewOpenSentOrdersReport(2, nullptr);
    const auto centreLines = Print(*byCentre);
    // PageHeader reads the mode while the report prints, so it is switched back only after Print
    // has returned.
    SinglePlantMode = false;
    EXPECT_TRUE(Has(centreLines, "SKLAD: 001   Nevykryté objednané položky v roce 26"_win.str()));
    EXPECT_TRUE(Has(centreLines, "SKLAD: 002   Nevykryté objednané položky v roce 26"_win.str()));
}

TEST_F(SentOrderPrintTest, ConditionsSelectByTheOrderNumberAndTheSuppliersType) {
    {
        auto orders = OpenSentOrderFile(26);
        // The numbers 1, 12 and 120 begin alike, so a comparison by prefix instead of by value
        // would show up as an extra order.
        StoreSentOrder(*orders, 1, 5, {{1001, "100", 4}});
        StoreSentOrder(*orders, 12, 6, {{1001, "100", 3}});
        StoreSentOrder(*orders, 120, 6, {{1001, "100", 3}});
    }
    CondFieldList fields;
    // The fields filled in here point into the report, so the report has to live as long as the
    // condition built from them is used.
    auto report = NewSentOrderListReport(2, &fields);
    InitCondition(ActiveCondition, fields, true);
    // Finds a condition field's position by its name, since AddCondTerm takes an index; -1 when
    // the report offers no such field.
    const auto index = [](std::string_view name) {
        for (std::size_t i = 0; i < ActiveCondition.fields.size(); ++i)
            if (ActiveCondition.fields[i].name == name) return static_cast<std::int16_t>(i);
        return std::int16_t{-1};
    };
    AddCondTerm(ActiveCondition, index("Číslo objednávky"_kam), kRelEqual, kLinkEnd, 'L', "12");
    const auto lines = Print(*report);
    EXPECT_TRUE(Has(lines, "    12 10.03.26"));
    EXPECT_FALSE(Has(lines, "     1 10.03.26"));
    EXPECT_FALSE(Has(lines, "   120 10.03.26"));
    DoneCondition(ActiveCondition);
    // The supplier's type: 5 is "VEL", 6 "MAL".
    WritePartners({{5, "VEL"}, {6, "MAL"}});
    // Kind 0 is the year's list, 1 and 2 are the open reports. None of these orders is covered, so
    // the type alone decides: supplier 6 has orders 12 and 120, supplier 5 has order 1.
    for (int kind : {0, 1, 2}) {
        CondFieldList typeFields;
        auto byType = kind == 0 ? NewSentOrderListReport(2, &typeFields)
                                : NewOpenSentOrdersReport(kind, &typeFields);
        InitCondition(ActiveCondition, typeFields, true);
        AddCondTerm(ActiveCondition, index("Typ firmy"), kRelEqual, kLinkEnd, 'S', "MAL");
        const auto selected = Print(*byType);
        EXPECT_TRUE(Has(selected, "    12 10.03.26")) << kind;
        EXPECT_FALSE(Has(selected, "     1 10.03.26")) << kind;
        DoneCondition(ActiveCondition);
    }
}

}  // namespace
}  // namespace kavlen
