// Delivery notes and picking lists of stock documents printed on a port
// (a file): modes, copies, totals, the footer block and the refusals.

#include "sales/prints/delivery_note_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "print/channel/czech_printer.h"
#include "sales/invoices/invoice_list.h"
#include "sales/print_blocks/print_doc_test_support.h"
#include "sales/prints/chemical_register.h"
#include "stock/cards/excise_items_test_support.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace testing {
// The records go in as one ordered list. In the consignment test the substance stands first and
// passes 1 as firstLine, the position of the text record after it.
void WriteChemRegister(const std::vector<std::array<char, 83>>& records);
std::array<char, 83> Substance(std::int16_t kind, const char* itemText, const char* name,
                               std::int32_t firstLine, const char* designation, double packageSize);
// A next of -1 ends the text chain; the one-line substance of the consignment test uses it at
// once.
std::array<char, 83> TextLine(const char* text, std::int32_t next);
}  // namespace testing
namespace {

// The explicit conversion lets one helper take both the _kam and the _win literals, so the checks
// compare and join plain std::string values.
template <class Text>
std::string K(const Text& text) {
    return std::string(text);
}

// Text block 2: the head, the item-table head at 17 and the signatures.
std::vector<std::string> DeliveryTemplate() {
    std::vector<std::string> lines(21);
    // The word "Dodací" matters here: the dispatch-slip case checks that mode 'X' has removed it
    // from the output.
    lines[0] = K(" Dodací list                                        č."_kam);
    lines[2] = K("  IČO:"_kam);
    lines[3] = K("  DIČ:"_kam);
    lines[16] = "Oznaceni dodavky              dan jedn.mn.   mnozstvi   cena/jedn.     celkem";
    // The signature texts are plain ASCII, so tests can look for "Vydal:" or "Razitko a podpis"
    // whatever code page the printer uses.
    lines[17] = "  Vydal:                       Prevzal:";
    lines[18] = "  Dne:                         Dne:";
    lines[19] = "  Datum vystaveni:";
    lines[20] = "  Razitko a podpis";
    return lines;
}

// Each test stores a document through Store, queues the answers to the questions it expects,
// prints to the port file and searches the bytes. The settings are globals shared by all tests, so
// what a test changes has to be undone in TearDown or by the test itself.
class DeliveryNotePrintTest : public testing::PrintedDocFixture {
protected:
    void SetUp() override {
        PrintedDocFixture::SetUp();
        // These are the two types the tests store: 61 for documents that may be printed, 1 for the
        // receipt that is refused.
        testing::UseMovementTypes({{1, 0}, {61, 4}});
        WriteTextBlocks({{2, DeliveryTemplate()}});
        UsePrinter("LPT1");
        OpenDocumentFile(WorkingPeriod.MonthText);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so Store does not run on a
        // null DocumentFile; TearDown still runs.
        ASSERT_TRUE(DocumentFile != nullptr);
    }
    // Undoes SetUp in reverse order, the document file before the base fixture. Of the settings,
    // GlobalSettings and InvoiceTexts return to their defaults here; BusinessConfig and
    // ItemKeyConfig do not, so a test that changes them must put them back.
    void TearDown() override {
        GlobalSettings = GlobalIniSettings{};
        InvoiceTexts = InvoiceTextSettings{};
        CloseMonthDocumentFile();
        PrintedDocFixture::TearDown();
    }
    // Document `number` of the type with lines of (name, quantity, sale price);
    // returns its registry position.
    int Store(std::int32_t number, int type,
              const std::vector<std::tuple<const char*, double, double>>& lines) {
        // The number is registered before its lines are written and released after the last one.
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function returning int.
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, 1001, 12));
        // Chains the lines: each write gets the record number of the line before it, and the first
        // gets -1 because nothing precedes it.
        std::int32_t previous = -1;
        int ordinal = 0;
        for (const auto& [name, quantity, price] : lines) {
            DocumentRecord r = testing::Movement(number, ++ordinal, type, 1001);
            r.headerValue = 4711;
            // Must equal the number of the invoice stored in the order-and-transport test, since
            // this field is what ties the document to that invoice.
            r.invoiceNumber = 26001;
            r.dayMonth = 503;
            r.name = name;
            // The key is made from the first three characters of the name: "200 Benzin" gives
            // "200" and "Paleta EUR" gives "Pal". Tests that prepare a substance, a card or an
            // excise item must use the same three characters, and two names that begin alike share
            // one key.
            r.item = TextToItemKey(std::string(name).substr(0, 3), ItemKeyType());
            r.unit = 1;
            r.vatRateCode = 5;
            r.quantity = quantity;
            r.salePrice = price;
            std::int32_t recno = -1;
            DocumentFile->WriteMovementRecord(r, recno, previous, kOpNew, true);
            previous = recno;
        }
        DocumentFile->ReleaseDocument(number);
        // PositionOfDocument counts from 0, while the print functions take a 1-based registry
        // position.
        return DocumentFile->PositionOfDocument(number) + 1;
    }
    std::vector<std::string> Lines() const { return PlainLines(PortBytes()); }
    // Looks inside single lines, so a text broken over two lines is not found.
    static bool Holds(const std::vector<std::string>& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

TEST_F(DeliveryNotePrintTest, PickingListHasNoPricesNoSignaturesAndEndsWithTheItemCount) {
    // Both lines are worth 25.00 (10 x 2.5 and 20 x 1.25), so the one check for "25.00" below
    // covers the values of both.
    const int position = Store(57, 61, {{"Sroub M8", 10, 2.5}, {"Matice M8", 20, 1.25}});
    PrintPickingList(position);
    const std::vector<std::string> lines = Lines();
    // The fragment stops before the first accented letter of the title, which keeps it independent
    // of the code page.
    EXPECT_TRUE(Holds(lines, "V Y C H Y S T")) << PortBytes();
    EXPECT_TRUE(Holds(lines, "Sroub M8"));
    EXPECT_FALSE(Holds(lines, "2.50")) << "no prices";
    EXPECT_FALSE(Holds(lines, "25.00")) << "no values";
    EXPECT_FALSE(Holds(lines, "Vydal:")) << "no signatures";
    // Blank lines and those holding just a form feed are dropped, so that the last entry is the
    // last printed text, the item count.
    std::vector<std::string> filled;
    for (const std::string& l : lines)
        if (l.find_first_not_of(" \f") != std::string::npos) filled.push_back(l);
    ASSERT_FALSE(filled.empty());
    EXPECT_EQ(filled.back().substr(filled.back().size() - 4), " = 2") << filled.back();
    const std::string bytes = PortBytes();
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 1);
    // No answer was queued above: the picking list has no VAT recapitulation to ask about.
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(DeliveryNotePrintTest, PickingListAndDeliveryNoteRefuseOtherDocuments) {
    const int receipt = Store(58, 1, {{"Sroub", 1, 1}});
    PrintPickingList(receipt);
    // Checked with ASSERT because the next line indexes the list. The boxes add up over the test,
    // hence 1 here and 2 after the second refusal.
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    // Message boxes are compared in the _win code page, printed text in _kam.
    EXPECT_EQ(boxes_.Boxes()[0].text, K("Z dokladu nelze tisknout vychystávací list"_win));
    PrintDocumentDeliveryNote(205, receipt);
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    EXPECT_EQ(boxes_.Boxes()[1].text, K("Z dokladu nelze tisknout dodací list"_win));
    EXPECT_TRUE(PortBytes().empty()) << "no printer opened";
}

TEST_F(DeliveryNotePrintTest, DeliveryNoteCopiesTotalAndFooterBlockOnOnePage) {
    // The setting counts the copies after the first, so 2 gives three copies. On a port the last
    // one also ends with a form feed, which makes three feeds.
    GlobalSettings.deliveryNoteCopies = 2;
    const int position = Store(59, 61, {{"Sroub M8", 10, 2.5}, {"Matice M8", 20, 1.25}});
    // The question comes up inside the print call, so its answer has to be queued beforehand.
    boxes_.Answer(kResultNo);  // no VAT recapitulation
    PrintDocumentDeliveryNote(205, position);
    const std::string bytes = PortBytes();
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 3)
        << "three copies, each ended by a form feed";
    const std::vector<std::string> lines = Lines();
    // 10 x 2.5 + 20 x 1.25 = 50.00, a sum that neither line shows by itself.
    EXPECT_TRUE(Holds(lines, "50.00")) << "the delivery total";
    EXPECT_TRUE(Holds(lines, "Vydal:"));
    EXPECT_TRUE(Holds(lines, "59")) << "the document number as delivery-note number";
    // An answer left in the queue would mean that the question for the recapitulation was not
    // asked.
    EXPECT_EQ(boxes_.Unanswered(), 0u);

    // Five footer texts do not fit on the page: they move to the next one as a block.
    GlobalSettings.deliveryNoteCopies = 0;
    for (int i = 0; i < 5; ++i)
        InvoiceTexts.deliveryFooter[static_cast<std::size_t>(i)] = "Pata " + std::to_string(i + 1);
    // Starts from the default setup so that the page length is the one thing that differs from the
    // first run.
    PrinterSetupRecord setup = DefaultPrinterSetup();
    setup.pageLength = 30;
    SetPrinterSetup(setup);
    // Removes the first run's output; otherwise its form feeds and texts could be taken for those
    // of this run.
    std::remove(PortFile().c_str());
    boxes_.Answer(kResultNo);
    PrintDocumentDeliveryNote(205, position);
    const std::string paged = PortBytes();
    const std::size_t feed = paged.find('\f');
    // Without a form feed there is no page break to compare with, and the check below would prove
    // nothing.
    ASSERT_NE(feed, std::string::npos);
    const std::size_t first = paged.find("Pata 1"), last = paged.find("Pata 5");
    ASSERT_NE(first, std::string::npos);
    // Compares sides, not positions: with "Pata 1" before the feed and "Pata 5" after it, true
    // would meet false and the test would fail. Either page is accepted as long as both texts
    // share it.
    EXPECT_EQ(first < feed, last < feed) << "the footer texts stay together";
}

