/*
 * Turns a typed list of movement types into a condition over a document record. The field's check
 * and the selection both strip blanks before parsing, so a list typed with spaces is accepted and
 * read alike.
 */
#include "windows/reports/analyses/movement_type_selection.h"

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "ui/dialogs/input_field.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

TInpStr* MovementTypesField(QWidget* dialog, int top) {
    TInpStr* field =
        codelist_dialog::Field(dialog, ioString, 30, 160, top,
                               codelist_dialog::Label(dialog, "Selekce dokladů s DP:"_win, top));
    field->setObjectName(QStringLiteral("InpStr1"));
    field->SetMaxLength(30);
    field->CheckProc = [](const std::string& screenText) {
        return CheckValueListText(StripChar('B', ' ', ScreenToFile(screenText)), 2);
    };
    return field;
}

// The condition keeps the address of the movement type in `line`, so that record must outlive the
// selection and be refilled in place.
MovementTypeSelection::MovementTypeSelection(std::string_view list, const DocumentRecord& line) {
    CondFieldList nodes = NewCondField("DP", 'B', &line.movementType);
    InitCondition(condition_, nodes, true);
    AddValueListTerms(condition_, StripChar('B', ' ', list), 0, 'B');
}

MovementTypeSelection::~MovementTypeSelection() {
    DoneCondition(condition_);
}

}  // namespace kavlen
