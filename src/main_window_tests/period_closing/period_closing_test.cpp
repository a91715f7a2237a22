// The period closing as a user reaches it through the real main window: the
// new month (171) on a two-warehouse firm, its refusals, and the price
// list's repricing (178) and rebuild (373).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <sstream>

#include <QAction>
#include "agendas/packaging/packaging_cards.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/period_closing_test_support.h"
#include "period/closing/passing_card_file.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "sales/invoices/invoice_list.h"
#include "shell/installers/installers.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/month_document_file.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "ui/condition_builder.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/stock/stock_transfer.h"
#include "windows/period/archive/archive_dialogs.h"
#include "windows/period/closing/annual_recalculation.h"
#include "windows/period/closing/new_month.h"
#include "windows/period/closing/price_list_repricing.h"
#include "windows/stock/cards/stock_card_list.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;

constexpr const char* kReader = KAVLEN_SOURCE_DIR "/src/period/closing/testdata/read_card_file.py";

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

using testing::AnswerArchives;
// "Nový měsíc" answered "Ano", then the new-year choice (-1: cancelled).
void AnswerNewMonth(int yearChoice) {
    testing::OnNextModalOf<TOknoReorg>([yearChoice](TOknoReorg* w) {
        testing::OnNextModalOf<TNovyRokDlg>([yearChoice](TNovyRokDlg* d) {
            if (yearChoice < 0) {
                d->reject();
                return;
            }
            AnswerArchives(3);
            d->RadioButtons1()->button(yearChoice)->setChecked(true);
            d->accept();
        });
        QTest::mouseClick(w->Ano(), Qt::LeftButton);
    });
}

// The settings of the December close, once the main window has started:
// the key type changes with the new year.
void PrepareDecember() {
    ItemKeyConfig.defaultKeyType = 3;
    ItemKeyConfig.keyTypeStart[1] = "202612";  // type 2 from January 2027
    ItemKeyConfig.iniMaterialGroupStorage = 2;
    SetWorkingMonth(12);  // the working period's key type from the settings above
    Ks3ParConfig.activitiesGroup = 7;
    ProgramOptionsLow &= ~kOptNoAccountingTransfer;  // the month was not handed over: asked first
    SingleEntryBookkeeping = false;
}

class PeriodClosingTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2, false);
        testing::WritePeriod(12, 26);
    }
    // A card of the closing month with its balance as the year's opening.
    static StockCardRecord Card(std::string_view key, long double quantity, long double value,
                                int group = 0) {
        StockCardRecord c{};
        c.item = TextToItemKey(key, 3);
        c.flags = 1;
        c.name.Assign(std::string("Karta ") + std::string(key), true);
        c.vatCode = 5;
        c.balanceQuantity = quantity;
        c.balanceValue = value;
        c.yearOpeningQuantity = quantity;
        c.yearOpeningValue = value;
        c.averagePrice = quantity != 0 ? value / quantity : 0;
        for (int k = 0; k < 12; ++k) c.monthLinks[k] = -1;
        c.tail = -1;
        c.materialGroup = static_cast<std::uint8_t>(group);
        return c;
    }
    void WriteCards(const std::string& warehouse, int month, int year2,
                    std::vector<StockCardRecord> cards) {
        SortCardsByKey(cards, 3);
        TPassingCardFile file;
        ASSERT_TRUE(file.Begin(warehouse, month, year2));
        for (const StockCardRecord& c : cards) file.Append(c);
        ASSERT_TRUE(file.Commit());
    }
    std::string CardHost(const std::string& warehouse, int month, int year2) {
        return HostPath(CardFileNameOf(warehouse, month, year2));
    }
    static std::string Read(const std::vector<std::string>& args) {
        int exitCode = -1;
        std::vector<std::string> all{"python3", kReader};
        all.insert(all.end(), args.begin(), args.end());
        const std::string out = testing::ProgramOutput(all, &exitCode);
        EXPECT_EQ(exitCode, 0) << out;
        return out;
    }
    // Every file under the firm's folder with its bytes.
    std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(File("FIRMA")))
            if (e.is_regular_file()) files[e.path().string()] = ReadFileBytes(e.path().string());
        return files;
    }
    void StartOnDecember(THlavni& window) {
        Start(window);
        PrepareDecember();
        ASSERT_EQ(WorkingPeriod.Month, 12);
        ASSERT_EQ(ItemKeyTypeForPeriod(26, 12), 3);
        ASSERT_EQ(ItemKeyTypeForPeriod(27, 1), 2);
    }
    static std::string Key2(std::string_view text) { return Hex(TextToItemKey(text, 2)); }
    // Partner 12 took 3 crates (K1) in December: his packaging card of the month.
    static void PostDecemberPackaging() {
        DocumentRecord line{};
        line.flags = kDocMovement;
        line.warehouse = 1001;
        line.movementType = 60;
        line.firm = 12;
        line.item.Assign("K1", true);
        line.name.Assign("Bedna", true);
        line.unit = 1;
        line.quantity = 3.0;
        line.salePrice = 25.0;
        line.amount = 75.0;
        line.dayMonth = 1012;
        std::filesystem::create_directories(HostPath(YearDataDir("26")));
        PostPackagingLineOfMonth("12", "26", line, line, 201, 0, 0);
    }
};

