#pragma once
// Translation of what windows show into the English interface: captions,
// menus, list boxes and radio-button groups, each item asked for with its
// Czech caption as the default (base/messages/ui_language.h). In the Czech interface
// nothing changes.
//
// A menu item's command tag is the integer in its QAction::data(), or else in
// its "tag" property (the list windows' items); an item without one has tag 0. Separator lines are
// never translated; QMenu collapses separators that no longer separate anything by itself.

#include <cstdint>

class QAction;
class QButtonGroup;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;

namespace kavlen {

// caption := GetProgText(group, number, caption).
void TranslateLabel(std::int32_t group, std::int32_t number, QLabel* label);

// caption := GetProgText(group, the item's tag, caption).
void TranslateMenuItem(std::int32_t group, QAction* item);
// The item, then every sub-item that is no separator, sub-menus recursively.
void TranslateMenuTree(std::int32_t group, QAction* item);
// The first `count` items of the pop-up menu as TranslateMenuTree does them,
// separators skipped; count 0 does nothing.
void TranslatePopupMenu(std::int32_t group, QMenu* menu, int count);
// TranslateMenuTree(1, item) for the first `count` top-level items.
void TranslateMainMenu(QMenuBar* menuBar, int count);

// The items of a list box from the base library's text (group, number): see
// the text form in base/messages/ui_language.h.
void TranslateListBoxItems(std::int32_t group, std::int32_t number, QListWidget* listBox);
// The buttons of a radio-button group, in the order they were added, from the
// program library's text (group, number).
void TranslateRadioItems(std::int32_t group, std::int32_t number, QButtonGroup* radioGroup);

}  // namespace kavlen