// A document of an issued invoice takes the invoice's order and transport
// into its delivery note's header.
TEST_F(DeliveryNotePrintTest, DeliveryNoteOfAnInvoicesDocumentCarriesTheInvoicesOrderAndTransport) {
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    CreateInvoiceList(WorkingPeriod.MonthText);
    InvoiceHeaderRecord invoice{};
    // Has to come before the assignments, so that nothing it fills in can overwrite the number,
    // partner and texts set by the test.
    InvoiceList->SetNew(invoice);
    invoice.number = 26001;  // the invoice the stored documents name
    invoice.partner = 1001;
    // The number is reserved before the invoice is stored and unlocked afterwards, the same order
    // Store keeps for documents.
    ASSERT_TRUE(InvoiceList->ReserveNumber(invoice.number, 1001, WorkingPeriod.MonthText));
    invoice.contract = "OBJ-77";
    invoice.transport = "Vlastni doprava";
    InvoiceList->Store(invoice, true);
    InvoiceList->UnlockInvoice(invoice.number);
    // The test lets go of its own list before printing, so the note has to find the invoice by the
    // number kept in the document.
    FreeCurrentInvoiceList();
    const int position = Store(59, 61, {{"Sroub M8", 10, 2.5}});
    boxes_.Answer(kResultNo);  // no VAT recapitulation
    PrintDocumentDeliveryNote(205, position);
    const std::vector<std::string> lines = Lines();
    EXPECT_TRUE(Holds(lines, "OBJ-77")) << PortBytes();
    EXPECT_TRUE(Holds(lines, "Vlastni doprava")) << PortBytes();
    EXPECT_TRUE(Holds(lines, "25.00")) << "the document's own line only";
    EXPECT_EQ(boxes_.Unanswered(), 0u);
}

