#pragma once
// Small builders of the labels and typed fields of the code-list edit
// dialogs: a label at the left and its field at a fixed column.

#include <QLabel>
#include <memory>
#include <string_view>

#include "base/lookup_collection.h"

#include "ui/input_field.h"
#include "ui/screen_text.h"

namespace kavlen::codelist_dialog {

inline QLabel* Label(QWidget* parent, std::string_view screenText, int top, int left = 12) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(left, top + 3, 130, 16);
    return label;
}

inline TInpStr* Field(QWidget* parent, TTypItem type, int chars, int left, int top, QLabel* label) {
    auto* field = new TInpStr(parent);
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    field->move(left, top);
    if (label) field->SetMyLabel(label);
    return field;
}

// Gives the field its pick list when the list has lines; a code list that is
// not there leaves the field free.
inline void AttachPickList(TInpStr& field, std::unique_ptr<TLookupColl> list) {
    if (list && list->Count() > 0) field.SetLookupColl(std::move(list));
}

}  // namespace kavlen::codelist_dialog
