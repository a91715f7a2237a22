// Every family of windows fits its fields and the screen at every zoom the
// program offers: an edit dialog and a list window (with row icons), checked
// by geometry and, with KAVLEN_SCREENSHOT_DIR set, saved as pictures (see
// ui/dialogs/layout_test_support.h).

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <string>

#include "base/files/program_values.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/short_string.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/layout_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/foreign_price.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// An edit dialog of the usual build: labelled fields of several kinds, a check
// box, a radio group and the status bar.
TEditDialog* MakeEditDialog() {
    auto* dialog = new TEditDialog(nullptr, 64);
    dialog->SetCaption("Oprava položky číselníku zboží"_kam);
    dialog->resize(420, 250);
    auto label = [dialog](std::string_view stored, int y) {
        auto* l = new QLabel(dialog);
        TDialogSet::SetControlText(l, stored);
        l->setGeometry(16, y, 120, 18);
        return l;
    };
    auto* name = new TInpStr(dialog);
    name->SetSizeInChars(20);
    name->move(140, 12);
    name->SetMyLabel(label("Název zboží:"_kam, 16));
    auto* amount = new TInpStr(dialog);
    amount->SetTypItem(ioReal);
    amount->SetSizeInChars(10);
    amount->SetRealDP(3);
    amount->move(140, 42);
    amount->SetMyLabel(label("Množství:"_kam, 46));
    auto* date = new TInpStr(dialog);
    date->SetTypItem(ioDate);
    date->SetTypDate(daDDMMYYYY);
    date->move(140, 72);
    date->SetMyLabel(label("Datum příjmu:"_kam, 76));
    auto* booked = new TOneCheckBox(dialog);
    TDialogSet::SetControlText(booked, "Zaúčtovat do účetnictví"_kam);
    booked->setGeometry(16, 102, 250, 20);
    auto* kind = new TRadioButtons(dialog);
    TDialogSet::SetControlText(kind, "Druh ceny"_kam);
    kind->setGeometry(16, 126, 250, 10);
    SalesPriceLevelCount = 2;
    std::uint16_t mask = 0;
    std::string items;
    PriceKindItems(mask, true, items);
    kind->SetItemList(items);
    SalesPriceLevelCount = 1;
    dialog->DefaultStatusText = " Zadejte &název zboží (ěščřžýáíé ĚŠČŘŽÝÁÍÉ ůú Ůú ňťď)"_win;

#pragma pack(push, 1)
    struct Record {
        ShortString<20> name;
        Real48 amount;
        std::uint16_t date;
        std::uint16_t booked;
        std::uint16_t kind;
    };
#pragma pack(pop)
    Record record{ShortString<20>("Žluťoučký kůň"_kam), Real48(12.5), EncodeDateNum(14, 12, 2026),
                  1, 1};
    dialog->SetRecord(record);
    dialog->NewRecord = false;
    return dialog;
}

// Rows of documents with two state icons in front of each.
class DocumentRows : public TAccessCollection {
public:
    DocumentRows() : TAccessCollection(10, 10) {
        HoldStrings();
        const char* rows[] = {"\x09\x02 000101 14.12.2026 Příjem od dodavatele      12 500,00",
                              "\x01  000102 14.12.2026 Výdej na prodejnu         3 210,50",
                              "\x06\x07 000103 15.12.2026 Převod do skladu 002        980,00",
                              "\x05\x08 000104 15.12.2026 Prodejka                    149,90"};
        for (const char* row : rows) AtInsert(Count(), new std::string(ConvertRow(row)));
    }
    void FreeItem(Item item) override { FreeString(item); }
    void GetText(std::int32_t index, std::string& line) override {
        line = *ItemAt<std::string>(index);
    }
    std::int32_t RecordSize() override { return 16; }

private:
    static std::string ConvertRow(const char* utf8) { return Utf8ToCodePage(0, utf8); }
};

TEST(WindowLayout, EditDialogsFitTheirFieldsAndTheScreenAtEveryZoom) {
    testing::ScreenMainWindow main;
    testing::ExpectDialogFitsAtEveryZoom(
        [&main] {
            TEditDialog* dialog = MakeEditDialog();
            dialog->setParent(&main.widget, dialog->windowFlags());
            return dialog;
        },
        "edit_dialog");
}

TEST(WindowLayout, ListWindowsFitTheScreenAtEveryZoom) {
    testing::ScreenMainWindow main;
    for (int zoom : testing::kOfferedZooms) {
        auto* window =
            CreateListBoxDialog(&main.widget, "Doklady skladu 01/001"_kam, new DocumentRows,
                                "    číslo  datum      text                          částka "_kam);
        window->IconCount = 2;
        window->SetScale(zoom);
        const auto faults =
            testing::ShowAndCheckLayout(window, "list_window_" + std::to_string(zoom));
        EXPECT_TRUE(faults.empty()) << zoom << ": " << ::testing::PrintToString(faults);
        window->close();
        delete window;
    }
}

}  // namespace
}  // namespace kavlen
