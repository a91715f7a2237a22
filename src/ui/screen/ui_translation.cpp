/*
 * Reads the captions that widgets show, looks up their English texts and writes the answers back,
 * crossing into the screen code page and out again on the way. Labels and menu items are looked up
 * one by one, with the present caption as the default. List boxes and radio groups gather their
 * captions into a vector, have it translated as a whole and write back only the entries that
 * changed.
 */
#include "ui/screen/ui_translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <vector>

#include "base/messages/ui_language.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

QString ProgText(std::int32_t group, std::int32_t number, const QString& caption) {
    return ScreenToQString(GetProgText(group, number, QStringToScreen(caption)));
}

// Writes back only the items the translation changed, so that untouched
// items keep their exact Qt text.
template <class SetText>
void ApplyItems(const std::vector<std::string>& before, const std::vector<std::string>& after,
                SetText setText) {
    // Both vectors are read by the same index, so `before` must be at least as long as `after`.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] != before[i]) setText(static_cast<int>(i), ScreenToQString(after[i]));
    }
}

}  // namespace

void TranslateLabel(std::int32_t group, std::int32_t number, QLabel* label) {
    if (IsCzechUI()) return;
    label->setText(ProgText(group, number, label->text()));
}

void TranslateMenuItem(std::int32_t group, QAction* item) {
    if (IsCzechUI()) return;
    // The list windows keep an item's command tag in its "tag" property.
    const QVariant tag = item->data().isValid() ? item->data() : item->property("tag");
    item->setText(ProgText(group, tag.toInt(), item->text()));
}

void TranslateMenuTree(std::int32_t group, QAction* item) {
    // The language is checked per item here; in the Czech interface the walk still runs but
    // changes nothing.
    TranslateMenuItem(group, item);
    if (QMenu* subMenu = item->menu()) {
        for (QAction* subItem : subMenu->actions()) {
            if (!subItem->isSeparator()) TranslateMenuTree(group, subItem);
        }
    }
}

void TranslatePopupMenu(std::int32_t group, QMenu* menu, int count) {
    const QList<QAction*> items = menu->actions();
    // Separators use up the count though they are skipped: with a separator first, a count of 2
    // reaches one caption.
    for (int i = 0; i < count && i < items.size(); ++i) {
        if (!items[i]->isSeparator()) TranslateMenuTree(group, items[i]);
    }
}

void TranslateMainMenu(QMenuBar* menuBar, int count) {
    const QList<QAction*> items = menuBar->actions();
    for (int i = 0; i < count && i < items.size(); ++i) TranslateMenuTree(1, items[i]);
}

void TranslateListBoxItems(std::int32_t group, std::int32_t number, QListWidget* listBox) {
    if (IsCzechUI()) return;
    std::vector<std::string> items;
    for (int i = 0; i < listBox->count(); ++i)
        items.push_back(QStringToScreen(listBox->item(i)->text()));
    const std::vector<std::string> before = items;
    // Picks the overload that takes the vector and edits it in place, which is why a copy was kept
    // above.
    TranslateListBoxItems(group, number, items);
    ApplyItems(before, items, [&](int i, const QString& text) { listBox->item(i)->setText(text); });
}

void TranslateRadioItems(std::int32_t group, std::int32_t number, QButtonGroup* radioGroup) {
    if (IsCzechUI()) return;
    // This one list serves both the reading and the writing, so index i means the same button in
    // each.
    const QList<QAbstractButton*> buttons = radioGroup->buttons();
    std::vector<std::string> items;
    for (QAbstractButton* button : buttons) items.push_back(QStringToScreen(button->text()));
    const std::vector<std::string> before = items;
    TranslateRadioItems(group, number, items);
    ApplyItems(before, items, [&](int i, const QString& text) { buttons[i]->setText(text); });
}

}  // namespace kavlen
