// What a new firm's first day shows on its screens, walked through the real
// main window: the card list's menu key and its view switch, the card state
// window's headings and rows, the partner dialog's words and its full e-mail
// field, the invoice header's addresses, the pick windows' titles, and
// windows wide enough for their titles and fields.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "main_window_tests/code_lists/new_firm_test_fixture.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/widget_scale.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/partners/partners_agenda.h"
#include "windows/stock/cards/item_state_view.h"
#include "windows/stock/cards/stock_card_list.h"

namespace kavlen {
namespace {

// The caption beside `value` in its grid.
QString CaptionBeside(QLabel* value) {
    auto* grid = static_cast<QGridLayout*>(value->parentWidget()->layout());
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(value), &row, &column, &rows, &columns);
    QLayoutItem* item = grid->itemAtPosition(row, 0);
    auto* caption = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return caption ? caption->text() : QString();
}

// What of a shown window is cut off: its title, its fields and captions past
// its edges, and controls drawn over each other.
std::vector<std::string> CutOff(QWidget* window) {
    std::vector<std::string> faults = LayoutFaults(window);
    for (const std::string& overlap : OverlapFaults(window)) faults.push_back(overlap);
    // The key captions a click presses ("<F4>") are drawn by hand: none may lie on a control.
    for (const TLabelButton* key : window->findChildren<TLabelButton*>()) {
        if (!key->isVisibleTo(window)) continue;
        for (const QWidget* w : window->findChildren<QWidget*>())
            if (w != key && w->parentWidget() == key->parentWidget() && w->isVisibleTo(window) &&
                (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
                 (qobject_cast<const QLabel*>(w) &&
                  !static_cast<const QLabel*>(w)->text().isEmpty())) &&
                key->geometry().adjusted(3, 3, -3, -3).intersects(w->geometry()))
                faults.push_back(key->objectName().toStdString() + " lies on " +
                                 w->objectName().toStdString() + " " +
                                 w->metaObject()->className());
    }
    if (TitleWidthNeeded(window) > window->width())
        faults.push_back("the title \"" + window->windowTitle().toStdString() + "\" needs " +
                         std::to_string(TitleWidthNeeded(window)) + " of " +
                         std::to_string(window->width()));
    return faults;
}

class NewFirmScreensTest : public NewFirmTest {
protected:
    void SetUp() override {
        NewFirmTest::SetUp();
        StartMainWindow();
        PostingRulesByGroup(EnterGroupAndRules);
        EnterDocument("1", "42", {{"1001", "Sroub M8", "10", "5"}});
    }
    MessageBoxScript script_;
};

// The rule list of a group: its rows stand on the list's own colour, so that
// no row but the selected one looks marked.
TEST_F(NewFirmScreensTest, TheRuleListsRowsHaveTheListsColour) {
    QColor row, empty, rowsColour;
    PostingRulesByGroup([&](TListBoxDialog* groups) {
        groups->SelectItem(0);
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* rules) {
            ASSERT_GE(rules->ItemCount(), 2);
            rules->SelectItem(0);
            QTest::qWait(20);
            const QImage shot = rules->ListBox->viewport()->grab().toImage();
            const QRect second = rules->ListBox->visualRect(rules->ListBox->model()->index(1, 0));
            row = shot.pixelColor(second.right() - 2, second.center().y());
            empty = shot.pixelColor(shot.width() / 2, shot.height() - 3);
            rowsColour = rules->ListColor;
            QTest::keyClick(rules->ListBox, Qt::Key_Escape);
        });
        for (QPushButton* button : groups->findChildren<QPushButton*>())
            if (button->property("tag").toInt() == 203) button->click();
    });
    EXPECT_EQ(row.name().toStdString(), rowsColour.name().toStdString());
    EXPECT_EQ(empty.name().toStdString(), row.name().toStdString())
        << "the list's empty part has another colour than its rows";
}

// A rule's movement type is named beside its number whole, the longest name
// ("Prodej z více skladů za hotové") included.
TEST_F(NewFirmScreensTest, TheRuleDialogNamesTheMovementTypeWhole) {
    QString note;
    int room = 0, needed = 0;
    PostingRulesByGroup([&](TListBoxDialog* groups) {
        groups->SelectItem(0);
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* rules) {
            testing::OnNextModalOf<TEditWindow03>([&](TEditWindow03* d) {
                Type(d->Klic, "88");
                note = d->KlicNote->text();
                room = d->KlicNote->width();
                needed = d->KlicNote->fontMetrics().horizontalAdvance(note);
                d->reject();
            });
            QTest::keyClick(rules->ListBox, Qt::Key_Insert);
            QTest::keyClick(rules->ListBox, Qt::Key_Escape);
        });
        for (QPushButton* button : groups->findChildren<QPushButton*>())
            if (button->property("tag").toInt() == 203) button->click();
    });
    EXPECT_TRUE(note.contains(QStringLiteral("hotové"))) << note.toStdString();
    EXPECT_GE(room, needed) << note.toStdString();
}

