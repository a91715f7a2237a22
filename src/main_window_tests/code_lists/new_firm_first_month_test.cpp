// A new firm's first month walked as a new user walks it, with keys and
// clicks: the dates a header proposes in January, the partner an invoice
// made from a header takes, the movement type a new header proposes, a text
// typed past its field's width, the empty list of the firm's bank accounts,
// and the words of a receipt's missing supplier.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <regex>

#include "main_window_tests/code_lists/new_firm_test_fixture.h"
#include "partners/partner_register.h"
#include "ui/dialogs/input_field.h"
#include "windows/partners/partner_edit_dialog.h"

namespace kavlen {
namespace {

class NewFirmFirstMonthTest : public NewFirmTest {
protected:
    void EnterRules() { PostingRulesByGroup(EnterGroupAndRules); }
    static std::string Shown(TInpStr* field) { return StripChar('B', ' ', field->ScreenText()); }
    static void BackTo(QWidget* window) {
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
    }
    static std::vector<std::string> Texts(const MessageBoxScript& script) {
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.text);
        return texts;
    }
};

// January worked on a December day: the document header proposes a day of
// January, the one the invoice made from it proposes, not today's December
// date it would then refuse with "Pohyb mimo aktuální měsíc!".
TEST_F(NewFirmFirstMonthTest, AHeaderInJanuaryProposesTheInvoicesDate) {
    StartMainWindow(1, 2027);
    EnterRules();
    std::string documentDate, invoiceDate;
    InNewHeader("1", "89", [&](TPoriVetaA* d) {
        documentDate = Shown(d->InpStr7);
        EnterUntil(d->dCisFak);
        testing::OnNextModalOf<TEditFAK>([&](TEditFAK* editor) {
            invoiceDate = Shown(editor->InpStr5);
            editor->reject();
        });
        QTest::keyClick(d->dCisFak, Qt::Key_Return);
    });
    const DateNum expected =
        std::clamp(TodayNum(), EncodeDateNum(1, 1, 2027), EncodeDateNum(31, 1, 2027));
    const DateParts day = DecodeDateNum(expected);
    EXPECT_EQ(std::stoi(documentDate), day.day * 100 + day.month) << documentDate;
    EXPECT_EQ(DateTextToNum(invoiceDate, 3), expected) << invoiceDate;
}

// The invoice made from a sale's header while "číslo firmy" holds only the
// number a new partner would get: its editor asks for the customer instead
// of naming the last one, which the document never named.
TEST_F(NewFirmFirstMonthTest, TheInvoiceOfAHeaderNamesNoPartnerTheHeaderDidNot) {
    MessageBoxScript script;
    StartMainWindow();
    EnterRules();
    EnterDocument("1", "42", {{"1002", "Matice M8", "2", "100"}});  // makes partner 1
    std::string proposed, customer = "not opened";
    InNewHeader("3", "89", [&](TPoriVetaA* d) {
        EnterUntil(d->dCisFak);
        proposed = Shown(d->InpStr2);
        testing::OnNextModalOf<TEditFAK>([&](TEditFAK* editor) {
            customer = Shown(editor->Odberatel);
            editor->reject();
        });
        QTest::keyClick(d->dCisFak, Qt::Key_Return);
    });
    EXPECT_EQ(proposed, "2") << "the number a new partner would get";
    EXPECT_TRUE(customer.empty() || customer == "0") << customer;
}

// A new header takes the last document's movement type and says it is a
// proposal, until it is typed over; an empty type asks for one; the
// partner's name stands beside its number.
TEST_F(NewFirmFirstMonthTest, TheMovementTypeIsAskedForAndItsProposalSaidSo) {
    StartMainWindow();
    EnterRules();
    {
        MessageBoxScript script;
        bool proposalShown = true, stays = false;
        InNewHeader("1", "", [&](TPoriVetaA* d) {
            proposalShown = d->TypeProposalLabel->isVisible();
            QTest::keyClick(d->dDP, Qt::Key_Return);
            stays = d->dDP->hasFocus();
        });
        EXPECT_FALSE(proposalShown) << "nothing proposed in the first header";
        EXPECT_TRUE(stays);
        EXPECT_EQ(Texts(script),
                  std::vector<std::string>{"Zadejte druh pohybu (F4 nabídne seznam)."_win.str()});
    }
    // The next header in the same list, after a receipt.
    MessageBoxScript script;
    std::string proposed, partnerName;
    bool shown = false, hiddenWhenTyped = false;
    EnterDocument("1", "42", {{"1002", "Matice M8", "2", "100"}}, {}, [&](TDialogVetyA* list) {
        testing::OnNextModalOf<TPoriVetaA>([&](TPoriVetaA* d) {
            Type(d->dDoklad, "2");
            EnterUntil(d->dDP);
            proposed = Shown(d->dDP);
            shown = d->TypeProposalLabel->isVisible();
            testing::TypeScreenText(d->dDP, "82");
            hiddenWhenTyped = !d->TypeProposalLabel->isVisible();
            QTest::keyClick(d->dDP, Qt::Key_Return);
            EnterUntil(d->InpStr2);
            Type(d->InpStr2, "1");
            partnerName = d->PartnerNote->text().toStdString();
            d->reject();
        });
        BackTo(list);
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
    });
    EXPECT_EQ(proposed, "42");
    EXPECT_TRUE(shown) << "the last document's type is said to be a proposal";
    EXPECT_TRUE(hiddenWhenTyped);
    EXPECT_NE(partnerName.find("Dodavatel"), std::string::npos) << partnerName;
    for (const std::string& text : Texts(script))
        EXPECT_EQ(text.find("Zadejte druh"), std::string::npos) << text;
}

// An e-mail address longer than its field: leaving the field says so and
// asks; No keeps the cursor there, Yes keeps the text cut.
TEST_F(NewFirmFirstMonthTest, ATextTypedPastItsFieldIsKeptCutOnlyAfterYes) {
    StartMainWindow();
    EnterRules();
    const QString address = QStringLiteral("dvorak.objednavky@stavebniny-dvorak.cz");
    for (const bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted" : "typed");
        const char* partner = pasted ? "2" : "1";
        MessageBoxScript script;
        script.Answer(kResultOk);  // "Není vyplněno DIČ" on the way
        bool keptAfterNo = false, leftAfterYes = false;
        std::string stored;
        InNewHeader(partner, "42", [&](TPoriVetaA* d) {
            EnterUntil(d->InpStr2);
            testing::OnNextModalOf<TAktPolODB>([&](TAktPolODB* p) {
                testing::TypeScreenText(QApplication::focusWidget(), "Stavebniny");
                TInpStr* mail = nullptr;
                for (auto* field : p->Fields)
                    if (auto* f = dynamic_cast<TInpStr*>(field);
                        f && !mail && f->MyLabel() &&
                        f->MyLabel()->text() == QStringLiteral("E-mail"))
                        mail = f;
                ASSERT_NE(mail, nullptr);
                for (int i = 0; i < 80 && !mail->hasFocus() && QApplication::focusWidget(); ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                ASSERT_TRUE(mail->hasFocus());
                script.Answer(kResultNo).Answer(kResultYes);
                if (pasted) {
                    QGuiApplication::clipboard()->setText(address);
                    QTest::keyClick(mail, Qt::Key_V, Qt::ControlModifier);
                } else {
                    QTest::keyClicks(mail, address);
                }
                QTest::keyClick(mail, Qt::Key_Return);
                keptAfterNo = mail->hasFocus();
                BackTo(p);
                QTest::keyClick(mail, Qt::Key_Return);
                leftAfterYes = !mail->hasFocus();
                stored = Shown(mail);
                QTest::mouseClick(p->OKButton, Qt::LeftButton);
                if (p->isVisible()) p->reject();
            });
            Type(d->InpStr2, partner);
        });
        std::vector<std::string> cut;
        for (const std::string& text : Texts(script))
            if (text.find("nevešel"_win.str()) != std::string::npos) cut.push_back(text);
        ASSERT_EQ(cut.size(), 2u) << "the cut text is asked about as the field is left";
        EXPECT_NE(cut[0].find("dvorak.objednavky@stavebni\""), std::string::npos) << cut[0];
        EXPECT_TRUE(keptAfterNo);
        EXPECT_TRUE(leftAfterYes);
        EXPECT_EQ(stored, "dvorak.objednavky@stavebni");
    }
}

// F4 on "Účet:" of a new firm, whose list of bank accounts is empty, says
// so and where the accounts come from.
TEST_F(NewFirmFirstMonthTest, F4OnAnEmptyListOfBankAccountsSaysWhereTheyComeFrom) {
    StartMainWindow();
    EnterRules();
    SaleOnAnInvoice();
    MessageBoxScript script;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        testing::OnNextModalOf<TEditFAK>([&](TEditFAK* editor) {
            EnterUntil(editor->InpStr9);
            QTest::keyClick(editor->InpStr9, Qt::Key_F4);
            editor->reject();
        });
        QTest::keyClick(list->ListBox, Qt::Key_Return);
        list->close();
    });
    window_->MenuAction("Faktury")->trigger();
    const std::vector<std::string> boxes = Texts(script);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("prázdný"_win.str()), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("NAZVY06"), std::string::npos) << boxes[0];
}

