// The invoice print on a port (a file): copies, the printed mark, the EET
// codes registered once and printed on every copy, and the footer texts.

#include "sales/prints/invoice_print.h"
#include "windows/sales/prints/invoice_print_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/bank_accounts_test_support.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/currency_tables_test_support.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/data_file_names.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/received/orders_test_support.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_register.h"
#include "partners/partner_test_support.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/sales_test_support.h"
#include "sales/print_blocks/print_doc_test_support.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "stock/posting/stock_card_test_support.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/prints/invoice_print_test_support.h"

namespace kavlen {
namespace {

// Prints invoices to a port file or a PDF and checks the result as text: copies, header lines by
// page, footers, currencies, separator lines and EET codes. A test sets the global parameters,
// makes an invoice through the fixture, queues the answers to the boxes the print will show,
// prints, and reads the output back. PrintCurrencyTest adds a euro rate of 25 and drives the
// currency dialog. InvoiceGoldenTest adds a header template, a customer and fixed dates, so that a
// whole output can be compared with a stored file.
template <class Text>
std::string K(const Text& text) {
    return std::string(text);
}

using InvoicePrintTest = testing::InvoicePrintFixture;

TEST_F(InvoicePrintTest, TwoFurtherCopiesEachEndedByAFormFeedAndTheInvoiceMarkedPrinted) {
    Ks3ParConfig.copies = 2;
    const std::int32_t number = MakeInvoice(0);
    TInvoiceDoc invoice;
    invoice.Open(number);
    PrintInvoiceDocument(invoice, false);
    invoice.Done();
    const std::string bytes = PortBytes();
    // The setting counts the copies after the first, so 2 gives 1 + 2 = 3 prints. On a port the
    // last copy ends with a form feed too, hence three of them and not two.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 3) << bytes;
    EXPECT_EQ(testing::Occurrences(bytes, "Sroub M6"), 3u);
    EXPECT_NE(Stored(number).flags & kInvPrinted, 0);
    EXPECT_TRUE(boxes_.Boxes().empty());
}

// ODDELDOKLADY and ODDELDODLI: a separator line opens the items of each
// document and of each delivery note, an empty line before it but the first.
TEST_F(InvoicePrintTest, SeparatorLinesOpenTheItemsOfEachDocumentAndDeliveryNote) {
    GlobalSettings.separateDocuments = true;
    GlobalSettings.separateDeliveryNotes = true;
    const std::int32_t number = MakeInvoice(0, 3, 0, "Sroub M6", [](DocumentRecord& line, int n) {
        line.headerValue = n < 3 ? 5 : 12;
    });
    const std::vector<std::string> lines = PlainLines(PrintOnPort(number));
    GlobalSettings.separateDocuments = false;
    GlobalSettings.separateDeliveryNotes = false;
    // Each separator as its kind ("Dokla" or "Dodac"), its number and whether an empty line
    // comes before it.
    std::vector<std::string> separators;
    // The line count stands for "none found yet". The first separator lowers it to its own index
    // and later ones cannot change it, as their indexes are higher.
    std::size_t first = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = StripChar('B', ' ', lines[i]);
        const std::size_t colon = line.find(": ");
        if (line.rfind("----- ", 0) != 0 || colon == std::string::npos) continue;
        first = std::min(first, i);
        // (What precedes the first is the table's head.)
        const bool afterEmpty = i != first && StripChar('B', ' ', lines[i - 1]).empty();
        // The kind is cut to the five letters after the opening "----- ". The number is what
        // follows the colon, without the closing dashes and blanks, so "57 -----" is read as "57".
        separators.push_back(line.substr(6, 5) + " " +
                             StripChar('B', ' ', StripChar('R', '-', line.substr(colon + 2))) +
                             (afterEmpty ? " after an empty line" : ""));
    }
    EXPECT_EQ(separators,
              (std::vector<std::string>{"Dokla 57", "Dodac 5", "Dodac 12 after an empty line"}));
    // The first two lines are the separators of the document and of its first delivery note, so
    // the first item has to stand at the third place, index first + 2.
    ASSERT_LT(first + 2, lines.size());
    EXPECT_NE(lines[first + 2].find("Sroub M6"), std::string::npos) << "the items follow";
}

// The template line numbers (#nn) printed on each page of the port output.
std::vector<std::vector<int>> TemplateLinesByPage(const std::string& bytes) {
    // Starts with one page, and each form feed opens the next. The form feed that ends the last
    // copy leaves an empty page behind it, which is dropped before the return, as is any other
    // page without a line number at the end.
    std::vector<std::vector<int>> pages(1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\f') pages.emplace_back();
        // Exactly two digits are read after the '#', so "#07" gives 7. The bound makes sure that
        // both characters exist, and the digit test passes over a '#' that belongs to a text.
        if (bytes[i] == '#' && i + 2 < bytes.size() &&
            std::isdigit(static_cast<unsigned char>(bytes[i + 1])))
            pages.back().push_back(std::stoi(bytes.substr(i + 1, 2)));
    }
    while (!pages.empty() && pages.back().empty()) pages.pop_back();
    return pages;
}

TEST_F(InvoicePrintTest, PageTwoRepeatsHeaderLinesOneToSixAndAProFormaSkips19To22) {
    PrinterSetupRecord setup = DefaultPrinterSetup();
    // The page is made short, so that the 20 items run over to a second page and the repeated
    // header lines can be seen there.
    setup.pageLength = 40;
    SetPrinterSetup(setup);
    const std::int32_t number = MakeInvoice(0, 20);
    TInvoiceDoc invoice;
    invoice.Open(number);
    PrintInvoiceDocument(invoice, false);
    invoice.Done();
    auto pages = TemplateLinesByPage(PortBytes());
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 22u)
        << "23 header lines on page 1, line 23 rewritten with the date of issue";
    EXPECT_EQ(pages[1], (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(InvoicePrintTest, ProFormaNeverPrintsHeaderLines19To22) {
    // The third argument is the document type; 3 makes a pro forma. The first is the form of
    // payment, where 0 is not cash, so no EET question has to be answered.
    const std::int32_t number = MakeInvoice(0, 1, 3);
    TInvoiceDoc invoice;
    invoice.Open(number);
    PrintInvoiceDocument(invoice, false);
    invoice.Done();
    const auto pages = TemplateLinesByPage(PortBytes());
    ASSERT_FALSE(pages.empty());
    for (int line : pages[0]) EXPECT_TRUE(line < 19 || line > 22) << line;
    EXPECT_EQ(pages[0].size(), 18u) << "lines 1 to 18 and 23 (rewritten)";
}

TEST_F(InvoicePrintTest, ShortHeaderPrintsSeventeenLinesAndTheRegistration) {
    Ks3ParConfig.invoicePrintFlags |= kPrintShortHeading;
    // The trailing blanks of the first part are there on purpose: the print has to trim them and
    // join both parts with a single blank.
    InvoiceTexts.senderAddress = {"Zapsano v OR   ", "oddil C 123"};
    const std::int32_t number = MakeInvoice(0);
    TInvoiceDoc invoice;
    invoice.Open(number);
    PrintInvoiceDocument(invoice, false);
    invoice.Done();
    const std::string bytes = PortBytes();
    const auto pages = TemplateLinesByPage(bytes);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0], (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 11}))
        << "lines 9 to 17 rebuilt from the payment part";
    EXPECT_NE(bytes.find("Reg.: </B>Zapsano v OR oddil C 123"), std::string::npos) << bytes;
}

