/*
 * Drives the printer set-up windows as a user would and checks what they leave in the settings
 * files and the shared globals. The port tests read HardWare.INI back as raw bytes, so they pin
 * the record layout as well as the dialog logic. Dialogs opened by a button or a command are
 * handled through OnNextModal, which has to be armed before the step that opens the window. The
 * document-printer and page-format tests fill a list through the dialog, write it out, and then
 * look the values up by a separate call.
 */
#include "print/channel/printer_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <vector>

#include "base/text/code_page_literal.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/printer_formats.h"
#include "print/channel/windows_printer.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/layout_test_support.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::OnNextModal;
using testing::ReadFileBytes;
using testing::ShowActive;
using testing::WriteFileBytes;

class PrinterDialogsTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        SelectPdfPrinter(tmp_.File("out.pdf"));
        LoadHardwareFile();
        // Port printers stay hidden by default; the one test that needs them turns them on before
        // it builds its dialog.
        ParallelPortsOffered = false;
    }
    std::string Hardware() const { return ReadFileBytes(ProgramFile("HardWare.INI")); }
    // The file is an 18-byte head, three records of 1003 bytes and then the active-port byte.
    // Ports count from 1: record 2 starts at 18 + 1003 = 1021, and record 3 ends just before 18 +
    // 3 * 1003 = 3027, the index the tests use for that byte.
    static std::string Setup(const std::string& file, int n) {
        return file.substr(18 + (n - 1) * 1003, 1003);
    }
    static QString Screen(std::string_view text) { return ScreenToQString(text); }
};

TEST_F(PrinterDialogsTest, ChangingThePortStoresTheSetupLeft) {
    TPortyPRNEdit dialog(nullptr);
    EXPECT_EQ(dialog.Init->text(), QStringLiteral("1B40"));
    EXPECT_EQ(dialog.LFormat->text(), Screen("Formát: 80 / 64, odsazení 0"_win));
    dialog.Init->setText(QStringLiteral("1b401B5"));  // an odd last digit is dropped
    dialog.MaxSize132->setChecked(true);
    dialog.PortyPRN->setCurrentIndex(1);
    std::string file = Hardware();
    // A control string is stored as a length byte and then its bytes. Seven hex digits in mixed
    // case give 1B 40 1B, so the length is 3 and the lone 5 is gone.
    EXPECT_EQ(Setup(file, 1).substr(0, 4), "\x03\x1b@\x1b");
    EXPECT_EQ(Setup(file, 1)[646], 1);
    EXPECT_EQ(Setup(file, 2), Setup(file, 3));  // untouched yet
    EXPECT_EQ(dialog.Init->text(), QStringLiteral("1B40"));
    EXPECT_FALSE(dialog.MaxSize132->isChecked());

    // 130 digits make 65 bytes, more than a control string holds, so the stored one is cut to 60
    // and its length byte says 60.
    dialog.Init->setText(QString(130, QLatin1Char('A')));
    dialog.LPT2Box->setChecked(true);
    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    file = Hardware();
    EXPECT_EQ(static_cast<std::uint8_t>(Setup(file, 2)[0]), 60);
    EXPECT_EQ(Setup(file, 2).substr(1, 60), std::string(60, '\xaa'));
    // The ports are a bit mask, LPT1 = 1, LPT2 = 2 and LPT3 = 4, and the file and ActivePorts must
    // agree on it.
    EXPECT_EQ(file[3027], 2);
    EXPECT_EQ(ActivePorts, 2);
}

TEST_F(PrinterDialogsTest, CzechModeIsShownAndStoredWithThePort) {
    TPortyPRNEdit dialog(nullptr);
    ASSERT_TRUE(ShowActive(&dialog));
    // Set before the click because the dialog runs modally inside it: the click returns only once
    // this handler has closed the window, and the checks below rely on that.
    OnNextModal([](QWidget* modal) {
        auto* czech = qobject_cast<TCestinaLPT*>(modal);
        ASSERT_NE(czech, nullptr);
        EXPECT_EQ(czech->windowTitle(), ScreenToQString("Instalace češtiny v tiskárně"_win));
        czech->Kodovani->SetItemIndex(3);
        czech->Download->SetItemIndex(1);
        czech->accept();
    });
    QTest::mouseClick(dialog.Cestina, Qt::LeftButton);
    EXPECT_EQ(dialog.LCestina->text(), Screen("Čeština: interní download EPSON LQ"_win));
    std::string file = Hardware();
    // Mode and variant are 16-bit values side by side, so their low bytes lie two apart. The port
    // dialog is still open here, which shows that accepting the Czech dialog saves at once.
    EXPECT_EQ(Setup(file, 1)[557], 3);
    EXPECT_EQ(Setup(file, 1)[559], 1);
    EXPECT_EQ(CzechSettings.mode, kCzechDownload);
}