// PRODEJKANOTFF: the copies follow one another after PRODEJKARAD empty lines.
TEST_F(DeliveryNotePrintTest, WithoutFormFeedsTheCopiesFollowAfterEmptyLines) {
    GlobalSettings.deliveryNoteCopies = 2;
    // Mode 1 replaces the form feed after each copy by the number of empty lines set next.
    GlobalSettings.slipEndMode = 1;
    GlobalSettings.slipTrailingLines = 4;
    const int position = Store(59, 61, {{"Sroub M8", 10, 2.5}});
    boxes_.Answer(kResultNo);  // no VAT recapitulation
    PrintDocumentDeliveryNote(205, position);
    GlobalSettings.deliveryNoteCopies = 0;
    GlobalSettings.slipEndMode = 0;
    GlobalSettings.slipTrailingLines = 0;
    const std::string bytes = PortBytes();
    // The search moves on by one character, so overlapping matches count. A text line followed by
    // four empty lines has five line ends in a row and holds the four-line-end pattern twice,
    // which is why that check asks for at least 3 and not exactly 3.
    const auto occurrences = [&bytes](const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = bytes.find(part); at != std::string::npos;
             at = bytes.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 0) << bytes;
    EXPECT_EQ(occurrences("Sroub M8"), 3u);
    EXPECT_EQ(occurrences("Vydal:"), 3u);
    EXPECT_GE(occurrences("\r\n\r\n\r\n\r\n"), 3u) << "the empty lines after each copy";
}