TEST_F(InvoicePrintTest, PackagingReturnOnItsOwnPageSwapsThePartiesAndKeepsTheSlipWhole) {
    Ks3ParConfig.invoicePrintFlags |= kPrintPackagingReturn;
    GlobalSettings.packagingReturnsFromReceivedInvoices = true;
    const auto savedHeadings = ParamValues.firmHeadings;
    ParamValues.firmHeadings = {"Nova firma s.r.o.", "Hlavni 1", "Praha", "110 00 Praha 1", ""};
    PrinterSetupRecord setup = DefaultPrinterSetup();
    setup.pageLength = 45;
    SetPrinterSetup(setup);
    const std::int32_t number = MakeInvoice(0);
    boxes_.Answer(kResultYes);  // "Tisknout vratku obalů?"
    TInvoiceDoc invoice;
    invoice.Open(number);
    PrintInvoiceDocument(invoice, false);
    invoice.Done();
    // Put back before the first ASSERT, which leaves the test at once when it fails and would pass
    // this firm and these settings on to the next test.
    ParamValues.firmHeadings = savedHeadings;
    GlobalSettings = GlobalIniSettings{};
    const std::string bytes = PortBytes();
    std::vector<std::string> pages(1);
    for (char c : bytes) {
        if (c == '\f')
            pages.emplace_back();
        else
            pages.back() += c;
    }
    ASSERT_GE(pages.size(), 3u) << bytes;
    // Page 1: the firm as supplier at column 2; the return page: the firm as customer.
    const auto columnOf = [](const std::string& page, const std::string& text) {
        // Gives the column counted from 0: with the text at 45 and the line feed before it at 40
        // the column is 45 - 41 = 4. On the first line of a page no line feed is found and the
        // position itself is the column. A missing text gives -1.
        const std::size_t at = page.find(text);
        if (at == std::string::npos) return -1;
        const std::size_t lineStart = page.rfind('\n', at);
        return static_cast<int>(at - (lineStart == std::string::npos ? 0 : lineStart + 1));
    };
    EXPECT_LT(columnOf(pages[0], "Nova firma"), 20) << "the supplier block (style tags before it)";
    // The search starts behind page 1, as the return has to be on a page of its own. If no page
    // has it, the index ends at the page count and the ASSERT below stops the test before the page
    // is read.
    std::size_t returnPage = 1;
    while (returnPage < pages.size() && pages[returnPage].find("Ceny obal") == std::string::npos)
        ++returnPage;
    ASSERT_LT(returnPage, pages.size());
    // The invoice's own total stays the amount to pay: the return is apart.
    for (std::size_t p = 0; p < returnPage; ++p)
        EXPECT_EQ(pages[p].find("Celkem dod"), std::string::npos) << pages[p];
    // On the return the firm takes the packaging back, so it stands in the customer's place in the
    // right half of the page, while on page 1 the same name is at the left.
    EXPECT_GT(columnOf(pages[returnPage], "Nova firma"), 40) << pages[returnPage];
    // Its total to be filled in reads as the one under the return block:
    // the 16-character label, a blank and the currency.
    const std::size_t total = pages[returnPage].find("Celkem k ");
    ASSERT_NE(total, std::string::npos) << pages[returnPage];
    // Offset 15 is the last character of the 16 wide label, still blank, and 16 is the parting
    // blank. The currency therefore begins at 17, which gives two blanks and a "K".
    EXPECT_EQ(pages[returnPage].substr(total + 15, 3), "  K") << pages[returnPage];
    // The slip stands whole on one page.
    std::size_t slipPage = returnPage;
    // The slip may follow on the return's own page or on a later one, so the search begins there.
    // Its title and its "Vydal:" are then looked for on the same page, which fails if a page break
    // falls between them.
    while (slipPage < pages.size() &&
           pages[slipPage].find("Podklad pro pokladnu") == std::string::npos)
        ++slipPage;
    ASSERT_LT(slipPage, pages.size());
    EXPECT_NE(pages[slipPage].find("Vydal:"), std::string::npos);
    EXPECT_EQ(boxes_.Unanswered(), 0u);
}

