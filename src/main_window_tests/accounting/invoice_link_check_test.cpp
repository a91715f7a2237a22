// The link test of a month's invoices reached as a user reaches it:
// "Faktury" (141), then 175 in the invoice window; its fault window and its
// repairs, read back by a reader of the table format.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <set>
#include <sstream>

#include "accounting/books/cash_book.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/accounting/handover/invoice_link_window.h"
#include "windows/sales/invoices/invoice_agenda_window.h"

namespace kavlen {

// Plants disagreements between invoice marks, the KOF table, revenue postings and the cash book,
// lets the fault window list and repair them, then checks the tables and marks. WriteMonth comes
// first: it creates the month's files and fills totals_, from which KofRow and Posting build the
// rows written to KOF and UCSPO. The document file and the invoice list are globals, so a step
// that opens them frees them before the invoice window is started. Run175 drives the two nested
// modal windows and returns what the fault window showed before the test acted in it.
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);

namespace {

using namespace accounting_test;
using Fields = std::map<std::string, std::string>;

// The width of 13 may pad the text, so the comparison with the cash book trims both sides.
std::string Amount(double v) {
    return RealToStr(v, 13, 2);
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class InvoiceLinkEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        WriteMovementType(5, "Prodej", 4);
    }
    // The par52 settings, the cash desks and the open month files are globals that outlive a test.
    // They are released here too, so that a test ended early by an ASSERT does not hand them to
    // the next one.
    void TearDown() override {
        BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
        FreeCashDesks();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // Hides the fixture's own Start. The automatic backup goes off because the tests write the
    // month's files themselves, outside the invoice window.
    static void Start(THlavni& window) {
        MainWindowFirmTest::Start(window);
        SetProgramOption(kOptAutoBackup, 0);
        WriteAccountingTables();
    }
    // Invoices over one document each (price 100), with the flags and payment forms.
    std::vector<std::int32_t> WriteMonth(
        const std::vector<std::pair<std::uint16_t, int>>& invoices) {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        CreateStockCardFile(CurrentWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateInvoiceList(WorkingPeriod.MonthText);
        std::vector<std::int32_t> numbers;
        // Document numbers run from 101 in the order of the list, so invoice k lies over document
        // 101 + k; the cash test relies on this when it edits document 102 for its second invoice.
        for (std::size_t k = 0; k < invoices.size(); ++k)
            numbers.push_back(InvoiceOverNewDocument(101 + static_cast<std::int32_t>(k), {{50, 2}},
                                                     invoices[k].second, 255, 0,
                                                     invoices[k].first));
        totals_.clear();
        // The expected amounts come from the stored headers, not from the price of 100, so they
        // follow whatever total the invoice was given. Stored reads through the list opened above,
        // hence the order before FreeCurrentInvoiceList.
        for (std::int32_t n : numbers) totals_[n] = Stored(n).total.ToDouble();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        return numbers;
    }
    // Works with or without an open invoice list: it opens one of its own if there is none and
    // frees just that one, so a caller's list stays open.
    static InvoiceHeaderRecord Stored(std::int32_t number) {
        const bool own = !InvoiceList;
        if (own) CreateInvoiceList(WorkingPeriod.MonthText);
        InvoiceHeaderRecord h{};
        h.number = number;
        InvoiceList->ReadByNumber(h);
        if (own) FreeCurrentInvoiceList();
        return h;
    }
    static bool Marked(std::int32_t number) { return (Stored(number).flags & kInvPosted) != 0; }
    // The number must come from WriteMonth; for an unknown one totals_[n] would quietly insert 0
    // and the row would carry a zero amount.
    Fields KofRow(std::int32_t n, double delta = 0) {
        const std::string v = Amount(totals_[n] + delta);
        return {{"FAKT", FullInvoiceNumberText(n)},
                {"KNIFA", "7"},
                {"KCS", v},
                {"VAL", v},
                {"ZUCT", "03"}};
    }
    // Two rows for one invoice, with the same amount once in KM and once in KD. A delta shifts
    // both, so the pair still balances but differs from the invoice total.
    std::vector<Fields> Posting(std::int32_t n, double delta = 0) {
        const std::string vs = Trim(FullInvoiceNumberText(n));
        return {{{"CD", vs},
                 {"VS", vs},
                 {"P2", "07443"},
                 {"KM", Amount(totals_[n] + delta)},
                 {"KD", "0.00"}},
                {{"CD", vs},
                 {"VS", vs},
                 {"P2", "07443"},
                 {"KM", "0.00"},
                 {"KD", Amount(totals_[n] + delta)}}};
    }
    // What 175 shows: the window's lines, labels and buttons, then `act` in it.
    struct Shown {
        // Stays false when no fault window came up, which tells that case from a window with an
        // empty list.
        bool window = false;
        std::vector<std::string> lines;
        std::set<std::pair<std::string, std::string>>
            kinds;  // invoice, the text after the document
        std::string hashes, ats, counts;
        bool unpostVisible = false;
    };
    // Both handlers are set before the call that opens their window, since trigger() and
    // HandleCommand(175) return only after the modal window has closed. For the same reason `act`
    // has to end the fault window. The captures by reference hold because everything runs before
    // this method returns.
    static Shown Run175(THlavni& window, const std::function<void(TChybyFakDlg*)>& act) {
        Shown shown;
        testing::OnNextModal([&](QWidget* list) {
            ASSERT_NE(qobject_cast<TDialogFAK*>(list), nullptr);
            testing::OnNextModalOf<TChybyFakDlg>([&](TChybyFakDlg* faults) {
                shown.window = true;
                for (int i = 0; i < faults->ListBox->count(); ++i) {
                    const QString line = faults->ListBox->item(i)->text();
                    shown.lines.push_back(line.toStdString());
                    // The line has fixed columns: the invoice in the first 10 characters, the
                    // fault text in up to 40 from position 21. The cut is made on the QString,
                    // where "č" counts as one; in UTF-8 bytes the columns would shift.
                    // kUnmarkedInKof, with 38 characters, still fits. A set makes the order of the
                    // list irrelevant.
                    shown.kinds.insert({line.left(10).trimmed().toStdString(),
                                        line.mid(21, 40).trimmed().toStdString()});
                }
                shown.hashes = faults->LabelSt1->text().toStdString();
                shown.ats = faults->LabelSt2->text().toStdString();
                shown.counts = faults->Pocty->text().toStdString();
                shown.unpostVisible = !faults->OdUctovat->isHidden();
                // Comes last, as `act` may change the list or close the window whose contents were
                // just copied.
                act(faults);
            });
            static_cast<TDialogFAK*>(list)->HandleCommand(175);
            list->close();
        });
        window.MenuAction("Faktury")->trigger();
        return shown;
    }
    std::map<std::int32_t, double> totals_;
};

const std::string kMissingInKof = "faktura označena, ale chybí v KOF";
const std::string kUnmarkedInKof = "faktura neoznačena, ale existuje v KOF";
const std::string kNoRevenue = "faktura není zúčtována do tržeb";
const std::string kNoDocument = "doklad neexistuje";

TEST_F(InvoiceLinkEntryTest, TheFaultWindowThenReconcileAndUnpostLeaveOnlyWhatTheyCannotRepair) {
    THlavni window;
    Start(window);
    // 0 marked, not in KOF (its revenue posted); 1 in KOF, unmarked; 2 marked,
    // in KOF, no revenue; 3 marked, in KOF, revenue off by 0.51; 4 missing a document.
    const std::vector<std::int32_t> n =
        WriteMonth({{kInvPosted, 0}, {0, 0}, {kInvPosted, 0}, {kInvPosted, 0}, {0, 0}});
    // Invoice 4 is unmarked and gets no KOF row, so these two agree and its missing document
    // remains its sole fault.
    WriteRows("KOF", FinancialDir() + "KOF.RDA", {KofRow(n[1]), KofRow(n[2]), KofRow(n[3])});
    std::vector<Fields> revenue = Posting(n[0]);
    for (const Fields& f : Posting(n[3], 0.51)) revenue.push_back(f);
    WriteRows("UCSPO", AccountingLinkFileOfKind(1), revenue);
    {
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateInvoiceList(WorkingPeriod.MonthText);
        InvoiceHeaderRecord h = Stored(n[4]);
        // WriteMonth created documents 101 to 105, so 999 points to none of them.
        h.links[1] = 999;
        InvoiceList->WriteHeader(InvoiceList->IndexOfNumber(n[4]), h);
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
    }
    const auto id = [&](int k) { return std::to_string(n[static_cast<std::size_t>(k)]); };

    // The first 175: every fault once, "#" and "@" counted and summed; "&Odblokovat", OK.
    MessageBoxScript script;
    script.Answer(kResultOk);
    const Shown first =
        Run175(window, [](TChybyFakDlg* f) { QTest::mouseClick(f->Button1, Qt::LeftButton); });
    ASSERT_TRUE(first.window);
    // The amount in brackets is the posted one, total plus 0.51, not the invoice's own total.
    EXPECT_EQ(
        first.kinds,
        (std::set<std::pair<std::string, std::string>>{
            {id(0), kMissingInKof},
            {id(1), kUnmarkedInKof},
            {id(2), kNoRevenue},
            {id(3), "v tržbách XW jiné koruny (" + RealToStrDec(totals_[n[3]] + 0.51, 2) + ")"},
            {id(4), kNoDocument}}))
        << Join(first.lines);
    EXPECT_EQ(first.hashes, ScreenToQString(FaultSumLine(1, '#', totals_[n[0]])).toStdString());
    EXPECT_EQ(first.ats, ScreenToQString(FaultSumLine(1, '@', totals_[n[1]])).toStdString());
    EXPECT_EQ(first.counts, "3 faktur z 5 je označeno jako zaúčtované");
    EXPECT_TRUE(first.unpostVisible);
    ASSERT_EQ(script.Boxes().size(), 1u) << "the question before the marks change";
    // Two marks change to follow KOF: invoice 0 loses its mark and invoice 1 gains one.
    EXPECT_NE(script.Boxes()[0].text.find(" 2 "), std::string::npos) << script.Boxes()[0].text;
    EXPECT_FALSE(Marked(n[0]));
    EXPECT_TRUE(Marked(n[1]));

    // The second 175: the newly marked invoice lacks revenue; "O&dúčtovat", OK.
    MessageBoxScript unpost;
    unpost.Answer(kResultOk);
    const Shown second =
        Run175(window, [](TChybyFakDlg* f) { QTest::mouseClick(f->OdUctovat, Qt::LeftButton); });
    // Invoices 1 and 2 lack revenue, 3 has the wrong amount and 4 its missing document. Invoice 0
    // has dropped out: it is now unmarked and absent from KOF, and its leftover postings are not
    // reported.
    EXPECT_EQ(second.kinds.size(), 4u) << Join(second.lines);
    ASSERT_EQ(unpost.Boxes().size(), 1u);
    EXPECT_NE(unpost.Boxes()[0].text.find(" 3 "), std::string::npos) << "three invoices leave KOF";
    EXPECT_NE(unpost.Boxes()[0].text.find(" 2 "), std::string::npos)
        << "the pair of postings of invoice 3";
    EXPECT_TRUE(ReadByFormat(FinancialDir() + "KOF.RDA", "KOF", {"FAKT"}).empty());
    std::vector<std::string> live = ReadByFormat(AccountingLinkFileOfKind(1), "UCSPO", {"CD"});
    for (std::string& row : live) row = Trim(row);
    const std::string vs0 = Trim(FullInvoiceNumberText(n[0]));
    // Invoice 0 had no KOF row when the unposting ran, so its two postings stay.
    EXPECT_EQ(live, (std::vector<std::string>{vs0, vs0})) << "invoice 3's postings marked deleted";
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(Marked(n[static_cast<std::size_t>(k)])) << k;

    // The third 175 finds only the missing document; Esc closes.
    const Shown third = Run175(window, [](TChybyFakDlg* f) { f->reject(); });
    EXPECT_EQ(third.kinds, (std::set<std::pair<std::string, std::string>>{{id(4), kNoDocument}}));
}

TEST_F(InvoiceLinkEntryTest, RevenuePostingTheCashPopUpAndNoWindowWithoutFaults) {
    THlavni window;
    Start(window);
    BusinessConfig.par52Method = 1;
    BusinessConfig.par52Range = 1;
    WriteCashDesks();
    const std::vector<std::int32_t> n = WriteMonth({{kInvPosted, 0}, {0, 1}});
    // Invoice 0 is marked and in KOF but has no revenue; invoice 1 is unmarked and not in KOF, so
    // it lacks just its cash document. That makes the two faults expected below.
    WriteRows("KOF", FinancialDir() + "KOF.RDA", {KofRow(n[0])});
    {  // The cash invoice's document names cash document 41, which the book lacks.
        OpenDocumentFile(WorkingPeriod.MonthText);
        DocumentRecord r{};
        ASSERT_TRUE(DocumentFile->ReadDocumentHeader(102, r));
        SetDocumentLinkField(41, r);
        DocumentFile->WriteHeaderRecord(102, r);
        CloseMonthDocumentFile();
    }
    MessageBoxScript script;
    // One answer is for the cash document added from the pop-up menu, the other for the revenue
    // posted by Button2.
    script.Answer(kResultOk);
    script.Answer(kResultOk);
    Run175(window, [&](TChybyFakDlg* f) {
        ASSERT_EQ(f->Faults.size(), 2u);
        // With two faults, the cash one is at row 0 or else at row 1, so the test does not depend
        // on their order.
        const int cash = f->Faults[0].kind == kFaultNoCashDocument ? 0 : 1;
        f->ListBox->setCurrentRow(cash);
        f->ListBoxMouseDown(QPoint(2, 2));
        EXPECT_TRUE(f->DoplnPOK->isEnabled());
        EXPECT_FALSE(f->VymazPOK->isEnabled());
        f->DoplnPOK->trigger();
        EXPECT_EQ(f->ListBox->count(), 1) << "the repaired line leaves the list";
        f->PopupMenu1->close();
        QTest::mouseClick(f->Button2, Qt::LeftButton);
    });
    const auto pok = ReadTable(FinancialDir() + "POK.RDA", ProductFolder + "POK", PokColumns());
    ASSERT_EQ(pok.size(), 1u);
    // The added record takes number 41, which the document already named, instead of a new one.
    EXPECT_EQ(Trim(pok[0].at("CD")), "41");
    EXPECT_EQ(Trim(pok[0].at("KCS")), Trim(Amount(totals_[n[1]])));
    const auto ucspo =
        ReadTable(AccountingLinkFileOfKind(1), ProductFolder + "UCSPO", UcspoColumns());
    ASSERT_GE(ucspo.size(), 2u) << "the missing revenue posted";
    EXPECT_EQ(Trim(ucspo[0].at("VS")), Trim(FullInvoiceNumberText(n[0])));
    EXPECT_EQ(script.Boxes().size(), 2u) << "each repair asks first";

    // Now nothing is wrong: the slot without "show always" shows no window.
    bool shown = false;
    // A window appearing here would block RunInvoiceLinkTest. The timer fires inside that window's
    // event loop, notes it and closes it, so the test fails instead of hanging.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    watch.start(5);
    // This call bypasses the invoice window, so the test opens the month's files itself; TearDown
    // frees them.
    OpenDocumentFile(WorkingPeriod.MonthText);
    CreateInvoiceList(WorkingPeriod.MonthText);
    RunInvoiceLinkTest(false);
    watch.stop();
    EXPECT_FALSE(shown);
}

TEST_F(InvoiceLinkEntryTest, KofHeldByAnotherStationMakesTheUnpostingRefuse) {
    THlavni window;
    Start(window);
    const std::vector<std::int32_t> n = WriteMonth({{0, 0}});
    // A KOF row for an unmarked invoice is the fault that brings up the window with its unposting
    // button.
    WriteRows("KOF", FinancialDir() + "KOF.RDA", {KofRow(n[0])});
    testing::ChildProcess other("HoldKof", {DataDirectory});  // the KOF hand-over's tests define it
    // Waiting for "held" makes sure the other process has KOF before the button is clicked.
    ASSERT_EQ(other.ReadLine(), "held");
    MessageBoxScript script;
    // The answer is for the question; the second box is the refusal, and the KOF row must survive
    // it.
    script.Answer(kResultOk);
    Run175(window, [](TChybyFakDlg* f) { QTest::mouseClick(f->OdUctovat, Qt::LeftButton); });
    other.WriteLine("done");
    EXPECT_EQ(other.Wait(), 0);
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[1].text, "Nelze provést:\rKOF používá jiná stanice"_win.str());
    EXPECT_EQ(ReadByFormat(FinancialDir() + "KOF.RDA", "KOF", {"FAKT"}).size(), 1u);
}

}  // namespace
}  // namespace kavlen