// Items "200" (a substance of package size 10) on three lines and "300"
// (not in the register): the substance once, packages rounded up, the
// declaration of the mode, the carrier's signature block.
TEST_F(DeliveryNotePrintTest, ConsignmentNotesListEachSubstanceOnceWithItsPackages) {
    // The key "200" matches the first three characters of the "200 Benzin" lines; "300" has no
    // record and so counts as harmless.
    testing::WriteChemRegister({testing::Substance(1, "200", "Benzin", 1, "kanystr", 10),
                                testing::TextLine("UN 1203 BENZIN, 3, II", -1)});
    // The "300" line stands between two "200" lines, so listing the substance once cannot rest on
    // comparing neighbouring lines.
    const int position = Store(60, 61,
                               {{"200 Benzin", 21, 30},
                                {"300 Olej", 1, 99},
                                {"200 Benzin", 20, 30},
                                {"200 Benzin", 5, 30}});
    CzechSettings.mode = kCzechKamenicky;  // the port prints the file's own bytes
    // 206 prints consignment note A and 207 note B; they differ in the sender's declaration
    // checked at the end of the loop.
    for (const int command : {206, 207}) {
        SCOPED_TRACE(command);
        std::remove(PortFile().c_str());
        boxes_.Answer(kResultNo);
        PrintDocumentDeliveryNote(command, position);
        const std::string bytes = PortBytes();
        const std::vector<std::string> lines = Lines();
        EXPECT_TRUE(Holds(lines, "list pro p")) << "the consignment-note title";
        std::vector<std::string> packages;
        for (const std::string& l : lines)
            if (l.find("obal: kanystr") != std::string::npos) packages.push_back(l);
        ASSERT_EQ(packages.size(), 3u) << "one packaging line per dangerous item line";
        // Packages are the quantity divided by the package size of 10, rounded up: 21 gives 3, 20
        // gives exactly 2 and 5 gives 1.
        EXPECT_NE(packages[0].find("3.00"), std::string::npos) << packages[0];
        EXPECT_NE(packages[1].find("2.00"), std::string::npos) << packages[1];
        EXPECT_NE(packages[2].find("1.00"), std::string::npos) << packages[2];
        // Counts over the whole output, so the expected 1 also depends on a single copy being
        // printed, as the default settings do.
        std::size_t substances = 0;
        for (std::size_t at = bytes.find("UN 1203"); at != std::string::npos;
             at = bytes.find("UN 1203", at + 1))
            ++substances;
        EXPECT_EQ(substances, 1u) << "the substance listed once";
        EXPECT_TRUE(Holds(lines, "Dopravce"));
        if (command == 207) {
            EXPECT_NE(bytes.find(K("vynětí z platnosti"_kam)), std::string::npos);
        } else {
            EXPECT_TRUE(Holds(lines, "toto spole"));
        }
    }
    // Without any dangerous item both variants print as the delivery note.
    const int plain = Store(61, 61, {{"300 Olej", 1, 99}});
    // The outputs are compared byte for byte, so each run needs an emptied port file and its own
    // queued answer. The register still holds substance "200", but this document has no such item.
    std::remove(PortFile().c_str());
    boxes_.Answer(kResultNo);
    PrintDocumentDeliveryNote(206, plain);
    const std::string a = PortBytes();
    std::remove(PortFile().c_str());
    boxes_.Answer(kResultNo);
    PrintDocumentDeliveryNote(205, plain);
    EXPECT_EQ(a, PortBytes());
}

