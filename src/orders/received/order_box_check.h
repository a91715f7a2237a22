#pragma once
// "Objednávka v bedně": what one received order asks for against what was
// put into its shipping box, one line per item with the ordered quantity,
// the quantity in the box and what is missing (ordered − in the box). The
// box comes through the program's box content source (extension_hooks.h,
// kind 2); while none is installed the box is empty and everything ordered
// is missing.
//
//     OpenOrderLines(yy, order);
//     PrintOrderInBox(*OrderLines);   // the print dialog, no selection
//     CloseOrderLines();

#include <cstdint>
#include <memory>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

class TDataReport;
class TPolozkyObj;

#pragma pack(push, 1)
struct BoxCheckRecord {
    std::int32_t zero;     // 0
    ShortString<15> item;  // 4: item key as text; a box entry's padded with "0"
    Real48 ordered;        // 20
    Real48 inBox;          // 26
    Real48 missing;        // 32
};
#pragma pack(pop)
static_assert(sizeof(BoxCheckRecord) == 38);

std::unique_ptr<TDataReport> NewOrderInBoxReport(TPolozkyObj& lines);
void PrintOrderInBox(TPolozkyObj& lines);

}  // namespace kavlen