// The invoice printed for a new firm whose account has an IBAN and neither a
// currency name nor a BIC in its list, with no constant symbol given: its
// labels keep a blank before their values, and none stands empty.
TEST_F(NewFirmFirstMonthTest, ThePrintedInvoiceLeavesNoLabelEmpty) {
    WriteAccounts({{"01", "Hlavní účet", "000000", "0001234567", "0100",
                    "CZ65 0800 0000 1920 0014 5399", "0"}});
    StartMainWindow();
    EnterRules();
    SaleOnAnInvoice();
    const std::string invoice = File("faktura.pdf");
    SelectPdfPrinter(invoice);
    MessageBoxScript script;  // a due date on a holiday is only warned of
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        testing::OnNextModalOf<TEditFAK>([&](TEditFAK* editor) {
            // The list's one account fills "Účet:" as the cursor passes it.
            for (int i = 0; i < 30 && editor->isVisible() && QApplication::focusWidget() &&
                            QApplication::focusWidget() != editor->OKButton;
                 ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(std::atoi(Shown(editor->InpStr9).c_str()), 1);
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            if (editor->isVisible()) editor->reject();
        });
        QTest::keyClick(list->ListBox, Qt::Key_Return);
        BackTo(list);
        QTest::keyClick(list, Qt::Key_F3);
        list->close();
    });
    window_->MenuAction("Faktury")->trigger();
    ASSERT_TRUE(std::filesystem::exists(invoice));
    const std::string printed =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", invoice, "-"});
    const auto has = [&](const char* pattern) {
        return std::regex_search(printed, std::regex(pattern));
    };
    EXPECT_TRUE(has("Bankovní účet: +Hlavní účet")) << printed;
    EXPECT_TRUE(has("1234567/0100")) << printed;
    EXPECT_FALSE(has("\\(\\)")) << "no currency, no brackets\n" << printed;
    EXPECT_FALSE(has("BIC:")) << printed;
    EXPECT_FALSE(has("[Kk]onst(\\.|antní) symbol")) << printed;
    EXPECT_TRUE(has("Odběratel: +Dodavatel")) << printed;
    EXPECT_TRUE(has("Dodací list: +[0-9]")) << printed;
}

// A receipt's partner is its supplier: a number the register lacks, its
// partner editor left with Esc, says "Dodavatel neexistuje".
TEST_F(NewFirmFirstMonthTest, AReceiptsMissingPartnerIsItsSupplier) {
    StartMainWindow();
    EnterRules();
    MessageBoxScript script;
    InNewHeader("1", "42", [&](TPoriVetaA* d) {
        EnterUntil(d->InpStr2);
        testing::OnNextModalOf<TAktPolODB>([](TAktPolODB* p) { p->reject(); });
        Type(d->InpStr2, "7");
    });
    EXPECT_EQ(Texts(script), std::vector<std::string>{"Dodavatel neexistuje"_win.str()});
}

}  // namespace
}  // namespace kavlen
