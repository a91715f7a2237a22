#pragma once
// The cost plant and centre that a line's value goes to in the accounting
// system's posting tables (UCSPO revenue postings, the stock link file).
//
// The line's own plant and centre; the plant is never the line's own while
// the Intrastat records are kept ([Global] INTRASTAT lists EVIDENCE), for
// the plant then names the line's country of origin, nor for an accounting
// system of kind 1 ("F", "J"), which knows one plant. A zero plant or centre
// comes from the line's warehouse in the warehouse list when it is listed.

#include "core/program/document_record.h"

namespace kavlen {

struct LineCostAssignment {
    int plant = 0;
    int centre = 0;
};

LineCostAssignment CostAssignmentOfLine(const DocumentRecord& line);

}  // namespace kavlen