TEST_F(PrinterDialogsTest, PageFormatCancelledChangesNothing) {
    TPortyPRNEdit dialog(nullptr);
    ASSERT_TRUE(ShowActive(&dialog));
    const std::string before = Hardware();
    OnNextModal([](QWidget* modal) {
        auto* format = qobject_cast<TFormStra*>(modal);
        ASSERT_NE(format, nullptr);
        format->Sirka->setText(QStringLiteral("96"));
        format->reject();
    });
    QTest::mouseClick(dialog.Format, Qt::LeftButton);
    EXPECT_EQ(dialog.LFormat->text(), Screen("Formát: 80 / 64, odsazení 0"_win));
    // The whole file is compared, so a stray write to another port or field would fail here too.
    EXPECT_EQ(Hardware(), before);

    OnNextModal([](QWidget* modal) {
        auto* format = qobject_cast<TFormStra*>(modal);
        ASSERT_NE(format, nullptr);
        format->Sirka->setText(QStringLiteral("96"));
        format->Odsazeni->setText(QStringLiteral("3"));
        format->accept();
    });
    QTest::mouseClick(dialog.Format, Qt::LeftButton);
    EXPECT_EQ(dialog.LFormat->text(), Screen("Formát: 96 / 64, odsazení 3"_win));
    std::string file = Hardware();
    // Width and indent are not neighbours in the record, so each is checked at its own offset. The
    // length was left alone and must still read 64 in the label.
    EXPECT_EQ(static_cast<std::uint8_t>(Setup(file, 1)[553]), 96);
    EXPECT_EQ(Setup(file, 1)[603], 3);
}

TEST_F(PrinterDialogsTest, DocumentPrintersOfferTheActivePortsAndTheNoPagingBox) {
    ParallelPortsOffered = true;
    // Mask 2 means LPT2 alone, so LPT1 must be missing from the list. Both globals are set before
    // the dialog is built because its lists are checked straight after construction.
    ActivePorts = 2;
    TDoklady assignments;
    TDokumPRNEdit dialog(nullptr, assignments);
    EXPECT_EQ(dialog.Tiskarna->findText(QStringLiteral("LPT2")), dialog.Tiskarna->count() - 1);
    EXPECT_EQ(dialog.Tiskarna->findText(QStringLiteral("LPT1")), -1);
    EXPECT_EQ(dialog.eMail->findText(QStringLiteral("LPT2")), -1);
    EXPECT_EQ(dialog.Dokument->currentText(), QStringLiteral("Doklady"));
    EXPECT_TRUE(dialog.InpVyber->isChecked());  // mode 1 of a new file
    EXPECT_TRUE(dialog.InpDoklady->isHidden());

    dialog.Tiskarna->setCurrentIndex(dialog.Tiskarna->findText(QStringLiteral("LPT2")));
    EXPECT_FALSE(dialog.InpDoklady->isHidden());
    dialog.InpVyber->setChecked(false);
    dialog.InpDoklady->setChecked(true);
    // Moving to another kind must first store the one being left, or the LPT2 choice and the boxes
    // for Doklady would be lost. The list counts from 0 and GetDocumentPrinter from 1, so index 3
    // here is kind 4 below.
    dialog.Dokument->setCurrentIndex(3);  // Faktury
    EXPECT_TRUE(dialog.InpDoklady->isHidden());
    dialog.Tiskarna->setCurrentIndex(dialog.Tiskarna->findText(QStringLiteral("LPT2")));
    EXPECT_TRUE(dialog.InpDoklady->isHidden());  // offered for Doklady only
    dialog.accept();
    // The lookups below are not given this list, so it has to be written out before they can see
    // the changes.
    ASSERT_EQ(assignments.WriteFile(), 0);

    std::string printer;
    std::uint16_t mode = 0;
    GetDocumentPrinter(1, printer, 255, mode);
    EXPECT_EQ(printer, "LPT2");
    // Mode 1 was the ticked InpVyber; clearing it and ticking InpDoklady gives 2.
    EXPECT_EQ(mode, 2);
    GetDocumentPrinter(4, printer, 255, mode);
    EXPECT_EQ(printer, "LPT2");
}

