// The item code of an invoice's own item in the item dialog ("Položka
// faktury"), reached from the invoice list of the main window: a card picked
// with F4 and the key the item keeps.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/numbers/stock_card_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/invoices/invoice_window_test_fixture.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "main_window_tests/support/lookup_pick_test_support.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/sales/invoices/invoice_item_editor.h"

namespace kavlen {
namespace {

// A numeric key that uses all of its 15 digits: material group 12.
constexpr const char* kDrill = "123456789012345";

class InvoiceItemKeyTest : public testing::InvoiceWindowTest {
public:
    // The drill's card in warehouse 01/001: unit 3, VAT code 2.
    static void WriteDrillCard() {
        TStockCardFile file;
        ASSERT_TRUE(file.InitKeyed("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2));
        StockCardRecord card{};
        card.item = TextToItemKey(kDrill, ItemKeyType());
        card.name = "Vrtacka";
        card.unit = 3;
        card.vatCode = 2;
        card.flags = 1;
        card.tail = -1;
        for (int m = 0; m < 12; ++m) card.monthLinks[m] = -1;
        file.InsertOrUpdate(&card);
        file.Done();
    }
    // The key texts of the invoice's own items.
    static std::vector<std::string> OwnItemKeys(std::int32_t number) {
        CreateInvoiceList(WorkingPeriod.MonthText);
        InvoiceHeaderRecord h{};
        h.number = number;
        InvoiceList->ReadByNumber(h);
        OpenDocumentFile(WorkingPeriod.MonthText);
        std::vector<std::string> keys;
        for (std::int32_t n = h.ownItems; n >= 0 && n < DocumentFile->RecordCount();) {
            DocumentRecord r{};
            DocumentFile->ReadRecordInto(n, r);
            keys.push_back(ItemKeyText(r.item.View()));
            n = r.documentLink;
        }
        CloseMonthDocumentFile();
        FreeCurrentInvoiceList();
        return keys;
    }
};

std::string Text(const TInpStr* field) {
    return field->ScreenText();
}

// The material group beside the item code.
std::string GroupText(const TEditPOL* d) {
    const auto* label = d->findChild<QLabel*>(QStringLiteral("MatSk"));
    return label && label->isVisible() ? QStringToScreen(label->text()) : std::string("none");
}

std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
    return text;
}

// Runs `act` on the first modal window opened over `below`.
void OnModalOver(QWidget* below, std::function<void(QWidget*)> act) {
    testing::OnNextModal([below, act = std::move(act)](QWidget* modal) mutable {
        if (modal == below)
            OnModalOver(below, std::move(act));
        else
            act(modal);
    });
}

// What the item dialog showed and the invoice kept.
struct ItemOutcome {
    std::string code, group, name, unit, vat, editedCode, editedGroup;
    std::vector<std::string> keys;
};

// F2 on the invoice, Insert: a new own item. F4 on its code picks the
// drill; price and quantity typed, OK. Then Enter on the item and OK.
ItemOutcome EnterAndEditTheDrill(THlavni& window) {
    const std::int32_t number = testing::MakeAgendaInvoice();
    InvoiceItemKeyTest::WriteDrillCard();
    MessageBoxScript script;
    ItemOutcome o;
    testing::OnNextModal([&](QWidget* list) {
        auto* invoices = qobject_cast<TDialogFAK*>(list);
        ASSERT_NE(invoices, nullptr);
        // F2, then `key` in the item list, `act` in the item dialog.
        auto onItem = [invoices](Qt::Key key, std::function<void(TEditPOL*)> act) {
            OnModalOver(invoices, [key, act](QWidget* modal) {
                auto* items = qobject_cast<TListBoxDialog*>(modal);
                ASSERT_NE(items, nullptr);
                testing::OnNextModalOf<TEditPOL>([act](TEditPOL* d) {
                    d->activateWindow();
                    (void)QTest::qWaitForWindowActive(d);
                    act(d);
                    if (d->isVisible()) d->reject();
                });
                items->SelectItem(items->ItemCount() - 1);  // the own item, after the lines
                QTest::keyClick(items->ListBox, key);
                QTest::keyClick(items->ListBox, Qt::Key_Escape);
            });
            invoices->activateWindow();
            (void)QTest::qWaitForWindowActive(invoices);
            invoices->SelectItem(0);
            QTest::keyClick(invoices->ListBox, Qt::Key_F2);
        };
        onItem(Qt::Key_Insert, [&](TEditPOL* d) {
            // The warehouse confirmed opens its cards.
            d->Fields[1]->setFocus();
            QTest::keyClick(d->Fields[1], Qt::Key_Return);
            std::string caption;
            std::vector<std::string> lines;
            testing::PickLookupRow(d, d->Fields[2], 0, caption, lines);
            EXPECT_EQ(lines.size(), 1u);
            o.code = Trimmed(Text(d->Fields[2]));
            o.group = GroupText(d);
            o.name = Trimmed(Text(d->Fields[3]));
            o.unit = Trimmed(Text(d->Fields[4]));
            o.vat = Trimmed(Text(d->Fields[5]));
            d->Fields[6]->setText(QStringLiteral("100"));
            d->Fields[8]->setText(QStringLiteral("2"));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        onItem(Qt::Key_Return, [&](TEditPOL* d) {
            o.editedCode = Trimmed(Text(d->Fields[2]));
            o.editedGroup = GroupText(d);
            d->Fields[6]->setText(QStringLiteral("150"));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    o.keys = InvoiceItemKeyTest::OwnItemKeys(number);
    EXPECT_EQ(script.Boxes().size(), 0u) << testing::BoxTexts(script);
    return o;
}

// Groups kept per item (the firm's default): the code field shows the key
// without its group, which stands beside it. The picked card's name, unit
// and VAT code fill the item, which keeps the drill's whole key, also after
// an edit.
TEST_F(InvoiceItemKeyTest, APickedCardFillsTheItemAndTheItemKeepsItsWholeKey) {
    THlavni window;
    Start(window);
    const ItemOutcome o = EnterAndEditTheDrill(window);
    EXPECT_EQ(o.code, "3456789012345");
    EXPECT_EQ(o.group, "12");
    EXPECT_EQ(o.name, "Vrtacka");
    EXPECT_EQ(o.unit, "3");
    EXPECT_EQ(o.vat, "2");
    EXPECT_EQ(o.editedCode, "3456789012345");
    EXPECT_EQ(o.editedGroup, "12");
    EXPECT_EQ(o.keys, std::vector<std::string>{kDrill});
}

// Groups kept per warehouse: the code field holds all 15 characters.
TEST_F(InvoiceItemKeyTest, WithGroupsPerWarehouseTheFieldHoldsTheWholeKey) {
    std::ofstream(HostPath(ProgramIniFileName()), std::ios::binary)
        << "[Global]\r\nULOZENIMS=SKLAD\r\n";
    THlavni window;
    Start(window);
    const ItemOutcome o = EnterAndEditTheDrill(window);
    EXPECT_EQ(o.code, kDrill);
    EXPECT_EQ(o.group, "none");
    EXPECT_EQ(o.name, "Vrtacka");
    EXPECT_EQ(o.editedCode, kDrill);
    EXPECT_EQ(o.keys, std::vector<std::string>{kDrill});
}

}  // namespace
}  // namespace kavlen