TEST_F(PeriodClosingTest, DecemberCloseCarriesBothWarehousesIntoTheNewYear) {
    WriteCards("01/001", 12, 26,
               {Card("ZERO", 0, 0), Card("KEEP", 5, 50), Card("ABCDEFGHIJK1", 2, 20),
                Card("ABCDEFGHIJK2", 3, 45), Card("SERVICE", 0, 0, 7)});
    THlavni window;
    StartOnDecember(window);
    MessageBoxScript script;
    script.Answer(kResultYes)
        .Answer(kResultYes);  // not handed to the accounting system; "Opravdu?"
    AnswerNewMonth(0);        // "vyřadit vše"
    window.Dispatch(171);
    // Besides the two questions only what the archiver of the closing month
    // says (drive C: holds the test firm without all of a month's files).
    for (std::size_t i = 2; i < script.Boxes().size(); ++i)
        EXPECT_TRUE(script.Boxes()[i].text.find("Archiv") != std::string::npos ||
                    script.Boxes()[i].text.find("disketu") != std::string::npos ||
                    script.Boxes()[i].text.find("soubor nenalezen") != std::string::npos)
            << script.Boxes()[i].text;

    EXPECT_EQ(Read({"--period", HostPath(DataDirectory + "\\KS3PAR.000")}), "period 01 27\n");
    EXPECT_EQ(WorkingPeriod.Month, 1);
    EXPECT_EQ(WorkingPeriod.Year2, 27);
    std::ostringstream expected;
    expected << "period 01 27\ncards 3\n"
             << Key2("ABCDEFGHIJ") << " 1 5.00 65.00 5.00 13.00 -1\n"
             << Key2("KEEP") << " 1 5.00 50.00 5.00 10.00 -1\n"
             << Key2("SERVICE") << " 1 0.00 0.00 0.00 0.00 -1\n";
    EXPECT_EQ(Read({CardHost("01/001", 1, 27)}), expected.str());
    EXPECT_EQ(Read({CardHost("01/002", 1, 27)}), "period 01 27\ncards 0\n")
        << "a warehouse without cards";
    EXPECT_EQ(Read({CardHost("01/002", 12, 26)}), "period 12 26\ncards 0\n");
}