// The modes the received orders use: the order copy prints '_' for a zero
// price and "Objednáno dne: " on its total line; the dispatch slip replaces
// "Dodací" and counts the items; the offer has no date of issue.
TEST_F(DeliveryNotePrintTest, OrderCopyDispatchSlipAndOfferModes) {
    CzechSettings.mode = kCzechKamenicky;
    // The second line has zero quantity and price to bring out the underscores of the order copy;
    // it still counts as an item, hence "= 2" on the dispatch slip.
    const int position = Store(62, 61, {{"Sroub M8", 10, 2.5}, {"Matice M8", 0, 0}});
    DocumentFile->GoToDocument(position);
    // Taken as a copy, so that later moves in DocumentFile cannot change the header handed to each
    // note.
    const DocumentRecord header = DocumentFile->Rec;
    struct Case {
        char mode;
        std::vector<std::string> present, absent;
    };
    const std::vector<Case> cases = {
        {'O',
         {K("Objednáno dne: "_kam), "Celkem  ", " " + std::string(11, '_')},
         {K("Dodávka"_kam)}},
        {'X', {K("Výdejový doklad  "_kam), K("počet položek = 2"_kam)}, {"2.50", K("Dodací"_kam)}},
        {'N', {K("N A B Í D K A"_kam)}, {"Vydal:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::remove(PortFile().c_str());
        // A new object for each mode, because printing changes its members: RearrangeHeader, for
        // one, moves the customer block for some modes.
        TDeliveryNotePrint note;
        note.InitFromDocument(header);
        ASSERT_EQ(OpenPortOutput("LPT1:"), 0);
        // With noQuestion true the recapitulation question is skipped, so no answer is queued
        // here.
        note.PrintDeliveryNote(true, c.mode);
        ClosePrintOutput();
        const std::string bytes = PortBytes();
        for (const std::string& text : c.present)
            EXPECT_NE(bytes.find(text), std::string::npos) << text << "\n" << bytes;
        for (const std::string& text : c.absent)
            EXPECT_EQ(bytes.find(text), std::string::npos) << text;
    }
}

// TISKTYPCENY: a sales slip says whether its prices include VAT; a delivery
// note never does.
TEST_F(DeliveryNotePrintTest, SalesSlipNotesWhetherItsPricesIncludeVat) {
    CzechSettings.mode = kCzechKamenicky;
    const int position = Store(63, 61, {{"Sroub M8", 10, 2.5}});
    DocumentFile->GoToDocument(position);
    const DocumentRecord header = DocumentFile->Rec;
    // Neither sentence contains the other, so finding one cannot pass for the other.
    const std::string with = K("Ceny zboží uvedeny včetně DPH."_kam),
                      without = K("Ceny zboží uvedeny bez DPH."_kam);
    // An empty note means that no price sentence may appear.
    struct Case {
        bool setting;
        int kind;
        bool withVat;
        std::string note;
    };
    for (const Case& c :
         {Case{true, kSalesSlip, true, with}, Case{true, kSalesSlip, false, without},
          Case{false, kSalesSlip, true, ""}, Case{true, kDeliveryNote, true, ""}}) {
        SCOPED_TRACE(c.note + std::to_string(c.kind));
        GlobalSettings.slipPrintPriceType = c.setting;
        std::remove(PortFile().c_str());
        TDeliveryNotePrint note;
        note.InitFromDocument(header);
        // Set after InitFromDocument so that the initialisation cannot overwrite the kind and
        // price type under test.
        note.DocKind = c.kind;
        note.PricesWithVat = c.withVat;
        // EetWanted is left at -1, so a slip asks during printing. A delivery note does not ask,
        // and an answer queued for it would stay over and fail the last check.
        if (c.kind == kSalesSlip) boxes_.Answer(kResultNo);  // "EET"
        ASSERT_EQ(OpenPortOutput("LPT1:"), 0);
        note.PrintDeliveryNote(true, ' ');
        ClosePrintOutput();
        const std::vector<std::string> lines = Lines();
        const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Ceny zbo") != std::string::npos;
        });
        if (c.note.empty()) {
            EXPECT_EQ(at, lines.end()) << PortBytes();
            // There is no sentence to examine, and reading through the end iterator below would be
            // undefined.
            continue;
        }
        ASSERT_NE(at, lines.end()) << PortBytes();
        EXPECT_EQ(*at, c.note);
        // Reads the neighbouring lines through the iterator, which needs the sentence to be
        // neither the first nor the last line.
        EXPECT_TRUE(at[-1].empty() && at[1].empty()) << "an empty line on each side";
    }
    EXPECT_EQ(boxes_.Unanswered(), 0u);
}