TEST_F(InvoicePrintTest, AddressShiftPlacesTheCustomerCaption) {
    struct Case {
        int shift;
        int captionLine, icoLine;
    };
    for (const Case c : {Case{0, 3, 14}, Case{1, 3, 14}, Case{5, 5, 5}}) {
        Ks3ParConfig.addressIndent = c.shift;
        TInvoicePrint print;
        print.Customer.name = "Odberatel s.r.o.";
        print.Customer.street = "Dlouha 1";
        print.Customer.place = "Brno";
        print.Customer.postcode = 60200;
        // The header is built straight from the customer's fields. No invoice has to be opened and
        // nothing is printed, so each shift gets a new print object.
        print.BuildInvoiceHeaderLines();
        const auto& l = print.HeaderLines;
        // Beside the customer's first line one column left of its place, so
        // that a blank parts them.
        const std::size_t column = c.captionLine == 3 ? 37 : 38;
        EXPECT_EQ(l[static_cast<std::size_t>(c.captionLine - 1)].substr(column, 10),
                  K("Odběratel:"_kam))
            << c.shift;
        EXPECT_EQ(l[static_cast<std::size_t>(c.icoLine - 1)].substr(58, 4), K("IČO:"_kam))
            << c.shift;
        // The case counts lines from 1 and the vector from 0, so the index without the minus one
        // is the line right below the one checked before.
        EXPECT_EQ(l[static_cast<std::size_t>(c.icoLine)].substr(58, 4), K("DIČ:"_kam)) << c.shift;
    }
}