TEST_F(PeriodClosingTest, KeepAllKeepsCardsWithoutStock) {
    WriteCards("01/001", 12, 26, {Card("ZERO", 0, 0), Card("KEEP", 5, 50)});
    THlavni window;
    StartOnDecember(window);
    MessageBoxScript script;
    script.Answer(kResultYes).Answer(kResultYes);
    AnswerNewMonth(1);  // "ponechat vše"
    window.Dispatch(171);
    const std::string cards = Read({CardHost("01/001", 1, 27)});
    EXPECT_NE(cards.find("cards 2\n"), std::string::npos) << cards;
    EXPECT_NE(cards.find(Key2("ZERO") + " 1 0.00 0.00"), std::string::npos) << cards;
}

TEST_F(PeriodClosingTest, NoOrCancelledNewYearChangesNoByte) {
    WriteCards("01/001", 12, 26, {Card("KEEP", 5, 50)});
    testing::WriteFileBytes(File("FIRMA/DATA.R26/KVK0.M12"), "packaging cards of December");
    THlavni window;
    StartOnDecember(window);
    const auto before = Snapshot();
    {
        MessageBoxScript script;
        script.Answer(kResultYes).Answer(kResultNo);  // "Opravdu?" answered "Ne"
        testing::OnNextModalOf<TOknoReorg>(
            [](TOknoReorg* w) { QTest::mouseClick(w->Ano(), Qt::LeftButton); });
        window.Dispatch(171);
        ASSERT_EQ(script.Boxes().size(), 2u);
        EXPECT_EQ(script.Boxes()[0].text,
                  PrepareBoxText("Dosud nebyl proveden převod do Sadvik. Je to v pořádku?"_kam));
        EXPECT_EQ(script.Boxes()[1].text, PrepareBoxText("Opravdu?"_kam));
    }
    EXPECT_EQ(Snapshot(), before);
    {
        MessageBoxScript script;
        script.Answer(kResultYes).Answer(kResultYes);
        AnswerNewMonth(-1);  // "Zahájení nového roku" cancelled
        window.Dispatch(171);
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(WorkingPeriod.Month, 12);
}

TEST_F(PeriodClosingTest, OldMonthIsRefused) {
    WriteCards("01/001", 12, 26, {Card("KEEP", 5, 50)});
    THlavni window;
    StartOnDecember(window);
    SetWorkingMonth(11);  // an older month chosen in the month menu
    const auto before = Snapshot();
    MessageBoxScript script;
    script.Answer(kResultYes);
    window.Dispatch(171);
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes().back().text,
              PrepareBoxText("Přechod na nový měsíc nelze provést ve starém měsíci!"_kam));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PeriodClosingTest, AnotherStationInTheNetworkRefusesTheClose) {
    WriteCards("01/001", 12, 26, {Card("KEEP", 5, 50)});
    THlavni window;
    StartOnDecember(window);
    const auto before = Snapshot();
    MessageBoxScript script;
    testing::ChildProcess other("NewMonthOtherStation");
    ASSERT_EQ(other.ReadLine(), "running");
    window.Dispatch(171);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText("Nelze provést, nejsi v síti sám!"_kam));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(WorkingPeriod.Month, 12);
    other.WriteLine("quit");
    EXPECT_EQ(other.Wait(), 0);
}

// Another station in the network: it holds the semaphore file open.
KAVLEN_TEST_CHILD(NewMonthOtherStation) {
    DataDirectory = "F:\\FIRMA";
    OpenSemaphoreFile();
    testing::TellParent("running");
    testing::WaitForParent();
    CloseSemaphoreFile();
    return 0;
}

// Another station closes December through its own main window, killed by
// the fault seam at its n-th write (0: never); it says how many writes the
// close made.
KAVLEN_TEST_CHILD(CloseDecemberUntilKilled) {
    testing::PrepareSecondStation();
    THlavni window;
    if (!testing::ShowStarted(window)) return 3;
    PrepareDecember();
    MessageBoxScript script;
    script.Answer(kResultYes).Answer(kResultYes);
    AnswerNewMonth(0);
    SetWriteFault(std::stoll(args.at(0)), WriteFault::kKill);
    window.Dispatch(171);
    testing::TellParent(std::to_string(WritesCounted()));
    testing::ResetAfterMainWindow();
    return WorkingPeriod.Month == 1 ? 0 : 1;
}

