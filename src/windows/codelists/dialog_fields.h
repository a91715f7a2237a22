#pragma once
// Small builders of the labels and typed fields of the code-list edit
// dialogs: a label at the left and its field at a fixed column.

#include <QLabel>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/lookup_collection.h"
#include "base/text/text_routines.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"

#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"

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

// A number field's value; 0 when it holds no number.
inline std::int32_t NumberValue(const TInpStr* field) {
    std::string text = field->ScreenText();
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return TextToLong(text);
}

// Gives the field its pick list and the note that names the chosen code.
inline void SetPickList(TInpStr& field, std::unique_ptr<TLookupColl> list) {
    field.SetLookupColl(std::move(list));
    field.SetLookupNote(new TNote(field.parentWidget()));
}

// SetPickList when the list has lines; a code list that is not there leaves
// the field free.
inline void AttachPickList(TInpStr& field, std::unique_ptr<TLookupColl> list) {
    if (list && list->Count() > 0) SetPickList(field, std::move(list));
}

// Runs a code-list agenda's list window over a list the agenda has just read
// afresh, then saves only when the list's file bytes changed, so that a
// station that only looked never overwrites another station's edits.
inline void RunListAgenda(TListBoxDialog* window, const std::function<std::string()>& fileBytes,
                          const std::function<void()>& save) {
    const std::string before = fileBytes();
    window->KeepCollection();
    ExecuteDialog(window);
    if (fileBytes() != before) save();
}

}  // namespace kavlen::codelist_dialog