// The card list of warehouse 1: "&Stav" shows the card state with "Kč" over
// its money columns and each movement row beside its caption; Alt+A opens
// "N&abídka"; "Zobrazit názvy" switches the view and the list stays.
TEST_F(NewFirmScreensTest, TheCardListsStateWindowMenuKeyAndViewSwitch) {
    const bool namesShown = ItemKeyConfig.stationItemNames;
    QString columns, group;
    std::map<QString, QString> rows;  // caption -> its value
    bool menuOpened = false, reopened = false, stillOpen = false;
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        list->SelectItem(0);
        testing::OnNextModalOf<TStavDlg>([&](TStavDlg* state) {
            columns = state->Title2->text();
            group = state->MaterSk->text();
            for (QLabel* value : state->findChildren<QLabel*>())
                if (value->objectName().startsWith(QStringLiteral("Pohyby")))
                    rows[CaptionBeside(value)] = value->text();
            state->reject();
        });
        QTest::mouseClick(list->Stav, Qt::LeftButton);
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        QTest::keyClick(list->ListBox, Qt::Key_A, Qt::AltModifier);
        (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        menuOpened = menu != nullptr;
        ASSERT_NE(menu, nullptr) << "Alt+A opens the menu";
        QAction* view = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QStringLiteral("Zobrazit")) view = a;
        ASSERT_NE(view, nullptr);
        testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* again) {
            reopened = true;
            stillOpen = again->isVisible() && again->ItemCount() == 1;
            QTest::keyClick(again->ListBox, Qt::Key_Escape);
        });
        menu->setActiveAction(view);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    testing::PostAndWait(300);
    EXPECT_TRUE(menuOpened);
    EXPECT_TRUE(columns.contains(QString::fromUtf8("Kč"))) << columns.toStdString();
    EXPECT_EQ(group.trimmed().toStdString(), "10 - Zbozi") << "the item's material group";
    EXPECT_FALSE(columns.contains(QString::fromUtf8("‡"))) << columns.toStdString();
    ASSERT_EQ(rows.size(), 3u);
    for (const char* caption : {"poč. stav", "příjem", "výdej"}) {
        const QString value = rows[QString::fromUtf8(caption)];
        EXPECT_FALSE(value.isEmpty()) << caption;
        EXPECT_FALSE(value.contains(QLatin1Char('\n'))) << caption << ": one row each";
    }
    EXPECT_TRUE(reopened) << "the list stays open";
    EXPECT_TRUE(stillOpen);
    EXPECT_NE(ItemKeyConfig.stationItemNames, namesShown) << "the view is switched";
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
}

// "Partneři", Insert: the dealer's caption is Czech; an e-mail address longer
// than its 26 characters is refused with a word once the field is full.
TEST_F(NewFirmScreensTest, ThePartnerDialogSaysDealerInCzechAndRefusesAnAddressPastItsField) {
    std::vector<std::string> captions, faults;
    std::string kept, hint;
    testing::OnNextModal([&](QWidget* modal) {
        auto* list = dynamic_cast<TListBoxDialogODB*>(modal);
        ASSERT_NE(list, nullptr);
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        testing::OnNextModalOf<TAktPolODB>([&](TAktPolODB* d) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == d; }, 3000));
            for (QLabel* label : d->findChildren<QLabel*>())
                captions.push_back(label->text().toStdString());
            faults = CutOff(d);
            auto* mail = dynamic_cast<TInpStr*>(d->Fields[41]);
            QTest::mouseClick(mail, Qt::LeftButton);
            testing::TypeScreenText(mail, "objednavky.velkoobchod@novafirma.cz");
            kept = mail->ScreenText();
            hint = d->StatusPanel1->ScreenText();
            d->reject();
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window_->MenuAction("Partneri")->trigger();
    for (const std::string& caption : captions)
        EXPECT_EQ(caption.find("Dealer"), std::string::npos) << caption;
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Obch. zástupce :"), captions.end());
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(StripChar('R', ' ', kept), "objednavky.velkoobchod@nov");
    EXPECT_NE(hint.find("26"), std::string::npos) << hint;
    EXPECT_GE(script_.Beeps(), 1) << "the refused keys beep";
}