// SIGKILL at every write of another station's close, a real process with
// its own main window: the survivor finds KS3PAR.000 in December with the
// closing month's card files untouched, or in January with both warehouses
// and the packaging cards carried as an uninterrupted close carries them;
// every card file there reads whole, and from December a repeated close ends
// as an uninterrupted one.
TEST_F(PeriodClosingTest, AStationKilledInTheCloseLeavesTheOldPeriodOrTheWholeNewOne) {
    WriteCards("01/001", 12, 26,
               {Card("ZERO", 0, 0), Card("KEEP", 5, 50), Card("ABCDEFGHIJK1", 2, 20),
                Card("ABCDEFGHIJK2", 3, 45)});
    WriteCards("01/002", 12, 26, {Card("OTHER", 4, 40)});
    PostDecemberPackaging();
    const testing::SavedDrives saved(std::filesystem::path(File("FIRMA")).parent_path());
    const std::string ks3par = HostPath(DataDirectory + "\\KS3PAR.000");
    const std::string packaging = HostPath(PackagingCardFileName("01", "27"));
    const auto packagingBytes = [&packaging] {
        return std::filesystem::exists(packaging) ? ReadFileBytes(packaging) : "<none>";
    };
    const std::vector<std::string> warehouses{"01/001", "01/002"};
    std::map<std::string, std::string> december, january;
    for (const std::string& w : warehouses) december[w] = ReadFileBytes(CardHost(w, 12, 26));

    std::int64_t writes = 0;
    {
        testing::ChildProcess whole("CloseDecemberUntilKilled", {"0"});
        writes = std::stoll(whole.ReadLine());
        ASSERT_EQ(whole.Wait(), 0);
    }
    ASSERT_EQ(Read({"--period", ks3par}), "period 01 27\n");
    for (const std::string& w : warehouses) january[w] = Read({CardHost(w, 1, 27)});
    ASSERT_NE(january["01/001"].find("cards 2\n"), std::string::npos) << january["01/001"];
    const std::string januaryPackaging = packagingBytes();
    ASSERT_NE(januaryPackaging, ReadFileBytes(HostPath(PackagingCardFileName("12", "26"))))
        << "the year closed on the partner's card";
    ASSERT_GT(writes, 4);

    for (std::int64_t n = 1; n <= writes; ++n) {
        saved.Restore();
        {
            testing::ChildProcess station("CloseDecemberUntilKilled", {std::to_string(n)});
            EXPECT_EQ(station.Wait(), 128 + 9) << n;
        }
        const std::string period = Read({"--period", ks3par});
        if (period == "period 01 27\n") {
            for (const std::string& w : warehouses)
                EXPECT_EQ(Read({CardHost(w, 1, 27)}), january[w]) << n << " " << w;
            EXPECT_EQ(packagingBytes(), januaryPackaging) << n << " packaging";
            continue;
        }
        ASSERT_EQ(period, "period 12 26\n") << n;
        for (const std::string& w : warehouses) {
            EXPECT_EQ(ReadFileBytes(CardHost(w, 12, 26)), december[w]) << n << " " << w;
            if (std::filesystem::exists(CardHost(w, 1, 27)))
                Read({CardHost(w, 1, 27)});  // whole when there
        }
        {
            testing::ChildProcess again("CloseDecemberUntilKilled", {"0"});
            again.ReadLine();
            EXPECT_EQ(again.Wait(), 0) << n;
        }
        EXPECT_EQ(Read({"--period", ks3par}), "period 01 27\n") << n;
        for (const std::string& w : warehouses)
            EXPECT_EQ(Read({CardHost(w, 1, 27)}), january[w]) << n << " " << w;
        EXPECT_EQ(packagingBytes(), januaryPackaging) << n << " packaging";
    }
}