TEST_F(InvoicePrintTest, AccountingRecapitulationUnderTheTotals) {
    GlobalSettings.recapWithoutVat = true;
    const std::int32_t number = MakeInvoice(0);
    TInvoiceDoc invoice;
    invoice.Open(number);
    // The recapitulation argument is false here, yet the accounts are expected on the print: the
    // setting above asks for them without the caller.
    PrintInvoiceDocument(invoice, false);
    invoice.Done();
    const std::string bytes = PortBytes();
    // The amount is the base without VAT, 4 x 12.50 = 50.00, and not the invoice's total with it.
    EXPECT_NE(bytes.find("311000/604000       50.00"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("999000"), std::string::npos)
        << "the items' revenue accounts, not the stored ones";
    GlobalSettings = GlobalIniSettings{};
}

// The discount's reason is the text chosen in the discount dialog (its
// index counts from 0); the legal VAT text follows the invoice's VAT period,
// not the date of the taxable supply.
TEST_F(InvoicePrintTest, TheDiscountReasonIsTheChosenOneAndTheLegalTextFollowsTheVatPeriod) {
    Ks3ParConfig.discountTexts = {"Vernostni", "Mnozstevni", "", "", ""};
    GlobalSettings.vatTextPar66 = "Osvobozeno podle par. 66";
    struct Case {
        std::uint16_t vatPeriod;
        DateNum supplyDate;
        bool legalText;
    };
    const std::int32_t number = MakeInvoice(0);
    // The cases cross the two values: the earlier date goes with the period that prints the text,
    // the later date with the one that does not. A print that went by the date would fail both.
    for (const Case c : {Case{504, EncodeDateNum(30, 4, 2004), true},
                         Case{404, EncodeDateNum(3, 5, 2004), false}}) {
        {
            // The object has a block of its own, so that it is saved, closed and destroyed before
            // PrintOnPort opens the same invoice again.
            TInvoiceDoc invoice;
            invoice.Open(number);
            invoice.Header.discount1 = 500;
            invoice.Header.discount1Name = 1;  // the second text
            invoice.Header.vatKindOverride = 3;
            invoice.Header.vatPeriod = c.vatPeriod;
            invoice.Header.supplyDate = c.supplyDate;
            // The changes above are only in the opened object. The items are opened before the
            // totals are worked out again, and SaveHeader comes last, so that the print reads the
            // changed header together with the totals that belong to it.
            invoice.OpenPrintItems();
            invoice.Recalculate();
            invoice.SaveHeader();
            invoice.Done();
        }
        const std::string bytes = PrintOnPort(number);
        EXPECT_NE(bytes.find("Mnozstevni"), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find("Vernostni"), std::string::npos) << bytes;
        EXPECT_EQ(bytes.find("Osvobozeno podle par. 66") != std::string::npos, c.legalText)
            << c.vatPeriod << "\n"
            << bytes;
    }
    GlobalSettings = GlobalIniSettings{};
}

// Option 2048: a cash invoice marks each item's price with VAT by "*" and
// says so under its header.
TEST_F(InvoicePrintTest, Option2048MarksTheCashInvoicesPricesWithVat) {
    SetProgramOption(kOptInvoiceLinePriceWithVat, 1);
    boxes_.Answer(kResultNo);  // "EET"
    // The argument 1 makes a cash invoice, the kind whose prices this option marks. This is also
    // why the EET question comes up and needs the answer queued above.
    const std::string bytes = PrintOnPort(MakeInvoice(1));
    SetProgramOption(kOptInvoiceLinePriceWithVat, 0);
    EXPECT_NE(bytes.find("Znakem * ozna"), std::string::npos) << bytes;
    // The price with VAT of one unit: 12.50 x 1.21 = 15.125, rounded to 15.13.
    EXPECT_NE(bytes.find("15.13*"), std::string::npos) << bytes;
}

TEST_F(InvoicePrintTest, CashInvoiceAlreadyInTheStoreIsNotAskedAgain) {
    EETSettings.premisesId = 11;  // the firm registers its sales
    const std::int32_t number = MakeInvoice(1);
    // The sale is put in the store before the print, which then has to find it by the invoice
    // number, take its codes from there and show one notice instead of the question.
    testing::StoreRegisteredSale(number, "B1", "F1");
    boxes_.Answer(kResultOk);  // "Faktura už byla zpracována EET, opakuji tisk"
    TInvoiceDoc invoice;
    invoice.Open(number);
    PrintInvoiceDocument(invoice, false);
    invoice.Done();
    ASSERT_EQ(boxes_.Boxes().size(), 1u) << "no question EET";
    EXPECT_EQ(boxes_.Boxes()[0].text,
              std::string("Faktura už byla zpracována EET, opakuji tisk"_win));
    // "F1" can only come from the stored sale, so finding it shows that the print took over the
    // old FIK and did not ask for a new one.
    EXPECT_EQ(testing::Occurrences(PortBytes(), "Fik: F1"), 1u);
}

TEST_F(InvoicePrintTest, FooterTakesTheDueDateAndTheTotalOrBlanksForThePackagingReturn) {
    InvoiceHeaderRecord h{};
    h.paymentForm = 0;
    h.dueDate = static_cast<std::uint16_t>(EncodeDateNum(17, 3, 2026));
    h.total = 1234.5;
    InvoiceTexts.secondFooter[0] = "Splatno DD.MM.RRRR, k úhradě $$$$$$$$$$ Kč"_kam.str();
    InvoiceTexts.secondFooter[2] = "Dekujeme";
    // Only the first and the third text are filled. The empty second one is kept as a line, since
    // the footer is cut after the last filled text and not at the first gap.
    const auto lines = BuildFooterLines(h, false);
    ASSERT_EQ(lines.size(), 3u) << "up to the last filled line";
    // The date takes the place of its pattern, and the amount is set to the right within the ten
    // '$': "1234.50" has 7 characters, so 3 blanks come before it.
    EXPECT_EQ(lines[0], "Splatno 17.03.2026, k úhradě    1234.50 Kč"_kam.str());
    const auto returned = BuildFooterLines(h, true);
    // The return's total is filled in by hand, so ten blanks replace the amount and three more the
    // blank and the currency after it. The line keeps its length and the date stays.
    EXPECT_EQ(returned[0], "Splatno 17.03.2026, k úhradě "_kam.str() + Spaces(10) + "   ");
    InvoiceTexts.footer[0] = "Hotove";
    // The form of payment decides which of the two footers is used: 1 takes the cash footer set
    // above, while the second footer filled earlier has to be ignored.
    h.paymentForm = 1;
    EXPECT_EQ(BuildFooterLines(h, false), std::vector<std::string>{"Hotove"})
        << "a cash invoice's own footer";
}

TEST_F(InvoicePrintTest, Site206OffersTheUndeliveredOrderLinesAboveTheFooter) {
    std::vector<DocumentRecord> items(4);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].inventoryNumber = std::vector<int>{5, 0, 5, 3}[i];
    // The order number of a line is in its inventoryNumber. The result keeps the order of first
    // appearance: 5 is taken once, 0 is passed over, the second 5 is dropped and 3 follows.
    EXPECT_EQ(OrderNumbersOf(items), (std::vector<std::int32_t>{5, 3}))
        << "each order once, none for 0";

    const std::string site = SiteCode;
    SiteCode = "206";
    InvoiceTexts.secondFooter[0] = "Paticka";
    // Received orders 5 and 3 of the working year as the lines window enters
    // them, nothing of them delivered yet.
    {
        auto file = OpenOrderFile(WorkingPeriod.Year2);
        for (const auto& [order, item, quantity] : {std::tuple{5, "100", 12.0}, {3, "200", 40.0}}) {
            TPolozkyObj lines(WorkingPeriod.Year2, testing::StoreOrder(*file, order, 7),
                              file.get());
            testing::EnterLine(lines, 1001, item, quantity);
        }
        // What the lines window keeps open goes with it, and so does the
        // command its list left for the window.
        CloseOrderLines();
        CloseBlockingCards();
        PendingListCommand = 0;
    }
    // The invoice's lines deliver orders 5 and 3.
    const std::int32_t number = MakeInvoice(0, 2, 0, "Sroub M6", [](DocumentRecord& line, int n) {
        line.inventoryNumber = n == 1 ? 5 : 3;
    });
    for (const std::int16_t answer : {kResultNo, kResultYes}) {
        // Without the old file the bytes read below can only be from this round. Otherwise the
        // order lines of one answer could be taken for those of the other.
        std::remove(PortFile().c_str());
        boxes_.Answer(answer);
        TInvoiceDoc invoice;
        invoice.Open(number);
        PrintInvoiceDocument(invoice, false);
        invoice.Done();
        const auto lines = PlainLines(PortBytes());
        const auto at = [&lines](const std::string& text) {
            // Gives the index of the first line that begins with the text, or the line count if
            // none does. The checks below use that value as "not printed".
            return std::find_if(lines.begin(), lines.end(),
                                [&text](const std::string& l) { return l.rfind(text, 0) == 0; }) -
                   lines.begin();
        };
        const auto footer = at("Paticka");
        ASSERT_LT(static_cast<std::size_t>(footer), lines.size());
        const auto title = at("Objednane polozky, ktere nebyly dodany");  // the port's letters
        if (answer == kResultNo) {
            EXPECT_EQ(static_cast<std::size_t>(title), lines.size()) << "No prints no order lines";
            continue;
        }
        ASSERT_LT(static_cast<std::size_t>(title + 3), lines.size());
        // The rule under the title is as wide as the table: the length of the item code mask plus
        // 41 and 11 characters for the other columns. It changes with the mask, so the width is
        // computed and not written out.
        EXPECT_EQ(lines[static_cast<std::size_t>(title + 1)],
                  std::string(static_cast<std::size_t>(JkpovMaskLength() + 41 + 11), '-'));
        EXPECT_EQ(lines[static_cast<std::size_t>(title + 2)].rfind(
                      FormatItemCode(testing::Item("100")), 0),
                  0u)
            << lines[static_cast<std::size_t>(title + 2)];
        EXPECT_NE(lines[static_cast<std::size_t>(title + 2)].find("12.00"), std::string::npos);
        EXPECT_EQ(lines[static_cast<std::size_t>(title + 3)].rfind(
                      FormatItemCode(testing::Item("200")), 0),
                  0u)
            << lines[static_cast<std::size_t>(title + 3)];
        EXPECT_NE(lines[static_cast<std::size_t>(title + 3)].find("40.00"), std::string::npos);
        // Counted from the title: the rule is at 1, the two items at 2 and 3, the empty lines at 4
        // and 5, and the footer at 6.
        EXPECT_EQ(footer, title + 6) << "two empty lines before the footer";
    }
    EXPECT_EQ(boxes_.Unanswered(), 0u);
    SiteCode = site;
}

