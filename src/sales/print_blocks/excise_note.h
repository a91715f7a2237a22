#pragma once
// The excise-duty note under the VAT recapitulation of invoices and sales
// slips (PROKAZZDANENI): the price contains excise duty, and for motor
// diesel and motor oil the nomenclature code, the rate per litre and the
// duty. The duty of the items comes from the excise-duty items of the
// stock cards (stock/cards/excise_items.h); without them no item carries
// duty and no note is printed.

#include <array>

#include "core/program/document_record.h"

namespace kavlen {

class TPrintedDoc;

inline constexpr int kExciseDiesel = 9;
inline constexpr int kExciseOil = 10;

// The duty of the items per product kind 1 to 10 (index 0 unused).
using ExciseDuties = std::array<double, 11>;

// The sum of kinds 1 to 10 except 6, rounded to 2 decimals.
double ExciseTotal(const ExciseDuties& duties);
// The diesel or the oil entry of PROKAZZDANENI has a code and a rate.
bool HasExciseDetails();
// The note of the duty of the document's items.
void PrintExciseNote(TPrintedDoc& doc);
// The note of the given duties; nothing when they total 0.
void PrintExciseNote(TPrintedDoc& doc, const ExciseDuties& duties);

}  // namespace kavlen
