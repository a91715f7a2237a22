#pragma once
// The labelled input fields of the order dialogs: a label at the left edge
// and the field at `left`, one row at `top`.

#include <QLabel>
#include <string_view>

#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

inline QLabel* OrderFieldLabel(QWidget* parent, std::string_view screenText, int top, int width) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(12, top + 3, width, 16);
    return label;
}

inline TInpStr* OrderField(QWidget* parent, TTypItem type, int chars, int left, int top,
                           QLabel* label) {
    auto* field = new TInpStr(parent);
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    field->move(left, top);
    field->SetMyLabel(label);
    return field;
}

}  // namespace kavlen