// 174 in March: every warehouse's March cards rebuilt from February's and
// the month's documents (here none), with the month's compulsory archives.
TEST_F(PeriodClosingTest, RecalculationRebuildsTheMonthFromTheMonthBefore) {
    testing::WritePeriod(3, 26);
    StockCardRecord february = Card("KEEP", 5, 50);
    february.item = TextToItemKey("KEEP", 1);
    WriteCards("01/001", 2, 26, {february});
    WriteCards("01/001", 3, 26, {});
    THlavni window;
    Start(window);
    ASSERT_EQ(WorkingPeriod.Month, 3);
    ClearMonthDocumentFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2, false);
    MessageBoxScript script;
    AnswerArchives(2);
    window.Dispatch(174);
    std::ostringstream expected;
    expected << "period 03 26\ncards 1\n"
             << Hex(TextToItemKey("KEEP", 1)) << " 1 5.00 50.00 5.00 10.00 -1\n";
    EXPECT_EQ(Read({CardHost("01/001", 3, 26)}), expected.str());
    EXPECT_EQ(Read({CardHost("01/002", 3, 26)}), "period 03 26\ncards 0\n");
    for (const auto& box : script.Boxes())
        EXPECT_TRUE(box.text.find("Archiv") != std::string::npos ||
                    box.text.find("disketu") != std::string::npos)
            << box.text;
}

// The card list of warehouse 2 and its "Přepočítání" (180): that warehouse's
// month is rebuilt, the other warehouse's card file keeps every byte.
TEST_F(PeriodClosingTest, CardListRecalculatesItsOwnWarehouseOnly) {
    testing::WritePeriod(3, 26);
    StockCardRecord february = Card("KEEP", 5, 50);
    february.item = TextToItemKey("KEEP", 1);
    for (const char* warehouse : {"01/001", "01/002"}) {
        WriteCards(warehouse, 2, 26, {february});
        WriteCards(warehouse, 3, 26, {});
    }
    THlavni window;
    Start(window);
    ClearMonthDocumentFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2, false);
    const std::string first = ReadFileBytes(CardHost("01/001", 3, 26));
    MessageBoxScript script;
    std::string listed;
    testing::OnNextModalOf<TDialogSklad>([&listed](TDialogSklad* list) {
        listed = CurrentWarehouse;
        QAction* recalculate = nullptr;
        for (QAction* a : list->findChildren<QAction*>())
            if (a->text().contains(QString::fromUtf8("Přepočítání"))) recalculate = a;
        ASSERT_NE(recalculate, nullptr);
        AnswerArchives(2);
        recalculate->trigger();
    });
    window.Dispatch(302);
    EXPECT_EQ(listed, "01/002");
    std::ostringstream expected;
    expected << "period 03 26\ncards 1\n"
             << Hex(TextToItemKey("KEEP", 1)) << " 1 5.00 50.00 5.00 10.00 -1\n";
    EXPECT_EQ(Read({CardHost("01/002", 3, 26)}), expected.str());
    EXPECT_EQ(ReadFileBytes(CardHost("01/001", 3, 26)), first);
}

// The accounting system's transfer dialogs shown while it lives, each
// cancelled, with the working month each was shown in.
struct AccountingTransferWatch {
    AccountingTransferWatch() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* d = dynamic_cast<TDialogSpoj*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || d->property("seen").toBool()) return;
            d->setProperty("seen", true);
            months.push_back(WorkingPeriod.Month);
            d->reject();
        });
        timer.start(5);
    }
    QTimer timer;
    std::vector<int> months;
};

