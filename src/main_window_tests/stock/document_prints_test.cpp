// The main road of a stock document as a user walks it: menu command 101
// (documents of warehouse 1) through the main window, Insert, the header
// dialog, two lines of one item entered and posted in the lines window, then
// F3 in the document list prints the receipt on the PDF printer of document
// kind 1.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "base/files/system_helpers.h"
#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/stock_card_record.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/chem_register_test_fixture.h"
#include "platform/host_path.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "shell/command_dispatcher.h"
#include "shell/installers/installers.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace testing {
void CreateWarehouseCards(std::string_view warehouse);
bool StoredCard(std::string_view warehouse, std::string_view itemText, StockCardRecord& card);
void CloseProgramCardFile();
}  // namespace testing
namespace {

void Type(TInpStr* field, std::string_view text) {
    ASSERT_TRUE(field->hasFocus()) << text;
    field->selectAll();
    testing::TypeScreenText(field, text);
    // A full field moves on by itself.
    if (field->hasFocus()) QTest::keyClick(field, Qt::Key_Return);
}

// Enters one line of item 100 and confirms it; the name is typed only when
// the dialog asks for it (a new card).
void EnterLine(TPoriVetaB* d, const char* price, const char* quantity) {
    Type(d->SklPol, "100");
    if (d->Nazev->hasFocus()) Type(d->Nazev, "Sroub M6");
    for (int i = 0; i < 6 && !d->CenaJe->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Type(d->CenaJe, price);
    Type(d->Mnoz, quantity);
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
}

class StockPrintEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // Type 1: a receipt (characteristic 9) without header fields.
        // Type 61: an issued invoice.
        std::ofstream types(File("FIRMA/KVC01.DAT"), std::ios::binary);
        for (auto [code, characteristic] : {std::pair{1, 9}, std::pair{61, 4}}) {
            MovementTypeRecord r{};
            r.code = static_cast<std::uint8_t>(code);
            r.name = "Pohyb";
            r.characteristic = static_cast<std::uint8_t>(characteristic);
            types.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
        std::ofstream printers(File("PRG/DokumPRN.INI"), std::ios::binary);
        for (int kind : {kDocumentKindDoklady, 3})
            printers << DocumentKindName(kind) << "=" << PdfPrinterName() << ",0\r\n";
        ResetPrintStation();
    }
    // Documents `number`, `number` + 1, ... of warehouse 1001 in a new month
    // file, one for each name: one line of `type`, 3 x 12.50 of item 200 under
    // that name; the document's number is also its delivery-note number.
    static void StoreDocuments(std::int32_t number, int type,
                               std::initializer_list<const char*> names) {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        for (const char* name : names) {
            ASSERT_TRUE(DocumentFile->RegisterDocument(number, 1001, 0));
            DocumentRecord line{};
            TDocumentFile::InitRecord(line);
            line.flags = kDocMovement;
            line.ordinal = 1;
            line.number = number;
            line.warehouse = 1001;
            line.movementType = static_cast<std::uint8_t>(type);
            line.headerValue = number;
            line.dayMonth = 503;
            line.name = name;
            line.item = TextToItemKey("200", ItemKeyType());
            line.unit = 1;
            line.vatRateCode = 5;
            line.quantity = 3;
            line.salePrice = 12.5;
            std::int32_t recno = -1;
            DocumentFile->WriteMovementRecord(line, recno, -1, kOpNew, true);
            DocumentFile->ReleaseDocument(number++);
        }
        CloseMonthDocumentFile();
    }
    // Document 58: one issued-invoice line.
    static void StoreIssuedDocument(const char* name) { StoreDocuments(58, 61, {name}); }
    // Triggers the list's menu command (submenus included) and gives the
    // printed PDF's text, empty when nothing was printed.
    static std::string PrintFromMenu(TDialogVetyA* list, int tag, const std::string& pdf) {
        std::filesystem::remove(pdf);
        SelectPdfPrinter(pdf);
        // The user picks the document: each print clears the selection.
        const QRect row = list->ListBox->visualRect(list->ListBox->currentIndex());
        QTest::mouseClick(list->ListBox->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        for (QAction* action : list->PopupMenu->findChildren<QAction*>())
            if (action->property("tag").toInt() == tag) action->trigger();
        return std::filesystem::exists(pdf)
                   ? testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"})
                   : std::string();
    }
    // Command 101 through the main window until its windows are closed; the
    // only message a delivery-note print may show is its recapitulation question.
    static void RunDocumentAgendaPrinting(const MessageBoxScript& script) {
        LastDispatchedTag = 0;
        PostToMainWindow(101);
        ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag == 101; }, 20000));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
        for (const auto& box : script.Boxes())
            if (box.text != std::string("Tisknout daňovou rekapitulaci?"_win))
                ADD_FAILURE() << box.text;
    }
    void TearDown() override {
        ClosePrintOutput();
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
};