// Windows of the road that a design's size cut short: the material group's
// dialog ("název:" of 30 characters), the invoice header (the final
// recipient beside the seller's address) with its partner pick list, the
// lines window and line dialog of a central receipt, and the stock-item pick
// list with its last column.
TEST_F(NewFirmScreensTest, TheRoadsWindowsShowTheirTitlesFieldsAndColumnsWhole) {
    std::map<std::string, std::vector<std::string>> cut;  // window -> what is cut off
    std::string partnerPickTitle;
    // The material group's dialog, from "Zúčtovací předpis".
    PostingRulesByGroup([&](TListBoxDialog* groups) {
        testing::OnNextModalOf<TEditDialogC05>([&](TEditDialogC05* d) {
            cut["Definice materiálové skupiny"] = CutOff(d);
            d->reject();
        });
        QTest::keyClick(groups->ListBox, Qt::Key_Insert);
        QTest::keyClick(groups->ListBox, Qt::Key_Escape);
    });
    // "Faktury", Insert: the invoice header; F4 in "Odběratel".
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        testing::OnNextModalOf<TEditFAK>([&](TEditFAK* editor) {
            cut["Záhlaví faktury"] = CutOff(editor);
            EnterUntil(editor->Odberatel);
            testing::OnNextModalOf<TLookupWin>([&](TLookupWin* pick) {
                partnerPickTitle = pick->windowTitle().toStdString();
                QTest::keyClick(pick->ListBox, Qt::Key_Escape);
            });
            QTest::keyClick(editor->Odberatel, Qt::Key_F4);
            editor->reject();
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        list->close();
    });
    window_->MenuAction("Faktury")->trigger();
    // The receipt's lines window, its line dialog and the item pick list.
    std::vector<std::string> unshownColumns, vatKinds;
    bool vatListCoversItsField = true;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* documents) {
        testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
            cut["lines window"] = CutOff(lines);
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* line) {
                cut["line dialog"] = CutOff(line);
                testing::OnNextModalOf<TLookupWin>([&](TLookupWin* pick) {
                    const QFontMetrics metrics(pick->ListBox->font());
                    const int room = pick->ListBox->viewport()->width();
                    for (std::int32_t i = 0; i < pick->Collection().Count(); ++i) {
                        std::string text;
                        pick->Collection().GetText(i, text);
                        const QString shown =
                            ScreenToQString(FileToScreen(StripChar('R', ' ', text)));
                        if (metrics.horizontalAdvance(QLatin1Char(' ') + shown) > room)
                            unshownColumns.push_back(shown.toStdString() + " needs " +
                                                     std::to_string(metrics.horizontalAdvance(
                                                         QLatin1Char(' ') + shown)) +
                                                     " of " + std::to_string(room) + " (" +
                                                     std::to_string(text.size()) + " characters)");
                    }
                    QTest::keyClick(pick->ListBox, Qt::Key_Escape);
                });
                EnterUntil(line->SklPol);
                QTest::keyClick(line->SklPol, Qt::Key_F4);
                line->activateWindow();
                (void)QTest::qWaitForWindowActive(line);
                // A new item's VAT rate: "Sazebník DPH" with its paragraphs.
                Type(line->SklPol, "1003");
                Type(line->Nazev, "Podlozka");
                EnterUntil(line->Sazba);
                testing::OnNextModalOf<TLookupWin>([&](TLookupWin* pick) {
                    const QRect field(line->Sazba->mapToGlobal(QPoint(0, 0)), line->Sazba->size());
                    vatListCoversItsField = pick->frameGeometry().intersects(field);
                    for (std::int32_t i = 0; i < pick->Collection().Count(); ++i) {
                        std::string text;
                        pick->Collection().GetText(i, text);
                        vatKinds.push_back(ScreenToQString(FileToScreen(text)).toStdString());
                    }
                    QTest::keyClick(pick->ListBox, Qt::Key_Escape);
                });
                QTest::keyClick(line->Sazba, Qt::Key_F4);
                line->reject();
            });
            QTest::keyClick(lines->ListBox, Qt::Key_Insert);
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        documents->SelectItem(0);
        QTest::keyClick(documents->ListBox, Qt::Key_F2);  // "&Otevření dokladu"
        QTest::keyClick(documents->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    for (const char* window :
         {"Definice materiálové skupiny", "Záhlaví faktury", "lines window", "line dialog"}) {
        ASSERT_EQ(cut.count(window), 1u) << window << " was not shown";
        EXPECT_EQ(cut[window], std::vector<std::string>{}) << window;
    }
    EXPECT_EQ(partnerPickTitle, "Seznam obchodních partnerů");
    EXPECT_EQ(unshownColumns, std::vector<std::string>{});
    const std::string kinds = ::testing::PrintToString(vatKinds);
    EXPECT_NE(kinds.find("(§51)"), std::string::npos) << kinds;
    EXPECT_EQ(kinds.find('$'), std::string::npos) << kinds;
    EXPECT_FALSE(vatListCoversItsField) << "\"Sazebník DPH\" opened over the VAT rate field";
}

}  // namespace
}  // namespace kavlen
