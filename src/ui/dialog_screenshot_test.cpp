// Saves a picture of an edit dialog when KAVLEN_SCREENSHOT names a PNG file
// (run under a real X server, for instance xvfb-run, to see real fonts).

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>
#include <cstdlib>

#include "base/code_page_literal.h"
#include "base/date_num.h"
#include "base/program_values.h"
#include "base/short_string.h"
#include "ui/choice_controls.h"
#include "ui/edit_dialog.h"
#include "ui/foreign_price.h"
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

TEST(DialogScreenshot, SavesTheEditDialogWhenAsked) {
    const char* path = std::getenv("KAVLEN_SCREENSHOT");
    if (path == nullptr) GTEST_SKIP() << "KAVLEN_SCREENSHOT not set";
    TEditDialog dialog(nullptr, 64);
    dialog.SetCaption("Oprava položky číselníku zboží"_kam);
    dialog.resize(420, 250);
    auto label = [&dialog](std::string_view stored, int y) {
        auto* l = new QLabel(&dialog);
        TDialogSet::SetControlText(l, stored);
        l->setGeometry(16, y, 120, 18);
        return l;
    };
    auto* name = new TInpStr(&dialog);
    name->SetSizeInChars(20);
    name->move(140, 12);
    name->SetMyLabel(label("Název zboží:"_kam, 16));
    auto* amount = new TInpStr(&dialog);
    amount->SetTypItem(ioReal);
    amount->SetSizeInChars(10);
    amount->SetRealDP(3);
    amount->move(140, 42);
    amount->SetMyLabel(label("Množství:"_kam, 46));
    auto* date = new TInpStr(&dialog);
    date->SetTypItem(ioDate);
    date->SetTypDate(daDDMMYYYY);
    date->move(140, 72);
    date->SetMyLabel(label("Datum příjmu:"_kam, 76));
    auto* booked = new TOneCheckBox(&dialog);
    TDialogSet::SetControlText(booked, "Zaúčtovat do účetnictví"_kam);
    booked->setGeometry(16, 102, 250, 20);
    auto* kind = new TRadioButtons(&dialog);
    TDialogSet::SetControlText(kind, "Druh ceny"_kam);
    kind->setGeometry(16, 126, 250, 10);
    SalesPriceLevelCount = 2;
    std::uint16_t mask = 0;
    std::string items;
    PriceKindItems(mask, true, items);
    kind->SetItemList(items);
    SalesPriceLevelCount = 1;
    dialog.DefaultStatusText = " Zadejte &název zboží (ěščřžýáíé ĚŠČŘŽÝÁÍÉ ůú Ůú ňťď)"_win;

#pragma pack(push, 1)
    struct Record {
        ShortString<20> name;
        Real48 amount;
        std::uint16_t date;
        std::uint16_t booked;
        std::uint16_t kind;
    };
#pragma pack(pop)
    Record record{ShortString<20>("Žluťoučký kůň"_kam), Real48(12.5), EncodeDateNum(14, 12, 2026), 1, 1};
    dialog.SetRecord(record);
    dialog.NewRecord = false;
    ASSERT_TRUE(testing::ShowActive(&dialog));
    QTest::qWait(200);
    ASSERT_TRUE(dialog.grab().save(QString::fromLocal8Bit(path)));
}

}  // namespace
}  // namespace kavlen