TEST_F(PrinterDialogsTest, PageFormatOfAWindowsPrinterIsKeptEvenWhenCancelled) {
    auto formats = TDefinice::CreateFromFile();
    TParamPRNDlg dialog(nullptr, *formats);
    // The window must be active, since moving the focus between fields is what triggers the store.
    ASSERT_TRUE(ShowActive(&dialog));
    EXPECT_EQ(dialog.Tiskarny->currentText(), Screen(PrinterNameOnly(CurrentWindowsPrinterName())));
    EXPECT_EQ(dialog.Sirka->ScreenText(), "80");
    dialog.Sirka->setFocus();
    dialog.Sirka->setText(QStringLiteral("96"));
    dialog.Odsazeni->setFocus();  // leaving the field stores it
    dialog.reject();
    // GetPrinterFormat builds a fresh list from the file, so without this save it would not see
    // the 96.
    ASSERT_EQ(formats->SaveFile(), 0);
    std::uint16_t width = 0, indent = 0;
    GetPrinterFormat(PrinterNameOnly(CurrentWindowsPrinterName()), width, indent);
    EXPECT_EQ(width, 96);
}

TEST_F(PrinterDialogsTest, CommandsSaveWhicheverWayTheWindowCloses) {
    OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TDokumPRNEdit*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    EditDocumentPrinters();
    // The line breaks on both sides make this match a complete line, with no e-mail printer chosen
    // and mode 0.
    EXPECT_NE(ReadFileBytes(ProgramFile("DokumPRN.INI")).find("\r\neMail=,0\r\n"),
              std::string::npos);

    OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TPortyPRNEdit*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->LPT3Box->setChecked(true);
        dialog->reject();  // the window's close box: no cancel here
    });
    EditPortPrinters();
    EXPECT_EQ(ActivePorts, 4);
    EXPECT_EQ(Hardware()[3027], 4);
}

// F1 in any edit of the port set-up shows its help topic, as "&Pomoc" does.
TEST_F(PrinterDialogsTest, F1InThePortSetupShowsItsHelpTopic) {
    std::vector<int> asked;
    // The hook refers to the local vector, so it is cleared again before the test ends.
    HelpCalls.showHelp = [&asked](int context) { asked.push_back(context); };
    OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TPortyPRNEdit*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The key goes to an edit field, not to the dialog; Qt passes a key the field does not use
        // up to its parent, where the dialog's keyPressEvent handles it.
        QTest::keyClick(dialog->Draft, Qt::Key_F1);
        QTest::mouseClick(dialog->HelpButton, Qt::LeftButton);
        dialog->reject();
    });
    EditPortPrinters();
    HelpCalls.showHelp = nullptr;
    EXPECT_EQ(asked, (std::vector<int>{10108, 10108}));
}

TEST_F(PrinterDialogsTest, PrinterCapabilitiesOfTheCurrentPrinter) {
    TPrinterParam window(nullptr);
    EXPECT_EQ(window.windowTitle(), Screen("Parametry tisku - "_win.str() + PdfPrinterName()));
    // Pica and elite are usually 10 and 12 characters an inch, so 80 and 96 describe the same
    // 8-inch line.
    EXPECT_EQ(window.PicaCount->text(), QStringLiteral("80"));
    EXPECT_EQ(window.EliteCount->text(), QStringLiteral("96"));
    EXPECT_EQ(window.CondensCount->text(), QStringLiteral("137"));
    EXPECT_TRUE(window.Radky->text().endsWith(QStringLiteral(", 1/6\"")));
}

TEST_F(PrinterDialogsTest, PrintFormatDialogsFitTheirFieldsAtEveryZoom) {
    // Declared first so that it is destroyed last: ports and params are stack objects with this
    // widget as parent, and must be gone before the parent deletes its children.
    testing::ScreenMainWindow main;
    auto formats = TDefinice::CreateFromFile();
    TDoklady assignments;
    struct Family {
        const char* name;
        std::function<TDialogSet*()> make;
    };
    // These are factories rather than finished dialogs, because the layout helper calls them
    // itself.
    const Family families[] = {
        {"page_format", [&] { return new TParamPRNDlg(&main.widget, *formats); }},
        {"port_page_format", [&] { return new TFormStra(&main.widget); }},
        {"czech_mode", [&] { return new TCestinaLPT(&main.widget); }},
        {"document_printers", [&] { return new TDokumPRNEdit(&main.widget, assignments); }},
    };
    for (const Family& family : families)
        testing::ExpectDialogFitsAtEveryZoom(family.make, family.name);
    // The two windows the zoom does not scale.
    TPortyPRNEdit ports(&main.widget);
    EXPECT_EQ(testing::ShowAndCheckLayout(&ports, "port_printers"), std::vector<std::string>{});
    TPrinterParam params(&main.widget);
    EXPECT_EQ(testing::ShowAndCheckLayout(&params, "printer_params"), std::vector<std::string>{});
}

}  // namespace
}  // namespace kavlen
