/*
 * Prints the note that the price contains excise duty. The one-argument PrintExciseNote works out
 * the duties from the document's items and passes them to the other overload, which prints nothing
 * for a total of 0. Otherwise it chooses between a sentence followed by product lines and a short
 * form with the total, depending on the entries in GlobalSettings.
 */
#include "sales/print_blocks/excise_note.h"

#include <cmath>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program_ini.h"
#include "print/channel/print_channel.h"
#include "sales/print_blocks/printed_document.h"
#include "stock/cards/excise_items.h"

namespace kavlen {

namespace {

const ExciseProofEntry* Entry(const char* kind) {
    for (const ExciseProofEntry& e : GlobalSettings.exciseProof)
        if (e.kind == kind) return &e;
    return nullptr;
}

// Accepts the null that Entry returns for a kind without an entry. An entry with a code but rate 0
// does not count as detailed.
bool Detailed(const ExciseProofEntry* e) {
    return e && !e->code.empty() && e->rate > 0;
}

}  // namespace

double ExciseTotal(const ExciseDuties& duties) {
    double sum = 0;
    for (int kind = 1; kind <= 10; ++kind)
        if (kind != 6) sum += duties[static_cast<std::size_t>(kind)];
    // Rounding makes the caller's comparison with 0 exact: a sum of 0.004 becomes 0 and gives no
    // note.
    return std::round(sum * 100) / 100;
}

bool HasExciseDetails() {
    return Detailed(Entry("NAFTA")) || Detailed(Entry("OLEJ"));
}

void PrintExciseNote(TPrintedDoc& doc) {
    if (doc.Items) PrintExciseNote(doc, ExciseDutiesOfItems(*doc.Items));
}

void PrintExciseNote(TPrintedDoc& doc, const ExciseDuties& duties) {
    const double total = ExciseTotal(duties);
    if (total == 0) return;
    doc.CheckPageBreak(doc.PageLines() - 3);
    PrintLine("");
    if (HasExciseDetails()) {
        doc.PrintNormalLine("V ceně zboží je obsažena spotřební daň."_kam);
        const bool wide = (Ks3ParConfig.invoicePrintFlags & kPrintCondensed) != 0;
        const struct {
            const char* kind;
            std::string name;
            int dutyKind;
        } products[] = {{"NAFTA", "Nafta motorová"_kam.str(), kExciseDiesel},
                        {"OLEJ", "Olej motorový"_kam.str(), kExciseOil}};
        for (const auto& p : products) {
            const double duty = duties[static_cast<std::size_t>(p.dutyKind)];
            if (duty == 0) continue;
            // One detailed entry is enough to get here, so the other product may have no entry at
            // all; its line then shows an empty code and rate 0.00. The rate is only printed, the
            // duty is taken as passed in.
            const ExciseProofEntry* e = Entry(p.kind);
            const std::string line =
                p.name + ", kód nomenklatury "_kam.str() + (e ? e->code : std::string()) + ", " +
                StripChar('L', ' ', RealToStr(e ? e->rate : 0, 0, 2)) + " Kč/l, celkem "_kam.str() +
                StripChar('L', ' ', RealToStr(duty, 0, 2)) + " Kč."_kam.str();
            if (wide)
                doc.PrintCondensedLine("   " + line);
            else
                doc.PrintNormalLine(line);
        }
    } else {
        doc.PrintNormalLine("V ceně zboží je obsažena spotřební daň ve výši "_kam.str() +
                            StripChar('L', ' ', RealToStr(total, 0, 2)) + " Kč"_kam.str());
    }
    PrintLine("");
    doc.LineNo += 3;
}

}  // namespace kavlen