// PROKAZZDANENI: a sales slip states the excise duty its goods contain below
// its EET lines; a delivery note does not.
TEST_F(DeliveryNotePrintTest, SalesSlipStatesTheExciseDutyOfItsGoods) {
    CzechSettings.mode = kCzechKamenicky;
    const int position = Store(63, 61, {{"Sekt", 6, 35}});
    DocumentFile->GoToDocument(position);
    const DocumentRecord header = DocumentFile->Rec;
    GlobalSettings.exciseProofOn = true;
    GlobalSettings.exciseProof = {{"NAFTA", "27102011", 0}};
    // Sparkling wine of 0.75 l: 6 x 0.75 l at 2340 Kč/hl.
    testing::StoreExciseItem(1001, TextToItemKey("Sek", ItemKeyType()),
                             testing::ExciseItem(3, 0.75));
    // 6 x 0.75 l is 4.5 l or 0.045 hl, and 0.045 x 2340 = 105.30 Kč. A change to the stored
    // quantity or volume changes this sentence.
    const std::string sentence = K("V ceně zboží je obsažena spotřební daň ve výši 105.30 Kč"_kam);
    for (const int kind : {kSalesSlip, kDeliveryNote}) {
        SCOPED_TRACE(kind);
        std::remove(PortFile().c_str());
        TDeliveryNotePrint note;
        note.InitFromDocument(header);
        note.DocKind = kind;
        if (kind == kSalesSlip) boxes_.Answer(kResultNo);  // "EET"
        ASSERT_EQ(OpenPortOutput("LPT1:"), 0);
        note.PrintDeliveryNote(true, ' ');
        ClosePrintOutput();
        // Checks both directions at once: the sentence must be there for the slip and missing for
        // the delivery note.
        EXPECT_EQ(Holds(Lines(), sentence), kind == kSalesSlip) << PortBytes();
    }
    EXPECT_EQ(boxes_.Unanswered(), 0u);
}

