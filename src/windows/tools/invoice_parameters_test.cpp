// The invoice parameters written to KAVLEN.INI and read back by start-up's
// readers; the dialog's OK and Cancel.

#include "tools/invoice_parameters.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "base/files/text_ini.h"
#include "core/config_test_fixture.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "windows/tools/invoice_parameters_dialog.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;

// Keeps the round trip honest by separating its two halves: Save writes the settings in memory to
// the ini, and ReadBack wipes them before reading, so a value that matches afterwards must have
// come from the file or from a default.
class InvoiceParametersTest : public testing::ConfigTest {
protected:
    std::string IniFile() const { return ProgramIniFileName(); }
    // Returns the first entry whose key matches exactly. The marker for a missing key lets a test
    // tell an absent key from one with an empty value.
    std::string Value(std::string_view section, std::string_view key) const {
        for (auto& [k, v] : ReadIniEntries(IniFile(), section))
            if (k == key) return v;
        return "<none>";
    }
    // Opens and closes the ini around the write just as the dialog does. The function returns void
    // because ASSERT_TRUE needs that.
    void Save(const std::vector<CarRow>& cars = {}) {
        OpenProgramIni();
        ASSERT_TRUE(SaveInvoiceParameters(cars));
        CloseProgramIni();
    }
    // BusinessConfig and PeriodSettings are reset here explicitly as well as through
    // ResetConfiguration, so no value set by the test can survive in memory and hide a key that
    // was not written.
    void ReadBack() {
        testing::ResetConfiguration();
        BusinessConfig = BusinessSettings{};
        PeriodSettings = {};
        ReadGlobalSection(0);
        ReadParamSection();
    }
};

// Sets mostly non-default values, checks the exact text of some keys, then reads everything back.
// The two steps catch different mistakes: a writer and reader that agree on a wrong format would
// pass the second but not the first.
TEST_F(InvoiceParametersTest, WhatIsWrittenStartUpReadsBack) {
    Ks3ParSettings& k = Ks3ParConfig;
    k.cashSaleDocument = 1;
    BusinessConfig.invoiceUnitCode = "07";
    PeriodSettings.invoiceNumberCode = 2;
    k.customerAccount = "311100";
    k.customerAccountWithoutVat = 9000;
    k.thirtyDocumentsPerInvoice = true;
    k.invoicePrintFlags = kPrintYearInNumber | kPrintDealer | kPrintSortedLines | kShowItemOnEntry;
    k.footerMode = 0;
    k.topMargin = 3;
    k.rightMargin = 12;
    k.copies = 2;
    k.discountTexts = {"Vernostni", "", "Mnozstevni", "", ""};
    k.partnerDiscountBits = 3;
    k.partnerDiscountOnLines = 1;
    // 48 is 32 + 16, the bits of the last two rate boxes; the file is expected to hold it padded
    // to four digits, as 0048.
    k.discountVatKindBits = 48;
    k.defaultInvoiceBook = 9;
    k.invoiceHeadingMode = 1;
    BusinessConfig.kofNoWriteBits = 5;
    GlobalSettings.lockInvoices = true;
    // Both flags are set together, as the dialog leaves them when AddToBlocked is ticked. The file
    // then carries the single item BlokPoTisk1.
    GlobalSettings.blockPrintedInvoices = GlobalSettings.addLinesToBlocked = true;
    BusinessConfig.foreignCurrencyInvoices = true;
    GlobalSettings.recapWithVatOnRequest = true;
    GlobalSettings.linePricesInForeign = true;
    GlobalSettings.phoneNumberSetting = 3;
    GlobalSettings.printDeliveryNoteNumber = false;
    InvoiceTexts.secondFooter[9] = "Posledni radek";
    InvoiceTexts.proFormaTexts[0] = "Zaloha";
    // The 60 letters are not part of HLAVFAK1, which is expected to hold only the text after them.
    // HeaderFirstLine must join the two parts again after reading.
    SetHeaderFirstLine(std::string(60, 'A') + "Dodaci podminky");
    Save();

    EXPECT_EQ(Value("Global", "FAKTURY"), "Zamykat,BlokPoTisk1,CiziMena");
    EXPECT_EQ(Value("Global", "TISKFAKTURY"), "UcRek1,PolEURO,Telef:3,DodList:NE");
    // Empty discount texts keep their separators, so the third text is still third when read back.
    EXPECT_EQ(Value("KS3PAR", "SLEVYFAK"),
              "Text:Vernostni::Mnozstevni::,SlevaPartner:3,SlevaODB:1,SlevaSazby:0048");
    EXPECT_EQ(Value("HlaviPati", "PATICKAFAKP1"), "'$$$$$$$$$$'") << "an empty line";
    EXPECT_EQ(Value("HlaviPati", "HLAVFAK1"), "'Dodaci podminky'");

    ReadBack();
    EXPECT_EQ(Ks3ParConfig.cashSaleDocument, 1);
    EXPECT_EQ(BusinessConfig.invoiceUnitCode, "07");
    EXPECT_EQ(PeriodSettings.invoiceNumberCode, 2);
    EXPECT_EQ(Ks3ParConfig.customerAccount, "311100");
    EXPECT_EQ(Ks3ParConfig.customerAccountWithoutVat, 9000);
    EXPECT_TRUE(Ks3ParConfig.thirtyDocumentsPerInvoice);
    // The test did not set this one, so it checks that an option left off does not come back
    // switched on.
    EXPECT_FALSE(Ks3ParConfig.secondDiscountAfterFirst);
    EXPECT_EQ(Ks3ParConfig.invoicePrintFlags,
              kPrintYearInNumber | kPrintDealer | kPrintSortedLines | kShowItemOnEntry);
    EXPECT_EQ(Ks3ParConfig.footerMode, 0);
    EXPECT_EQ(Ks3ParConfig.topMargin, 3);
    EXPECT_EQ(Ks3ParConfig.rightMargin, 12);
    EXPECT_EQ(Ks3ParConfig.copies, 2);
    EXPECT_EQ(Ks3ParConfig.discountTexts[2], "Mnozstevni");
    EXPECT_EQ(Ks3ParConfig.partnerDiscountBits, 3);
    EXPECT_EQ(Ks3ParConfig.partnerDiscountOnLines, 1);
    EXPECT_EQ(Ks3ParConfig.discountVatKindBits, 48);
    EXPECT_EQ(Ks3ParConfig.defaultInvoiceBook, 9);
    EXPECT_EQ(Ks3ParConfig.invoiceHeadingMode, 1);
    EXPECT_EQ(BusinessConfig.kofNoWriteBits, 5);
    EXPECT_TRUE(GlobalSettings.lockInvoices);
    EXPECT_TRUE(GlobalSettings.addLinesToBlocked);
    EXPECT_TRUE(BusinessConfig.foreignCurrencyInvoices);
    EXPECT_TRUE(GlobalSettings.recapWithVatOnRequest);
    EXPECT_TRUE(GlobalSettings.linePricesInForeign);
    EXPECT_EQ(GlobalSettings.phoneNumberSetting, 3);
    EXPECT_FALSE(GlobalSettings.printDeliveryNoteNumber);
    EXPECT_EQ(InvoiceTexts.secondFooter[9], "Posledni radek");
    EXPECT_EQ(InvoiceTexts.secondFooter[0], "") << "the empty line reads back empty";
    EXPECT_EQ(InvoiceTexts.proFormaTexts[0], "Zaloha");
    EXPECT_EQ(HeaderFirstLine(), std::string(60, 'A') + "Dodaci podminky") << "shown whole again";
}

