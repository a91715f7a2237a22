// A new firm's bank accounts: the accounting system's list NAZVY06 that
// scripts/new_firm.sh gives it, filled as the accounting system fills it;
// "Účet:" of the invoice header picks an account with F4 and refuses one the
// list lacks, and the invoice printed to PDF names the bank, the account
// number and the variable symbol.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/text/code_page.h"
#include "main_window_tests/code_lists/new_firm_test_fixture.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

class NewFirmBankAccountTest : public NewFirmTest {};

// The list a new firm gets is empty, and a record the accounting system
// stores in it lies where its definition says: 53 words, the fields one
// after another from word 1, the deletion bit in word 52, the checksum last,
// then the end record.
TEST_F(NewFirmBankAccountTest, TheNewFirmsListIsEmptyAndAStoredRecordHasItsLayout) {
    auto bytes = [&] {
        std::ifstream in(File("FIRMA/NAZVY06.RDA"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string empty = bytes();
    ASSERT_EQ(empty.size(), 106u) << "only the end record";
    EXPECT_EQ(empty.substr(0, 2), "\xFF\xFF");
    EXPECT_TRUE(std::filesystem::exists(File("PRG/NAZVY06.RDF")));

    WriteAccounts({{"03", "Hlavní účet", "000019", "0001234567", "0100",
                    "CZ65 0800 0000 1920 0014 5399", "1"}});
    const std::string file = bytes();
    ASSERT_EQ(file.size(), 2 * 106u) << "the record and the end record";
    const std::string record = file.substr(0, 106);
    const std::string name = InputToKoi8("Hlavní účet"_kam.str());  // KOI8-CS in the table
    struct Field {
        std::size_t offset;
        std::string value;
    };
    for (const Field& f :
         std::initializer_list<Field>{{0, "03"},
                                      {2, name + std::string(30 - name.size(), ' ')},
                                      {32, "000019"},
                                      {38, "0001234567"},
                                      {48, "0100"},
                                      {52, "00"},
                                      {54, "CZ65 0800 0000 1920 0014 5399     "},
                                      {88, std::string(11, ' ')},
                                      {100, "1"}})
        EXPECT_EQ(record.substr(f.offset, f.value.size()), f.value) << "offset " << f.offset;
    EXPECT_EQ(static_cast<unsigned char>(record[102]) & 1, 0) << "live";
    EXPECT_EQ(file.substr(106, 2), "\xFF\xFF");
}

// "Účet:" offers the firm's live accounts (F4) and refuses a number the
// list lacks; 0, no account, passes. The invoice by bank transfer prints the
// picked account's bank, number and IBAN, and its number as the variable
// symbol.
TEST_F(NewFirmBankAccountTest, AnAccountPickedWithF4InTheInvoiceHeaderIsPrinted) {
    WriteAccounts(
        {{"01", "Hlavní účet", "000000", "0001234567", "0100", "", "0"},
         {"02", "Komerční", "000019", "0000000005", "0300", "CZ65 0800 0000 1920 0014 5399", "0"},
         {"03", "Zrušený", "000000", "0000000777", "0600", "", "1"}});
    StartMainWindow();
    PostingRulesByGroup(EnterGroupAndRules);
    SaleOnAnInvoice();
    MessageBoxScript script;
    std::vector<std::string> offered;
    std::string refused, notes, zero;
    const std::string invoice = File("faktura.pdf");
    SelectPdfPrinter(invoice);
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        testing::OnNextModalOf<TEditFAK>([&](TEditFAK* editor) {
            TInpStr* account = editor->InpStr9;
            EnterUntil(account);
            auto type = [&](const char* text) {
                account->setFocus();  // back into the field, which asks nothing
                account->selectAll();
                testing::TypeScreenText(account, text);
                QTest::keyClick(account, Qt::Key_Return);
                editor->activateWindow();
                (void)QTest::qWaitForWindowActive(editor);
            };
            // No account passes; one the list lacks, or a blocked one, does not.
            type("0");
            zero = account->hasFocus() ? "refused" : "passed";
            for (const char* unknown : {"7", "3"}) {
                type(unknown);
                if (!account->hasFocus()) refused += std::string(unknown) + " passed ";
            }
            testing::OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
                for (std::int32_t i = 0; i < w->Collection().Count(); ++i) {
                    std::string text;
                    w->Collection().GetText(i, text);
                    offered.push_back(CodePageToUtf8(FileCodePage, text));
                }
                w->ListBox->setCurrentIndex(w->ListBox->model()->index(1, 0));
                QTest::keyClick(w->ListBox, Qt::Key_Return);
            });
            account->setFocus();
            QTest::keyClick(account, Qt::Key_F4);
            editor->activateWindow();
            (void)QTest::qWaitForWindowActive(editor);
            QTest::keyClick(account, Qt::Key_Return);
            notes = editor->NoteBanka->text().toStdString() + "|" +
                    editor->NoteUcet->text().toStdString();
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            if (editor->isVisible()) editor->reject();
        });
        QTest::keyClick(list->ListBox, Qt::Key_Return);
        list->activateWindow();
        (void)QTest::qWaitForWindowActive(list);
        QTest::keyClick(list, Qt::Key_F3);
        list->close();
    });
    window_->MenuAction("Faktury")->trigger();
    EXPECT_EQ(zero, "passed");
    EXPECT_EQ(refused, "");
    std::vector<std::string> boxes;
    for (const auto& box : script.Boxes()) boxes.push_back(box.text);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Tento účet neexistuje v NAZVY06"_win.str(),
                                               "Tento účet je blokován!!!"_win.str()}));
    ASSERT_EQ(offered.size(), 2u) << "the live accounts, the blocked one left out";
    EXPECT_EQ(offered[0].rfind("  01 1234567/0100 ", 0), 0u) << offered[0];
    EXPECT_NE(offered[0].find("Hlavní účet"), std::string::npos) << offered[0];
    EXPECT_EQ(offered[1].rfind("  02 19-5/0300 ", 0), 0u) << offered[1];
    EXPECT_NE(notes.find("Komerční"), std::string::npos) << notes;
    EXPECT_NE(notes.find("19-5/0300"), std::string::npos) << notes;

    CreateInvoiceList(WorkingPeriod.MonthText);
    InvoiceHeaderRecord stored{};
    if (InvoiceList && !InvoiceList->Entries.empty()) InvoiceList->ReadHeader(0, stored);
    FreeCurrentInvoiceList();
    EXPECT_EQ(stored.bankAccount, 2);
    ASSERT_TRUE(std::filesystem::exists(invoice)) << "F3 printed the invoice";
    const std::string printed =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", invoice, "-"});
    for (const char* expected : {"Bankovní účet:", "Komerční", "Číslo účtu:", "19-5/0300",
                                 "IBAN: CZ6508000000192000145399", "variabilním symbolem"})
        EXPECT_NE(printed.find(expected), std::string::npos) << expected << "\n" << printed;
}

}  // namespace
}  // namespace kavlen