// The currency tables of the accounting system: EUR at 25 Kč.
class PrintCurrencyTest : public InvoicePrintTest {
protected:
    void SetUp() override {
        InvoicePrintTest::SetUp();
        SingleEntryBookkeeping = false;
        ASSERT_TRUE(codelist_test::WriteEuroRate("25"));
    }
    void TearDown() override {
        GlobalSettings = GlobalIniSettings{};
        BusinessConfig.foreignCurrencyInvoices = false;
        // The loaded currency tables outlive the test, so they are dropped here. A later test
        // would otherwise still find the euro at 25.
        ForgetCurrencyTables();
        InvoicePrintTest::TearDown();
    }
    // MakeInvoice's invoice issued on 2 March 2026, optionally in a currency.
    std::int32_t MakeDatedInvoice(std::uint8_t currency = 0) {
        const std::int32_t number = MakeInvoice(0);
        InvoiceHeaderRecord h = Stored(number);
        h.issueDate = static_cast<std::uint16_t>(EncodeDateNum(2, 3, 2026));
        h.currencyOrDesk = currency;
        // The header is stored before the document is opened, as Open reads the stored one. The
        // recalculation then works with the new date and currency: with currency 1 the 4 x 12.50
        // are euros and the stored total becomes 1513.00 in crowns.
        InvoiceList->Store(h, false);
        TInvoiceDoc doc;
        doc.Open(number);
        doc.OpenPrintItems();
        doc.Recalculate();
        doc.SaveHeader();
        doc.Done();
        return number;
    }
    std::string Print(std::int32_t number) {
        TInvoiceDoc invoice;
        invoice.Open(number);
        PrintInvoiceDocument(invoice, false);
        invoice.Done();
        return PortBytes();
    }
    // The port bytes without their style tags.
    static std::string Plain(const std::string& bytes) {
        std::string text;
        // Style tags may stand between a label and its amount. Checks that look for both in one
        // string need the text without them.
        for (const std::string& line : PlainLines(bytes)) text += line + "\n";
        return text;
    }
    // Answers the currency dialog: the way, the currency code, OK or Esc.
    static void Choose(int way, const char* currency, bool ok) {
        // Has to be called before the print, because the dialog runs inside the print command and
        // the test gets control back only when it is closed. The values are captured by copy, as
        // Choose has returned long before the dialog opens.
        testing::OnNextModal([=](QWidget* w) {
            auto* dialog = dynamic_cast<TMenaProTiskEdit*>(w);
            // A failed ASSERT leaves only this function and not the test. It keeps the lines below
            // from using a null pointer if another window came up.
            ASSERT_NE(dialog, nullptr);
            // The button's index is the way itself: 0 is the total only, 1 the whole invoice.
            dialog->Zpusob->Button(way)->click();
            dialog->InpMena->ShowText(currency);
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
    }
};

TEST_F(PrintCurrencyTest, HomeInvoiceInAnotherCurrencyTotalOnlyOrWhollyRepriced) {
    // Both settings are needed for the whole test: one concerns the total in the other currency,
    // the other the prices of the lines, which the second half has repriced.
    GlobalSettings.totalInForeign = GlobalSettings.linePricesInForeign = true;
    BusinessConfig.foreignCurrencyInvoices = true;
    testing::UseWarehouses({{"01/001", 0}});  // repricing reads the items' cards
    CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    const std::int32_t number = MakeDatedInvoice();  // 4 x 12.50 Kc, with VAT 61.00 Kc
    // Kept to show at the end that repricing for the print leaves the stored total and the stored
    // currency alone.
    const InvoiceHeaderRecord before = Stored(number);

    std::string bytes;
    for (const bool foreignInvoices : {true, false}) {
        // The total's currency is the print's, whether or not invoices may
        // be in foreign currencies.
        BusinessConfig.foreignCurrencyInvoices = foreignInvoices;
        Choose(0, "01", true);
        bytes = Print(number);
        EXPECT_NE(bytes.find("      50.00"), std::string::npos)
            << "the items stay in crowns: " << bytes;
        EXPECT_NE(bytes.find("Celkem EUR                  2.44"), std::string::npos)
            << "61.00 / 25: " << bytes;
    }
    BusinessConfig.foreignCurrencyInvoices = true;

    Choose(1, "01", true);
    bytes = Print(number);
    EXPECT_EQ(CardFile, nullptr) << "the items' cards are closed again after the repricing";
    // Each price is divided by the rate, 12.50 / 25 = 0.50, and the line is 4 x 0.50 = 2.00.
    EXPECT_NE(bytes.find("4.00       0.50         2.00"), std::string::npos)
        << "12.50 Kc is 0.50 EUR a unit: " << bytes;
    EXPECT_NE(bytes.find("Celkem k uhrade EUR"), std::string::npos) << bytes;
    // The crowns here are the invoice's own total: 50.00 with 21 % VAT is 60.50, rounded to 61.00.
    // Converting the euros back would not give this rounded amount.
    EXPECT_NE(Plain(bytes).find("Celkem k uhrade Kc               61.00"), std::string::npos)
        << "the recapitulation in crowns laid beside it: " << bytes;

    const InvoiceHeaderRecord after = Stored(number);
    EXPECT_EQ(after.total.ToDouble(), before.total.ToDouble())
        << "the stored invoice keeps its crowns";
    EXPECT_EQ(after.currencyOrDesk, before.currencyOrDesk);

    // The file of the print before holds the item too. If it stayed, the check after Esc would
    // find "Sroub" although nothing was printed.
    std::remove(PortFile().c_str());
    Choose(1, "01", false);
    EXPECT_EQ(Print(number).find("Sroub"), std::string::npos) << "Esc prints nothing";
    EXPECT_EQ(boxes_.Unanswered(), 0u);
    CloseCardFile();
    FreeWarehouseList();
}

TEST_F(PrintCurrencyTest, ForeignInvoiceAskedWhetherToPrintInItsCurrency) {
    BusinessConfig.foreignCurrencyInvoices = true;
    const std::int32_t number = MakeDatedInvoice(1);  // EUR: the items' 12.50 are euros
    boxes_.Answer(kResultNo);
    std::string bytes = Print(number);
    ASSERT_FALSE(boxes_.Boxes().empty());
    EXPECT_EQ(boxes_.Boxes().front().text, "Tisknout fakturu v cizí měně"_win.str());
    // In crowns a unit is 12.50 x 25 = 312.50, and four of them are 1250.00.
    EXPECT_NE(bytes.find("1250.00"), std::string::npos)
        << "No prints the items in crowns: " << bytes;

    boxes_.Answer(kResultYes);
    bytes = Print(number);
    EXPECT_NE(bytes.find("4.00      12.50        50.00"), std::string::npos)
        << "the items in euros: " << bytes;
    // 50.00 with 21 % VAT is 60.50 and stays unrounded in euros. In crowns it makes 60.50 x 25 =
    // 1512.50, which is stored rounded as 1513.00, the amount the next check looks for.
    EXPECT_NE(Plain(bytes).find("Celkem k uhrade EUR        60.50"), std::string::npos) << bytes;
    EXPECT_NE(Plain(bytes).find("Celkem k uhrade Kc             1513.00"), std::string::npos)
        << "the stored crowns laid beside: " << bytes;
    EXPECT_EQ(boxes_.Unanswered(), 0u);
}

// Site 457: a foreign invoice printed in its currency names, under the first
// account, the next account of the list too; the issue date and the
// constant symbol move to the left. Printed in crowns, or at another site,
// only the first account stands.
TEST_F(PrintCurrencyTest, Site457PrintsTheNextAccountUnderAForeignInvoice) {
    BusinessConfig.foreignCurrencyInvoices = true;
    // Two accounts in list order: the crown account, which the invoice names, and the euro account
    // after it. The second is never set in the invoice, so its number on the print can only come
    // from its place in the list.
    ASSERT_TRUE(
        codelist_test::WriteBankAccounts(VjDataDirectory, VjDataDirectory,
                                         {{"01", "Korunovy", "000000", "0001234567", "0100", "00",
                                           "CZ65 0100 0000 0000 0123 4567", "KOMB CZ PP", "0"},
                                          {"02", "Eurovy", "000019", "0000000005", "0300", "01",
                                           "CZ12 0300 0000 1900 0000 0005", "CEKO CZ PP", "0"}}));
    LoadBankAccounts();                               // as the start-up does
    const std::int32_t number = MakeDatedInvoice(1);  // in EUR, by transfer
    InvoiceHeaderRecord h = Stored(number);
    h.bankAccount = 1;
    h.constantSymbol = 308;
    // The account and the constant symbol have no part in the totals, so the header is stored
    // without opening the document for another recalculation.
    InvoiceList->Store(h, false);

    const std::string site = SiteCode;
    struct Case {
        const char* site;
        std::int16_t inItsCurrency;
        bool second;
    };
    // The second account needs both the site and the print in the invoice's currency. The first
    // case has both, and each of the other two lacks one, so that neither condition is enough
    // alone.
    for (const Case& c : {Case{"457", kResultYes, true}, Case{"457", kResultNo, false},
                          Case{"206", kResultYes, false}}) {
        SiteCode = c.site;
        std::remove(PortFile().c_str());
        boxes_.Answer(c.inItsCurrency);
        const auto lines = PlainLines(Print(number));
        // Gives the first line that contains the text, or an empty string. Below, "not equal to
        // empty" therefore means printed and "equal to empty" means absent.
        const auto line = [&lines](const std::string& text) -> std::string {
            for (const std::string& l : lines)
                if (l.find(text) != std::string::npos) return l;
            return "";
        };
        const std::string trace =
            c.site + std::string(c.inItsCurrency == kResultYes ? " Yes" : " No");
        // The account list holds the IBAN and the BIC in groups with blanks, and the print joins
        // them: "KOMB CZ PP" becomes "KOMBCZPP".
        EXPECT_NE(line("IBAN: CZ6501000000000001234567"), "") << trace;
        EXPECT_NE(line("BIC:  KOMBCZPP"), "") << trace;
        if (!c.second) {
            EXPECT_EQ(line("CZ1203000000190000000005"), "") << trace;
            continue;
        }
        // The leading zeros of both parts are dropped: prefix 000019 and number 0000000005 with
        // bank 0300 are printed as 19-5/0300.
        const std::string account = line("19-5/0300");
        EXPECT_NE(account.find("Cislo uctu:"), std::string::npos) << account;  // the port's letters
        // The second account takes the right half of this line, so the issue date has to begin at
        // its very first column.
        EXPECT_EQ(account.rfind("Datum vystaveni dokladu:", 0), 0u) << account;
        EXPECT_NE(line("IBAN: CZ1203000000190000000005"), "");
        EXPECT_NE(line("BIC:  CEKOCZPP"), "");
        // The symbol 308 is printed with four digits, as 0308, and its label too has moved to the
        // start of the line.
        EXPECT_EQ(line("Konstantni symbol:").rfind("Konstantni symbol: 0308", 0), 0u)
            << line("Konstantni symbol:");
    }
    EXPECT_EQ(boxes_.Unanswered(), 0u);
    SiteCode = site;
    FreeBankAccounts();
}

// Golden prints: a header template with its labels where the print leaves
// them room, fixed dates, and the footer with the due date and the total.
class InvoiceGoldenTest : public InvoicePrintTest {
protected:
    void SetUp() override {
        InvoicePrintTest::SetUp();
        std::vector<std::string> header(27), closing(21);
        // The first number is the width of the line, and each pair gives a column and the text
        // laid there. The print writes its values between these labels, so a label moved here
        // changes the golden files.
        header[1] = testing::Laid(78, {{2, K("Dodavatel:"_kam)}});
        header[2] = testing::Laid(78, {{14, K("IČO:"_kam)}});
        header[3] = testing::Laid(78, {{14, K("DIČ:"_kam)}});
        header[18] = testing::Laid(98, {{1, K("Smlouva, objednávka:"_kam)}, {44, K("Banka:"_kam)}});
        header[19] = testing::Laid(98, {{1, K("Forma úhrady:"_kam)}, {44, K("Účet:"_kam)}});
        // Line 21 gets two blanks at column 44; the 15 columns from 44 of line 22 move to column 1.
        header[20] = testing::Laid(
            98, {{1, K("Datum zdanitelného plnění:"_kam)}, {58, K("Konst. symbol:"_kam)}});
        header[21] = testing::Laid(98, {{44, K("Splatnost:"_kam)}});
        closing[16] = testing::Laid(78, {{2, K("Označení dodávky"_kam)},
                                         {33, K("daň"_kam)},
                                         {37, "jedn.mn."},
                                         {48, K("množství"_kam)},
                                         {57, "cena/jedn."},
                                         {68, "celkem"}});
        WriteTextBlocks({{1, header}, {2, closing}});
        ParamValues.firmHeadings = {"Kavlen Trade s.r.o.", "Nádražní 12", "602 00 Brno", "", ""};
        // The source file is in UTF-8 while the firm's headings are held in the screen's code
        // page. Unconverted, each accented letter would be two wrong characters and would shift
        // the columns after it.
        for (std::string& line : ParamValues.firmHeadings)
            line = Utf8ToCodePage(ScreenCodePage, line);
        ParamValues.firmId = "12345678";
        ParamValues.firmTaxNumber = "CZ12345678";
        // The customer, number 7, in the partner register.
        partner_test::UseEmptyNazvy11OnDriveF();
        // The row is written raw, so its texts are given in KOI-8, the coding of this table, and
        // not in the one the other texts here use. It is written before the register is opened.
        partner_test::AppendRaw({{"CIF", "7"},
                                 {"ZNAZ", InputToKoi8("Železářství Čížek s.r.o."_kam)},
                                 {"ADR3", InputToKoi8("Husova 15"_kam)},
                                 {"ADR4", InputToKoi8("Třebíč"_kam)},
                                 {"PSC", " 67401"},
                                 {"ICO", "87654321"},
                                 {"DIC", "CZ87654321"}});
        OpenPartnerRegister();
    }
    void TearDown() override {
        // The register is closed before the base class takes its set-up down, in the reverse order
        // of SetUp.
        ClosePartnerRegister();
        ParamValues = ParamFileValues{};
        InvoicePrintTest::TearDown();
    }
    std::int32_t MakeGolden(int type, int lines) {
        const std::int32_t number = MakeInvoice(0, lines, type, K("Šroub M6 žárově zinkovaný"_kam));
        InvoiceHeaderRecord h = Stored(number);
        // Fixed dates replace those the invoice was made with. They are printed, and a date that
        // depended on the day of the run would make the golden files fail on the next day.
        h.issueDate = static_cast<std::uint16_t>(EncodeDateNum(2, 3, 2026));
        h.supplyDate = static_cast<std::uint16_t>(EncodeDateNum(1, 3, 2026));
        h.dueDate = static_cast<std::uint16_t>(EncodeDateNum(16, 3, 2026));
        h.constantSymbol = 308;
        InvoiceList->Store(h, false);
        // The invoice texts of the INI are in by now.
        InvoiceTexts.secondFooter[0] = K("Splatno DD.MM.RRRR, částka $$$$$$$$$$ Kč"_kam);
        InvoiceTexts.secondFooter[1] = K("Děkujeme za Vaši objednávku."_kam);
        return number;
    }
    void Print(std::int32_t number) {
        TInvoiceDoc invoice;
        invoice.Open(number);
        PrintInvoiceDocument(invoice, false);
        invoice.Done();
    }
    // Compares with the golden file; KAVLEN_WRITE_GOLDEN writes it anew (to
    // be read through by eye before it is committed).
    static void ExpectGolden(const std::string& bytes, const std::string& name) {
        const std::string golden = std::string(KAVLEN_TEST_DATA_DIR) + "/" + name;
        // The temporary stream is closed at the end of its own statement, so the comparison below
        // already reads the newly written file whole.
        if (std::getenv("KAVLEN_WRITE_GOLDEN") != nullptr)
            std::ofstream(golden, std::ios::binary) << bytes;
        EXPECT_EQ(bytes, testing::ReadBytes(golden)) << name;
    }
};

TEST_F(InvoiceGoldenTest, CreditNoteOnAPortThreeCopiesEachEndedByAFormFeed) {
    Ks3ParConfig.copies = 2;
    const std::int32_t number = MakeGolden(1, 2);
    // The footer question of a credit note comes again for every copy, so three prints need three
    // answers. One too few or too many shows in the count of unanswered boxes at the end.
    for (int copy = 0; copy < 3; ++copy) boxes_.Answer(kResultYes);  // "Tisknout patičku"
    Print(number);
    const std::string bytes = PortBytes();
    ExpectGolden(bytes, "credit_note_lpt1.prn");
    ASSERT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 3);
    EXPECT_EQ(bytes.back(), '\f');
    // The three copies are the same bytes.
    const std::size_t first = bytes.find('\f') + 1, second = bytes.find('\f', first) + 1;
    // Compares the second copy, which runs from `first` up to `second`, with the third, which runs
    // from there to the end. The first copy is held by the golden file.
    EXPECT_EQ(bytes.substr(first, second - first), bytes.substr(second));
    EXPECT_EQ(testing::Occurrences(bytes, "Celkem k  dobru "), 3u);
    // Two lines of 4 x 12.50 make 100.00, with 21 % VAT 121.00. A credit note shows it as negative
    // in the recapitulation, while the footer prints the same amount without the sign.
    EXPECT_EQ(testing::Occurrences(bytes, "-121.00"), 3u)
        << "the credited total of the recapitulation";
    EXPECT_EQ(testing::Occurrences(bytes, "castka     121.00 Kc"), 3u)
        << "the footer's total right-aligned in its ten '$'";
    // Two places in each of three copies, 2 x 3 = 6.
    EXPECT_EQ(testing::Occurrences(bytes, "16.03.2026"), 6u)
        << "the due date in the header and the footer";
    EXPECT_EQ(boxes_.Unanswered(), 0u);
}

TEST_F(InvoiceGoldenTest, LongProFormaWithTheAddressLowerRepeatsOnlyItsFirstSixLines) {
    PrinterSetupRecord setup = DefaultPrinterSetup();
    // With 40 lines to a page the 14 items do not fit on the first, and the address set lower
    // takes more of its room. The golden file thus holds a page break together with the shifted
    // header.
    setup.pageLength = 40;
    SetPrinterSetup(setup);
    Ks3ParConfig.addressIndent = 5;
    Print(MakeGolden(3, 14));
    ExpectGolden(PortBytes(), "pro_forma_long_lpt1.prn");
}

TEST_F(InvoiceGoldenTest, InvoiceOnPdfMatchesItsGoldenTextWithCzechLetters) {
    UsePrinter(PdfPrinterName());
    Ks3ParConfig.copies = 2;
    Print(MakeGolden(0, 2));
    const std::string text = testing::PdfText(PdfFile());
    ExpectGolden(text, "invoice_pdf.txt");
    // The extracted text has a form feed at the end of each page, so three copies of one page give
    // 3. One more would mean an empty page after the last copy.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3)
        << "three pages: the last copy ends no page of its own";
    // The text taken from the PDF is in UTF-8 and keeps its accents, so it is compared with the
    // literals as they are. On the port the same item reads "Sroub".
    EXPECT_NE(text.find("Šroub M6 žárově zinkovaný"), std::string::npos);
    EXPECT_NE(text.find("Odběratel:"), std::string::npos);
    EXPECT_NE(text.find("Železářství Čížek s.r.o."), std::string::npos)
        << "the partner table's name whole, not 20 characters";
}

TEST_F(InvoiceGoldenTest, CashInvoiceOnPdfWithItsEetLines) {
    UsePrinter(PdfPrinterName());
    EETSettings.premisesId = 11;
    const std::int32_t number = MakeGolden(0, 1);
    InvoiceHeaderRecord h = Stored(number);
    // MakeGolden makes an invoice that is not paid in cash. It is turned into a cash one only
    // here, in the stored header, as the EET lines and the cash footer depend on the form of
    // payment.
    h.paymentForm = 1;
    InvoiceList->Store(h, false);
    // Registered by an earlier print: its codes are printed again.
    testing::StoreRegisteredSale(number, "0A1B2C3D-4E5F6071-8293A4B5-C6D7E8F9-0A1B2C3D",
                                 "b3309b52-7c87-4014-a496-4c7a53cf9125-03");
    // Set after MakeGolden, because making the invoice loads the texts from the INI and would
    // overwrite this one.
    InvoiceTexts.footer[0] = K("Zboží převzal:"_kam);
    boxes_.Answer(kResultOk);  // "Faktura už byla zpracována EET, opakuji tisk"
    Print(number);
    const std::string text = testing::PdfText(PdfFile());
    ExpectGolden(text, "cash_invoice_pdf.txt");
    EXPECT_NE(text.find("BKP: 0A1B2C3D"), std::string::npos);
    EXPECT_NE(text.find("běžný režim, prov.11"), std::string::npos);
    ASSERT_EQ(boxes_.Boxes().size(), 1u) << "a sale in the store is not asked EET";
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(InvoicePrintTest, HeaderTextOfTheFirmAskedOnceAndPrintedOnEveryCopyOfAnInvoice) {
    InvoiceTexts.priceListAssessment = "Ceny dle ceniku";
    InvoiceTexts.headings = {"plati 30 dni", "Druhy radek zahlavi", "", "", ""};
    const std::int32_t number = MakeInvoice(0);
    // One invoice is used for all the prints. Only its stored form of payment is changed before
    // each one: 0 for an ordinary invoice, 1 for cash.
    const auto print = [&](int paymentForm) {
        InvoiceHeaderRecord h = Stored(number);
        h.paymentForm = static_cast<std::uint8_t>(paymentForm);
        InvoiceList->Store(h, false);
        return PrintOnPort(number);
    };
    // The price list text fills the first 60 columns and the first heading line follows it in the
    // same row, so the two settings make one printed line.
    const std::string first = PadRight(60, "Ceny dle ceniku") + "plati 30 dni";
    Ks3ParConfig.copies = 1;
    Ks3ParConfig.invoiceHeadingMode = 1;
    for (const int answer : {kResultYes, kResultNo}) {
        SCOPED_TRACE(answer);
        boxes_.Answer(answer);
        // The boxes of earlier rounds stay in the list, so the check looks at the growth. One more
        // box for two copies means that the answer was kept for the second copy.
        const std::size_t before = boxes_.Boxes().size();
        const std::string bytes = print(0);
        ASSERT_EQ(boxes_.Boxes().size(), before + 1) << "asked once for both copies";
        EXPECT_EQ(boxes_.Boxes().back().text, "Tisknout text v záhlaví faktury?"_win.str());
        // An empty line has to follow the last filled heading. With Yes the block is on both
        // copies, 2 times, and with No on neither.
        EXPECT_EQ(testing::Occurrences(bytes, first + "\r\nDruhy radek zahlavi\r\n\r\n"),
                  answer == kResultYes ? 2u : 0u)
            << bytes;
    }
    // TISKZAHLFAK 0 prints it unasked; a cash invoice never.
    Ks3ParConfig.invoiceHeadingMode = 0;
    Ks3ParConfig.copies = 0;
    EXPECT_EQ(testing::Occurrences(print(0), "Druhy radek zahlavi"), 1u);
    // Only the cash print below needs an answer, and it is for EET. Had the heading been asked
    // about as well, it would have found no answer of its own.
    boxes_.Answer(kResultNo);  // "EET"
    EXPECT_EQ(testing::Occurrences(print(1), "Druhy radek zahlavi"), 0u);
    EXPECT_EQ(boxes_.Unanswered(), 0u);
}

TEST_F(InvoiceGoldenTest, Site392DrawsTheVehicleOfTheTransportOverHeaderLine16OnPdf) {
    const std::string site = SiteCode;
    SiteCode = "392";
    // The vehicles are listed in the INI under their numbers. The print finds this one by the
    // number 1520 at the start of the transport text stored below.
    ASSERT_TRUE(WriteIniString(OpenIniFileName(), "Auta", "1520", "Avia 3B4 1234"));
    UsePrinter(PdfPrinterName());
    const std::int32_t number = MakeGolden(0, 1);
    InvoiceHeaderRecord h = Stored(number);
    h.transport.Assign("1520 vlastni", true);
    InvoiceList->Store(h, false);
    Print(number);
    const std::string text = testing::PdfText(PdfFile());
    SiteCode = site;
    // The number comes from the transport text and the rest from the INI. The word after the
    // number, "vlastni", has to disappear, or it would show through under the drawn line.
    EXPECT_NE(text.find("Auto: 1520 Avia 3B4 1234"), std::string::npos) << text;
    EXPECT_EQ(text.find("1520 vlastni"), std::string::npos)
        << "the transport text under it is blanked";
}

}  // namespace
}  // namespace kavlen
