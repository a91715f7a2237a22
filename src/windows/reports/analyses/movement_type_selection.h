#pragma once
// The movement types a report counts, typed as a list of two-digit types
// such as "10,20,30/39" ("/" for a range).
//
//     InpStr1 = MovementTypesField(this, 12);          // in the dialog
//     MovementTypeSelection chosen(text, line);       // over the records read
//     for (...) { read into line; if (!chosen.Holds()) continue; ... }

#include <string_view>

#include "base/condition.h"
#include "core/program/document_record.h"

class QWidget;

namespace kavlen {

class TInpStr;

// "Selekce dokladů s DP:" at `top`: 30 characters; a malformed list cannot
// leave the field ("Špatně vyplněná podmínka").
TInpStr* MovementTypesField(QWidget* dialog, int top);

// The list as a condition over the movement type of `line`, judged on
// whatever the record holds when Holds is asked.
class MovementTypeSelection {
public:
    MovementTypeSelection(std::string_view list, const DocumentRecord& line);
    ~MovementTypeSelection();
    MovementTypeSelection(const MovementTypeSelection&) = delete;
    MovementTypeSelection& operator=(const MovementTypeSelection&) = delete;

    bool Holds() const { return EvalCondition(condition_); }

private:
    TCondition condition_;
};

}  // namespace kavlen