TEST_F(InvoiceParametersTest, NoPhoneWritesNoPhoneItemAndCarsAreWrittenAnew) {
    // The file starts with an old car and an unrelated key in another section, to show that the
    // car section is replaced as a whole while X survives.
    testing::WriteFileBytes(File("FIRMA/KAVLEN.INI"), "[Auta]\r\n99=Stare\r\n[Global]\r\nX=1\r\n");
    GlobalSettings.phoneNumberSetting = 0;
    // One row for each case: a number with an inner space is stored as 1200, a row without a
    // number is dropped, and a row without a name is kept.
    Save({{"12 00", "Avia"}, {"", "bez zakazky"}, {"77", ""}});
    EXPECT_EQ(Value("Global", "TISKFAKTURY"), "DodList:ANO");
    // The missing name is written as "&" and LoadCars turns it back into an empty string, as the
    // check below shows. The old entry 99 must be gone.
    EXPECT_EQ(ReadIniEntries(IniFile(), "Auta"),
              (std::vector<std::pair<std::string, std::string>>{{"1200", "Avia"}, {"77", "&"}}));
    OpenProgramIni();
    EXPECT_EQ(LoadCars(), (std::vector<CarRow>{{"1200", "Avia"}, {"77", ""}}));
    CloseProgramIni();
    EXPECT_EQ(Value("Global", "X"), "1") << "other keys stay";
}

TEST_F(InvoiceParametersTest, TheDialogSavesOnOkOnlyAndKeepsItsTwoBlockBoxesApart) {
    // Has to be set before the dialogs are built, because the constructor reads it when it enables
    // the guarded boxes.
    ReservedMode = true;
    {
        // The inner block destroys the cancelled dialog before the settings are checked, and the
        // second one then loads from the unchanged settings.
        TParametryFaktury dialog(nullptr);
        dialog.BlockPrinted->setChecked(true);
        dialog.AddToBlocked->setChecked(true);
        EXPECT_FALSE(dialog.BlockPrinted->isChecked()) << "the two exclude each other";
        dialog.CheckIssueDate->setChecked(true);
        dialog.CancelButton->click();
    }
    EXPECT_FALSE(GlobalSettings.addLinesToBlocked);
    EXPECT_FALSE(std::filesystem::exists(File("FIRMA/KAVLEN.INI"))) << "Cancel writes nothing";
    {
        TParametryFaktury dialog(nullptr);
        dialog.AddToBlocked->setChecked(true);
        dialog.CheckIssueDate->setChecked(true);
        // The blank middle line checks that positions are kept: the last text must land in the
        // third footer key and not move up to the second.
        dialog.FooterMemo->setPlainText(QStringLiteral("Dekujeme\n\nNashledanou"));
        dialog.Cars->setItem(0, 0, new QTableWidgetItem(QStringLiteral("5")));
        dialog.Cars->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Tatra")));
        dialog.OKButton->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(GlobalSettings.addLinesToBlocked);
    EXPECT_TRUE(ProgramOptionOn(kOptCheckInvoiceIssueDate));
    // Only AddToBlocked was ticked, so this item shows that Save also switched on the blocking it
    // depends on.
    EXPECT_EQ(Value("Global", "FAKTURY"), "BlokPoTisk1");
    EXPECT_EQ(Value("HlaviPati", "PATICKAFAKP3"), "'Nashledanou'");
    EXPECT_EQ(Value("Auta", "5"), "Tatra");
    EXPECT_NE(Value("KS3Par", "PROGRAMPARAMETR"), "<none>");
    // The mode is a global, so it is put back for later tests, and the dialog built next sees it
    // switched off.
    ReservedMode = false;
    TParametryFaktury guarded(nullptr);
    EXPECT_FALSE(guarded.LockInvoices->isEnabled()) << "the protected boxes need the reserved mode";
}

}  // namespace
}  // namespace kavlen