class YearRecalculationTest : public PeriodClosingTest {
protected:
    void SetUp() override {
        PeriodClosingTest::SetUp();
        testing::WritePeriod(3, 26);
        savedOptions_ = ProgramOptionsLow;
    }
    void TearDown() override {
        ProgramOptionsLow = savedOptions_;
        PeriodClosingTest::TearDown();
    }
    decltype(ProgramOptionsLow) savedOptions_{};
    static StockCardRecord Card1(std::string_view key, long double quantity, long double value) {
        StockCardRecord c = Card(key, quantity, value);
        c.item = TextToItemKey(key, 1);
        return c;
    }
    void StartInMarch(THlavni& window) {
        Start(window);
        ASSERT_EQ(WorkingPeriod.Month, 3);
        for (const char* mm : {"01", "02", "03"}) ClearMonthDocumentFile(mm, "26", false);
        SingleEntryBookkeeping = false;
    }
    // 447 with the first month's index and "Ano" (0) or "Ne" (1); tells
    // whether "Převod do účetnictví" was greyed.
    static void AnswerYearDialog(int firstMonth, int transfer, bool* greyed) {
        testing::OnNextModalOf<TRocniPrepDlg>([=](TRocniPrepDlg* d) {
            *greyed = !d->Prevod->isEnabled();
            d->Mesice->SetItemIndex(firstMonth);
            if (!*greyed) d->Prevod->SetItemIndex(transfer);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
    }
    std::string CardLine1(std::string_view key, const char* rest) {
        return Hex(TextToItemKey(key, 1)) + " " + rest + "\n";
    }
};

// The working month chosen: only March is rebuilt, January and February
// keep every byte, nothing is handed to the accounting system whether the
// user says "Ne" or the transfer is switched off (then greyed).
TEST_F(YearRecalculationTest, TheWorkingMonthAloneIsRebuiltAndNothingHandedOver) {
    for (const char* warehouse : {"01/001", "01/002"}) {
        WriteCards(warehouse, 1, 26, {Card1("OLD", 1, 1)});
        WriteCards(warehouse, 2, 26, {Card1("KEEP", 5, 50)});
    }
    THlavni window;
    StartInMarch(window);
    const std::string january = ReadFileBytes(CardHost("01/001", 1, 26));
    const std::string february = ReadFileBytes(CardHost("01/001", 2, 26));
    for (bool switchedOff : {false, true}) {
        SCOPED_TRACE(switchedOff);
        if (switchedOff)
            ProgramOptionsLow |= kOptNoAccountingTransfer;
        else
            ProgramOptionsLow &= ~kOptNoAccountingTransfer;
        WriteCards("01/001", 3, 26, {});
        AccountingTransferWatch transfers;
        MessageBoxScript script;
        bool greyed = false;
        UseInvoiceList(WorkingPeriod.MonthText);  // as the invoice agenda leaves it
        AnswerYearDialog(2, 1, &greyed);
        window.Dispatch(447);
        EXPECT_EQ(InvoiceList, nullptr) << "the old month's invoice list is freed";
        EXPECT_EQ(greyed, switchedOff);
        EXPECT_TRUE(transfers.months.empty());
        EXPECT_EQ(Read({CardHost("01/001", 3, 26)}),
                  "period 03 26\ncards 1\n" + CardLine1("KEEP", "1 5.00 50.00 5.00 10.00 -1"));
        EXPECT_EQ(ReadFileBytes(CardHost("01/001", 1, 26)), january);
        EXPECT_EQ(ReadFileBytes(CardHost("01/001", 2, 26)), february);
        ASSERT_FALSE(script.Boxes().empty());
        EXPECT_EQ(script.Boxes().back().text, PrepareBoxText("Přepočítání ukončeno."_kam));
        EXPECT_EQ(WorkingPeriod.Month, 3);
    }
}

// From February with "Ano": February, then March, each rebuilt from the
// month before and handed over once in calendar order; the months left
// below zero named in one message; March is the working month again.
TEST_F(YearRecalculationTest, MonthsAreRebuiltAndHandedOverInCalendarOrder) {
    for (const char* warehouse : {"01/001", "01/002"}) {
        WriteCards(warehouse, 1, 26, {Card1("KEEP", 5, 50), Card1("NEG", -1, -10)});
        WriteCards(warehouse, 2, 26, {});
        WriteCards(warehouse, 3, 26, {});
    }
    THlavni window;
    StartInMarch(window);
    ProgramOptionsLow &= ~kOptNoAccountingTransfer;
    AccountingTransferWatch transfers;
    MessageBoxScript script;
    bool greyed = true;
    AnswerYearDialog(1, 0, &greyed);
    window.Dispatch(447);
    EXPECT_FALSE(greyed);
    EXPECT_EQ(transfers.months, (std::vector<int>{2, 3}));
    const std::string cards = CardLine1("KEEP", "1 5.00 50.00 5.00 10.00 -1") +
                              CardLine1("NEG", "1 -1.00 -10.00 -1.00 10.00 -1");
    EXPECT_EQ(Read({CardHost("01/001", 2, 26)}), "period 02 26\ncards 2\n" + cards);
    EXPECT_EQ(Read({CardHost("01/002", 3, 26)}), "period 03 26\ncards 2\n" + cards);
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes().back().text,
              PrepareBoxText("Nalezena(y) položka(y) se záporným zůstatkem v měsících:"_kam.str() +
                             " " + ScreenToFile(MonthName(2)) + " " + ScreenToFile(MonthName(3))));
    EXPECT_EQ(WorkingPeriod.Month, 3);
}

// From February with "Ano", February's recalculation failing (a folder
// stands where a card file of 01/002 belongs): February is put back and says
// so, and the run stops there. March, which would be rebuilt from it, keeps
// every byte; nothing is handed over and no closing message follows.
TEST_F(YearRecalculationTest, TheRunStopsAtAMonthWhoseRecalculationFailed) {
    for (const char* warehouse : {"01/001", "01/002"}) {
        WriteCards(warehouse, 1, 26, {Card1("KEEP", 5, 50)});
        WriteCards(warehouse, 3, 26, {});
    }
    WriteCards("01/001", 2, 26, {Card1("KEEP", 5, 50)});
    std::filesystem::create_directories(CardHost("01/002", 2, 26));
    THlavni window;
    StartInMarch(window);
    ProgramOptionsLow &= ~kOptNoAccountingTransfer;
    const std::string february = ReadFileBytes(CardHost("01/001", 2, 26));
    const std::string march = ReadFileBytes(CardHost("01/001", 3, 26));
    AccountingTransferWatch transfers;
    MessageBoxScript script;
    bool greyed = true;
    AnswerYearDialog(1, 0, &greyed);
    window.Dispatch(447);
    EXPECT_TRUE(transfers.months.empty());
    std::vector<std::string> said;
    for (const auto& box : script.Boxes()) said.push_back(box.text);
    EXPECT_EQ(said, std::vector<std::string>{
                        "Přepočítání se nezdařilo, měsíc zůstal beze změny.\r"_win.str() +
                        CardFileNameOf("01/002", 2, 26)});
    EXPECT_EQ(ReadFileBytes(CardHost("01/001", 2, 26)), february);
    EXPECT_EQ(ReadFileBytes(CardHost("01/001", 3, 26)), march);
    EXPECT_EQ(WorkingPeriod.Month, 3);
}

// A March firm whose KAVLEN.INI configures two sale price levels; its price
// list holds three items of warehouse 01/001.
class PriceListRepricingTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        std::ofstream(HostPath(ProgramIniFileName()), std::ios::binary)
            << "[KS3PAR]\r\nCENY=POCCEN:2\r\n";
    }
    void TearDown() override {
        testing::CloseProgramCardFile();
        testing::CloseProgramPriceList();
        MainWindowFirmTest::TearDown();
    }
    // Price A of each item in the list as the rebuild left it.
    static std::vector<std::string> PricesA(std::initializer_list<const char*> items) {
        std::vector<std::string> out;
        for (const char* item : items) {
            char price[32];
            std::snprintf(price, sizeof price, "%.2f",
                          testing::SalePrices(CurrentWarehouse, item)[0]);
            out.push_back(std::string(item) + " " + price);
        }
        return out;
    }
    static std::string ListHost() { return HostPath(WorkingPeriod.YearDataDir + "KVCEN.002"); }
    static std::string ArchiveCopy(int n) {
        return HostPath(WorkingPeriod.YearDataDir + "Ceniky.Arc\\" + IntToStrZero(n, 6) +
                        "\\KVCEN.002");
    }
};