TEST_F(StockPrintEntryTest, ReceiptOfTwoLinesPostedAndPrintedWithF3) {
    THlavni window;
    Start(window);
    // The firm's material groups have their stock account, which every
    // line's accounts start from.
    ASSERT_NE(MSAccountMap, nullptr);
    MSAccountMap->Append({1, 99, 131000, 0});
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");
    const std::string pdf = File("doklad.pdf");
    SelectPdfPrinter(pdf);

    MessageBoxScript script;
    int linesPosted = 0;
    bool printed = false;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TPoriVetaA>([](TPoriVetaA* d) {
            Type(d->dDoklad, "57");
            // The one warehouse's pick list fills it in and moves on.
            EXPECT_TRUE(QTest::qWaitFor([d] { return d->dDP->hasFocus(); }, 5000));
            EXPECT_EQ(TextToLong(d->dSklad->ScreenText()), 1001);
            Type(d->dDP, "1");
            Type(d->InpStr7, "1503");
            QPointer<QWidget> alive = d;
            for (int i = 0; i < 12 && alive && alive->isVisible() &&
                            !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
                 ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            EnterLine(d, "100", "10");
            linesPosted += !d->isVisible();
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* second) {
                EnterLine(second, "120", "10");
                linesPosted += !second->isVisible();
                testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* third) {
                    QTest::keyClick(third, Qt::Key_Escape);
                    testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
                        EXPECT_EQ(lines->Lines->Count(), 2);
                        QTest::keyClick(lines->ListBox, Qt::Key_Escape);
                    });
                });
            });
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        ASSERT_EQ(list->ItemCount(), 1);
        // Back from the lines window, as the window manager gives it back.
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        // The window's activation opens its search menu (command 0 is also
        // the search button's): the user closes it.
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        QTest::keyClick(list->ListBox, Qt::Key_F3);
        printed = std::filesystem::exists(pdf);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    LastDispatchedTag = 0;
    PostToMainWindow(101);
    ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag == 101; }, 20000));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(linesPosted, 2);

    StockCardRecord card{};
    ASSERT_TRUE(testing::StoredCard("01/001", "100", card));
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 20);
    EXPECT_DOUBLE_EQ(card.balanceValue.ToDouble(), 2200);
    EXPECT_DOUBLE_EQ(card.averagePrice.ToDouble(), 110);

    ASSERT_TRUE(printed) << "F3 printed the receipt";
    const std::string text =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    // The title's spaced letters come out of pdftotext run together.
    for (const char* expected : {"PŘÍJEMKA", "strana: 1", "Sroub M6", "100.00", "120.00", "1000.00",
                                 "1200.00", "2200.00", "20.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// The picking list (222) and the delivery note (205) of an issued-invoice
// document from the document list's menu, on the PDF printer of kind 3.
TEST_F(StockPrintEntryTest, PickingListAndDeliveryNoteFromTheDocumentListMenu) {
    THlavni window;
    Start(window);
    StoreIssuedDocument("Sroub M6");
    MessageBoxScript script;
    std::string picking, delivery;
    const std::string pdf = File("dodaci.pdf");
    const auto run = [&](TDialogVetyA* list, int tag) { return PrintFromMenu(list, tag, pdf); };
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        EXPECT_EQ(list->ItemCount(), 1);
        picking = run(list, 222);
        script.Answer(kResultNo);  // no VAT recapitulation on the delivery note
        delivery = run(list, 205);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    RunDocumentAgendaPrinting(script);
    EXPECT_NE(picking.find("V Y C H Y S T"), std::string::npos) << picking;
    EXPECT_NE(picking.find("počet položek = 1"), std::string::npos) << picking;
    EXPECT_EQ(picking.find("37.50"), std::string::npos) << "no prices on a picking list";
    EXPECT_NE(delivery.find("Sroub M6"), std::string::npos) << delivery;
    EXPECT_NE(delivery.find("37.50"), std::string::npos) << "the delivery total\n" << delivery;
}

// The consignment notes A (206) and B (207) of a document whose item is a
// dangerous substance, from the list menu's submenu: the title under the
// head, A's shipper sentence, B's exemption declaration.
TEST_F(StockPrintEntryTest, ConsignmentNotesFromTheDocumentListMenu) {
    THlavni window;
    Start(window);
    StoreIssuedDocument("200 Benzin");
    testing::WriteOneSubstance(TextToItemKey("200", ItemKeyType()));
    const std::string pdf = File("nakladni.pdf");
    struct Case {
        int tag;
        const char* shown;
        const char* notShown;
    };
    const Case cases[] = {{206, "toto společné", "vynětí"},
                          {207, "vynětí z platnosti", "toto společné"}};
    std::string printed[2];
    MessageBoxScript script;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        for (int i = 0; i < 2; ++i) {
            script.Answer(kResultNo);  // no VAT recapitulation
            printed[i] = PrintFromMenu(list, cases[i].tag, pdf);
        }
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    RunDocumentAgendaPrinting(script);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].tag);
        const std::string& text = printed[i];
        EXPECT_NE(text.find("Nákladní list pro přepravu nebezpečných věcí"), std::string::npos)
            << text;
        EXPECT_NE(text.find("UN 1203 BENZIN"), std::string::npos) << text;
        EXPECT_NE(text.find(cases[i].shown), std::string::npos) << text;
        EXPECT_EQ(text.find(cases[i].notShown), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// The port's output of every job while the test holds the FIFO open.
class PortPipe {
public:
    explicit PortPipe(const std::string& path) {
        ::mkfifo(path.c_str(), 0600);
        fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
    }
    ~PortPipe() {
        if (fd_ >= 0) ::close(fd_);
    }
    std::string Take() {
        std::string out;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }

private:
    int fd_ = -1;
};

// The printer of a document kind is port LPT1, a pipe the test reads, in
// the test's folder `root` (ending in a slash); the pipe's path.
std::string RouteToPort(int kind, const std::string& root) {
    const std::string pipe = root + "lpt1.prn";
    setenv("XDG_CONFIG_HOME", (root + "config").c_str(), 1);
    std::filesystem::create_directories(root + "config/kavlen");
    std::ofstream(root + "config/kavlen/station.ini", std::ios::binary)
        << "[Ports]\nLPT1=" << pipe << "\n";
    std::ofstream(root + "PRG/DokumPRN.INI", std::ios::binary | std::ios::trunc)
        << DocumentKindName(kind) << "=LPT1,0\r\n";
    ResetPrintStation();
    return pipe;
}

// Clicks the rows from..to of the list, as a click and a shift-click.
void SelectRows(TDialogVetyA* list, int from, int to) {
    const auto click = [list](int row, Qt::KeyboardModifiers keys) {
        const QRect r = list->ListBox->visualRect(list->ListBox->model()->index(row, 0));
        QTest::mouseClick(list->ListBox->viewport(), Qt::LeftButton, keys, r.center());
    };
    click(from, Qt::NoModifier);
    click(to, Qt::ShiftModifier);
}

// F3 prints every selected document and clears its selection mark; with no
// row selected it prints nothing.
TEST_F(StockPrintEntryTest, F3PrintsEachSelectedDocumentAndClearsItsMark) {
    THlavni window;
    Start(window);
    StoreDocuments(61, 1, {"Prvni", "Druha", "Treti", "Ctvrta"});
    PortPipe port(RouteToPort(kDocumentKindDoklady, File("")));

    MessageBoxScript script;
    std::string three, none;
    bool marksLeft = true;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        ASSERT_EQ(list->ItemCount(), 4);
        // The first three rows; the fourth stays out.
        SelectRows(list, 0, 2);
        QTest::keyClick(list->ListBox, Qt::Key_F3);
        three = port.Take();
        marksLeft = false;
        for (int i = 0; i < 4; ++i)
            marksLeft = marksLeft || list->IsSelected(i) || list->GetCollection()->IsMarked(i);
        QTest::keyClick(list->ListBox, Qt::Key_F3);
        none = port.Take();
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    RunDocumentAgendaPrinting(script);
    unsetenv("XDG_CONFIG_HOME");
    for (const char* name : {"Prvni", "Druha", "Treti"})
        EXPECT_NE(three.find(name), std::string::npos) << name << "\n" << three;
    EXPECT_EQ(three.find("Ctvrta"), std::string::npos) << three;
    EXPECT_FALSE(marksLeft);
    EXPECT_EQ(none, "");
}

// The delivery notes of three selected documents in one run: the VAT
// recapitulation question is asked with the first note, and its answer
// holds for the other two.
TEST_F(StockPrintEntryTest, DeliveryNotesOfThreeSelectedDocumentsAskForTheRecapitulationOnce) {
    THlavni window;
    Start(window);
    StoreDocuments(71, 61, {"Prvni", "Druha", "Treti"});
    PortPipe port(RouteToPort(3, File("")));

    MessageBoxScript script;
    script.Answer(kResultYes);
    std::string printed;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        ASSERT_EQ(list->ItemCount(), 3);
        SelectRows(list, 0, 2);
        for (QAction* action : list->PopupMenu->findChildren<QAction*>())
            if (action->property("tag").toInt() == 205) action->trigger();
        printed = port.Take();
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    RunDocumentAgendaPrinting(script);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(script.Boxes().size(), 1u) << testing::BoxTexts(script);
    for (const char* name : {"Prvni", "Druha", "Treti"})
        EXPECT_NE(printed.find(name), std::string::npos) << name;
    std::size_t recaps = 0;
    for (std::size_t at = 0; (at = printed.find("Celkem bez dan", at)) != std::string::npos; ++at)
        ++recaps;
    EXPECT_EQ(recaps, 3u) << "each note with its recapitulation\n" << printed;
}

}  // namespace
}  // namespace kavlen