// VRATKA2 on a Windows printer: the drawn footer takes the place of the
// text footer, with the pallets of the packaging group and the quantity this
// note delivers; a port keeps the text footer.
TEST_F(DeliveryNotePrintTest, DrawnFooterWithSignaturesPalletsAndNotesOnAWindowsPrinter) {
    testing::UseWarehouses({{testing::CardWarehouseCode(), 0}});
    CreateStockCardFile(testing::CardWarehouseCode(), WorkingPeriod.MonthText,
                        WorkingPeriod.YearText2);
    ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    CardFile->LockWhole();
    // "Pal" is the key Store makes from "Paleta EUR", which ties the document line to this card.
    CardFile->ReadCard(TextToItemKey("Pal", ItemKeyType()));
    CardFile->Card.item = TextToItemKey("Pal", ItemKeyType());
    // Must equal receivedPackagingGroup set below; that match makes the item a pallet for the
    // drawn footer.
    CardFile->Card.materialGroup = 9;
    CardFile->Card.flags = 1;
    CardFile->Card.name = "Paleta EUR";
    CardFile->Card.averagePrice = 150.0;
    CardFile->Store(&CardFile->Card, false);
    CardFile->UnlockWhole();
    CloseCardFile();
    BusinessConfig.receivedPackagingGroup = 9;
    GlobalSettings.categoriesPerGroup = true;  // the card's own group
    ItemKeyConfig.iniMaterialGroupStorage = 2;
    // Asks for the drawn footer, which a Windows printer prints and a port ignores; both are tried
    // below with the setting on.
    GlobalSettings.packagingReturnB = true;
    const int position = Store(60, 61, {{"Sroub M8", 10, 2.5}, {"Paleta EUR", 2, 150}});
    UsePrinter(PdfPrinterName());
    PrintDocumentDeliveryNote(205, position);
    const std::string text = testing::PdfText(PdfFile());
    for (const char* caption :
         {"Vystavil:", "Vyskladnil:", "Převzal řidič:", "SPZ:", "Prošlo vrátnicí:",
          "OBALY - PALETY", "Dodáno:", "Vráceno:", "Poznámky k dodávce"})
        EXPECT_NE(text.find(caption), std::string::npos) << caption << "\n" << text;
    const std::size_t pallet = text.find("150.00 Kč/ks");
    ASSERT_NE(pallet, std::string::npos) << text;
    // The row is cut from the price to the end of its line, so the name and quantity are found
    // just when they follow the price in the extracted text.
    const std::string row = text.substr(pallet, text.find('\n', pallet) - pallet);
    EXPECT_NE(row.find("Paleta EUR"), std::string::npos) << row;
    EXPECT_NE(row.find(" 2"), std::string::npos) << "two pallets delivered: " << row;
    EXPECT_EQ(text.find("Razitko a podpis"), std::string::npos)
        << "no text footer under the drawn one";
    EXPECT_TRUE(boxes_.Boxes().empty()) << "no VAT recapitulation asked";

    // Same document and settings, other printer: the text footer returns, and with it the
    // recapitulation question, so an answer is needed again.
    UsePrinter("LPT1");
    boxes_.Answer(kResultNo);
    PrintDocumentDeliveryNote(205, position);
    EXPECT_TRUE(Holds(Lines(), "Razitko a podpis")) << "a port prints the text footer";
    EXPECT_EQ(PortBytes().find("OBALY"), std::string::npos);
    // TearDown does not reset these two settings or the warehouse list, so they are put back here
    // for the tests that follow.
    BusinessConfig.receivedPackagingGroup = 0;
    ItemKeyConfig.iniMaterialGroupStorage = 0;
    FreeWarehouseList();
}

}  // namespace
}  // namespace kavlen