// "Cena A" < 30 built in the condition dialog, as a user types it.
void BuildPriceACondition() {
    testing::OnNextModalOf<TGenerPodminku>([](TGenerPodminku* b) {
        int row = -1;
        for (int i = 0; i < b->ONazvy->count(); ++i)
            if (b->ONazvy->item(i)->text().trimmed() == QStringLiteral("Cena A")) row = i;
        ASSERT_GE(row, 0);
        b->ONazvy->setFocus();
        b->ONazvy->setCurrentRow(row);
        QTest::keyClick(b->ONazvy, Qt::Key_Return);
        b->OAriOp->setCurrentRow(2);  // "<"
        QTest::keyClick(b->OAriOp, Qt::Key_Return);
        b->OKonst->selectAll();
        QTest::keyClicks(b->OKonst, QStringLiteral("30"));
        QTest::keyClick(b->OKonst, Qt::Key_Return);
        QTest::keyClick(b->OLogOp, Qt::Key_Return);  // "konec"
        QTest::keyClick(b->SlozPodm, Qt::Key_Return);
    });
}

// 178 "výběr": +10 % on price A rounded to "0,50 Kč" for the reduced-rate
// items whose price A is below 30. Only the item meeting both changes
// (23.37 -> 25.50); the list is archived first, and 373 archives it again.
TEST_F(PriceListRepricingTest, SelectionRepricesOnlyTheItemsMeetingTheConditionAndTheRate) {
    THlavni window;
    Start(window);
    ASSERT_EQ(Ks3ParConfig.salesPriceLevels, 2);
    testing::CreateCurrentCardFile();
    struct Item {
        const char* key;
        int vatCode;
        double priceA;
    };
    for (const Item& i : {Item{"100", 4, 23.37}, Item{"200", 4, 40}, Item{"300", 5, 20}}) {
        testing::PutCard(CurrentWarehouse, i.key, "Zbozi", 1, i.vatCode, 0, true);
        testing::PutSalePrices(CurrentWarehouse, i.key, {i.priceA, 0, 0, 0, 0});
    }
    testing::CloseProgramCardFile();
    testing::CloseProgramPriceList();
    const std::string before = ReadFileBytes(ListHost());

    MessageBoxScript boxes;
    testing::OnNextModalOf<TPrecenCeni>([](TPrecenCeni* d) {
        EXPECT_EQ(d->Ceny->Count(), 3) << "two levels and the base price";
        testing::TypeAndEnter(d->InpStr1, "10");
        d->RadioButtons2->SetItemIndex(1);  // "výběr"
        d->RadioButtons3->SetItemIndex(2);  // "0,50 Kč"
        d->RadioButtons4->SetItemIndex(0);  // "snížená"
        BuildPriceACondition();
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.Dispatch(178);
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes().front().text;
    EXPECT_EQ(PricesA({"100", "200", "300"}),
              (std::vector<std::string>{"100 25.50", "200 40.00", "300 20.00"}));
    EXPECT_EQ(ReadFileBytes(ArchiveCopy(1)), before);

    const std::string repriced = ReadFileBytes(ListHost());
    window.Dispatch(373);
    EXPECT_EQ(ReadFileBytes(ArchiveCopy(2)), repriced);
    EXPECT_EQ(PricesA({"100", "200", "300"}),
              (std::vector<std::string>{"100 25.50", "200 40.00", "300 20.00"}));
}

}  // namespace
}  // namespace kavlen
